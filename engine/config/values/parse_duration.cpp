#include "engine/config/values/parse_duration.h"

#include <cstddef>
#include <limits>

#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// The longest run of digits and underscores whose value fits 64 bits; the
// digit that would overflow is left for the unit, which then fails.
size_t read_number(std::string_view text, uint64_t& value, bool& any_digit) {
  value = 0;
  any_digit = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') continue;
    if (c < '0' || c > '9') break;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (kMax - digit) / 10) break;
    value = value * 10 + digit;
    any_digit = true;
  }
  return i;
}

const DurationUnit* read_unit(std::string_view text) {
  const DurationUnit* longest = nullptr;
  for (const DurationUnit& unit : kDurationUnits) {
    if (text.starts_with(unit.name) && (longest == nullptr || unit.name.size() > longest->name.size())) {
      longest = &unit;
    }
  }
  return longest;
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }

uint64_t saturating_mul(uint64_t a, uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

}  // namespace

Result<Duration> parse_duration(ValueText value) {
  if (!value || value->empty()) return fail(Error::ValueRequired);
  std::string_view text = *value;
  uint64_t sum = 0;
  bool any_term = false;
  while (true) {
    while (!text.empty() && is_ascii_whitespace(text.front())) text.remove_prefix(1);
    if (text.empty()) {
      if (!any_term) return fail(Error::ValueRequired);
      return Duration{sum};
    }
    if (text.front() == '_') return fail(Error::InvalidValue);
    uint64_t number = 0;
    bool any_digit = false;
    text.remove_prefix(read_number(text, number, any_digit));
    if (!any_digit) return fail(Error::InvalidValue);
    if (text.empty()) {
      if (number == 0) return Duration{0};
      return fail(Error::InvalidValue);
    }
    const DurationUnit* unit = read_unit(text);
    if (unit == nullptr) return fail(Error::InvalidValue);
    text.remove_prefix(unit->name.size());
    sum = saturating_add(sum, saturating_mul(number, unit->nanoseconds));
    any_term = true;
  }
}

}  // namespace plinket::config
