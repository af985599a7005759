/*
 * Parses OSC 66 by splitting the capture at its first ';' into metadata and text. The text is
 * checked first, and a fault there rejects the whole command. The metadata is then applied entry
 * by entry to a fresh set of defaults, where a fault costs only that entry and a warning. The
 * stored text is a view into the parser's capture, not a copy.
 */
#include "engine/terminal/osc/parsers/osc_text_sizing.h"

#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/log.h"
#include "engine/terminal/osc/parsers/osc_kitty_notification.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_text_sizing";

// Digits only, at least one; read as an 8-bit number, then held to 0-15.
std::optional<uint8_t> parse_value(std::string_view value) {
  if (value.empty()) return std::nullopt;
  unsigned number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
    // Checking inside the loop keeps a long run of digits from overflowing: 999 already stops at
    // its third digit. Leading zeros are harmless, so "007" is 7.
    if (number > 0xFF) return std::nullopt;
  }
  if (number > 15) return std::nullopt;
  return static_cast<uint8_t>(number);
}

// Stores the value under its key; false when it is outside the key's range.
bool apply(KittyTextSizing& sizing, char key, uint8_t value) {
  // Ranges are checked before storing, so a bad value leaves the earlier one: "s=3:s=9" keeps 3.
  // For v and h the check also keeps the cast within 0 to 2.
  switch (key) {
    case 's':
      if (value < 1 || value > 7) return false;
      sizing.scale = value;
      return true;
    case 'w':
      if (value > 7) return false;
      sizing.width = value;
      return true;
    case 'n':
      sizing.numerator = value;
      return true;
    case 'd':
      sizing.denominator = value;
      return true;
    case 'v':
      if (value > 2) return false;
      sizing.valign = static_cast<KittyTextSizing::VAlign>(value);
      return true;
    case 'h':
      if (value > 2) return false;
      sizing.halign = static_cast<KittyTextSizing::HAlign>(value);
      return true;
    default:
      return false;
  }
}

bool is_key(char key) {
  return key == 's' || key == 'w' || key == 'n' || key == 'd' || key == 'v' || key == 'h';
}

void apply_entry(KittyTextSizing& sizing, std::string_view entry) {
  size_t equals = entry.find('=');
  if (equals == std::string_view::npos) {
    if (entry.size() == 1) {
      log_warn(kScope, "missing value");
    } else {
      log_warn(kScope, "key must be a single character");
    }
    return;
  }
  // The key is one character exactly when '=' stands at index 1; "=1" has it at 0 and "ww=1" at 2.
  if (equals != 1) {
    log_warn(kScope, "key must be a single character");
    return;
  }
  char key = entry[0];
  if (!is_key(key)) {
    log_warn(kScope, "unknown key: '{}'", key);
    return;
  }
  // Anything from a second '=' on is ignored.
  std::string_view value = entry.substr(2);
  // "w=2=5" gives "2", while "w==1" gives an empty value, which parse_value refuses. Without a
  // second '=' the find returns npos and the value stays whole.
  value = value.substr(0, value.find('='));
  std::optional<uint8_t> number = parse_value(value);
  if (!number || !apply(sizing, key, *number)) {
    log_warn(kScope, "invalid value for key '{}': error.{}", key, error_name(Error::InvalidValue));
  }
}

void apply_metadata(KittyTextSizing& sizing, std::string_view metadata) {
  if (metadata.empty()) return;
  while (true) {
    size_t colon = metadata.find(':');
    std::string_view entry = metadata.substr(0, colon);
    // Empty entries are warned about singly, so ":" alone gives two warnings, one for each side of
    // the colon.
    if (entry.empty()) {
      log_warn(kScope, "key must be a single character");
    } else {
      apply_entry(sizing, entry);
    }
    if (colon == std::string_view::npos) return;
    metadata.remove_prefix(colon + 1);
  }
}

}  // namespace

const OscCommand* osc_parse_kitty_text_sizing(OscParser& parser) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  // Terminating comes before the views are taken, and fails without a warning when the capture has
  // no room left.
  std::optional<std::span<uint8_t>> payload = osc_parser_zero_terminate(parser);
  if (!payload) return osc_parser_reject(parser);
  std::string_view captured = osc_text(*payload);
  size_t semicolon = captured.find(';');
  if (semicolon == std::string_view::npos) {
    log_warn(kScope, "missing semicolon before payload");
    return osc_parser_reject(parser);
  }
  // Later semicolons belong to the text: "s=2;a;b" has the text "a;b".
  std::string_view text = captured.substr(semicolon + 1);
  if (text.size() > kKittyTextSizingMaxText) {
    log_warn(kScope, "payload is too long");
    return osc_parser_reject(parser);
  }
  if (!is_escape_code_safe_utf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()})) {
    log_warn(kScope, "payload is not escape code safe UTF-8");
    return osc_parser_reject(parser);
  }
  // Starting from a new value keeps settings of an earlier command out of this one.
  KittyTextSizing sizing{.text = text};
  apply_metadata(sizing, captured.substr(0, semicolon));
  parser.command.tag = OscCommandTag::kitty_text_sizing;
  parser.command.kitty_text_sizing = sizing;
  return &parser.command;
}

}  // namespace plinket::terminal
