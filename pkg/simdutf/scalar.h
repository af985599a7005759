// The scalar path of the simdutf stand-in: byte-by-byte versions of each call
// with the same results. The vector code hands them the tails that are
// shorter than a vector, and tests and benchmarks compare against them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pkg/simdutf/simdutf.h"

namespace simdutf::scalar {

result validate_utf8_with_errors(const char* buf, size_t len) noexcept;
result convert_utf8_to_utf32_with_errors(const char* buf, size_t len, uint32_t* out) noexcept;
size_t convert_valid_utf8_to_utf32(const char* buf, size_t len, uint32_t* out) noexcept;

result base64_to_binary(const char* input, size_t length, char* output) noexcept;

// Decodes chunks of four alphabet characters (white space between them
// skipped) and the loose last chunk; padding must already be cut off.
result base64_tail_decode(const char* input, size_t length, char* output) noexcept;

// The padding rules around a tail decoder: trailing white space and up to
// two '=' (white space between them allowed) are cut off first, and padding
// must then complete the last chunk to four characters.
struct Base64Padding {
  size_t length;          // what is left for the tail decoder
  size_t equal_signs;     // 0, 1 or 2
  size_t equal_location;  // input position of the first '=' kept as padding
};
Base64Padding base64_cut_padding(const char* input, size_t length) noexcept;
result base64_check_padding(result decoded, const Base64Padding& padding) noexcept;

// 0..63 for alphabet characters, kBase64Space for skipped white space,
// kBase64Invalid for everything else.
inline constexpr uint8_t kBase64Space = 64;
inline constexpr uint8_t kBase64Invalid = 255;
uint8_t base64_value(uint8_t c) noexcept;
bool base64_is_space(uint8_t c) noexcept;

}  // namespace simdutf::scalar
