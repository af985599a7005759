/*
 * Decodes base64 one character at a time through a 256-entry lookup table built at compile time.
 * base64_to_binary first cuts trailing white space and '=' off the input, then decodes what is
 * left, and last checks that the padding fits the number of bytes decoded. The decoder treats '='
 * as an invalid character, so the cut has to come first.
 */
#include <array>

#include "pkg/simdutf/scalar.h"

namespace simdutf::scalar {
namespace {

constexpr std::array<uint8_t, 256> make_values() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kBase64Invalid;
  for (int i = 0; i < 26; i++) t['A' + i] = uint8_t(i);
  for (int i = 0; i < 26; i++) t['a' + i] = uint8_t(26 + i);
  for (int i = 0; i < 10; i++) t['0' + i] = uint8_t(52 + i);
  t['+'] = 62;
  t['/'] = 63;
  for (uint8_t c : {' ', '\t', '\n', '\f', '\r'}) t[c] = kBase64Space;
  return t;
}

constexpr std::array<uint8_t, 256> kValues = make_values();

}  // namespace

uint8_t base64_value(uint8_t c) noexcept { return kValues[c]; }
bool base64_is_space(uint8_t c) noexcept { return kValues[c] == kBase64Space; }

result base64_tail_decode(const char* input, size_t length, char* output) noexcept {
  const auto* src = reinterpret_cast<const uint8_t*>(input);
  auto* dst = reinterpret_cast<uint8_t*>(output);
  size_t pos = 0;
  size_t written = 0;
  while (true) {
    uint8_t chunk[4] = {};
    size_t have = 0;
    while (have < 4 && pos < length) {
      const uint8_t v = kValues[src[pos]];
      if (v == kBase64Invalid) return {INVALID_BASE64_CHARACTER, pos};
      if (v != kBase64Space) chunk[have++] = v;
      pos++;
    }
    // Unfilled places count as zero. "aGk" has the values 26, 6 and 36, so the top 16 of the 24
    // bits are 0x68 0x69, "hi".
    const uint32_t bits = (uint32_t(chunk[0]) << 18) | (uint32_t(chunk[1]) << 12) |
                          (uint32_t(have > 2 ? chunk[2] : 0) << 6) | (have > 3 ? chunk[3] : 0);
    if (have == 4) {
      dst[written++] = uint8_t(bits >> 16);
      dst[written++] = uint8_t(bits >> 8);
      dst[written++] = uint8_t(bits);
      continue;
    }
    // The loose last chunk: two or three characters give one or two bytes
    // and whatever bits they leave over are dropped.
    if (have == 1) return {BASE64_INPUT_REMAINDER, written};
    // With have at 0 the input ended on a chunk boundary, so neither line writes and the call
    // succeeds.
    if (have >= 2) dst[written++] = uint8_t(bits >> 16);
    if (have == 3) dst[written++] = uint8_t(bits >> 8);
    return {SUCCESS, written};
  }
}

Base64Padding base64_cut_padding(const char* input, size_t length) noexcept {
  const auto* src = reinterpret_cast<const uint8_t*>(input);
  Base64Padding p{.length = length, .equal_signs = 0, .equal_location = length};
  while (p.length > 0 && base64_is_space(src[p.length - 1])) p.length--;
  if (p.length > 0 && src[p.length - 1] == '=') {
    // A second '=' overwrites this with its own smaller position. A third stays inside length,
    // where the decoder reports it: "aGVsb===" fails at 5.
    p.equal_location = --p.length;
    p.equal_signs = 1;
    while (p.length > 0 && base64_is_space(src[p.length - 1])) p.length--;
    if (p.length > 0 && src[p.length - 1] == '=') {
      p.equal_location = --p.length;
      p.equal_signs = 2;
    }
  }
  return p;
}

result base64_check_padding(result decoded, const Base64Padding& padding) noexcept {
  if (decoded.error != SUCCESS || padding.equal_signs == 0) return decoded;
  // Padding only completes a short last chunk: one '=' after three
  // characters (two bytes), two after two characters (one byte).
  const size_t rest = decoded.count % 3;
  // Full chunks give three bytes, so rest + 1 is the character count of a short last chunk.
  // "aGVsbG8=" gives 5 bytes: 2 + 1 + 1 = 4 passes, while a second '=' makes 5 and fails.
  if (rest == 0 || rest + 1 + padding.equal_signs != 4) {
    return {INVALID_BASE64_CHARACTER, padding.equal_location};
  }
  return decoded;
}

result base64_to_binary(const char* input, size_t length, char* output) noexcept {
  const Base64Padding padding = base64_cut_padding(input, length);
  if (padding.length == 0) {
    if (padding.equal_signs > 0) return {INVALID_BASE64_CHARACTER, padding.equal_location};
    return {SUCCESS, 0};
  }
  return base64_check_padding(base64_tail_decode(input, padding.length, output), padding);
}

}  // namespace simdutf::scalar
