/*
 * Checks the placement geometry against numbers worked out by hand, on an 80 × 24 terminal whose
 * pixel size sets the cell size. The fixture owns an image map of its own, apart from the
 * terminal's screen, and hands it to the geometry call directly. Tests that need a cell size of 0
 * shrink the terminal's pixel size after construction.
 */
#include "engine/terminal/kitty/kitty_placement_geometry.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace kitty_placement_geometry_test {

// 80 × 24 cells of `cell_width` × `cell_height` pixels.
struct Geometry {
  TestTerminal t{80, 24};
  // `t` must stay declared first, as this reference and the allocator are both taken from it. It
  // is also destroyed last, after the destructor has freed the map.
  Terminal& terminal = t.terminal;
  IndexedMap<uint32_t, KittyImage> images;
  Allocator allocator = t.general.allocator();

  Geometry(uint32_t cell_width, uint32_t cell_height) {
    terminal.width_px = 80 * cell_width;
    terminal.height_px = 24 * cell_height;
  }
  ~Geometry() { indexed_map_deinit(images, allocator); }
  void add_image(uint32_t id, uint32_t width, uint32_t height, bool held = true) {
    // No pixel data is stored either way; `held` only sets the flag that the geometry looks at.
    KittyImage image{.data_not_owned = !held, .content_stamp = 77, .id = id, .width = width, .height = height};
    ASSERT_TRUE(indexed_map_put(images, allocator, id, image));
  }
};

TEST(KittyPlacementPixelSize, FromTheSourceOrTheGrid) {
  Geometry f(8, 16);
  struct Case {
    KittyPlacement placement;
    PixelSize size;
    GridSize grid;
  };
  // Cells are 8 × 16 and the image 100 × 50. The second row starts below the image, so height and
  // rows are 0. In the fifth, y_offset 40 is clamped to 15, and 2 × 16 - 15 = 17. In the seventh,
  // 16 - 5 = 11 pixels of height give 11 × 100 ÷ 50 = 22 of width. The last saturates its width at
  // 4294967295; half of that rounds up to 2147483648.
  const Case cases[] = {
      {{}, {100, 50}, {13, 4}},
      {{.source_x = 30, .source_y = 60}, {70, 0}, {9, 0}},
      {{.source_x = 10, .source_width = 200, .source_height = 20}, {90, 20}, {12, 2}},
      {{.x_offset = 3, .columns = 10}, {77, 39}, {10, 3}},
      {{.x_offset = 3, .y_offset = 40, .columns = 10, .rows = 2}, {77, 17}, {10, 2}},
      {{.rows = 3}, {96, 48}, {12, 3}},
      {{.y_offset = 5, .rows = 1}, {22, 11}, {3, 1}},
      {{.columns = 4000000000u}, {UINT32_MAX, 2147483648u}, {536870912u, 134217728u}},
  };
  KittyImage image{.width = 100, .height = 50};
  for (const Case& c : cases) {
    EXPECT_EQ(kitty_placement_pixel_size(c.placement, 100, 50, f.terminal), c.size)
        << c.placement.columns << "x" << c.placement.rows;
    EXPECT_EQ(kitty_placement_grid_size(c.placement, image, f.terminal), c.grid)
        << c.placement.columns << "x" << c.placement.rows;
  }
}

TEST(KittyPlacementPixelSize, FewerPixelsThanCellsGiveNoOffsetAndNoGrid) {
  Geometry f(8, 16);
  // 40 pixels over 80 columns make the cell width 0, while cells stay 16 high. That is why the
  // grid below still gets 4 rows for 50 pixels.
  f.terminal.width_px = 40;
  KittyPlacement placement{.x_offset = 3, .columns = 10};
  EXPECT_EQ(kitty_placement_clamped_offset(placement, f.terminal), (PixelSize{0, 0}));
  EXPECT_EQ(kitty_placement_pixel_size(placement, 100, 50, f.terminal), (PixelSize{0, 0}));
  EXPECT_EQ(kitty_placement_grid_size(KittyPlacement{}, KittyImage{.width = 100, .height = 50}, f.terminal),
            (GridSize{0, 4}));
}

TEST(KittyPlacementGeometry, DerivesTheGridAndTheSourceRectangle) {
  Geometry f(10, 20);
  f.add_image(5, 100, 50);
  KittyPlacementKey key{5, 9, KittyPlacementIdKind::external};
  std::optional<PlacementGeometry> g =
      kitty_placement_geometry(f.images, f.terminal, key, 5, KittyPlacement{.z = -1}, kPlacementKindPinned);
  ASSERT_TRUE(g);
  // 100 pixels fill 10 columns of 10 exactly; 50 pixels over rows of 20 round up to 3.
  EXPECT_EQ(g->columns, 10u);
  EXPECT_EQ(g->rows, 3u);
  EXPECT_EQ(g->pixel_width, 100u);
  EXPECT_EQ(g->pixel_height, 50u);
  EXPECT_EQ(g->placement_id, 9u);
  EXPECT_EQ(g->image_generation, 77u);
  EXPECT_EQ(g->layer, 1);

  // source_x 150 is clamped to the image's width of 100 and leaves no source width; source_y 10
  // leaves 40 of the 100 rows asked for. There is still a result, because the given columns and
  // rows alone set the drawn size of 20 × 20.
  KittyPlacement clipped{.source_x = 150, .source_y = 10, .source_height = 100, .columns = 2, .rows = 1};
  key.kind = KittyPlacementIdKind::internal;
  g = kitty_placement_geometry(f.images, f.terminal, key, 5, clipped, kPlacementKindRelative);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->placement_id, 0u) << "an id the storage assigned is not the program's";
  EXPECT_EQ(g->kind, kPlacementKindRelative);
  EXPECT_EQ((std::array{g->source_x, g->source_y, g->source_width, g->source_height}),
            (std::array<uint32_t, 4>{100, 10, 0, 40}));
  EXPECT_EQ((std::array{g->columns, g->rows, g->pixel_width, g->pixel_height}),
            (std::array<uint32_t, 4>{2, 1, 20, 20}));
}

TEST(KittyPlacementGeometry, NothingToDraw) {
  Geometry f(10, 20);
  f.add_image(1, 100, 50);
  f.add_image(2, 100, 50, false);
  KittyPlacementKey key{1, 1, KittyPlacementIdKind::external};
  EXPECT_FALSE(kitty_placement_geometry(f.images, f.terminal, key, 3, {}, kPlacementKindPinned)) << "no image";
  EXPECT_FALSE(kitty_placement_geometry(f.images, f.terminal, key, 2, {}, kPlacementKindPinned)) << "no pixels";
  EXPECT_FALSE(kitty_placement_geometry(f.images, f.terminal, key, 1, {.source_y = 50}, kPlacementKindPinned))
      << "an empty source height gives no rows";
  // 10 pixels over 24 rows make the cell height 0. The image itself is stored and held, so only
  // the missing rows stop it.
  f.terminal.height_px = 10;
  EXPECT_FALSE(kitty_placement_geometry(f.images, f.terminal, key, 1, {}, kPlacementKindPinned))
      << "rows cannot be derived without a cell height";
}

TEST(KittyPlacementLayer, ByZIndex) {
  EXPECT_EQ(kitty_placement_layer(INT32_MIN), 0);
  // The limit itself belongs to layer 1, so the values on both sides of it are checked.
  EXPECT_EQ(kitty_placement_layer(-1073741825), 0);
  EXPECT_EQ(kitty_placement_layer(-1073741824), 1);
  EXPECT_EQ(kitty_placement_layer(-1), 1);
  EXPECT_EQ(kitty_placement_layer(0), 2);
  EXPECT_EQ(kitty_placement_layer(INT32_MAX), 2);
}

}  // namespace kitty_placement_geometry_test
}  // namespace plinket::terminal
