/*
 * Works out a key and a span of pixel rows for each grid row of a frame, so that two frames can be
 * compared for the band in which they differ. A compute hashes a row's own cells only when its
 * version or the grid's placement changed, then adds the padding and the cursor to that cached
 * result. What all rows depend on goes into a separate frame key, and a difference there rules out
 * a band altogether. `known` is set as the last step of a compute or copy, so rows left behind by
 * a failure are not compared.
 */
#include "engine/renderer/frame_rows.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace plinket::renderer {

namespace {

// Hashes the items' raw bytes on top of `seed`, so chained calls depend on their order. std::hash
// promises equal results only within one run of the program, so the keys must not outlive it.
template <typename T>
uint64_t mix(uint64_t seed, std::span<const T> items) {
  const std::string_view bytes(reinterpret_cast<const char*>(items.data()), items.size_bytes());
  return (seed ^ std::hash<std::string_view>{}(bytes)) * 0x9e3779b97f4a7c15ull + items.size();
}

// A glyph's quad in pixel rows, as the text shader places it: from the
// grid's top, its cell's bottom less the bearing, the glyph's height. Its
// edges fall between pixel rows (whole-pixel cells, bearings and padding),
// so it covers exactly these.
PixelRows quad_rows(const CellText& text, uint32_t grid_top, uint32_t cell_height) {
  // With the grid at 10, cells 20 high, a glyph in row 2, bearing 15 and height 12, the top is 10
  // + 3 * 20 - 15 = 55 and the bottom 67. Signed 64-bit sums let a glyph reaching above the
  // drawable go negative, to be cut off at 0.
  const int64_t top = int64_t(grid_top) + int64_t(text.grid_pos[1] + 1) * cell_height - text.bearings[1];
  const int64_t from = std::max<int64_t>(top, 0);
  const int64_t to = std::max<int64_t>(top + text.glyph_size[1], from);
  return {uint32_t(std::min<int64_t>(from, UINT32_MAX)), uint32_t(std::min<int64_t>(to, UINT32_MAX))};
}

void include(RowPaint& row, PixelRows rows) {
  // An empty quad must not count: one clamped to 0, 0 would pull the row's top up to 0.
  if (rows.top >= rows.bottom) return;
  row.top = std::min(row.top, rows.top);
  row.bottom = std::max(row.bottom, rows.bottom);
}

Result<void> size_rows(FrameRows& rows, const Allocator& allocator, size_t count) {
  // An unchanged count keeps the array, and with it the cached cell keys that the next compute may
  // reuse.
  if (rows.rows.size() == count) return {};
  allocator.free_array(rows.rows);
  // Emptied before allocating, so a failure does not leave a span to freed memory.
  rows.rows = {};
  rows.known = false;
  if (count == 0) return {};
  rows.rows = allocator.alloc_array<RowPaint>(count);
  if (rows.rows.empty()) return fail(Error::OutOfMemory);
  std::fill(rows.rows.begin(), rows.rows.end(), RowPaint{});
  return {};
}

// Every row but the cursor's leaves the uniforms' cursor fields alone.
uint64_t frame_key_of(const Uniforms& uniforms, uint32_t width, uint32_t height, uint64_t seed) {
  // The cursor fields are blanked in a copy, so a moving cursor changes the keys of the rows it
  // leaves and enters, not the key of the whole frame.
  Uniforms shared = uniforms;
  shared.cursor_pos[0] = shared.cursor_pos[1] = kUniformsNoCursor;
  std::fill(std::begin(shared.cursor_color), std::end(shared.cursor_color), uint8_t{0});
  shared.cursor_wide = false;
  const uint32_t size[] = {width, height};
  return mix(mix(seed, std::span<const Uniforms>(&shared, 1)), std::span<const uint32_t>(size));
}

// A row's own cells: its backgrounds and its list.
void cells_of(RowPaint& row, const CellContents& contents, uint16_t y, uint32_t grid_top, uint32_t cell_height) {
  row.cells_version = contents.row_versions[y];
  row.cells_top = grid_top + uint32_t(y) * cell_height;
  row.cells_bottom = row.cells_top + cell_height;
  const std::span<const CellBg> bg(contents.bg + size_t(y) * contents.columns, contents.columns);
  const std::span<const CellText> text = contents.text[cell_contents_row_list(y)].span();
  row.cells_key = mix(mix(y, bg), text);
  // Starts as the row's own cell band and only grows, by glyphs that reach into neighbouring rows.
  RowPaint extent;
  extent.top = row.cells_top;
  extent.bottom = row.cells_bottom;
  for (const CellText& item : text) include(extent, quad_rows(item, grid_top, cell_height));
  row.cells_top = extent.top;
  row.cells_bottom = extent.bottom;
}

}  // namespace

Result<void> frame_rows_compute(FrameRows& rows, const Allocator& allocator, const CellContents& contents,
                                const Uniforms& uniforms, uint32_t width, uint32_t height, uint64_t seed) {
  const uint32_t grid_top = uint32_t(uniforms.grid_padding[0]);
  const uint32_t cell_height = uint32_t(uniforms.cell_size[1]);
  const uint16_t count = contents.rows;
  // The projection places the grid at its padding only where the drawable
  // holds the padding.
  const bool placed = height >= grid_top + uint32_t(uniforms.grid_padding[2]) && cell_height > 0 &&
                      contents.bg != nullptr && contents.text != nullptr;
  if (auto sized = size_rows(rows, allocator, placed ? count : 0); !sized) return sized;
  // Stays false on the early return below, so a frame with no rows or no placed grid is never
  // compared.
  rows.known = false;
  if (!placed || count == 0) return {};
  rows.frame_key = frame_key_of(uniforms, width, height, seed);
  // Packs what the cached extents depend on besides the row's version. If the grid moves or the
  // cell height changes, all rows are worked out again, though their cells are the same.
  const uint64_t placement = (uint64_t(grid_top) << 32 | cell_height) ^ (uint64_t(contents.columns) << 48);
  const bool same_place = rows.placement == placement;
  rows.placement = placement;
  for (uint16_t y = 0; y < count; ++y) {
    RowPaint& row = rows.rows[y];
    if (!same_place || row.cells_version != contents.row_versions[y]) cells_of(row, contents, y, grid_top, cell_height);
    // Copied afresh from the cached values, because the steps below widen the extents and mix in
    // the cursor; otherwise the last frame's cursor would stay in the row.
    row.key = row.cells_key;
    row.top = row.cells_top;
    row.bottom = row.cells_bottom;
  }
  // The padding takes the edge rows' colours.
  rows.rows[0].top = 0;
  // The larger of the two is kept, as a glyph in the last row may already reach below the
  // drawable.
  rows.rows[count - 1].bottom = std::max(rows.rows[count - 1].bottom, height);
  // The cursor's glyphs and the text colour under a block cursor go with
  // the cursor's row.
  for (const size_t list : {kCellListCursorBehind, cell_contents_cursor_front_list(contents)}) {
    for (const CellText& item : contents.text[list].span()) {
      // An item beyond the last row is counted with the last row, which keeps the index in range.
      RowPaint& row = rows.rows[std::min<uint16_t>(item.grid_pos[1], count - 1)];
      // The list number goes into the key, so the same glyph behind the text and in front of it
      // gives different keys.
      row.key = mix(row.key ^ list, std::span<const CellText>(&item, 1));
      include(row, quad_rows(item, grid_top, cell_height));
    }
  }
  // A cursor position outside the grid adds nothing to any row.
  if (uniforms.cursor_pos[1] < count) {
    const uint8_t cursor[] = {uint8_t(uniforms.cursor_pos[0]), uint8_t(uniforms.cursor_pos[0] >> 8),
                              uniforms.cursor_color[0], uniforms.cursor_color[1], uniforms.cursor_color[2],
                              uniforms.cursor_color[3], uint8_t(uniforms.cursor_wide)};
    RowPaint& row = rows.rows[uniforms.cursor_pos[1]];
    row.key = mix(row.key, std::span<const uint8_t>(cursor));
  }
  rows.known = true;
  return {};
}

Result<void> frame_rows_copy(FrameRows& to, const Allocator& allocator, const FrameRows& from) {
  // An unknown source gives a count of 0, which frees the rows of `to`.
  if (auto sized = size_rows(to, allocator, from.known ? from.rows.size() : 0); !sized) return sized;
  to.known = false;
  if (!from.known) return {};
  std::copy(from.rows.begin(), from.rows.end(), to.rows.begin());
  to.frame_key = from.frame_key;
  // The rows bring their cached cell keys along, and the placement must come with them for a later
  // compute to tell whether they still hold.
  to.placement = from.placement;
  to.known = true;
  return {};
}

// Does not look at `known`, so the result stands for a frame only when that is set.
uint64_t frame_rows_key(const FrameRows& rows) {
  uint64_t key = rows.frame_key;
  for (const RowPaint& row : rows.rows) key = (key ^ row.key) * 0x9e3779b97f4a7c15ull + row.top * 31 + row.bottom;
  return key;
}

void frame_rows_forget(FrameRows& rows, const Allocator& allocator) {
  allocator.free_array(rows.rows);
  rows = FrameRows{};
}

std::optional<PixelRows> frame_rows_damage(const FrameRows& from, const FrameRows& to) {
  // No value means the frames can't be compared row by row; an empty band, returned at the end,
  // means that no row differs.
  if (!from.known || !to.known || from.frame_key != to.frame_key || from.rows.size() != to.rows.size()) {
    return std::nullopt;
  }
  std::optional<PixelRows> band;
  for (size_t y = 0; y < to.rows.size(); ++y) {
    const RowPaint& a = from.rows[y];
    const RowPaint& b = to.rows[y];
    if (a.key == b.key && a.top == b.top && a.bottom == b.bottom) continue;
    // Takes in the old extent as well as the new, since pixels a taller glyph has left must be
    // painted over too.
    const PixelRows rows{std::min(a.top, b.top), std::max(a.bottom, b.bottom)};
    // There is one band, not a list: changes at 50 to 70 and 190 to 210 give 50 to 210, with the
    // unchanged rows between them.
    band = band ? PixelRows{std::min(band->top, rows.top), std::max(band->bottom, rows.bottom)} : rows;
  }
  return band.value_or(PixelRows{});
}

}  // namespace plinket::renderer
