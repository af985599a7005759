/*
 * Creates, tears down and updates the terminal record. Creation makes the primary screen, then the
 * tab stops, then fills in modes, flags and defaults; a failure on the way releases what was
 * already made. Title and working directory share one routine that stores text in a reusable
 * buffer. Teardown has to receive the allocator that creation used for everything but page blocks.
 */
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"

#include <cstring>

namespace plinket::terminal {

namespace {

// Bits 16-18: focused, visible, grow_from_history.
TerminalFlags creation_flags(uint8_t checksum_flags) {
  TerminalFlags flags;
  flags.focused = 1;
  flags.visible = 1;
  flags.grow_from_history = 1;
  flags.checksum_flags = checksum_flags & 0x1F;
  return flags;
}

// The title and working directory come from the terminal's allocator, which
// its screens share.
const Allocator& terminal_allocator(Terminal& terminal) { return terminal.active->allocator; }

// The buffer grows before anything is written, so a failed reserve leaves the old text in place.
// The stored length counts the NUL: an 11-byte title has length 12 and, if it does not fit, asks
// for 12 + 6 + 128 = 146 bytes.
Result<void> store_text(ByteList& list, const Allocator& allocator, std::string_view text) {
  if (text.empty()) {
    byte_list_clear(list);
    return {};
  }
  const size_t needed = text.size() + 1;
  if (needed > list.capacity) {
    const size_t half = needed / 2;
    // Both additions stop at SIZE_MAX, since a wrapped sum would ask for less than the text needs.
    size_t capacity = needed > SIZE_MAX - half ? SIZE_MAX : needed + half;
    capacity = capacity > SIZE_MAX - 128 ? SIZE_MAX : capacity + 128;
    if (Result<void> grown = byte_list_reserve(list, allocator, capacity); !grown) return grown;
  }
  std::memcpy(list.data, text.data(), text.size());
  list.data[text.size()] = 0;
  list.length = needed;
  return {};
}

}  // namespace

void terminal_screens_destroy(TerminalScreens& screens, const Allocator& allocator) {
  for (Screen** slot : {&screens.primary, &screens.alternate}) {
    uint8_t bit = slot == &screens.primary ? kScreenPrimaryBit : kScreenAlternateBit;
    if ((screens.present & bit) == 0 || *slot == nullptr) continue;
    screen_deinit(**slot);
    allocator.destroy(*slot);
    *slot = nullptr;
    // With the bit and the pointer both cleared, a second call skips this screen.
    screens.present &= static_cast<uint8_t>(~bit);
  }
}

Result<Terminal> terminal_init_from_options(Allocator page_allocator, Allocator allocator,
                                            const TerminalOptions& options) {
  if (options.rows == 0 || options.cols == 0) return fail(Error::InvalidValue);

  Screen* primary = allocator.create<Screen>();
  if (primary == nullptr) return fail(Error::OutOfMemory);
  Result<Screen> made = screen_init(page_allocator, allocator,
                                    ScreenOptions{.history_max_bytes = options.history_max_bytes,
                                                  .history_max_rows = options.history_max_rows,
                                                  .image_limit = options.image_limit,
                                                  .image_limits = options.image_limits,
                                                  .cols = options.cols,
                                                  .rows = options.rows});
  if (!made) {
    // No screen was made, so only the bare record is freed, without screen_deinit.
    allocator.destroy(primary);
    return fail(made.error());
  }
  *primary = *made;

  Terminal terminal;
  // From here the screens record owns the primary, which lets the tab stop failure below release
  // it through terminal_screens_destroy.
  terminal.screens = TerminalScreens{.primary = primary, .present = kScreenPrimaryBit};
  terminal.active = primary;
  terminal.active_key = ScreenKey::primary;

  Result<TabStops> tabstops = tab_stops_init(allocator, options.cols);
  if (!tabstops) {
    terminal_screens_destroy(terminal.screens, allocator);
    return fail(Error::OutOfMemory);
  }
  terminal.tabstops = *tabstops;

  terminal.colors = options.colors;
  terminal.modes.default_ = options.default_modes & kModePackedMask;
  terminal.modes.values = terminal.modes.default_;
  // Only the current values take the blink choice; default_ keeps the masked option bits as given.
  modes_set(terminal.modes, Mode::cursor_blinking, options.default_cursor_blink.value_or(true));
  terminal.modes.saved = kModeDefaults;

  terminal.flags = creation_flags(options.default_checksum_flags);
  terminal.rows = options.rows;
  terminal.cols = options.cols;
  // Margins are inclusive, so 24 rows and 80 columns give bottom 23 and right 79. The zero check
  // at the top keeps these subtractions from wrapping.
  terminal.scroll_region = ScrollRegion{0, static_cast<uint16_t>(options.rows - 1), 0,
                                        static_cast<uint16_t>(options.cols - 1)};
  terminal.default_cursor_shape = options.default_cursor_shape & 0x3;
  terminal.default_cursor_blink = options.default_cursor_blink;
  terminal.default_checksum_flags = options.default_checksum_flags & 0x1F;
  primary->cursor.shape = terminal.default_cursor_shape;
  // Runs last because the flag is derived from the modes, margins and active screen set above.
  terminal_refresh_plain_print(terminal);
  return terminal;
}

void terminal_deinit(Terminal& terminal, const Allocator& allocator) {
  tab_stops_deinit(terminal.tabstops, allocator);
  terminal_screens_destroy(terminal.screens, allocator);
  // The pointer referred to a screen that has just been freed.
  terminal.active = nullptr;
  TerminalPalette& palette = terminal.colors.palette;
  // The built-in palette is shared and must not be freed; only an owned copy is, and the base then
  // returns to the built-in one so that it does not dangle.
  if (!color_palette_is_builtin(palette)) {
    allocator.destroy(const_cast<Palette*>(palette.base));
    palette.base = &color_palette_builtin();
  }
  byte_list_free(terminal.pwd, allocator);
  byte_list_free(terminal.title, allocator);
  glyph_registry_clear(terminal.glyphs, allocator);
  if (terminal.kitty_dnd != nullptr) {
    kitty_dnd_state_reset(*terminal.kitty_dnd, allocator);
    allocator.destroy(terminal.kitty_dnd);
    terminal.kitty_dnd = nullptr;
  }
}

PixelSize terminal_cell_size(const Terminal& terminal) {
  // Integer division drops the remainder: 805 pixels over 80 columns give 10. The zero checks
  // cover a record without a grid, such as a default-constructed one.
  return PixelSize{terminal.cols == 0 ? 0 : terminal.width_px / terminal.cols,
                   terminal.rows == 0 ? 0 : terminal.height_px / terminal.rows};
}

// Needs an active screen, because the allocator is read through it; after terminal_deinit there is
// none.
Result<void> terminal_set_title(Terminal& terminal, std::string_view title) {
  return store_text(terminal.title, terminal_allocator(terminal), title);
}

Result<void> terminal_set_pwd(Terminal& terminal, std::string_view pwd) {
  return store_text(terminal.pwd, terminal_allocator(terminal), pwd);
}

}  // namespace plinket::terminal
