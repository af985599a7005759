/*
 * Reads decimal text into a sign, a 128-bit mantissa and a power of ten, prints it back and orders
 * two such values without floating point. Parsing moves trailing zeros into the exponent and
 * normalizes last, so equal values end up with equal fields. The defaulted equality relies on
 * that.
 */
#include "OrvaneApp/base/TableDecimal.h"

#include <algorithm>

namespace orvane {

namespace {

using U128 = unsigned __int128;

constexpr int kMaxDigits = 38;
constexpr int kMinExponent = -128;
constexpr int kMaxExponent = 127;

// Gives 0 for zero, so callers deal with a zero mantissa beforehand.
int digitCount(U128 value) {
  int count = 0;
  while (value != 0) {
    value /= 10;
    ++count;
  }
  return count;
}

U128 power10(int n) {
  U128 value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

void normalize(TableDecimal& d) {
  // Zero must be caught first, since it divides by ten for ever and the loop below would not end.
  // The reset also drops the sign of a negative value that shrank to nothing.
  if (d.mantissa == 0) {
    d = {};
    return;
  }
  while (d.mantissa % 10 == 0) {
    d.mantissa /= 10;
    ++d.exponent;
  }
}

}  // namespace

std::optional<TableDecimal> TableDecimal::parse(std::string_view text) {
  TableDecimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string digits;
  int64_t pointShift = 0;
  bool afterPoint = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits.push_back(text[i]);
    if (afterPoint) --pointShift;
  }
  int64_t exponent = 0;
  if (i < text.size()) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      // Far beyond any exponent the type holds: keep the sign only.
      exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (digits.empty()) return std::nullopt;
  auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return TableDecimal{};
  auto last = digits.find_last_not_of('0');
  int64_t trailing = static_cast<int64_t>(digits.size() - 1 - last);
  std::string_view significant(digits.data() + first, last - first + 1);
  // Outer zeros are already excluded, so 1000 and 0.001 count one digit each. Checking before the
  // mantissa is built keeps it within 128 bits.
  if (significant.size() > kMaxDigits) return std::nullopt;
  for (char c : significant) d.mantissa = d.mantissa * 10 + static_cast<unsigned>(c - '0');
  // For 1.50e3 the digits are 150, the point shifts by -2 and one zero is dropped: 15 with scale 3
  // - 2 + 1 = 2.
  int64_t scale = exponent + pointShift + trailing;
  // Fold an exponent the type cannot hold into the mantissa while there is
  // room, as the platform's type does.
  while (scale > kMaxExponent && digitCount(d.mantissa) < kMaxDigits) {
    d.mantissa *= 10;
    --scale;
  }
  // 1e164 just passes: 37 added zeros fill 38 digits and bring the scale to 127. 1e165 stops at
  // 128 and is refused.
  if (scale > kMaxExponent) return std::nullopt;
  // Digits are cut, not rounded: 19e-129 becomes 1e-128 and 1e-129 becomes zero. Stopping at zero
  // also keeps the loop short for a huge negative exponent.
  while (scale < kMinExponent && d.mantissa != 0) {
    d.mantissa /= 10;
    ++scale;
  }
  d.exponent = static_cast<int32_t>(scale);
  normalize(d);
  return d;
}

std::string TableDecimal::description() const {
  if (mantissa == 0) return "0";
  std::string digits;
  for (U128 m = mantissa; m != 0; m /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + int(m % 10)));
  std::string out = negative ? "-" : "";
  out += digits;
  if (exponent != 0) out += "e" + std::to_string(exponent);
  return out;
}

std::strong_ordering operator<=>(const TableDecimal& a, const TableDecimal& b) {
  bool aNegative = a.negative && !a.isZero();
  bool bNegative = b.negative && !b.isZero();
  if (aNegative != bNegative) return aNegative ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a.isZero() || b.isZero()) {
    if (a.isZero() && b.isZero()) return std::strong_ordering::equal;
    // The signs agree by now, so the value that is not zero is positive and the zero is the
    // smaller.
    bool aSmaller = a.isZero() != aNegative;
    return aSmaller ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Compare magnitudes: first by the position of the leading digit, then
  // digit by digit with both mantissas padded to the same length.
  int aDigits = digitCount(a.mantissa);
  int bDigits = digitCount(b.mantissa);
  // 99e1 has order 3 and 1e3 has order 4, so the second is larger although its mantissa is
  // smaller.
  int64_t aOrder = int64_t{aDigits} + a.exponent;
  int64_t bOrder = int64_t{bDigits} + b.exponent;
  std::strong_ordering magnitude = std::strong_ordering::equal;
  if (aOrder != bOrder) {
    magnitude = aOrder <=> bOrder;
  } else {
    int width = std::max(aDigits, bDigits);
    // 12e1 and 125e0 share order 3, so 120 is compared with 125. With at most 38 digits, the
    // padded products stay below 10^38 and fit.
    U128 am = a.mantissa * power10(width - aDigits);
    U128 bm = b.mantissa * power10(width - bDigits);
    magnitude = am < bm ? std::strong_ordering::less
                        : (am > bm ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
  if (!aNegative) return magnitude;
  // Reverses the result, as the larger magnitude is the smaller of two negatives.
  return 0 <=> magnitude;
}

}  // namespace orvane
