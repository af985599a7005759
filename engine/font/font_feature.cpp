/*
 * Reads font feature settings from a string, one per call, and hands a finished list to the
 * CoreText layer. A setting is an optional sign, a 4-byte tag and, without a sign, an optional
 * number or on/off word. The helpers advance one shared reader position and do not rewind. A
 * setting that proves bad partway is skipped through its comma, so the next call starts on a fresh
 * one.
 */
#include "engine/font/font_feature.h"

namespace plinket::font {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_quote(char c) { return c == '"' || c == '\''; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<char> peek(const FeatureReader& r) {
  if (r.at_end()) return std::nullopt;
  return r.text[r.position];
}

// Skips up to and including the next comma.
std::optional<FontFeature> reject(FeatureReader& r) {
  while (!r.at_end()) {
    if (r.text[r.position++] == ',') break;
  }
  return std::nullopt;
}

// At a comma or the end: consumes the comma and says true.
bool take_end(FeatureReader& r) {
  std::optional<char> c = peek(r);
  if (c && *c != ',') return false;
  if (c) r.position++;
  return true;
}

std::optional<FontFeature> read_number(FeatureReader& r, FontFeature feature) {
  uint64_t value = 0;
  while (std::optional<char> c = peek(r)) {
    if (!is_digit(*c)) break;
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    // Checked after each digit, so `value` is at most 4294967295 * 10 + 9 here and cannot wrap,
    // however long the number is.
    if (value > UINT32_MAX) return reject(r);
    r.position++;
  }
  // A number must touch its comma: "ss01=1 ,x" is rejected, while `read_switch` accepts blanks
  // there.
  if (!take_end(r)) return reject(r);
  feature.value = static_cast<uint32_t>(value);
  return feature;
}

bool take_letter(FeatureReader& r, char lower) {
  std::optional<char> c = peek(r);
  if (!c || (*c != lower && *c != lower - 'a' + 'A')) return false;
  r.position++;
  return true;
}

// After the o of "on" or "off".
std::optional<FontFeature> read_switch(FeatureReader& r, FontFeature feature) {
  if (take_letter(r, 'n')) {
    feature.value = 1;
  } else if (take_letter(r, 'f') && take_letter(r, 'f')) {
    feature.value = 0;
  } else {
    return reject(r);
  }
  while (peek(r) && is_blank(*peek(r))) r.position++;
  if (!take_end(r)) return reject(r);
  return feature;
}

}  // namespace

std::optional<FontFeature> font_feature_list_parse(FeatureReader& r) {
  while (peek(r) && is_blank(*peek(r))) r.position++;
  if (r.at_end()) return std::nullopt;
  FontFeature feature;
  bool is_signed = false;
  size_t tag_length = 0;
  const char first = r.text[r.position++];
  if (first == ',') return std::nullopt;
  if (first == '+' || first == '-') {
    is_signed = true;
    feature.value = first == '+' ? 1 : 0;
  } else if (!is_quote(first)) {
    feature.tag[tag_length++] = first;
  }
  while (tag_length < 4) {
    std::optional<char> c = peek(r);
    if (!c) return std::nullopt;
    r.position++;
    // The comma is already consumed, so `reject` here would swallow the next setting as well:
    // "ss0,1" must stop at 4, before the 1.
    if (*c == ',') return std::nullopt;
    if (!is_quote(*c)) feature.tag[tag_length++] = *c;
  }
  while (std::optional<char> c = peek(r)) {
    // After a sign '=' ends the loop, so "+ss01=1" falls through to the rejection below.
    if (!is_blank(*c) && !is_quote(*c) && (is_signed || *c != '=')) break;
    r.position++;
  }
  if (take_end(r)) {
    if (!is_signed) feature.value = 1;
    return feature;
  }
  const char next = *peek(r);
  if (is_signed) return reject(r);
  if (is_digit(next)) return read_number(r, feature);
  if (next == 'o' || next == 'O') {
    r.position++;
    return read_switch(r, feature);
  }
  return reject(r);
}

Result<coretext::FeatureList*> coretext_attributes_dictionary(std::span<const FontFeature> features) {
  coretext::FeatureList* list = coretext::feature_list_create(features);
  // Null is the one failure signal of the create call; on success the caller has to release the
  // list.
  if (list == nullptr) return fail(Error::OutOfMemory);
  return list;
}

}  // namespace plinket::font
