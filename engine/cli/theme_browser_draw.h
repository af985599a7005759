// One frame of the theme browser: the list of theme names on the left, the
// preview on the right, and the window of the mode drawn over them (the
// search box, the help window or the dialog about applying a theme). The
// mouse event stored since the last frame is acted on here, where the rows
// it points at are known.
#pragma once

#include "engine/base/error.h"
#include "engine/cli/theme_browser.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_window.h"

namespace plinket::cli {

// Into the screen, not yet rendered.
Result<void> theme_browser_draw(ThemeBrowser& browser);

// The search text on row 0 of `window`, scrolled so that the cursor stays
// visible, with "…" where text is cut off; updates the drawing fields and
// returns the cursor's column in the window.
uint16_t theme_search_draw(ThemeSearch& search, const tui::TuiWindow& window, const tui::TuiStyle& style,
                           tui::TuiWidthMethod method);

}  // namespace plinket::cli
