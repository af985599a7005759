#include "OrvaneApp/base/DisplayText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "OrvaneApp/base/Utf8.h"

namespace orvane {
namespace {

bool isFormat(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }
bool isControl(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR; }
bool isInvisible(char32_t c) { return isControl(c) || isFormat(c) || c == 0x2028 || c == 0x2029; }
bool isWhiteSpace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

// Offsets (in scalars) where user-perceived characters begin, with the end.
std::vector<size_t> graphemeStarts(const std::u32string& scalars) {
  std::u16string utf16;
  std::vector<size_t> scalarAt;  // utf16 index -> scalar index
  for (size_t i = 0; i < scalars.size(); ++i) {
    char32_t c = scalars[i];
    if (c >= 0x10000) {
      utf16.push_back(static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff)));
      scalarAt.push_back(i);
      scalarAt.push_back(i);
    } else {
      utf16.push_back(static_cast<char16_t>(c));
      scalarAt.push_back(i);
    }
  }
  scalarAt.push_back(scalars.size());
  std::vector<size_t> starts;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(utf16.data()),
                                 static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status)) {
    // Without break data every scalar counts as one character.
    for (size_t i = 0; i <= scalars.size(); ++i) starts.push_back(i);
    return starts;
  }
  for (int32_t at = ubrk_first(it); at != UBRK_DONE; at = ubrk_next(it)) starts.push_back(scalarAt[at]);
  ubrk_close(it);
  return starts;
}

void appendScalarName(std::string& out, char32_t c) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(c), 16);
  std::string hex(digits, end);
  for (char& d : hex) d = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
  if (hex.size() < 4) hex.insert(0, 4 - hex.size(), '0');
  Utf8::append(out, 0x27e8);
  out += "U+" + hex;
  Utf8::append(out, 0x27e9);
}

void flushBlanks(std::string& out, int& pending) {
  if (pending >= 4) {
    Utf8::append(out, 0x2420);
    Utf8::append(out, 0x00d7);
    out += std::to_string(pending);
  } else {
    out.append(static_cast<size_t>(pending), ' ');
  }
  pending = 0;
}

}  // namespace

std::vector<std::string_view> splitText(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<double> parseDouble(std::string_view text) {
  std::string_view digits = text;
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || end != digits.data() + digits.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: a large exponent overflows, a small one underflows.
    size_t e = digits.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    bool negative = digits.front() == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::string DisplayText::sanitized(std::string_view text) {
  std::u32string kept;
  for (char32_t c : Utf8::decode(text))
    if (!isInvisible(c)) kept.push_back(c);
  return Utf8::encode(kept);
}

bool DisplayText::hasControls(std::string_view text) {
  for (char32_t c : Utf8::decode(text))
    if (isInvisible(c)) return true;
  return false;
}

std::string DisplayText::line(std::string_view text, int64_t limit) {
  std::u32string folded;
  bool blank = true;  // drops leading blanks and collapses runs
  for (char32_t c : Utf8::decode(text)) {
    if (isWhiteSpace(c)) {
      if (!blank) folded.push_back(U' ');
      blank = true;
    } else if (!isInvisible(c)) {
      folded.push_back(c);
      blank = false;
    }
  }
  if (!folded.empty() && folded.back() == U' ') folded.pop_back();
  auto starts = graphemeStarts(folded);
  int64_t characters = static_cast<int64_t>(starts.size()) - 1;
  if (characters <= limit) return Utf8::encode(folded);
  int64_t keep = std::max<int64_t>(limit - 1, 0);
  std::u32string cut = folded.substr(0, starts[static_cast<size_t>(keep)]);
  cut.push_back(0x2026);
  return Utf8::encode(cut);
}

std::string DisplayText::commandPreview(std::string_view text) {
  std::string out;
  int pending = 0;
  for (char32_t c : Utf8::decode(text)) {
    if (isFormat(c)) continue;
    if (c == U' ') {
      ++pending;
      continue;
    }
    flushBlanks(out, pending);
    if (c < 0x20) Utf8::append(out, 0x2400 + c);
    else if (c == 0x7f) Utf8::append(out, 0x2421);
    else if ((c >= 0x80 && c <= 0x9f) || isWhiteSpace(c)) appendScalarName(out, c);
    else Utf8::append(out, c);
  }
  flushBlanks(out, pending);
  return out;
}

std::string DisplayText::repairedUtf8(std::string_view text) { return Utf8::encode(Utf8::decode(text)); }

std::string DisplayText::number(double value) {
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    if (value == 0) return "0";
    return std::to_string(static_cast<int64_t>(value));
  }
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string out(buffer, end);
  // Exponents carry their sign, as in 1e+15.
  if (auto e = out.find('e'); e != std::string::npos && e + 1 < out.size() && out[e + 1] != '-' && out[e + 1] != '+')
    out.insert(e + 1, "+");
  return out;
}

bool DisplayText::isUnsafeCharacter(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || c == 0x2060 || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace orvane
