/*
 * Keeps what is drawn for a grid of cells: one background per cell, one list of glyphs per row,
 * and a cursor list before and after the rows. Resizing builds a complete new set of arrays before
 * giving up the old one, then resets it. Each row carries a version drawn from a single rising
 * counter; clearing a row, appending to it or resetting the grid gives it a new number, so a
 * changed row can be told by comparing versions. Sizes for freeing are worked out from columns and
 * rows, which must therefore match the arrays.
 */
#include "engine/renderer/cell_contents.h"

#include <algorithm>

namespace plinket::renderer {

namespace {

// Each entry must be either filled in or cleared, as its items and capacity are read for the free.
void free_lists(config::List<CellText>* lists, size_t count, const Allocator& allocator) {
  if (lists == nullptr) return;
  for (size_t i = 0; i < count; ++i) {
    allocator.free(lists[i].items, sizeof(CellText) * lists[i].capacity, alignof(CellText));
  }
  allocator.free(lists, sizeof(config::List<CellText>) * count, alignof(config::List<CellText>));
}

}  // namespace

CellText cell_text_from_glyph(const font::Glyph& glyph, uint16_t x, uint16_t y, config::Rgb color, uint8_t alpha) {
  CellText text;
  text.glyph_pos[0] = glyph.atlas_x;
  text.glyph_pos[1] = glyph.atlas_y;
  text.glyph_size[0] = glyph.width;
  text.glyph_size[1] = glyph.height;
  text.bearings[0] = int16_t(glyph.offset_x);
  text.bearings[1] = int16_t(glyph.offset_y);
  text.grid_pos[0] = x;
  text.grid_pos[1] = y;
  text.color[0] = color.r;
  text.color[1] = color.g;
  text.color[2] = color.b;
  text.color[3] = alpha;
  // The glyph's position is meaningful only in the atlas named here.
  text.atlas = glyph.color ? CellTextAtlas::color : CellTextAtlas::grayscale;
  return text;
}

Result<void> cell_contents_resize(CellContents& contents, const Allocator& allocator, uint16_t columns,
                                  uint16_t rows) {
  // For 80 columns and 24 rows this makes 26 lists and 1920 backgrounds. Lists 1 to 24 start with
  // room for 240 glyphs, three a cell, and the first and last with room for one.
  const size_t list_count = size_t(rows) + 2;
  const size_t bg_count = size_t(columns) * rows;
  auto lists = allocator.alloc_array<config::List<CellText>>(list_count);
  if (lists.empty()) return fail(Error::OutOfMemory);
  // Cleared before anything else can fail, because the error paths below hand all the lists to
  // free_lists.
  for (auto& list : lists) list = {};
  CellBg* bg = nullptr;
  // An empty grid skips the allocation, since a null result would be taken for a lack of memory.
  if (bg_count > 0) {
    bg = allocator.alloc_array<CellBg>(bg_count).data();
    if (bg == nullptr) {
      free_lists(lists.data(), list_count, allocator);
      return fail(Error::OutOfMemory);
    }
  }
  uint64_t* versions = nullptr;
  if (rows > 0) {
    versions = allocator.alloc_array<uint64_t>(rows).data();
    if (versions == nullptr) {
      free_lists(lists.data(), list_count, allocator);
      allocator.free(bg, sizeof(CellBg) * bg_count, alignof(CellBg));
      return fail(Error::OutOfMemory);
    }
  }
  for (size_t i = 0; i < list_count; ++i) {
    const bool cursor = i == 0 || i == list_count - 1;
    const size_t room = cursor ? 1 : size_t(3) * columns;
    if (room == 0) continue;
    lists[i].items = allocator.alloc_array<CellText>(room).data();
    lists[i].capacity = room;
    if (lists[i].items == nullptr) {
      // Keeps the size passed to free at zero for the list that got no memory.
      lists[i].capacity = 0;
      free_lists(lists.data(), list_count, allocator);
      allocator.free(bg, sizeof(CellBg) * bg_count, alignof(CellBg));
      allocator.free(versions, sizeof(uint64_t) * rows, alignof(uint64_t));
      return fail(Error::OutOfMemory);
    }
  }
  // The deinit call wipes the whole struct, counter included. Carrying the counter over keeps a
  // resized row from getting a version that an older row already had.
  const uint64_t next_version = contents.next_version;
  cell_contents_deinit(contents, allocator);
  contents.next_version = next_version;
  contents.bg = bg;
  contents.text = lists.data();
  contents.row_versions = versions;
  contents.columns = columns;
  contents.rows = rows;
  // Must follow the assignments above: it gives the new backgrounds and row versions their first
  // values.
  cell_contents_reset(contents);
  return {};
}

void cell_contents_reset(CellContents& contents) {
  std::fill_n(contents.bg, cell_contents_bg_count(contents), CellBg{});
  for (uint16_t y = 0; y < contents.rows && contents.row_versions != nullptr; ++y) {
    contents.row_versions[y] = contents.next_version++;
  }
  if (contents.text == nullptr) return;
  for (size_t i = 0; i < cell_contents_list_count(contents); ++i) config::list_clear(contents.text[i]);
}

// The row must be below rows and the arrays allocated; neither is checked. The row gets a new
// version even if it was already empty.
void cell_contents_clear_row(CellContents& contents, uint16_t y) {
  std::fill_n(contents.bg + size_t(y) * contents.columns, contents.columns, CellBg{});
  config::list_clear(contents.text[cell_contents_row_list(y)]);
  contents.row_versions[y] = contents.next_version++;
}

void cell_contents_deinit(CellContents& contents, const Allocator& allocator) {
  if (contents.text != nullptr) free_lists(contents.text, cell_contents_list_count(contents), allocator);
  allocator.free(contents.bg, sizeof(CellBg) * cell_contents_bg_count(contents), alignof(CellBg));
  allocator.free(contents.row_versions, sizeof(uint64_t) * contents.rows, alignof(uint64_t));
  // Comes last, because the frees above still need columns and rows.
  contents = {};
}

Result<void> cell_contents_append(CellContents& contents, const Allocator& allocator, size_t list,
                                  const CellText& text) {
  // List n belongs to row n - 1; the cursor lists have no version. With 24 rows, list 24 marks row
  // 23 and list 25 marks none. The version advances before the append, so it changes even when the
  // append runs out of memory.
  if (list > kCellListCursorBehind && list <= contents.rows) contents.row_versions[list - 1] = contents.next_version++;
  return config::list_append(contents.text[list], allocator, text);
}

// The total includes both cursor lists, not just the rows.
size_t cell_contents_text_count(const CellContents& contents) {
  if (contents.text == nullptr) return 0;
  size_t total = 0;
  for (size_t i = 0; i < cell_contents_list_count(contents); ++i) total += contents.text[i].count;
  return total;
}

}  // namespace plinket::renderer
