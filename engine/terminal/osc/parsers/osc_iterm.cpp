#include "engine/terminal/osc/parsers/osc_iterm.h"

#include <algorithm>
#include <array>

namespace plinket::terminal {

namespace {

constexpr std::string_view kKeyNames[] = {
#define PLINKET_OSC_1337_KEY_NAME(name) #name,
    PLINKET_OSC_1337_KEYS(PLINKET_OSC_1337_KEY_NAME)
#undef PLINKET_OSC_1337_KEY_NAME
};

constexpr auto kKeyLengths = [] {
  std::array<size_t, 2> bounds{SIZE_MAX, 0};
  for (std::string_view name : kKeyNames) {
    bounds[0] = std::min(bounds[0], name.size());
    bounds[1] = std::max(bounds[1], name.size());
  }
  return bounds;
}();
static_assert(kKeyLengths[0] == 4 && kKeyLengths[1] == 23);

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

const OscCommand* copy(OscParser& parser, std::optional<std::string_view> value) {
  if (!value || !value->starts_with(':') || *value == ":" || *value == ":?") return nullptr;
  parser.command.tag = OscCommandTag::clipboard_contents;
  // Never answered, so the terminator does not matter: st whatever ended it.
  parser.command.clipboard_contents = {.kind = 'c', .data = value->substr(1)};
  return &parser.command;
}

const OscCommand* current_dir(OscParser& parser, std::optional<std::string_view> value) {
  if (!value || value->empty()) return nullptr;
  parser.command.tag = OscCommandTag::report_pwd;
  parser.command.report_pwd = *value;
  return &parser.command;
}

}  // namespace

std::optional<Osc1337Key> osc_1337_key_lookup(std::string_view key) {
  if (key.size() < kKeyLengths[0] || key.size() > kKeyLengths[1]) return std::nullopt;
  for (size_t i = 0; i < std::size(kKeyNames); ++i) {
    if (kKeyNames[i].size() == key.size() && equal_ignoring_case(kKeyNames[i], key)) {
      return static_cast<Osc1337Key>(i);
    }
  }
  return std::nullopt;
}

const OscCommand* osc_parse_osc1337(OscParser& parser) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  auto payload = osc_parser_zero_terminate(parser);
  if (!payload) return osc_parser_reject(parser);

  std::string_view text = osc_text(*payload);
  std::string_view key = text;
  std::optional<std::string_view> value;
  if (size_t equals = text.find('='); equals != std::string_view::npos) {
    (*payload)[equals] = 0;
    key = text.substr(0, equals);
    value = text.substr(equals + 1);
  }
  auto known = osc_1337_key_lookup(key);
  if (!known) return nullptr;
  switch (*known) {
    case Osc1337Key::Copy:
      return copy(parser, value);
    case Osc1337Key::CurrentDir:
      return current_dir(parser, value);
    default:
      return nullptr;
  }
}

}  // namespace plinket::terminal
