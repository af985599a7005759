// The theme browser's run: start-up on the alternate screen, the loop that
// takes every waiting event before drawing a frame, and the keys of each mode.
#include "engine/cli/cli_list_themes.h"

#include <algorithm>

#include "engine/base/env_map.h"
#include "engine/cli/theme_auto_file.h"
#include "engine/cli/theme_browser_draw.h"
#include "engine/cli/theme_filter.h"
#include "engine/tui/tty_signals.h"
#include "engine/tui/tui_clipboard.h"
#include "engine/tui/tui_input_loop.h"
#include "engine/tui/tui_key.h"
#include "engine/tui/tui_loop.h"
#include "engine/tui/tui_query.h"
#include "engine/tui/tui_render.h"
#include "engine/tui/tui_sequence.h"
#include "engine/tui/winch_handler.h"

namespace plinket::cli {

namespace {

using tui::TuiKey;
using tui::TuiKeyMods;
namespace key = tui::tui_key;

constexpr uint8_t kCtrl = TuiKeyMods::ctrl;
constexpr uint8_t kShift = TuiKeyMods::shift;
constexpr char32_t kKeypadEnter = 57414;
constexpr char32_t kKeypadAdd = 57413;
constexpr char32_t kKeypadSubtract = 57412;
constexpr char32_t kKeypadUp = 57419;
constexpr char32_t kKeypadDown = 57420;
constexpr char32_t kKeypadPageUp = 57421;
constexpr char32_t kKeypadPageDown = 57422;
constexpr char32_t kKeypadHome = 57423;
constexpr char32_t kKeypadEnd = 57424;
constexpr std::string_view kTitle = "👻 Plinket Theme Preview 👻";

// A key and its modifiers; a chord written with the key alone, such as {'q'}, asks for mods 0.
struct KeyChord {
  char32_t codepoint;
  uint8_t mods = 0;
};

bool matches_any(const TuiKey& pressed, std::initializer_list<KeyChord> chords) {
  return std::ranges::any_of(chords, [&](KeyChord c) { return tui::tui_key_matches(pressed, c.codepoint, c.mods); });
}

uint32_t shown(const ThemeBrowser& browser) { return uint32_t(browser.filtered.size); }
// 0 for an empty list too, where the subtraction would wrap around to the largest uint32_t.
uint32_t last(const ThemeBrowser& browser) { return shown(browser) == 0 ? 0 : shown(browser) - 1; }

// Needs at least one shown theme and current below shown(): current indexes filtered, whose value
// indexes themes. With filtered holding 4 and 9 and current 1, the result is themes[9].
const ThemeListEntry& selected(const ThemeBrowser& browser) {
  return browser.themes[browser.filtered.view()[browser.current]];
}

// Stops at the last shown theme: from 15 by 20 among 30 shown, min(35, 29) gives 29.
void move_down(ThemeBrowser& browser, uint32_t by) { browser.current = std::min(browser.current + by, last(browser)); }
// Stops at 0 instead of wrapping below it: from 5 by 20 gives 0, from 25 by 20 gives 5.
void move_up(ThemeBrowser& browser, uint32_t by) { browser.current = browser.current > by ? browser.current - by : 0; }

// Deleting to the start removes what lies before the cursor, so the cursor goes to the end first
// and the whole text is removed. Search mode also has the field's drawing offsets set back to 0;
// normal mode leaves them. The filter is then run again so that the list matches the empty search.
Result<void> clear_search(ThemeBrowser& browser, bool drawing_fields) {
  tui::text_input_move_end(browser.search.input);
  tui::text_input_delete_to_start(browser.search.input);
  if (drawing_fields) {
    browser.search.draw_offset = browser.search.draw_cursor_index = browser.search.draw_cursor_col = 0;
  }
  return theme_filter_update(browser);
}

Result<void> copy(ThemeBrowser& browser, std::string_view text) {
  if (auto r = tui::tui_copy_to_clipboard(browser.tty.writer, text, browser.allocator); !r) return r;
  // Flushed at once, so the clipboard sequence does not wait in the buffer for the next frame.
  return byte_writer_flush(browser.tty.writer);
}

// Escape closes the help here, whereas in normal mode it quits the browser.
Result<void> help_key(ThemeBrowser& browser, const TuiKey& pressed) {
  if (tui::tui_key_matches(pressed, 'q', 0)) browser.should_quit = true;
  if (matches_any(pressed, {{'?'}, {key::escape}, {key::f1}, {'h', kCtrl}})) browser.mode = ThemeBrowserMode::normal;
  return {};
}

// The tests are separate ifs, not a chain, and a new mode takes effect with the next key, since
// key_press has already picked this handler. The actions that need a selected theme are guarded by
// any, because selected() must not be called on an empty list.
Result<void> normal_key(ThemeBrowser& browser, const TuiKey& pressed) {
  const bool any = shown(browser) > 0;
  if (matches_any(pressed, {{'q'}, {key::escape}})) browser.should_quit = true;
  if (matches_any(pressed, {{'?'}, {key::f1}, {'h', kCtrl}})) browser.mode = ThemeBrowserMode::help;
  if (tui::tui_key_matches(pressed, '/', 0)) browser.mode = ThemeBrowserMode::search;
  if (any && matches_any(pressed, {{key::enter}, {kKeypadEnter}})) browser.mode = ThemeBrowserMode::save;
  if (matches_any(pressed, {{'x', kCtrl}, {'/', kCtrl}})) {
    if (auto r = clear_search(browser, false); !r) return r;
  }
  if (matches_any(pressed, {{key::home}, {kKeypadHome}, {'g'}})) browser.current = 0;
  if (matches_any(pressed, {{key::end}, {kKeypadEnd}, {'G'}})) browser.current = last(browser);
  if (matches_any(pressed, {{'j'}, {'+'}, {key::down}, {kKeypadDown}, {kKeypadAdd}})) move_down(browser, 1);
  if (matches_any(pressed, {{key::page_down}, {kKeypadPageDown}, {'d', kCtrl}})) move_down(browser, 20);
  if (matches_any(pressed, {{'k'}, {'-'}, {key::up}, {kKeypadUp}, {kKeypadSubtract}})) move_up(browser, 1);
  if (matches_any(pressed, {{key::page_up}, {kKeypadPageUp}, {'u', kCtrl}})) move_up(browser, 20);
  if (matches_any(pressed, {{'h'}, {'x'}})) browser.hex_palette = true;
  if (tui::tui_key_matches(pressed, 'd', 0)) browser.hex_palette = false;
  if (any && tui::tui_key_matches(pressed, 'c', 0)) {
    if (auto r = copy(browser, selected(browser).name); !r) return r;
  }
  // A shifted c can arrive as 'C' or as 'c' with the shift modifier, so both are accepted.
  if (any && matches_any(pressed, {{'C'}, {'c', kShift}})) {
    if (auto r = copy(browser, selected(browser).path); !r) return r;
  }
  if (tui::tui_key_matches(pressed, 'f', 0)) {
    // Steps through the three filters and back to the first: (2 + 1) % 3 is 0. The list is
    // filtered again at once to match.
    browser.color_filter = ThemeColorFilter((uint8_t(browser.color_filter) + 1) % 3);
    if (auto r = theme_filter_update(browser); !r) return r;
  }
  return {};
}

// Leaving by escape or enter keeps the text, so the filtered list stays as it was. Keys without a
// chord here, q included, go to the text field, and the filter runs after each of them.
Result<void> search_key(ThemeBrowser& browser, const TuiKey& pressed) {
  if (matches_any(pressed, {{key::escape}, {key::enter}})) {
    browser.mode = ThemeBrowserMode::normal;
    return {};
  }
  if (matches_any(pressed, {{'x', kCtrl}, {'/', kCtrl}})) return clear_search(browser, true);
  if (auto r = tui::text_input_handle_key(browser.search.input, pressed); !r) return fail(r.error());
  return theme_filter_update(browser);
}

Result<void> save_key(ThemeBrowser& browser, const TuiKey& pressed, const EnvMap& environment) {
  if (tui::tui_key_matches(pressed, 'q', 0)) browser.should_quit = true;
  if (matches_any(pressed, {{key::escape}, {key::enter}, {kKeypadEnter}})) browser.mode = ThemeBrowserMode::normal;
  if (shown(browser) > 0 && tui::tui_key_matches(pressed, 'w', 0)) {
    theme_auto_file_write(environment, selected(browser).name);
  }
  return {};
}

Result<void> key_press(ThemeBrowser& browser, const TuiKey& pressed, const EnvMap& environment) {
  // Ctrl+c quits in each mode, but the mode's handler still gets the key, and run reads the flag
  // after the waiting events and one more frame.
  if (tui::tui_key_matches(pressed, 'c', kCtrl)) browser.should_quit = true;
  switch (browser.mode) {
    case ThemeBrowserMode::help: return help_key(browser, pressed);
    case ThemeBrowserMode::normal: return normal_key(browser, pressed);
    case ThemeBrowserMode::search: return search_key(browser, pressed);
    case ThemeBrowserMode::save: return save_key(browser, pressed, environment);
  }
  return {};
}

Result<void> handle(ThemeBrowser& browser, const tui::TuiEvent& event, const EnvMap& environment) {
  switch (event.kind) {
    case tui::TuiEventKind::window_size: {
      const auto size = std::get<tui::TuiWinsize>(event.payload);
      return tui::tui_resize(browser.tui, browser.allocator, browser.tty.writer,
                             {size.rows, size.cols, size.x_pixel, size.y_pixel});
    }
    case tui::TuiEventKind::color_scheme:
      browser.color_scheme = std::get<tui::TuiColorScheme>(event.payload);
      return {};
    case tui::TuiEventKind::mouse:
      browser.mouse = event.mouse();
      return {};
    case tui::TuiEventKind::key_press:
      return key_press(browser, event.key(), environment);
    default:
      return {};
  }
}

// Order matters: the query comes after the loop has started and the alternate screen is entered,
// and the resize and colour-scheme steps come after the query so that its answers can decide them.
Result<void> start(ThemeBrowser& browser, tui::TuiLoop& loop, bool& resize_registered) {
  loop.io = browser.tty.io;
  loop.tty = &browser.tty;
  loop.tui = &browser.tui;
  loop.delivered_kinds = tui::kTuiThemeBrowserKinds;
  if (auto r = tui::tui_loop_start(loop, &browser.allocator); !r) return r;
  ByteWriter& writer = browser.tty.writer;
  if (auto r = tui::tui_write(writer, "\x1b[?1049h"); !r) return r;
  if (auto r = byte_writer_flush(writer); !r) return r;
  // Recorded after the flush succeeded, so neither note is made when the switch could not be
  // written.
  browser.tui.alt_screen = true;
  tui::tty_signals_note_alt_screen(true);
  if (auto r = tui::tui_write_osc(writer, kTitle); !r) return r;
  if (auto r = tui::tui_query_terminal(browser.tui, writer, tui::kTuiQueryTimeoutNs); !r) return r;
  // Without in-band size reports the size comes from the resize signal.
  if (!browser.tui.in_band_resize) {
    if (auto r = tui::winch_handler_add(&loop, tui::tui_winsize_callback); !r) return r;
    // Set after the handler is in place, so that cli_list_themes removes it just when it was
    // added.
    resize_registered = true;
  }
  if (auto r = tui::tui_set_mouse_mode(browser.tui, writer, true); !r) return r;
  if (browser.tui.caps.color_scheme_updates) {
    if (auto r = tui::tui_subscribe_color_scheme(browser.tui, writer); !r) return r;
  }
  return {};
}

Result<void> run(ThemeBrowser& browser, tui::TuiLoop& loop, const EnvMap& environment) {
  while (!browser.should_quit) {
    // Waits here when nothing is pending; the inner loop then empties the queue without waiting. A
    // burst of 5 events thus costs one frame, and nothing is drawn before the first event.
    auto event = tui::event_queue_pop(loop.queue);
    if (!event) return fail(event.error());
    if (auto r = handle(browser, *event, environment); !r) return r;
    while (true) {
      auto next = tui::event_queue_try_pop(loop.queue);
      if (!next) return fail(next.error());
      if (!*next) break;
      if (auto r = handle(browser, **next, environment); !r) return r;
    }
    if (auto r = theme_browser_draw(browser); !r) return r;
    if (auto r = tui::tui_render(browser.tui, browser.tty.writer); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> cli_list_themes(ThemeBrowser& browser) {
  tui::TuiLoop* loop = browser.allocator.create<tui::TuiLoop>();
  if (loop == nullptr) return fail(Error::OutOfMemory);
  const EnvMap environment = env_map_from(browser.tui.env);
  bool resize_registered = false;
  Result<void> result = start(browser, *loop, resize_registered);
  if (result) result = run(browser, *loop, environment);
  // The handler was registered with a pointer to the loop, so it goes before the loop is stopped
  // and destroyed. These steps run after a failed start as well.
  if (resize_registered) tui::winch_handler_remove(loop, tui::tui_winsize_callback);
  tui::tui_loop_stop(*loop);
  browser.allocator.destroy(loop);
  return result;
}

}  // namespace plinket::cli
