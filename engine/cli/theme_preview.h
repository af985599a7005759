// The right-hand pane of the theme browser: the selected theme's name and
// file, its first sixteen palette colours, a sample terminal screen and a
// paragraph of filler text, all in the theme's own colours, so the pane
// reads as a terminal running that theme. The theme file is loaded afresh
// for every frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/cli/theme_browser.h"
#include "engine/tui/tui_style.h"
#include "engine/tui/tui_window.h"

namespace plinket::cli {

inline constexpr uint16_t kThemeListWidth = 32;

// Black on white for a light terminal, white on black for a dark one.
tui::TuiStyle theme_pane_style(const ThemeBrowser& browser);

// A "file://" address of the path, bytes outside RFC 3986's path
// characters percent-encoded; in the frame's arena.
Result<std::string_view> theme_file_uri(ThemeBrowser& browser, std::string_view path);

// Draws from column `x` to the right edge; the whole screen says "No theme
// found!" when nothing passes the filter. A theme file that cannot be read
// is shown as a message, not returned. OutOfMemory.
Result<void> theme_preview_draw(ThemeBrowser& browser, const tui::TuiWindow& root, uint16_t x);

}  // namespace plinket::cli
