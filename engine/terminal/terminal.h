// The whole state of one terminal: its two screens, the grid size and scroll
// region, the modes, tab stops, colours, title and working directory, the
// packed flags word, the defaults a full reset returns to, and the storage of
// the glyph-registration and kitty drag-and-drop protocols. The record has no
// lock: every reader and writer holds the surface's terminal mutex.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/apc/glyph_registry.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/kitty/kitty_dnd.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/osc/mouse_shape.h"
#include "engine/terminal/pixel_size.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/sgr_op_cache.h"
#include "engine/terminal/screen/tab_stops.h"
#include "engine/terminal/status_display.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {

enum class ScreenKey : uint8_t { primary = 0, alternate = 1 };

inline constexpr uint8_t kScreenPrimaryBit = 1;
inline constexpr uint8_t kScreenAlternateBit = 2;

// The screen records (from the terminal's second allocator); `present` has
// bit 0 for the primary, which exists while the terminal does, and bit 1 for
// the alternate, which is made on demand.
struct TerminalScreens {
  Screen* primary = nullptr;
  Screen* alternate = nullptr;
  uint8_t present = 0;
};

// The alternate's counter rises each time the alternate screen is destroyed.
struct ScreenGenerations {
  uint64_t primary = 0;
  uint64_t alternate = 0;
  uint8_t present = kScreenPrimaryBit | kScreenAlternateBit;
};

// Inclusive margins.
struct ScrollRegion {
  uint16_t top = 0;
  uint16_t bottom = 0;
  uint16_t left = 0;
  uint16_t right = 0;
};

// The flags word, bit for bit. `dirty_palette`, `dirty_reverse_colors`,
// `dirty_clear` and `dirty_glyphs` stand for `dirty.palette`,
// `dirty.reverse_colors`, `dirty.clear` and `dirty.glyphs`; any of them set
// makes the render state rebuild everything, which then clears bits 22-26.
struct TerminalFlags {
  uint32_t prompt_redraw : 2 = 0;
  uint32_t modify_other_keys_2 : 1 = 0;
  uint32_t mouse_event : 3 = 0;
  uint32_t mouse_format : 3 = 0;
  uint32_t mouse_shift_capture : 2 = 0;
  uint32_t checksum_flags : 5 = 0;
  uint32_t focused : 1 = 0;
  uint32_t visible : 1 = 0;
  uint32_t grow_from_history : 1 = 0;
  uint32_t password_input : 1 = 0;
  uint32_t unused_20 : 1 = 0;
  uint32_t search_dirty : 1 = 0;
  uint32_t dirty_palette : 1 = 0;
  uint32_t dirty_reverse_colors : 1 = 0;
  uint32_t dirty_clear : 1 = 0;
  uint32_t unused_25 : 1 = 0;
  uint32_t dirty_glyphs : 1 = 0;
  uint32_t unused_27 : 5 = 0;
};
static_assert(sizeof(TerminalFlags) == 4);

inline uint32_t terminal_flags_word(TerminalFlags flags) { return std::bit_cast<uint32_t>(flags); }

// Invariants: `active` is the screen `active_key` names, and it is present;
// rows and cols are never 0; the palette's base is the built-in palette or a
// heap copy the terminal owns.
struct Terminal {
  Screen* active = nullptr;
  TerminalScreens screens;
  ScreenKey active_key = ScreenKey::primary;
  ScreenGenerations screen_generation;
  TabStops tabstops;
  ByteList pwd;
  ByteList title;
  TerminalColors colors;
  ModeState modes;
  GlyphRegistry glyphs;
  KittyDndState* kitty_dnd = nullptr;
  uint32_t width_px = 0;
  uint32_t height_px = 0;
  std::optional<uint32_t> previous_char;  // for REP
  MouseShape mouse_shape = MouseShape::text;
  TerminalFlags flags;
  uint16_t rows = 0;
  uint16_t cols = 0;
  ScrollRegion scroll_region;
  StatusDisplay status_display = StatusDisplay::main;
  // Derived, for the run writer: printing a byte only writes its cell and
  // moves the cursor (terminal_refresh_plain_print says when). Every change
  // of the modes, status display, margins, character sets or active screen
  // refreshes it.
  bool plain_print = false;
  bool cursor_style_is_default = true;
  uint8_t default_cursor_shape = kCursorShapeAtCreation;  // 2 bits
  std::optional<bool> default_cursor_blink;
  uint8_t default_checksum_flags = 0;  // 5 bits
  SgrOpCache sgr_ops;
};

// Whether the active screen's cursor lies inside the scroll region, its
// margins included.
inline bool terminal_cursor_in_scroll_region(const Terminal& terminal) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const ScrollRegion& region = terminal.scroll_region;
  return cursor.y >= region.top && cursor.y <= region.bottom && cursor.x >= region.left &&
         cursor.x <= region.right;
}

// The terminal's cell size in pixels; 0 in a direction where the terminal
// has fewer pixels than cells.
PixelSize terminal_cell_size(const Terminal& terminal);

// Replace the stored title or working directory (its bytes and a NUL;
// nothing for an empty value). OutOfMemory leaves the old value as it was.
Result<void> terminal_set_title(Terminal& terminal, std::string_view title);
Result<void> terminal_set_pwd(Terminal& terminal, std::string_view pwd);

struct TerminalOptions {
  std::optional<uint64_t> history_max_bytes;
  std::optional<uint64_t> history_max_rows;
  TerminalColors colors;
  ModePacked default_modes = kModeDefaults;  // bits 0-42 count
  uint64_t image_limit = kKittyDefaultLimit;
  KittyLoadingLimits image_limits;
  uint16_t cols = 0;
  uint16_t rows = 0;
  uint8_t default_cursor_shape = kCursorShapeAtCreation;
  std::optional<bool> default_cursor_blink;
  uint8_t default_checksum_flags = 0;
};

// The first allocator gives page blocks, the second everything else (screen
// records, tab stops, strings) and goes to terminal_deinit. InvalidValue for
// 0 rows or columns (nothing allocated); OutOfMemory leaves nothing behind.
Result<Terminal> terminal_init_from_options(Allocator page_allocator, Allocator allocator,
                                            const TerminalOptions& options);

// Frees everything the terminal owns.
void terminal_deinit(Terminal& terminal, const Allocator& allocator);

// Deinitialises and frees every screen marked present.
void terminal_screens_destroy(TerminalScreens& screens, const Allocator& allocator);

}  // namespace plinket::terminal
