// The GPU cell records and the per-frame store that holds them. One `CellBg`
// per grid cell is the background the cell shader paints; one `CellText` per
// quad (glyph, decoration or cursor glyph) is what the text pipeline draws.
// Both layouts are read by the shaders' instance descriptors byte for byte,
// so they are fixed here and checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/list.h"
#include "engine/font/glyph_cache.h"

namespace plinket::renderer {

// Alpha 0: the cell has no background of its own.
struct CellBg {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  friend bool operator==(const CellBg&, const CellBg&) = default;
};
static_assert(sizeof(CellBg) == 4);

enum class CellTextAtlas : uint8_t { grayscale = 0, color = 1 };

// Bits of `CellText::bools`.
inline constexpr uint8_t kCellTextGraphics = 0x1;  // kept out of the minimum-contrast adjustment
inline constexpr uint8_t kCellTextCursor = 0x2;    // the cursor glyph

struct CellText {
  uint32_t glyph_pos[2] = {0, 0};   // x, y of the glyph's rectangle in its atlas
  uint32_t glyph_size[2] = {0, 0};  // width, height of that rectangle
  int16_t bearings[2] = {0, 0};     // from the cell origin, shaper offsets included
  uint16_t grid_pos[2] = {0, 0};    // column, row
  uint8_t color[4] = {0, 0, 0, 0};  // r, g, b, a
  CellTextAtlas atlas = CellTextAtlas::grayscale;
  uint8_t bools = 0;
  uint8_t reserved[2] = {0, 0};  // never read by the shaders
};
static_assert(sizeof(CellText) == 32);
static_assert(offsetof(CellText, glyph_pos) == 0);
static_assert(offsetof(CellText, glyph_size) == 8);
static_assert(offsetof(CellText, bearings) == 16);
static_assert(offsetof(CellText, grid_pos) == 20);
static_assert(offsetof(CellText, color) == 24);
static_assert(offsetof(CellText, atlas) == 28);
static_assert(offsetof(CellText, bools) == 29);

// A quad of the glyph at cell (x, y), in that colour.
CellText cell_text_from_glyph(const font::Glyph& glyph, uint16_t x, uint16_t y, config::Rgb color, uint8_t alpha);

// `bg` has columns × rows entries, row-major. `text` has rows + 2 lists:
// list 0 is the cursor glyph behind the text, list y + 1 screen row y, list
// rows + 1 the cursor glyph in front. The draw concatenates them in index
// order, so appending order is drawing order. `row_versions` has one entry
// a row, a value never given before each time the calls below change the
// row's backgrounds or list (writes through cell_contents_bg follow a
// clear of the row). Everything comes from the allocator handed to every
// call.
struct CellContents {
  CellBg* bg = nullptr;
  config::List<CellText>* text = nullptr;
  uint64_t* row_versions = nullptr;
  uint64_t next_version = 1;
  uint16_t columns = 0;
  uint16_t rows = 0;
};

inline size_t cell_contents_bg_count(const CellContents& contents) {
  return size_t(contents.columns) * contents.rows;
}
inline size_t cell_contents_list_count(const CellContents& contents) { return size_t(contents.rows) + 2; }

// Index of the list drawn behind, of screen row y, and in front.
inline constexpr size_t kCellListCursorBehind = 0;
inline size_t cell_contents_row_list(uint16_t y) { return size_t(y) + 1; }
inline size_t cell_contents_cursor_front_list(const CellContents& contents) { return size_t(contents.rows) + 1; }

// A new, empty store of that size (row lists with room for 3 records a
// column, the cursor lists for 1). OutOfMemory leaves the store untouched.
Result<void> cell_contents_resize(CellContents& contents, const Allocator& allocator, uint16_t columns,
                                  uint16_t rows);
// Every background zeroed and every list emptied; memory kept.
void cell_contents_reset(CellContents& contents);
// Row y's backgrounds zeroed and its list emptied.
void cell_contents_clear_row(CellContents& contents, uint16_t y);
void cell_contents_deinit(CellContents& contents, const Allocator& allocator);

inline CellBg& cell_contents_bg(CellContents& contents, uint16_t x, uint16_t y) {
  return contents.bg[size_t(y) * contents.columns + x];
}
// OutOfMemory leaves the list as it was.
Result<void> cell_contents_append(CellContents& contents, const Allocator& allocator, size_t list,
                                  const CellText& text);

// Every record of every list, in drawing order, as the frame draw uploads them.
size_t cell_contents_text_count(const CellContents& contents);

}  // namespace plinket::renderer
