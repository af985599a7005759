// Compact JSON through the engine's byte writer: no whitespace anywhere,
// strings escaped as JSON requires and no further (non-ASCII bytes and "/"
// pass unchanged).
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket {

// The text between quotation marks; bytes below 0x20 as \b \t \n \f \r or
// \u00XX.
Result<void> json_write_string(ByteWriter& writer, std::string_view text);

// Bytes that are not text, as an array of their values: [255,65].
Result<void> json_write_byte_array(ByteWriter& writer, std::string_view bytes);

}  // namespace plinket
