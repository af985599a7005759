#include "engine/terminal/terminal_screen_switch.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "terminal";

// The new active screen takes the old one's cursor attributes and position;
// its own pin and references stay until the style is interned in its page.
void copy_cursor_from(Terminal& terminal, const Screen& old) {
  Screen& screen = *terminal.active;
  const ScreenCursor from = old.cursor;
  screen_end_hyperlink(screen);
  const ScreenCursor kept = screen.cursor;
  ScreenCursor copied = from;
  copied.page_pin = kept.page_pin;
  copied.page_row = kept.page_row;
  copied.page_cell = kept.page_cell;
  copied.x = kept.x;
  copied.y = kept.y;
  copied.style_id = kept.style_id;
  copied.hyperlink = nullptr;
  copied.hyperlink_id = 0;
  screen.cursor = copied;
  if (from.semantic_content != 0) screen.semantic_seen = true;
  if (Result<void> updated = screen_update_cursor_style(screen); !updated) {
    log_warn(kScope, "cursor copy failed entering alt screen err={}", updated.error());
    // The failed update already gave up the kept style's reference (and may
    // have moved the cursor's page), so that style is interned afresh.
    screen.cursor = kept;
    screen.cursor.style_id = 0;
    screen_cursor_refresh(screen);
    if (!screen_update_cursor_style(screen)) screen.cursor.style = Style{};
    return;
  }
  screen_cursor_absolute(screen, std::min<uint16_t>(from.x, terminal.cols - 1),
                         std::min<uint16_t>(from.y, terminal.rows - 1));
}

void home_cursor(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  cursor.pending_wrap = false;
  bool origin = modes_get(terminal.modes, Mode::origin);
  uint16_t x = origin ? terminal.scroll_region.left : 0;
  uint16_t y = origin ? terminal.scroll_region.top : 0;
  if (y != cursor.y) {
    screen_cursor_absolute(screen, x, y);
    return;
  }
  cursor.x = x;
  cursor.page_pin->x = x;
  screen_cursor_refresh(screen);
}

}  // namespace

Result<Screen*> terminal_create_alternate(Terminal& terminal) {
  const Screen& primary = *terminal.screens.primary;
  Screen* record = primary.allocator.create<Screen>();
  if (record == nullptr) return fail(Error::OutOfMemory);
  Result<Screen> made = screen_init(primary.page_allocator, primary.allocator,
                                    ScreenOptions{.history_max_bytes = uint64_t{0},
                                                  .image_limit = primary.images.limit,
                                                  .image_limits = primary.images.loading_limits,
                                                  .cols = terminal.cols,
                                                  .rows = terminal.rows});
  if (!made) {
    primary.allocator.destroy(record);
    return fail(made.error());
  }
  *record = *made;
  terminal.screens.alternate = record;
  terminal.screens.present |= kScreenAlternateBit;
  return record;
}

Result<Screen*> terminal_switch_screen(Terminal& terminal, ScreenKey key) {
  if (key == terminal.active_key) return nullptr;
  Screen& current = *terminal.active;
  screen_end_hyperlink(current);
  Screen* target = terminal.screens.primary;
  if (key == ScreenKey::alternate) {
    target = terminal.screens.alternate;
    if ((terminal.screens.present & kScreenAlternateBit) == 0 || target == nullptr) {
      Result<Screen*> made = terminal_create_alternate(terminal);
      if (!made) return made;
      target = *made;
    }
  }
  target->charset = current.charset;
  screen_clear_selection(*target);
  target->images.revision = std::max(target->images.revision, current.images.revision) + 1;
  terminal.flags.dirty_clear = 1;
  terminal.active_key = key;
  terminal.active = target;
  terminal_refresh_plain_print(terminal);
  return &current;
}

Result<void> terminal_switch_screen_mode(Terminal& terminal, AltScreenVariant variant, bool enter) {
  if (variant == AltScreenVariant::save_cursor_clear_enter && enter) terminal_save_cursor(terminal);
  if (variant == AltScreenVariant::alt_screen && !enter && terminal.active_key == ScreenKey::alternate) {
    terminal_erase_display(terminal, EraseDisplayMode::complete, false);
  }
  Result<Screen*> old = terminal_switch_screen(terminal, enter ? ScreenKey::alternate : ScreenKey::primary);
  if (!old) return fail(old.error());
  if (variant == AltScreenVariant::save_cursor_clear_enter) {
    if (!enter) {
      terminal_restore_cursor(terminal);
      return {};
    }
    terminal_erase_display(terminal, EraseDisplayMode::complete, false);
  }
  if (*old != nullptr) copy_cursor_from(terminal, **old);
  return {};
}

void terminal_restore_cursor(Terminal& terminal) {
  Screen& screen = *terminal.active;
  const SavedCursor saved = screen.saved_cursor.value_or(SavedCursor{});
  ScreenCursor& cursor = screen.cursor;
  cursor.style = saved.style;
  if (Result<void> updated = screen_update_cursor_style(screen); !updated) {
    log_warn(kScope, "restoreCursor error updating style err={}", updated.error());
    cursor.style = Style{};
    (void)screen_update_cursor_style(screen);
  }
  screen.charset = saved.charset;
  terminal_refresh_plain_print(terminal);
  modes_set(terminal.modes, Mode::origin, saved.origin);
  cursor.pending_wrap = saved.pending_wrap;
  cursor.protected_ = saved.protected_;
  screen_cursor_absolute(screen, std::min<uint16_t>(saved.x, terminal.cols - 1),
                         std::min<uint16_t>(saved.y, terminal.rows - 1));
}

Result<void> terminal_deccolm(Terminal& terminal, const Allocator& allocator, bool enable_132) {
  if (!modes_get(terminal.modes, Mode::enable_mode_3)) {
    modes_set(terminal.modes, Mode::column_132, false);
    return {};
  }
  modes_set(terminal.modes, Mode::column_132, enable_132);
  ResizeRequest request{.cols = static_cast<uint16_t>(enable_132 ? 132 : 80), .rows = terminal.rows};
  if (Result<void> resized = terminal_resize(terminal, allocator, request); !resized) return resized;
  // A resize to the current width leaves the margins alone; DECCOLM never does.
  terminal.scroll_region = ScrollRegion{0, static_cast<uint16_t>(terminal.rows - 1), 0,
                                        static_cast<uint16_t>(terminal.cols - 1)};
  terminal_refresh_plain_print(terminal);
  terminal_erase_display(terminal, EraseDisplayMode::complete, false);
  home_cursor(terminal);
  return {};
}

}  // namespace plinket::terminal
