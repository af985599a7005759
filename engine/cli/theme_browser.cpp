/*
 * Releases what a browser run has built up; the preview is optional, so it is released only when
 * present.
 */
#include "engine/cli/theme_browser.h"

namespace plinket::cli {

void theme_browser_free(ThemeBrowser& browser) {
  tui::tui_list_free(browser.filtered, browser.allocator);
  tui::text_input_deinit(browser.search.input);
  if (browser.preview) {
    config::config_deinit(*browser.preview);
    browser.preview.reset();
  }
  config::arena_deinit(browser.frame_arena);
}

}  // namespace plinket::cli
