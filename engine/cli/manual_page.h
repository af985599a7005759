// The engine's manual pages in the roff that man reads: plinket(1) with the
// usage and each action's help, plinket(5) with every configuration key and
// its documentation, so that the pages say what this build does. The build
// writes them into the folder the terminals' MANPATH names.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"

namespace plinket::cli {

Result<void> manual_page_actions_write(ByteWriter& out);

// Fails with the error of building the default configuration or of the
// writer.
Result<void> manual_page_config_write(const Allocator& alloc, ByteWriter& out);

// Text kept line for line: a backslash is written as "\e", and a line that
// begins with "." or "'" gets "\&" before it, which man would otherwise take
// for a request. Other characters than ASCII are written by their code
// point ("\[u00E9]"; a byte that is not UTF-8 gives U+FFFD). A missing
// last line feed is added.
Result<void> manual_page_write_literal(ByteWriter& out, std::string_view text);

}  // namespace plinket::cli
