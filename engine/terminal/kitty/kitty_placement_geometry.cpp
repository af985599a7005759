/*
 * Works out, without keeping any state, how large a placement is drawn and which cells it covers.
 * The sizes build on each other: the source rectangle gives the pixel size, that and the clamped
 * offset give the grid size, and the last function combines them all into the draw geometry. The
 * terminal's cell size is asked for anew in each step that needs it and may be 0 in either
 * direction, so divisions and "minus one" steps are guarded against that.
 */
#include "engine/terminal/kitty/kitty_placement_geometry.h"

#include <algorithm>

#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// 64 bits wide so that std::min compares it with the widened sums and products before they are
// narrowed.
constexpr uint64_t kMax = UINT32_MAX;

uint32_t sat_mul(uint32_t a, uint32_t b) { return static_cast<uint32_t>(std::min(uint64_t{a} * b, kMax)); }
uint32_t sat_add(uint32_t a, uint32_t b) { return static_cast<uint32_t>(std::min(uint64_t{a} + b, kMax)); }
uint32_t sat_sub(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

// `b` must not be 0; callers test the cell size first. The sum is 64-bit, so 4294967295 over 8
// gives 536870912 instead of wrapping.
uint32_t ceil_div(uint32_t a, uint32_t b) { return static_cast<uint32_t>((uint64_t{a} + b - 1) / b); }

// `length` × numerator ÷ denominator to the nearest integer, halves upward.
uint32_t scale_rounded(uint32_t length, uint32_t numerator, uint32_t denominator) {
  // An empty source side has no aspect ratio; the 0 returned here makes the drawn size empty as
  // well.
  if (denominator == 0) return 0;
  // Adding half the denominator rounds: 77 × 50 ÷ 100 is (3850 + 50) / 100 = 39.
  unsigned __int128 scaled = (static_cast<unsigned __int128>(length) * numerator + denominator / 2) / denominator;
  return static_cast<uint32_t>(std::min<unsigned __int128>(scaled, kMax));
}

}  // namespace

PixelSize kitty_placement_clamped_offset(const KittyPlacement& placement, const Terminal& terminal) {
  PixelSize cell = terminal_cell_size(terminal);
  // With a cell size of 0, `cell.width - 1` would wrap to the largest number and let any offset
  // through. In a cell 16 pixels high, an offset of 40 becomes 15.
  return PixelSize{cell.width == 0 ? 0 : std::min(placement.x_offset, cell.width - 1),
                   cell.height == 0 ? 0 : std::min(placement.y_offset, cell.height - 1)};
}

PixelSize kitty_placement_source_size(const KittyPlacement& placement, uint32_t width, uint32_t height) {
  // An origin beyond the image's edge leaves 0, and the minimum below keeps a larger request at 0
  // too. For width 100, source_x 10 and source_width 200 the result is 90.
  uint32_t right = sat_sub(width, placement.source_x);
  uint32_t below = sat_sub(height, placement.source_y);
  return PixelSize{placement.source_width == 0 ? right : std::min(placement.source_width, right),
                   placement.source_height == 0 ? below : std::min(placement.source_height, below)};
}

PixelSize kitty_placement_pixel_size(const KittyPlacement& placement, uint32_t width, uint32_t height,
                                     const Terminal& terminal) {
  PixelSize source = kitty_placement_source_size(placement, width, height);
  // Without columns and rows the source is drawn unscaled, and the offset shifts it without
  // shrinking it.
  if (placement.columns == 0 && placement.rows == 0) return source;
  PixelSize cell = terminal_cell_size(terminal);
  PixelSize offset = kitty_placement_clamped_offset(placement, terminal);
  // The offset comes out of the span, so the picture ends at the last column's edge: 10 columns of
  // 8 pixels with offset 3 leave 77.
  uint32_t by_columns = sat_sub(sat_mul(cell.width, placement.columns), offset.width);
  uint32_t by_rows = sat_sub(sat_mul(cell.height, placement.rows), offset.height);
  // Both spans given stretch the source to fit, whatever its aspect ratio.
  if (placement.columns != 0 && placement.rows != 0) return PixelSize{by_columns, by_rows};
  if (placement.columns != 0) return PixelSize{by_columns, scale_rounded(by_columns, source.height, source.width)};
  return PixelSize{scale_rounded(by_rows, source.width, source.height), by_rows};
}

GridSize kitty_placement_grid_size(const KittyPlacement& placement, const KittyImage& image, const Terminal& terminal) {
  if (placement.columns != 0 && placement.rows != 0) return GridSize{placement.columns, placement.rows};
  PixelSize size = kitty_placement_pixel_size(placement, image.width, image.height, terminal);
  PixelSize cell = terminal_cell_size(terminal);
  PixelSize offset = kitty_placement_clamped_offset(placement, terminal);
  // The offset is added back because the picture starts that far into its first cell: 77 + 3
  // pixels over 8 are 10 columns.
  return GridSize{cell.width == 0 ? 0 : ceil_div(sat_add(size.width, offset.width), cell.width),
                  cell.height == 0 ? 0 : ceil_div(sat_add(size.height, offset.height), cell.height)};
}

std::optional<PlacementGeometry> kitty_placement_geometry(const IndexedMap<uint32_t, KittyImage>& images,
                                                          const Terminal& terminal, const KittyPlacementKey& key,
                                                          uint32_t image_id, const KittyPlacement& placement,
                                                          uint8_t kind) {
  const KittyImage* image = indexed_map_get(images, image_id);
  if (image == nullptr || image->data_not_owned) return std::nullopt;
  PixelSize cell = terminal_cell_size(terminal);
  PixelSize offset = kitty_placement_clamped_offset(placement, terminal);
  GridSize grid{placement.columns, placement.rows};
  if (grid.columns == 0 || grid.rows == 0) {
    // Derived rows need a cell height. A cell width of 0 needs no test of its own, since it makes
    // the derived columns 0 and the next check returns.
    if (cell.height == 0) return std::nullopt;
    grid = kitty_placement_grid_size(placement, *image, terminal);
  }
  if (grid.columns == 0 || grid.rows == 0) return std::nullopt;
  PixelSize size = kitty_placement_pixel_size(placement, image->width, image->height, terminal);
  // Catches given columns and rows on a terminal whose cell size is 0, which pass the grid checks
  // above.
  if (size.width == 0 || size.height == 0) return std::nullopt;
  // Clamping the origin first keeps the subtractions below from wrapping: source_x 150 in an image
  // 100 wide becomes 100 and leaves 0.
  uint32_t source_x = std::min(placement.source_x, image->width);
  uint32_t source_y = std::min(placement.source_y, image->height);
  uint32_t right = image->width - source_x;
  uint32_t below = image->height - source_y;
  return PlacementGeometry{
      .image_generation = image->content_stamp,
      .placement_id = key.kind == KittyPlacementIdKind::external ? key.placement_id : 0,
      .kind = kind,
      .image_id = image_id,
      .z = placement.z,
      .columns = grid.columns,
      .rows = grid.rows,
      .x_offset = offset.width,
      .y_offset = offset.height,
      .pixel_width = size.width,
      .pixel_height = size.height,
      .source_x = source_x,
      .source_y = source_y,
      .source_width = placement.source_width == 0 ? right : std::min(placement.source_width, right),
      .source_height = placement.source_height == 0 ? below : std::min(placement.source_height, below),
      .layer = kitty_placement_layer(placement.z),
  };
}

}  // namespace plinket::terminal
