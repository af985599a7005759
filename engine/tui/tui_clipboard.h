// Copying text to the terminal's clipboard: OSC 52 with the text in padded
// standard base64. The widget runtime's copy command and the theme browser use it.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"

namespace plinket::tui {

// OutOfMemory when the encoded text cannot be allocated, else the writer's error.
Result<void> tui_copy_to_clipboard(ByteWriter& writer, std::string_view text, const Allocator& allocator);

}  // namespace plinket::tui
