// The terminal formatter: a whole terminal written so that a terminal fed
// the output shows the same state (palette, modes, tab stops, content,
// margins, working directory, keyboard mode, cursor), and `formatter_init`,
// which builds screen or terminal formatters for the standard regions.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/terminal/formatter/formatter.h"

namespace plinket::terminal {

struct Terminal;

// Bits of TerminalFormatter::state; bits 6 to 11 are the screen
// formatter's extras in their order.
enum class FormatterState : uint16_t {
  palette = 1 << 0,
  modes = 1 << 1,
  scrolling_region = 1 << 2,
  tabstops = 1 << 3,
  pwd = 1 << 4,
  keyboard = 1 << 5,
  cursor = 1 << 6,
  style = 1 << 7,
  hyperlink = 1 << 8,
  protection = 1 << 9,
  kitty_keyboard = 1 << 10,
  charsets = 1 << 11,
};
inline constexpr uint16_t kFormatterStateAll = 0x0FFF;

inline constexpr bool formatter_state_has(uint16_t state, FormatterState bit) {
  return (state & static_cast<uint16_t>(bit)) != 0;
}

struct TerminalFormatter {
  Terminal* terminal = nullptr;
  FormatterOptions options;
  std::optional<Selection> selection;
  FormatterContent content = FormatterContent::selection;
  std::optional<FormatterPinMapRef> pin_map;
  uint16_t state = 0;
};

// Errors as formatter_format_screen's.
Result<void> formatter_format_terminal(const TerminalFormatter& formatter, ByteWriter& writer);

enum class FormatterRegion : uint8_t { screen = 0, active = 1, history = 2 };

struct FormatterInitSettings {
  FormatterFormat format = FormatterFormat::plain;
  bool unwrap = false;
  bool terminal = false;  // a terminal formatter with every state flag
};

using FormatterRecord = std::variant<ScreenFormatter, TerminalFormatter>;

// None when the region holds no row (a history that is empty).
std::optional<FormatterRecord> formatter_init(const FormatterInitSettings& settings, Terminal& terminal,
                                              FormatterRegion region);

}  // namespace plinket::terminal
