// The engine's own terminfo entry, "xterm-plinket", as a table of
// capabilities, written out in the source form that tic compiles. The SSH
// wrapper installs this text on remote hosts; the version tag names its
// content, so a change of the table goes with a new tag.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"

namespace plinket::cli {

inline constexpr std::string_view TERMINFO_VERSION_TAG = "53950169c98035ae";

// The header line and one tab-indented ",\n"-ended line per capability.
Result<void> terminfo_source_write(ByteWriter& writer);

}  // namespace plinket::cli
