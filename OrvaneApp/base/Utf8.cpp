/*
 * Converts between UTF-8 bytes and Unicode scalars. One function judges a single sequence, and
 * decoding and validation both step through the text by the length it reports; decoding also uses
 * its count of bytes to pass over when the sequence is ill-formed. Encoding checks nothing and
 * relies on its caller for valid scalars.
 */
#include "OrvaneApp/base/Utf8.h"

#include <cstdint>

namespace orvane {
namespace {

// The length of the well-formed sequence at `at`, its scalar in `scalar`;
// otherwise 0 and, in `skip`, the length of the maximal ill-formed part.
size_t sequenceAt(std::string_view text, size_t at, char32_t& scalar, size_t& skip) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  skip = 1;
  if (lead < 0x80) {
    scalar = lead;
    return 1;
  }
  size_t length = 0;
  // The range the second byte must lie in rules out overlong forms,
  // surrogates and values past U+10FFFF.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes without a lead, and leads that no well-formed sequence has, are passed
    // over one byte at a time.
    return 0;
  }
  // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82
  // AC the value goes from 0x2 to 0x82 to 0x20AC.
  char32_t value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return 0;
    const uint8_t next = byte(at + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
    value = (value << 6) | (next & 0x3F);
    // Only accepted bytes count, so the byte that breaks a sequence is read again as a possible
    // lead: E2 82 78 skips two bytes and then yields x.
    skip = k + 1;
  }
  scalar = value;
  return length;
}

}  // namespace

std::u32string Utf8::decode(std::string_view text, bool* valid) {
  std::u32string out;
  // Each step uses at least one byte and adds one scalar, so the byte count is always room enough.
  out.reserve(text.size());
  if (valid) *valid = true;
  for (size_t at = 0; at < text.size();) {
    char32_t scalar = 0;
    size_t skip = 1;
    if (size_t length = sequenceAt(text, at, scalar, skip)) {
      out.push_back(scalar);
      at += length;
      continue;
    }
    if (valid) *valid = false;
    out.push_back(replacement);
    at += skip;
  }
  return out;
}

bool Utf8::isValid(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    char32_t scalar = 0;
    size_t skip = 1;
    size_t length = sequenceAt(text, at, scalar, skip);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void Utf8::append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8::encode(std::u32string_view scalars) {
  std::string out;
  out.reserve(scalars.size());
  for (char32_t c : scalars) append(out, c);
  return out;
}

}  // namespace orvane
