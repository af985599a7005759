// The geometry of a kitty graphics placement: the pixel size at which it is
// drawn, the cells it covers, and the draw geometry the render state keeps
// for it (source rectangle, size, offsets and layer). All arithmetic
// saturates at 2^32 - 1 and subtractions stop at 0, so no program-given
// number can wrap a size around.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/pixel_size.h"

namespace plinket::terminal {

struct Terminal;

struct GridSize {
  uint32_t columns = 0;
  uint32_t rows = 0;

  friend bool operator==(const GridSize&, const GridSize&) = default;
};

// The placement's offset inside its first cell, clamped to the cell.
PixelSize kitty_placement_clamped_offset(const KittyPlacement& placement, const Terminal& terminal);

// The part of a `width` × `height` image the placement shows (a 0 source
// width or height reaches the image's edge).
PixelSize kitty_placement_source_size(const KittyPlacement& placement, uint32_t width, uint32_t height);

// The size at which the placement is drawn: the source size, or from the
// columns and rows given (the other one by the source's aspect ratio).
PixelSize kitty_placement_pixel_size(const KittyPlacement& placement, uint32_t width, uint32_t height,
                                     const Terminal& terminal);

// The cells the placement covers: its columns and rows when both are given,
// else derived from its pixel size and offset.
GridSize kitty_placement_grid_size(const KittyPlacement& placement, const KittyImage& image, const Terminal& terminal);

// 0 below cell backgrounds, 1 below text, 2 above text.
inline uint8_t kitty_placement_layer(int32_t z) {
  constexpr int32_t kBelowBackground = -1073741824;
  return z < kBelowBackground ? 0 : z < 0 ? 1 : 2;
}

inline constexpr uint8_t kPlacementKindRelative = 1;
inline constexpr uint8_t kPlacementKindPinned = 2;

// What a renderer needs to draw one placement. `placement_id` is 0 for an id
// the storage assigned; `kind` is kPlacementKindPinned or ...Relative.
struct PlacementGeometry {
  uint64_t image_generation = 0;
  uint32_t placement_id = 0;
  uint8_t kind = 0;
  uint32_t image_id = 0;
  int32_t z = 0;
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t x_offset = 0;
  uint32_t y_offset = 0;
  uint32_t pixel_width = 0;
  uint32_t pixel_height = 0;
  uint32_t source_x = 0;
  uint32_t source_y = 0;
  uint32_t source_width = 0;
  uint32_t source_height = 0;
  uint8_t layer = 0;

  friend bool operator==(const PlacementGeometry&, const PlacementGeometry&) = default;
};

// None when the image is missing or its pixels are not held, or when the
// placement covers no cell or no pixel.
std::optional<PlacementGeometry> kitty_placement_geometry(const IndexedMap<uint32_t, KittyImage>& images,
                                                          const Terminal& terminal, const KittyPlacementKey& key,
                                                          uint32_t image_id, const KittyPlacement& placement,
                                                          uint8_t kind);

}  // namespace plinket::terminal
