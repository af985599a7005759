// Unicode rules for texts that callers send: repair, quoting, character
// classes and canonical equality, on ICU's character data.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "OrvaneApp/base/QueryCodec.h"

#include <fmt/format.h>

namespace orvane::QueryText {
namespace {

// Calls `visit` with each code point, or a negative value for each maximal
// invalid subsequence; stops when `visit` returns false.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
  auto bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    UChar32 c;
    // U8_NEXT advances `at` past the sequence it read, also when that is malformed, so the loop
    // always moves on.
    U8_NEXT(bytes, at, length, c);
    if (!visit(c)) return;
  }
}

bool isWhiteSpaceOrNewline(UChar32 c) { return c >= 0 && (u_isUWhiteSpace(c) || (c >= 0x09 && c <= 0x0d) || c == 0x85); }

}  // namespace

std::string utf8Repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  forEachCodePoint(text, [&](UChar32 c) {
    // Each malformed sequence becomes U+FFFD, three bytes long, so the result can outgrow the
    // reserved size: "a\xff" goes from two bytes to four.
    if (c < 0) c = 0xfffd;
    char buffer[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, c);
    out.append(buffer, static_cast<size_t>(n));
    return true;
  });
  return out;
}

bool isValidUTF8(std::string_view text) {
  bool valid = true;
  // The assignment doubles as the return value, so the walk ends at the first malformed sequence.
  // Empty text is valid.
  forEachCodePoint(text, [&](UChar32 c) { return valid = c >= 0; });
  return valid;
}

// Works byte by byte. Bytes from 0x80 up are copied as they are, which keeps multi-byte characters
// whole.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) out += fmt::format("\\u{{{:02x}}}", static_cast<unsigned>(c));
        else out += c;
    }
  }
  return out + "\"";
}

// Malformed sequences do not count as controls, so they neither set the result nor end the walk.
bool hasControls(std::string_view text) {
  bool found = false;
  forEachCodePoint(text, [&](UChar32 c) {
    found = c >= 0 && u_charType(c) == U_CONTROL_CHAR;
    return !found;
  });
  return found;
}

// Unlike hasControls, this turns malformed text away. Format characters include the zero-width
// joiner U+200D, so emoji joined with it are refused as well; empty text passes.
bool isDisplaySafe(std::string_view text) {
  bool safe = true;
  forEachCodePoint(text, [&](UChar32 c) {
    if (c < 0) return safe = false;
    int8_t type = u_charType(c);
    safe = type != U_CONTROL_CHAR && type != U_FORMAT_CHAR && type != U_LINE_SEPARATOR &&
           type != U_PARAGRAPH_SEPARATOR;
    return safe;
  });
  return safe;
}

bool hasWhiteSpace(std::string_view text) {
  bool found = false;
  forEachCodePoint(text, [&](UChar32 c) {
    found = c >= 0 && u_isUWhiteSpace(c);
    return !found;
  });
  return found;
}

namespace {

// Both ends move one whole code point at a time, and only after `trims` accepts it. `trims` also
// receives negative values for malformed bytes; the predicates used here reject them, so trimming
// stops there. For "\t é \n", six bytes, start ends at 2 and end at 4, leaving the two bytes of é.
template <class Trims>
std::string trimmedWhere(std::string_view text, Trims trims) {
  auto bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t start = 0;
  int32_t end = static_cast<int32_t>(text.size());
  while (start < end) {
    int32_t at = start;
    UChar32 c;
    U8_NEXT(bytes, at, end, c);
    if (!trims(c)) break;
    start = at;
  }
  // Bounded by the new start, so text made only of trimmed characters ends up empty rather than
  // with crossed ends.
  while (end > start) {
    int32_t at = end;
    UChar32 c;
    U8_PREV(bytes, start, at, c);
    if (!trims(c)) break;
    end = at;
  }
  return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

}  // namespace

std::string trimmed(std::string_view text) { return trimmedWhere(text, isWhiteSpaceOrNewline); }

std::string trimmedBlanks(std::string_view text) {
  // Covers the tab and the space separators, such as U+00A0, but not line breaks, which trimmed()
  // does remove.
  return trimmedWhere(text, [](UChar32 c) { return c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); });
}

bool isWhiteSpaceAt(std::string_view text, bool atEnd) {
  // U8_PREV reads the byte before its position without checking, so empty text must leave here.
  if (text.empty()) return false;
  auto bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  UChar32 c;
  if (atEnd) {
    int32_t at = length;
    U8_PREV(bytes, 0, at, c);
  } else {
    int32_t at = 0;
    U8_NEXT(bytes, at, length, c);
  }
  return isWhiteSpaceOrNewline(c);
}

// Compares decomposed forms: é as U+00E9 equals e followed by U+0301. Compatibility variants stay
// different, so the ligature U+FB01 does not equal "fi".
bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return false;
  icu::UnicodeString left = nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size()))), status);
  icu::UnicodeString right = nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))), status);
  // ICU calls do nothing once `status` holds a failure, so one check covers both normalizations.
  return U_SUCCESS(status) && left == right;
}

std::string utcTime(std::chrono::sys_time<std::chrono::milliseconds> time, bool withMilliseconds) {
  using namespace std::chrono;
  // floor, unlike a plain cast, rounds towards the past, so times before 1970 land on the right
  // day: -1 ms gives 1969-12-31 and a clock of 23:59:59.999. Dropping the milliseconds truncates,
  // it does not round.
  sys_days day = floor<days>(time);
  year_month_day date{day};
  hh_mm_ss clock{floor<milliseconds>(time - day)};
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()), unsigned(date.month()),
                                unsigned(date.day()), clock.hours().count(), clock.minutes().count(),
                                clock.seconds().count());
  if (withMilliseconds) out += fmt::format(".{:03}", clock.subseconds().count());
  return out + "Z";
}

}  // namespace orvane::QueryText
