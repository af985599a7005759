// The state of one run of the +list-themes browser: the terminal and its
// interface, the sorted themes, the ones the filter and search let through,
// the selection and scroll position, the search text, and the mode that
// decides which keys apply and which window is drawn on top.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/arena.h"
#include "engine/tui/text_input.h"
#include "engine/tui/tty.h"
#include "engine/tui/tui.h"
#include "engine/tui/tui_event.h"
#include "engine/tui/tui_list.h"
#include "engine/cli/theme_list.h"

namespace plinket::cli {

enum class ThemeBrowserMode : uint8_t { normal = 0, help = 1, search = 2, save = 3 };

// The search text and how it was last drawn: clusters hidden at the left,
// clusters before the cursor, and the cursor's column.
struct ThemeSearch {
  tui::TextInput input;
  uint16_t draw_offset = 0;
  uint16_t draw_cursor_index = 0;
  uint16_t draw_cursor_col = 0;
};

// Invariant: `filtered` holds ascending indexes into `themes`; `current`
// and `window_top` are positions in `filtered` (0 when it is empty). Texts
// drawn into the screen live until the frame is rendered: the preview's
// record and `frame_arena` are released at the start of the next frame.
struct ThemeBrowser {
  tui::Tui tui;
  Allocator allocator = c_allocator();
  tui::Tty tty;
  std::span<const ThemeListEntry> themes;
  tui::TuiList<uint32_t> filtered;
  uint32_t current = 0;
  uint32_t window_top = 0;
  ThemeSearch search;
  std::optional<tui::TuiMouse> mouse;
  bool should_quit = false;
  bool hex_palette = false;
  ThemeBrowserMode mode = ThemeBrowserMode::normal;
  tui::TuiColorScheme color_scheme = tui::TuiColorScheme::light;
  ThemeColorFilter color_filter = ThemeColorFilter::all;

  config::Arena frame_arena;
  std::optional<config::Config> preview;
};

// Frees the filtered list, the search text, the preview and the frame's texts.
void theme_browser_free(ThemeBrowser& browser);

}  // namespace plinket::cli
