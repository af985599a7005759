// The small UTF-8 steps the value parsers need: encoding one codepoint and
// decoding one well-formed sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::config {

// Writes 1 to 4 bytes and returns their count; the caller keeps surrogates
// and values above U+10FFFF away.
size_t utf8_encode(uint32_t codepoint, char* out);

struct Utf8Decoded {
  uint32_t codepoint;
  size_t length;
};

// The well-formed sequence at the start of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or nothing.
std::optional<Utf8Decoded> utf8_decode(std::string_view text);

bool utf8_valid(std::string_view text);

}  // namespace plinket::config
