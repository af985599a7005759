// A screen: one of a terminal's two (primary and alternate). It owns the
// page list of its rows, the cursor with the references the cursor holds in
// its page (its style and hyperlink), the saved cursor, the selection, the
// kitty image storage and the character-set state. The cursor's operations
// are in screen_cursor.h, blanking in screen_clear.h, the other cell and row
// operations in screen_cells.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/style.h"
#include "engine/terminal/screen/charset.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {

inline constexpr uint8_t kCursorShapeAtCreation = 1;

// Invariants: page_pin lies in the active area after every public operation
// and page_row and page_cell point into its page; style_id is 0 exactly when
// the style is default or could not be interned; a non-zero style_id or
// hyperlink_id is one reference the cursor holds in its page, and with a
// hyperlink_id the cursor owns `hyperlink` (record and strings, from the
// screen's allocator). `protected_` stands for `protected`.
struct ScreenCursor {
  Style style;
  Hyperlink* hyperlink = nullptr;
  Pin* page_pin = nullptr;
  Row* page_row = nullptr;
  Cell* page_cell = nullptr;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t style_id = 0;
  uint16_t hyperlink_id = 0;
  uint8_t shape = kCursorShapeAtCreation;  // 2 bits
  bool pending_wrap = false;
  bool protected_ = false;
  uint8_t semantic_content = 0;  // 2 bits; kept across a wrap
  bool semantic_flag = false;
};

// DECSC. The position is absolute, never relative to the scroll region.
struct SavedCursor {
  Style style;
  uint16_t x = 0;
  uint16_t y = 0;
  bool protected_ = false;
  bool pending_wrap = false;
  bool origin = false;
  CharsetState charset;
};

// Which protection scheme the last protection request chose.
enum class ProtectedMode : uint8_t { off = 0, iso = 1, dec = 2 };

// The kitty keyboard protocol's flag sets (5 bits each) as a stack of 8.
struct KittyKeyboardFlags {
  std::array<uint8_t, 8> stack{};
  uint8_t index = 0;
};

struct ScreenOptions {
  std::optional<uint64_t> history_max_bytes;
  std::optional<uint64_t> history_max_rows;
  uint64_t image_limit = kKittyDefaultLimit;
  KittyLoadingLimits image_limits;
  uint16_t cols = 0;
  uint16_t rows = 0;
};

// How the shell wants a click on its prompt turned into cursor movement, as
// its last OSC 133 prompt mark said (click_events, else cl).
enum class PromptClick : uint8_t {
  none,
  click_events_absolute,
  click_events_relative,
  cl_line,
  cl_multiple,
  cl_conservative_vertical,
  cl_smart_vertical,
};

// The first allocator gives the page blocks; the second (general) one the
// page list's bookkeeping, the cursor's hyperlink records and the images.
// `dirty` set means the screen changed as a whole; the render state clears it.
// Its bits: the selection changed, and what the pointer highlights changed
// (the link under it, or the modifiers that decide which links show).
inline constexpr uint8_t kScreenDirtySelection = 1;
inline constexpr uint8_t kScreenDirtyHover = 2;
struct Screen {
  ScreenCursor cursor;
  uint32_t next_implicit_hyperlink_id = 0;
  std::optional<SavedCursor> saved_cursor;
  Allocator page_allocator;
  Allocator allocator;
  PageList pages;
  std::optional<Selection> selection;
  KittyImageStorage images;
  // Without history, a row that scrolls off leaves the references of its
  // styles counted in the cursor's page until its set fills
  // (page_style_recount): giving them back run by run cost a fifth of
  // coloured output.
  bool no_scrollback = false;
  CharsetState charset;
  KittyKeyboardFlags kitty_keyboard;
  ProtectedMode protected_mode = ProtectedMode::off;
  bool semantic_seen = false;
  // The prompt's input went to the shell (a line's end was written while
  // the cursor was at the prompt), which will not draw it again: a resize
  // leaves its rows. Until the shell's next mark.
  bool prompt_submitted = false;
  PromptClick prompt_click = PromptClick::none;
  uint8_t dirty = 0;  // 2 bits
};

// OutOfMemory leaves nothing behind.
Result<Screen> screen_init(Allocator page_allocator, Allocator allocator, const ScreenOptions& options);
void screen_deinit(Screen& screen);

// The cursor's page node.
inline PageNode* screen_cursor_node(const Screen& screen) { return screen.cursor.page_pin->node; }

// The page the cursor's references live in.
inline Page& screen_cursor_page(const Screen& screen) {
  PageNode& node = *screen_cursor_node(screen);
  return node.compressed ? page_node_page(node) : node.page;
}

// page_list_increase_capacity, re-homing the cursor's references when the
// node was the cursor's page.
Result<PageNode*> screen_increase_capacity(Screen& screen, PageNode* node, std::optional<CapacityField> adjustment);

// Forgets the selection, untracking its pins, and marks the screen changed.
void screen_clear_selection(Screen& screen);

// Forgets a selection whose text the page list dropped from the history,
// or that scrolled away (screen_lose_selection_end). A dropped end is left
// at the top of the rows that survive: a plain selection whose first end
// alone was dropped keeps what survives, since its text runs on from there;
// a block would take that end's column 0, so it goes with either end.
void screen_drop_lost_selection(Screen& screen);

// Called for a pin on a row that scrolled off a screen without history, or
// out of a region's top: an end of the selection there has lost its text
// too. It stays at column 0 of that row, which the next row's text now
// fills, marked garbage. False, with nothing changed, for any other pin.
bool screen_lose_selection_end(const Screen& screen, Pin& pin);

// Moves the viewport; placements move on screen with it.
void viewport_scroll(Screen& screen, ScreenScroll request);

// A cursor hyperlink record with copies of the strings; null when memory
// runs out. An implicit link keeps its number, an explicit one its id bytes.
Hyperlink* screen_hyperlink_create(const Allocator& allocator, const Hyperlink& link);
void screen_hyperlink_destroy(const Allocator& allocator, Hyperlink* link);

}  // namespace plinket::terminal
