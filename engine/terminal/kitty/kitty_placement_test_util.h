// Test helpers for kitty placements on a test terminal: an image stored as
// the graphics execution would store it, a placement pinned at a cell of the
// active area, and where a placement ended up, as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {

// Cells of 10 × 20 pixels.
inline void test_set_cell_size(Terminal& terminal) {
  terminal.width_px = terminal.cols * 10u;
  terminal.height_px = terminal.rows * 20u;
}

inline void test_store_image(Screen& screen, uint32_t id, uint32_t width, uint32_t height, size_t bytes = 4) {
  KittyImage image{.data = screen.allocator.alloc_array<uint8_t>(bytes), .id = id, .width = width, .height = height};
  ASSERT_TRUE(indexed_map_put(screen.images.images, screen.allocator, id, image));
  screen.images.total_bytes += bytes;
}

inline KittyPlacementKey test_key(uint32_t image_id, uint32_t placement_id) {
  return {image_id, placement_id, KittyPlacementIdKind::external};
}

// Pins `placement` at the cell (by default of the active area) under (image
// id, placement id) and counts it on its image.
inline KittyPlacementKey test_place(Screen& screen, uint32_t image_id, uint32_t placement_id, Point at,
                                    KittyPlacement placement = {}) {
  Pin* pin = page_list_track_pin(screen.pages, page_list_pin(screen.pages, at).value()).value();
  placement.location = {.kind = KittyPlacementLocationKind::pin, .pin = pin};
  const KittyPlacementKey key = test_key(image_id, placement_id);
  EXPECT_TRUE(kitty_placement_map_put(screen.images.placements, screen.allocator, key, placement));
  if (KittyImage* image = indexed_map_get(screen.images.images, image_id)) image->flags += kKittyPlacementCountUnit;
  return key;
}

// A placement of `columns` × `rows` cells.
inline KittyPlacement test_cells(uint32_t columns, uint32_t rows) { return {.columns = columns, .rows = rows}; }

// "x,y" in the active area, "history" above it, "garbage" for a pin whose
// row was dropped, "gone" when the placement is not stored.
inline std::string test_placement_at(const Screen& screen, const KittyPlacementKey& key) {
  std::optional<KittyPlacement> placement = kitty_placement_map_get(screen.images.placements, key);
  if (!placement) return "gone";
  const Pin& pin = *placement->location.pin;
  if (pin.garbage) return "garbage";
  std::optional<Point> point = page_list_point_from_pin(screen.pages, PointTag::active, pin);
  if (!point) return "history";
  return std::to_string(point->x) + "," + std::to_string(point->y);
}

inline size_t test_tracked_pins(const Screen& screen) { return tracked_pins_all(screen.pages.tracked_pins).size(); }

}  // namespace plinket::terminal
