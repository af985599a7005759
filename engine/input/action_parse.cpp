// Reading the text form of an action: the name, then the parameter by its
// type. Numbers take an optional sign and underscores between digits.
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/input/action.h"

namespace plinket::input {
namespace {

// Expanded from the same action list as kDefaults, so one index serves both tables; action_parse
// also casts that index to BindingActionKind, so the enumerators must keep the list's order.
constexpr std::string_view kNames[] = {
#define PLINKET_ACTION_NAME(name, parameter, fallback) #name,
    PLINKET_BINDING_ACTIONS(PLINKET_ACTION_NAME)
#undef PLINKET_ACTION_NAME
};

// The enumeration index used when the parameter is left out; a negative entry means the parameter
// is required.
constexpr int kDefaults[] = {
#define PLINKET_ACTION_DEFAULT(name, parameter, fallback) fallback,
    PLINKET_BINDING_ACTIONS(PLINKET_ACTION_DEFAULT)
#undef PLINKET_ACTION_DEFAULT
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with underscores only between two of them; the magnitude, or
// none past `limit`.
std::optional<uint64_t> read_magnitude(std::string_view digits, uint64_t limit) {
  // Requiring a digit at both ends rejects "_1" and "1_", and also makes the look at digits[i + 1]
  // below stay in range.
  if (digits.empty() || !is_digit(digits.front()) || !is_digit(digits.back())) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    char c = digits[i];
    if (c == '_') {
      // The character before this underscore is already known to be a digit, because a second
      // underscore in a row fails here: "1__0" stops at the first one.
      if (!is_digit(digits[i + 1])) return std::nullopt;
      continue;
    }
    if (!is_digit(c)) return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests value * 10 + digit > limit without overflowing. With limit 65535 and value 6553, digit
    // 5 gives 65530 / 10 = 6553 and passes, while digit 6 gives 65529 / 10 = 6552 and fails. The
    // limit must be at least 9, or the subtraction wraps.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Text with at most one leading sign taken off; a second sign stays in `rest` and is left for the
// number readers to reject.
struct Signed {
  bool negative = false;
  std::string_view rest;
};

Signed split_sign(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) return {text.front() == '-', text.substr(1)};
  return {false, text};
}

// An unsigned value takes "-" only with zero.
std::optional<uint64_t> read_unsigned(std::string_view text, uint64_t max) {
  Signed s = split_sign(text);
  std::optional<uint64_t> magnitude = read_magnitude(s.rest, max);
  // "-0" is therefore read as 0, while "-1" fails.
  if (!magnitude || (s.negative && *magnitude != 0)) return std::nullopt;
  return magnitude;
}

std::optional<int64_t> read_signed(std::string_view text, int64_t min, int64_t max) {
  Signed s = split_sign(text);
  // The negative side reaches one further: for a 16-bit range the limit is 32768 with "-" and
  // 32767 without. Subtracting in unsigned arithmetic gives the magnitude of INT64_MIN, which a
  // signed negation could not hold.
  uint64_t limit = s.negative ? uint64_t{0} - static_cast<uint64_t>(min) : static_cast<uint64_t>(max);
  std::optional<uint64_t> magnitude = read_magnitude(s.rest, limit);
  if (!magnitude) return std::nullopt;
  // Negated while still unsigned for the same reason, so a magnitude of 9223372036854775808
  // becomes INT64_MIN without signed overflow.
  return s.negative ? static_cast<int64_t>(uint64_t{0} - *magnitude) : static_cast<int64_t>(*magnitude);
}

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal or 0x-prefixed hexadecimal literals, inf, infinity and nan in
// any case; underscores between two digits are dropped first.
std::optional<float> read_f32(std::string_view text) {
  Signed s = split_sign(text);
  // The prefix is taken off because from_chars in hex format does not accept it. A bare "0x" stays
  // decimal and fails below, where parsing stops at the x.
  bool hex = s.rest.size() > 2 && s.rest[0] == '0' && (s.rest[1] == 'x' || s.rest[1] == 'X');
  std::string_view body = hex ? s.rest.substr(2) : s.rest;
  char cleaned[256];
  size_t length = 0;
  auto digit = hex ? is_hex_digit : is_digit;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '_') {
      // The tests for the first and last position come first, so the neighbours are read only when
      // both exist.
      if (i == 0 || i + 1 == body.size() || !digit(body[i - 1]) || !digit(body[i + 1])) return std::nullopt;
      continue;
    }
    // Text that needs more than 256 characters after dropping underscores is rejected, not cut
    // short.
    if (length == sizeof cleaned) return std::nullopt;
    cleaned[length++] = body[i];
  }
  // split_sign has already taken one sign, and from_chars would accept a further minus, so "--1"
  // has to be stopped here.
  if (length == 0 || cleaned[0] == '+' || cleaned[0] == '-') return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(cleaned, cleaned + length, value,
                                   hex ? std::chars_format::hex : std::chars_format::general);
  // The whole text must be used up, so "14abc" fails, and so does a value out of range for a
  // float. 0x1.8p1 passes as 1.5 * 2 = 3.
  if (ec != std::errc{} || end != cleaned + length) return std::nullopt;
  return s.negative ? -value : value;
}

// The position of an exact, case-sensitive match is the enumeration's value, so the order of each
// name table must follow its enumerators.
std::optional<uint8_t> read_enumeration(std::span<const std::string_view> names, std::string_view text) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

template <typename E, size_t N>
std::optional<E> read_named(const std::string_view (&names)[N], std::string_view text) {
  std::optional<uint8_t> value = read_enumeration(names, text);
  if (!value) return std::nullopt;
  return static_cast<E>(*value);
}

bool read_write_file(std::string_view text, WriteFileParameter& out) {
  // Without a comma this is npos, and substr(0, npos) then takes the whole text as the action
  // name.
  size_t comma = text.find(',');
  std::optional<WriteFileAction> action = read_named<WriteFileAction>(kWriteFileActionNames, text.substr(0, comma));
  if (!action) return false;
  out.action = *action;
  if (comma == std::string_view::npos) {
    out.emit = WriteFileFormat::plain;
    return true;
  }
  // Everything after the first comma has to be one format name, so "copy," and "copy,html,x" both
  // fail. `out` may already hold the action by then; action_parse discards it on failure.
  std::optional<WriteFileFormat> emit = read_named<WriteFileFormat>(kWriteFileFormatNames, text.substr(comma + 1));
  if (!emit) return false;
  out.emit = *emit;
  return true;
}

bool read_resize_split(std::string_view text, ResizeSplitParameter& out) {
  size_t comma = text.find(',');
  // Unlike the write-file format, the amount has no default.
  if (comma == std::string_view::npos) return false;
  std::optional<ResizeDirection> direction = read_named<ResizeDirection>(kResizeDirectionNames, text.substr(0, comma));
  std::optional<uint64_t> amount = read_unsigned(text.substr(comma + 1), UINT16_MAX);
  if (!direction || !amount) return false;
  out = {*direction, static_cast<uint16_t>(*amount)};
  return true;
}

bool read_parameter(ActionParameter parameter, std::string_view text, BindingAction& action) {
  switch (parameter) {
    // Any text is accepted, even an empty one, and it is kept as a view, so the input must outlive
    // the action.
    case ActionParameter::text: action.text = text; return true;
    case ActionParameter::f32: {
      std::optional<float> value = read_f32(text);
      if (value) action.f32 = *value;
      return value.has_value();
    }
    case ActionParameter::u64: {
      std::optional<uint64_t> value = read_unsigned(text, UINT64_MAX);
      if (value) action.u64 = *value;
      return value.has_value();
    }
    case ActionParameter::i64: {
      std::optional<int64_t> value = read_signed(text, INT64_MIN, INT64_MAX);
      if (value) action.i64 = *value;
      return value.has_value();
    }
    case ActionParameter::i16: {
      std::optional<int64_t> value = read_signed(text, INT16_MIN, INT16_MAX);
      // The range was enforced by read_signed, so the cast keeps the value.
      if (value) action.i16 = static_cast<int16_t>(*value);
      return value.has_value();
    }
    case ActionParameter::write_file: return read_write_file(text, action.write_file);
    case ActionParameter::resize_split: return read_resize_split(text, action.resize_split);
    case ActionParameter::none:
    // action_parse returns before calling this for either type.
    case ActionParameter::cursor_key: return false;
    default: {
      std::optional<uint8_t> value = read_enumeration(action_enumeration_names(parameter), text);
      // goto_split also reads "top" and "bottom", as other spellings of up and down. They are not
      // in the name table, so writing the action gives "goto_split:up" or "goto_split:down".
      if (!value && action.kind == BindingActionKind::goto_split) {
        if (text == "top") value = static_cast<uint8_t>(SplitFocus::up);
        if (text == "bottom") value = static_cast<uint8_t>(SplitFocus::down);
      }
      if (value) action.enumeration = *value;
      return value.has_value();
    }
  }
}

}  // namespace

Result<BindingAction> action_parse(std::string_view input) {
  if (input.empty()) return fail(Error::InvalidFormat);
  // Only the first colon separates, so "text:a:b" has the parameter "a:b".
  size_t colon = input.find(':');
  if (colon == 0) return fail(Error::InvalidFormat);
  std::string_view name = input.substr(0, colon);
  // Kept optional to tell "text:", with an empty parameter, from "text", with none.
  std::optional<std::string_view> parameter;
  if (colon != std::string_view::npos) parameter = input.substr(colon + 1);

  size_t kind = 0;
  while (kind < std::size(kNames) && kNames[kind] != name) ++kind;
  // An unknown name is reported before its parameter is looked at, so "nosuchaction:1" is
  // InvalidAction and not InvalidFormat.
  if (kind == std::size(kNames)) return fail(Error::InvalidAction);
  BindingAction action;
  action.kind = static_cast<BindingActionKind>(kind);
  // cursor_key exists only as a value: it has no text form.
  if (action.kind == BindingActionKind::cursor_key) return fail(Error::InvalidAction);

  ActionParameter type = action_parameter(action.kind);
  if (type == ActionParameter::none) {
    if (parameter) return fail(Error::InvalidFormat);
    return action;
  }
  if (!parameter) {
    // "search" fails here for want of a default, while "new_split" becomes new_split:auto.
    if (kDefaults[kind] < 0) return fail(Error::InvalidFormat);
    action.enumeration = static_cast<uint8_t>(kDefaults[kind]);
    return action;
  }
  if (!read_parameter(type, *parameter, action)) return fail(Error::InvalidFormat);
  return action;
}

// Accepts the same number syntax as a float parameter, but reports InvalidValue instead of
// InvalidFormat.
Result<float> action_parse_f32(std::string_view text) {
  std::optional<float> value = read_f32(text);
  if (!value) return fail(Error::InvalidValue);
  return *value;
}

}  // namespace plinket::input
