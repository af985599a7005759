// The answers to the viewer's tmux commands, read line by line and field by
// field as slices of the block text: the version, the window list and the
// pane states. Applying them to windows and pane terminals is the viewer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr std::string_view kTmuxViewerLogScope = "terminal_tmux_viewer";

// Spaces, tabs, carriage returns and line feeds off both ends.
std::string_view tmux_response_trim(std::string_view text);

// The next line of an answer, split at line feeds and trimmed, skipping
// lines that are empty after trimming; nothing when the text is used up.
std::optional<std::string_view> tmux_response_next_line(std::string_view text, size_t& position);

// The version text, or nothing for a blank answer. A space inside logs and
// gives ExtraEntry.
Result<std::optional<std::string_view>> tmux_version_parse(std::string_view block);

// One list-windows line: "$session @window width height layout".
struct TmuxWindowLine {
  uint64_t window_id = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  std::string_view layout;
};

// FormatError, MissingEntry or ExtraEntry, each logged with the line.
Result<TmuxWindowLine> tmux_list_windows_line_parse(std::string_view line);

// One list-panes line, fields in the order of the list-panes format; read
// and applied at once, never stored.
struct TmuxPaneState {
  uint64_t pane_id = 0;
  uint64_t cursor_x = 0;
  uint64_t cursor_y = 0;
  bool cursor_flag = false;
  std::string_view cursor_shape;
  std::string_view cursor_colour;
  bool cursor_blinking = false;
  bool alternate_on = false;
  uint64_t alternate_saved_x = 0;
  uint64_t alternate_saved_y = 0;
  bool insert_flag = false;
  bool wrap_flag = false;
  bool keypad_flag = false;
  bool keypad_cursor_flag = false;
  bool origin_flag = false;
  bool mouse_all_flag = false;
  bool mouse_button_flag = false;
  bool mouse_standard_flag = false;
  bool mouse_utf8_flag = false;
  bool mouse_sgr_flag = false;
  bool focus_flag = false;
  bool bracketed_paste = false;
  uint64_t scroll_region_upper = 0;
  uint64_t scroll_region_lower = 0;
  std::string_view pane_tabs;  // decimals separated by ","
};

// 25 fields separated by ";". FormatError, MissingEntry or ExtraEntry, each
// logged with the line.
Result<TmuxPaneState> tmux_list_panes_line_parse(std::string_view line);

}  // namespace plinket::terminal
