/*
 * Checks the alphabet, length and padding first, then lets the SIMD decoder do the work and
 * compares its byte count with the predicted one.
 */
#include "engine/terminal/base64.h"

#include <algorithm>

#include "engine/base/simd.h"

namespace plinket::terminal {

bool base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

std::optional<size_t> base64_decoded_length(std::string_view text, Base64Padding padding) {
  // The decoder would skip white space; here it is a fault.
  if (!std::all_of(text.begin(), text.end(), base64_char)) return std::nullopt;
  const size_t remainder = text.size() % 4;
  const bool padded = !text.empty() && text.back() == '=';
  // Text that ends in "=" must consist of whole groups even when padding is optional, so "QQ="
  // fails while "QQ" passes.
  if ((padding == Base64Padding::required || padded) ? remainder != 0 : remainder == 1) return std::nullopt;
  size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  // "QUI=" gives 3 - 1 = 2 bytes; unpadded "QUI" gives 0 + 3 - 1 = 2.
  return text.size() / 4 * 3 - pad + (remainder == 0 ? 0 : remainder - 1);
}

std::optional<size_t> base64_decode(std::string_view text, Base64Padding padding, uint8_t* out) {
  const std::optional<size_t> length = base64_decoded_length(text, padding);
  if (!length || text.empty()) return length;
  const ptrdiff_t n = plinket_simd_base64_decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
  if (n < 0 || size_t(n) != *length) return std::nullopt;
  return length;
}

}  // namespace plinket::terminal
