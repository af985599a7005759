#include "engine/terminal/tmux/tmux_pane_state.h"

#include <array>
#include <utility>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/tmux/tmux_control.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {
namespace {

// The flags of a pane state and the modes they set.
constexpr std::array<std::pair<bool TmuxPaneState::*, Mode>, 14> kModeFlags{{
    {&TmuxPaneState::cursor_flag, Mode::cursor_visible},
    {&TmuxPaneState::cursor_blinking, Mode::cursor_blinking},
    {&TmuxPaneState::insert_flag, Mode::insert},
    {&TmuxPaneState::wrap_flag, Mode::wraparound},
    {&TmuxPaneState::keypad_flag, Mode::keypad_keys},
    {&TmuxPaneState::keypad_cursor_flag, Mode::cursor_keys},
    {&TmuxPaneState::origin_flag, Mode::origin},
    {&TmuxPaneState::mouse_all_flag, Mode::mouse_event_any},
    {&TmuxPaneState::mouse_button_flag, Mode::mouse_event_button},
    {&TmuxPaneState::mouse_standard_flag, Mode::mouse_event_normal},
    {&TmuxPaneState::mouse_utf8_flag, Mode::mouse_format_utf8},
    {&TmuxPaneState::mouse_sgr_flag, Mode::mouse_format_sgr},
    {&TmuxPaneState::focus_flag, Mode::focus_event},
    {&TmuxPaneState::bracketed_paste, Mode::bracketed_paste},
}};

// tmux's shape names and the cursor's shape values.
constexpr std::array<std::pair<std::string_view, uint8_t>, 3> kCursorShapes{{
    {"bar", 0},
    {"block", 1},
    {"underline", 2},
}};

constexpr uint64_t kPositionLimit = 65536;

// Places the screen's cursor when the position lies inside it.
void place_cursor(Screen& screen, uint64_t x, uint64_t y) {
  if (x >= kPositionLimit || y >= kPositionLimit) return;
  if (x >= screen.pages.cols || y >= screen.pages.rows) return;
  screen_cursor_absolute(screen, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void set_cursor_shape(Screen& screen, std::string_view name) {
  for (const auto& [shape_name, shape] : kCursorShapes) {
    if (shape_name == name) screen.cursor.shape = shape;
  }
}

void set_scroll_region(Terminal& terminal, uint64_t upper, uint64_t lower) {
  if (upper >= kPositionLimit || lower >= kPositionLimit) return;
  if (upper >= lower || lower >= terminal.rows) return;
  terminal.scroll_region.top = static_cast<uint16_t>(upper);
  terminal.scroll_region.bottom = static_cast<uint16_t>(lower);
}

void set_tab_stops(Terminal& terminal, std::string_view tabs) {
  tab_stops_clear_all(terminal.tabstops);
  size_t position = 0;
  while (position <= tabs.size() && !tabs.empty()) {
    size_t comma = tabs.find(',', position);
    if (comma == std::string_view::npos) comma = tabs.size();
    std::optional<uint64_t> column = tmux_parse_decimal_id(tabs.substr(position, comma - position));
    if (column && *column < terminal.cols) tab_stops_set(terminal.tabstops, *column);
    position = comma + 1;
  }
}

}  // namespace

Result<void> tmux_pane_state_apply(Terminal& terminal, const TmuxPaneState& state) {
  auto switched = terminal_switch_screen(terminal, state.alternate_on ? ScreenKey::alternate : ScreenKey::primary);
  if (!switched) return fail(switched.error());
  place_cursor(*terminal.active, state.cursor_x, state.cursor_y);
  if (!state.cursor_shape.empty()) set_cursor_shape(*terminal.active, state.cursor_shape);
  if ((terminal.screens.present & kScreenAlternateBit) != 0) {
    place_cursor(*terminal.screens.alternate, state.alternate_saved_x, state.alternate_saved_y);
  }
  for (const auto& [flag, mode] : kModeFlags) modes_set(terminal.modes, mode, state.*flag);
  terminal_refresh_plain_print(terminal);
  set_scroll_region(terminal, state.scroll_region_upper, state.scroll_region_lower);
  set_tab_stops(terminal, state.pane_tabs);
  return {};
}

}  // namespace plinket::terminal
