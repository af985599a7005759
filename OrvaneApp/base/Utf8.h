// UTF-8 for the application's text helpers: one decoder and one encoder.
// Decoding follows the Unicode standard's recommended practice: every
// maximal part of an ill-formed sequence (an overlong form, a surrogate, a
// value past U+10FFFF, a sequence cut short) becomes one U+FFFD, and a byte
// that cannot continue a sequence starts the next one.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct Utf8 {
  static constexpr char32_t replacement = 0xFFFD;

  // The scalars of `text`; `valid`, when given, says whether no U+FFFD had
  // to stand in for ill-formed bytes.
  static std::u32string decode(std::string_view text, bool* valid = nullptr);
  // No ill-formed sequence at all.
  static bool isValid(std::string_view text);
  // `scalar` must be a Unicode scalar value.
  static void append(std::string& out, char32_t scalar);
  static std::string encode(std::u32string_view scalars);
};

}  // namespace orvane
