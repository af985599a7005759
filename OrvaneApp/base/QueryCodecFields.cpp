// Reading the members of received JSON objects. Every accessor checks the
// JSON type and range itself, so no nlohmann conversion can throw.
#include <cmath>

#include "OrvaneApp/base/QueryCodec.h"

#include <fmt/format.h>

namespace orvane::QueryCodec {
namespace {

// An integer within [min, max]: a JSON integer, or a number without a
// fraction, as senders that write 2.0 for 2 expect.
std::optional<int64_t> integerValue(const JsonIn& value, int64_t min, int64_t max) {
  // The unsigned test comes first because nlohmann's is_number_integer() is true for unsigned
  // values too; a value above the signed range would otherwise reach the signed branch.
  if (value.is_number_unsigned()) {
    auto n = value.get<uint64_t>();
    if (n > static_cast<uint64_t>(max)) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return n;
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // Turns away 2.5 but lets 2.0 through; infinities and NaN go first, since trunc(inf) equals
    // inf.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // Casting a double outside the int64 range is undefined, so this has to precede the cast. The
    // limits are -2^63 and 2^63; the upper one is excluded because 2^63 - 1 has no double of its
    // own and rounds up to 2^63.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    auto n = static_cast<int64_t>(d);
    if (n < min || n > max) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

std::optional<uint64_t> unsignedValue(const JsonIn& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) return std::nullopt;  // negative
  if (value.is_number_float()) {
    double d = value.get<double>();
    // The same guard for uint64: 2^64 itself is excluded, and -0.0 passes as 0 because it is not
    // less than zero.
    if (!std::isfinite(d) || std::trunc(d) != d || d < 0 || d >= 18446744073709551616.0) return std::nullopt;
    return static_cast<uint64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

Fields::Fields(const JsonIn& value) : object_(value) {
  // The error recorded here makes member() return null for each key, so the lookup on a non-object
  // is never reached.
  if (!value.is_object()) fail("An object was expected.");
}

// The first error wins and later ones are dropped. A caller can therefore read a run of members
// and check for failure once at the end.
void Fields::fail(std::string message) {
  if (!error_) error_ = DecodeError{std::move(message)};
}

void Fields::wrongType(std::string_view key) { fail(fmt::format("The value of \"{}\" has the wrong type.", key)); }

// Lookups by key pass through here. An explicit null counts as absent. A null result means either
// absent or an earlier error, and the pointer refers into object_, so it must not outlive it.
const JsonIn* Fields::member(std::string_view key, bool required) {
  if (error_) return nullptr;
  auto found = object_.find(key);
  if (found == object_.end() || found->is_null()) {
    if (required) fail(fmt::format("\"{}\" is missing.", key));
    return nullptr;
  }
  return &*found;
}

const JsonIn* Fields::array(std::string_view key, bool required) {
  const JsonIn* value = member(key, required);
  if (value && !value->is_array()) {
    wrongType(key);
    return nullptr;
  }
  return value;
}

std::optional<std::string> Fields::optionalText(std::string_view key) {
  const JsonIn* value = member(key, false);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    wrongType(key);
    return std::nullopt;
  }
  // get_ref throws on another type, which the check above rules out; it reads the string in place.
  return value->get_ref<const std::string&>();
}

// The first lookup exists to record a missing key; optionalText then looks again and checks the
// type. An empty result may be a real "" or a failure, so check the error before using it.
std::string Fields::text(std::string_view key) {
  if (!member(key, true)) return {};
  return optionalText(key).value_or(std::string{});
}

std::optional<bool> Fields::optionalFlag(std::string_view key) {
  const JsonIn* value = member(key, false);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) {
    wrongType(key);
    return std::nullopt;
  }
  return value->get<bool>();
}

bool Fields::flag(std::string_view key) {
  if (!member(key, true)) return false;
  return optionalFlag(key).value_or(false);
}

std::optional<int64_t> Fields::optionalInteger(std::string_view key, int64_t min, int64_t max) {
  const JsonIn* value = member(key, false);
  if (!value) return std::nullopt;
  std::optional<int64_t> n = integerValue(*value, min, max);
  if (!n) wrongType(key);
  return n;
}

// A failure yields 0 even when 0 lies outside [min, max]. A value out of range is reported with
// the wrong-type message.
int64_t Fields::integer(std::string_view key, int64_t min, int64_t max) {
  if (!member(key, true)) return 0;
  return optionalInteger(key, min, max).value_or(0);
}

std::optional<uint64_t> Fields::optionalUnsigned(std::string_view key) {
  const JsonIn* value = member(key, false);
  if (!value) return std::nullopt;
  std::optional<uint64_t> n = unsignedValue(*value);
  if (!n) wrongType(key);
  return n;
}

uint64_t Fields::unsignedInteger(std::string_view key) {
  if (!member(key, true)) return 0;
  return optionalUnsigned(key).value_or(0);
}

std::optional<double> Fields::optionalNumber(std::string_view key) {
  const JsonIn* value = member(key, false);
  if (!value) return std::nullopt;
  if (!value->is_number()) {
    wrongType(key);
    return std::nullopt;
  }
  // JSON integers are accepted too; beyond 2^53 they may be rounded.
  return value->get<double>();
}

// One bad element discards the whole list: ["a",1] gives nullopt and an error. An empty array
// gives an empty vector, which differs from an absent key.
std::optional<std::vector<std::string>> Fields::optionalTexts(std::string_view key) {
  const JsonIn* value = array(key, false);
  if (!value) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(value->size());
  for (const JsonIn& element : *value) {
    if (!element.is_string()) {
      wrongType(key);
      return std::nullopt;
    }
    out.push_back(element.get_ref<const std::string&>());
  }
  return out;
}

std::optional<std::vector<int64_t>> Fields::optionalIntegers(std::string_view key) {
  const JsonIn* value = array(key, false);
  if (!value) return std::nullopt;
  std::vector<int64_t> out;
  out.reserve(value->size());
  for (const JsonIn& element : *value) {
    // Elements may span the full int64 range, so [1,2.0] reads as 1 and 2. A null element is an
    // error here, unlike a null member.
    std::optional<int64_t> n = integerValue(element, std::numeric_limits<int64_t>::min(),
                                            std::numeric_limits<int64_t>::max());
    if (!n) {
      wrongType(key);
      return std::nullopt;
    }
    out.push_back(*n);
  }
  return out;
}

std::vector<std::string> Fields::texts(std::string_view key) {
  if (!member(key, true)) return {};
  return optionalTexts(key).value_or(std::vector<std::string>{});
}

// On failure `value` keeps what it held; `invalid` is the message for text that is present but
// does not parse.
void Reader::id(std::string_view key, Uuid& value, std::string_view invalid) {
  std::string text = in_.text(key);
  if (in_.failed()) return;
  if (auto parsed = TerminalID::uuid(text)) value = *parsed;
  else in_.fail(std::string(invalid));
}

// Text that does not parse gives nullopt without an error, but a member that is not a string still
// records one through optionalText.
std::optional<Uuid> Reader::lenientID(std::string_view key) {
  std::optional<std::string> text = in_.optionalText(key);
  return text ? TerminalID::uuid(*text) : std::nullopt;
}

}  // namespace orvane::QueryCodec
