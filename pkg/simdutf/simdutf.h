// The calls the engine makes of simdutf, which Debian does not package: UTF-8
// validation with the error position, UTF-8 to UTF-32, and base64 decoding
// with simdutf's rules. Vectorised with Highway for every target the machine
// has; every target gives the same results as the scalar path (scalar.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace simdutf {

enum error_code {
  SUCCESS = 0,
  HEADER_BITS,   // a byte that starts no sequence (0xF8 and up)
  TOO_SHORT,     // a lead byte without enough continuation bytes
  TOO_LONG,      // a continuation byte without a lead byte
  OVERLONG,      // a sequence longer than its codepoint needs
  TOO_LARGE,     // a codepoint above U+10FFFF
  SURROGATE,     // U+D800 to U+DFFF
  INVALID_BASE64_CHARACTER,
  BASE64_INPUT_REMAINDER,  // one character left over in the last chunk
  OTHER,
};

// On success `count` is the number of code units the call produced (or the
// input length for validation); on an error it is the input position of the
// sequence at fault (for BASE64_INPUT_REMAINDER: the bytes written).
struct result {
  error_code error;
  size_t count;
};

result validate_utf8_with_errors(const char* buf, size_t len) noexcept;

// Codepoints are written as the engine keeps them, 32-bit unsigned.
// `out` needs room for `len` codepoints (the vector path stores whole
// vectors). On an error the codepoints before the faulty sequence are written.
result convert_utf8_to_utf32_with_errors(const char* buf, size_t len, uint32_t* out) noexcept;

// `buf` must be valid UTF-8; `out` needs room for `len` codepoints.
size_t convert_valid_utf8_to_utf32(const char* buf, size_t len, uint32_t* out) noexcept;

// An upper bound of what base64_to_binary writes for this input.
size_t maximal_binary_length_from_base64(const char* input, size_t length) noexcept;

// Standard alphabet. ASCII white space (space, tab, LF, FF, CR) anywhere is
// skipped; up to two '=' may end the input; a last chunk of two or three
// characters decodes without padding and its unused bits are ignored.
// `output` needs room for maximal_binary_length_from_base64 bytes.
result base64_to_binary(const char* input, size_t length, char* output) noexcept;

}  // namespace simdutf
