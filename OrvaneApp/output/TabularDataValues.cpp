// The two questions every column asks of a cell: is it a number, is it a
// date. Both are pure and keep no caches: the patterns are matched by hand
// and the calendar is proleptic Gregorian arithmetic in UTC.
#include <chrono>

#include "OrvaneApp/output/TabularData.h"

namespace orvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns 0 when `at` is at or past the end, so callers can pass the index just after a sign or a
// dot without checking it first.
size_t digitRun(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

// ^[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$
bool numericShape(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t whole = digitRun(text, i);
  i += whole;
  if (whole > 0) {
    // The dot may end the number: "1." finds no digits after it and still advances by one. Without
    // whole digits, as in ".5", the branch below demands at least one fraction digit.
    if (i < text.size() && text[i] == '.') i += 1 + digitRun(text, i + 1);
  } else {
    if (i >= text.size() || text[i] != '.') return false;
    size_t fraction = digitRun(text, i + 1);
    if (fraction == 0) return false;
    i += 1 + fraction;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = digitRun(text, i);
    if (exponent == 0) return false;
    i += exponent;
  }
  return i == text.size();
}

// A longer run also passes, so the caller must check the character that follows: "20245-01" passes
// for four digits and is then refused because text[4] is '5'.
bool fixedDigits(std::string_view text, size_t at, size_t count) {
  return at + count <= text.size() && digitRun(text, at) >= count;
}

// Reads without checking, so the range must have passed fixedDigits first. Callers ask for at most
// four digits, which cannot overflow an int.
int readInt(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - '0');
  return value;
}

}  // namespace

std::optional<TableDecimal> TabularData::number(std::string_view cell, bool allowLeadingZeros) {
  std::string_view text = tableTrimWhitespace(cell);
  if (!numericShape(text)) return std::nullopt;
  std::string_view unsigned_ = text;
  if (!unsigned_.empty() && (unsigned_[0] == '+' || unsigned_[0] == '-')) unsigned_.remove_prefix(1);
  // Refuses whole numbers with a padding zero, such as "007", "00" or "-012". "0" is too short to
  // match, and in "01.5" or "0e3" the digit run stops before the end, so those still count as
  // numbers.
  if (!allowLeadingZeros && unsigned_.size() >= 2 && unsigned_[0] == '0' &&
      digitRun(unsigned_, 0) == unsigned_.size()) {
    return std::nullopt;
  }
  std::string_view mantissa = unsigned_.substr(0, unsigned_.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa) {
    if (isDigit(c)) digits.push_back(c);
  }
  size_t first = digits.find_first_not_of('0');
  // Counts from the first nonzero digit to the last: "0.50" gives digits "050" and 1 significant,
  // while "1001" gives 4. Zeros at either end are free, so 1 followed by 38 zeros passes the limit
  // of 38.
  size_t significant = first == std::string::npos ? 0 : digits.find_last_not_of('0') - first + 1;
  if (significant > 38) return std::nullopt;
  auto value = TableDecimal::parse(text);
  if (!value) return std::nullopt;
  // An exponent that underflowed: digits that read as zero.
  if (value->isZero() && significant > 0) return std::nullopt;
  return value;
}

std::optional<TableInstant> TabularData::date(std::string_view cell) {
  using namespace std::chrono;
  std::string_view text = tableTrimWhitespace(cell);
  if (text.size() < 5 || !fixedDigits(text, 0, 4) || text[4] != '-') return std::nullopt;
  // ^[0-9]{4}-[0-9]{2}-[0-9]{2}(?:T[0-9]{2}:[0-9]{2}:[0-9]{2}(?:\.[0-9]+)?(?:Z|[+-][0-9]{2}:[0-9]{2}))?$
  if (!fixedDigits(text, 5, 2) || text.size() < 10 || text[7] != '-' || !fixedDigits(text, 8, 2)) {
    return std::nullopt;
  }
  // This only stores the fields; month 13 or 30 February gets this far and is refused by ok()
  // below.
  year_month_day day{year{readInt(text, 0, 4)}, month{static_cast<unsigned>(readInt(text, 5, 2))},
                     std::chrono::day{static_cast<unsigned>(readInt(text, 8, 2))}};
  if (text.size() == 10) {
    if (!day.ok()) return std::nullopt;
    // A bare date means midnight UTC.
    return TableInstant(sys_days(day).time_since_epoch());
  }
  size_t i = 10;
  if (text[i] != 'T' || !fixedDigits(text, 11, 2) || text.size() < 19 || text[13] != ':' ||
      !fixedDigits(text, 14, 2) || text[16] != ':' || !fixedDigits(text, 17, 2)) {
    return std::nullopt;
  }
  int hours = readInt(text, 11, 2), minutes = readInt(text, 14, 2), seconds = readInt(text, 17, 2);
  i = 19;
  int64_t milliseconds = 0;
  if (i < text.size() && text[i] == '.') {
    // Only the first three digits count, without rounding: ".5" becomes 500 and ".1259" becomes
    // 125. The index still skips the whole run.
    size_t fraction = digitRun(text, i + 1);
    if (fraction == 0) return std::nullopt;
    // The date formatter keeps milliseconds.
    for (size_t k = 0; k < 3; ++k)
      milliseconds = milliseconds * 10 + (k < fraction ? text[i + 1 + k] - '0' : 0);
    i += 1 + fraction;
  }
  int64_t offsetMinutes = 0;
  if (i < text.size() && text[i] == 'Z') {
    ++i;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (!fixedDigits(text, i + 1, 2) || i + 6 > text.size() || text[i + 3] != ':' ||
        !fixedDigits(text, i + 4, 2)) {
      return std::nullopt;
    }
    int offsetHours = readInt(text, i + 1, 2), offsetMins = readInt(text, i + 4, 2);
    if (offsetHours > 23 || offsetMins > 59) return std::nullopt;
    // Minutes east of UTC, subtracted below. For 10:20 at +02:00 this is 120, so the minutes
    // become 20 - 120 = -100 and the instant is 08:20 UTC.
    offsetMinutes = (text[i] == '-' ? -1 : 1) * (offsetHours * 60 + offsetMins);
    i += 6;
  } else {
    return std::nullopt;
  }
  // Refuses trailing text, and checks the day before sys_days, which would roll 30 February over
  // into March.
  if (i != text.size() || !day.ok()) return std::nullopt;
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  auto instant = sys_days(day) + std::chrono::hours(hours) + std::chrono::minutes(minutes - offsetMinutes) +
                 std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds);
  return TableInstant(instant.time_since_epoch());
}

}  // namespace orvane
