// Base64 as the terminal's protocols accept it: the standard alphabet, no
// white space, and "=" only as the padding that ends the text. They differ in
// one rule, which the caller names:
//   required  the length is a multiple of 4: glyph registrations (APC 25a1)
//             and the kitty clipboard (OSC 5522);
//   optional  a last group of two or three characters may come unpadded:
//             OSC 52 and the texts of OSC 7501.
// Kitty graphics payloads are more lenient (white space is skipped) and go to
// plinket_simd_base64_decode directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::terminal {

enum class Base64Padding : uint8_t { required, optional };

// A character of the alphabet, or "=".
bool base64_char(char c);

// The number of bytes the text decodes to when its characters and its length
// follow the rules, else nullopt. A misplaced "=" is only found by decoding.
std::optional<size_t> base64_decoded_length(std::string_view text, Base64Padding padding);

// Decodes into `out`, which has room for base64_decoded_length bytes and may
// be the text itself; nullopt when the text breaks the rules.
std::optional<size_t> base64_decode(std::string_view text, Base64Padding padding, uint8_t* out);

}  // namespace plinket::terminal
