// Texts with backslash escapes, as `input` values and the text a binding
// sends are written: \x41 is one raw byte, \u{41} the UTF-8 of U+0041.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

// Decodes into `out` and returns the decoded part of it. A text never
// decodes longer than itself, so `out` of the text's size always does.
// Errors: InvalidString (an escape not in the table, a lone backslash at
// the end, a codepoint of U+110000 or more), Utf8CannotEncodeSurrogateHalf,
// OutOfMemory (`out` full before the text is done).
Result<std::string_view> string_literal_unescape(std::string_view text, std::span<char> out);

// The errors string_literal_unescape would give, without a buffer.
Result<void> string_literal_check(std::string_view text);

}  // namespace plinket::config
