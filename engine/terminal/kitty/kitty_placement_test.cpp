/*
 * Runs placements through the map, through scrolls of a region and through deletion, on small test
 * terminals. Besides the stored placement, the tests watch what has to stay in step with it: the
 * placement count kept in the image's flags, the number of tracked pins, and the storage's
 * revision or change stamp. Helpers pin a placement and count it on its image; where a test puts
 * an entry without a pin into the map itself, it has to add the count by hand.
 */
#include "engine/terminal/kitty/kitty_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/global_state.h"
#include "engine/terminal/kitty/kitty_placement_test_util.h"

namespace plinket::terminal {
namespace kitty_placement_test {

TEST(KittyPlacementMap, GetCopiesAndPutReplaces) {
  TestTerminal t(4, 2);
  KittyPlacementMap& map = t.terminal.active->images.placements;
  const Allocator allocator = t.terminal.active->allocator;
  const KittyPlacementKey key = test_key(1, 2);
  EXPECT_FALSE(kitty_placement_map_get(map, key));
  ASSERT_TRUE(kitty_placement_map_put(map, allocator, key, KittyPlacement{.z = 3}));
  // The second put under the same key overwrites the first, so the count below stays 1.
  ASSERT_TRUE(kitty_placement_map_put(map, allocator, key, KittyPlacement{.z = 4}));
  std::optional<KittyPlacement> got = kitty_placement_map_get(map, key);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->z, 4);
  EXPECT_EQ(map.count, 1u);
  // The same number as an id the storage assigned is another placement.
  EXPECT_FALSE(kitty_placement_map_get(map, KittyPlacementKey{1, 2, KittyPlacementIdKind::internal}));
}

// One placement of image 1 (100 × 60 pixels, so 10 × 3 cells of 10 × 20)
// on a 10 × 8 terminal, and the scroll region's adjustment for it.
struct AdjustCase {
  std::string_view name;
  ScrollRegion region;
  // Negative moves the rows up, positive down.
  int32_t delta;
  // With true, a placement above the region yields no entry; with false, it yields one that names
  // its own cell.
  bool region_rows_only;
  Point at;
  KittyPlacement placement;
  std::string_view move;  // "x,y" of the returned entry, "none", "gone"
  // From here on, the fields expected in the stored placement after the scroll. `rows` stays 0
  // where the case gave none, even if the picture was cut.
  uint32_t rows = 0;
  uint32_t source_y = 0;
  uint32_t source_height = 0;
  // Whether the revision must differ though the placement is still stored; a removed one must
  // change it in any case.
  bool changed = false;
  uint32_t y_offset = 0;
};

// Both margins are inclusive: five of the eight rows scroll.
constexpr ScrollRegion kRows2To6{.top = 2, .bottom = 6, .left = 0, .right = 9};

TEST(KittyPlacementsAdjustForRegionScroll, Cases) {
  // Each uncut row shows 20 image pixels. Three rows from row 2 scrolled by -2 would cover rows 0
  // to 2; only row 2 is still inside, so source_y becomes 40, source_height 20 and the pin stays
  // on row 2. Scrolled by 2 from row 4 they would cover 6 to 8, and the first 20 image pixels
  // remain. With y_offset 10, a cut of 20 pixels takes 10 from the offset and 10 from the image,
  // which leaves source_y 10 and source_height 50.
  const AdjustCase cases[] = {
      {"inside the region it moves with the rows", kRows2To6, -1, true, {1, 4}, test_cells(2, 1), "1,3", 1},
      {"three rows at the region's top scrolled by two keep their last row", kRows2To6, -2, true, {0, 2},
       test_cells(2, 3), "0,2", 1, 40, 20, true},
      {"three rows scrolled by three leave the region", kRows2To6, -3, true, {0, 2}, test_cells(2, 3), "gone"},
      {"crossing the bottom margin it stays", kRows2To6, -1, true, {0, 5}, test_cells(1, 3), "0,5", 3},
      {"above the region with region rows only it is not looked at", kRows2To6, -1, true, {0, 1}, test_cells(1, 1),
       "none", 1},
      {"above the region over the full width it stays", kRows2To6, -1, false, {0, 1}, test_cells(1, 1), "0,1", 1},
      {"left of the left margin it stays", {.top = 2, .bottom = 6, .left = 2, .right = 7}, -1, true, {0, 4},
       test_cells(1, 1), "0,4", 1},
      {"past the right margin it stays", {.top = 2, .bottom = 6, .left = 0, .right = 5}, -1, true, {4, 4},
       test_cells(3, 1), "4,4", 1},
      {"the rows it covers follow from the image when not given", kRows2To6, -2, true, {0, 3}, {}, "0,2", 0, 20, 40,
       true},
      {"scrolled down past the bottom margin its bottom is cut", kRows2To6, 2, true, {0, 4}, test_cells(2, 3), "0,6",
       1, 0, 20, true},
      {"scrolled down out of the region", kRows2To6, 3, true, {0, 4}, test_cells(2, 3), "gone"},
      // 5 columns draw the image at 50 × 30: a cut row of 20 screen pixels
      // is 40 image pixels.
      {"with columns alone the top cut is scaled to the image", kRows2To6, -1, true, {0, 2}, {.columns = 5}, "0,2",
       0, 40, 20, true},
      {"with columns alone the bottom cut is scaled to the image", kRows2To6, 2, true, {0, 4}, {.columns = 5}, "0,6",
       0, 0, 40, true},
      {"the top cut takes the offset's pixels first and drops the offset", kRows2To6, -1, true, {0, 2},
       {.y_offset = 10}, "0,2", 0, 10, 50, true},
      {"the whole screen needs no adjustment", {.top = 0, .bottom = 7, .left = 0, .right = 9}, -1, false, {0, 0},
       test_cells(1, 1), "none", 1},
  };
  for (const AdjustCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // A new terminal for each case, since the call edits or removes the stored placement.
    TestTerminal t(10, 8);
    // Cuts are counted in pixels and rows may be derived from the image, so the cell size has to
    // be set before the scroll.
    test_set_cell_size(t.terminal);
    Screen& screen = *t.terminal.active;
    test_store_image(screen, 1, 100, 60);
    const KittyPlacementKey key = test_place(screen, 1, 1, c.at, c.placement);
    t.terminal.scroll_region = c.region;
    // Read after the placement is stored, so that only the adjustment can make it differ.
    const uint64_t revision = screen.images.revision;

    std::optional<KittyPinMoves> moves = kitty_placements_adjust_for_region_scroll(t.terminal, c.delta,
                                                                                  c.region_rows_only);
    std::string move = "none";
    // No result and an empty list both count as "none".
    if (moves && moves->count > 0) {
      ASSERT_EQ(moves->count, 1u);
      move = std::to_string(moves->items[0].x) + "," + std::to_string(moves->items[0].y);
    }
    std::optional<KittyPlacement> placement = kitty_placement_map_get(screen.images.placements, key);
    // Checked last, because a removed placement leaves no entry and would otherwise read as
    // "none".
    if (!placement) move = "gone";
    EXPECT_EQ(move, c.move);
    // A plain move leaves the revision alone; a cut or a removal changes it.
    EXPECT_EQ(screen.images.revision != revision, c.changed || !placement);
    if (placement) {
      EXPECT_EQ(placement->rows, c.rows);
      EXPECT_EQ(placement->source_y, c.source_y);
      EXPECT_EQ(placement->source_height, c.source_height);
      EXPECT_EQ(placement->y_offset, c.y_offset);
    } else {
      // The image outlives its last placement here, with its count back at 0.
      EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(screen.images.images, 1u)), 0u);
    }
    // The caller frees the list whenever there is a result, even one with no entries.
    if (moves) kitty_pin_moves_free(*moves);
  }
}

TEST(KittyPlacementsAdjustForRegionScroll, RemovingAParentRemovesItsChildren) {
  TestTerminal t(10, 8);
  Screen& screen = *t.terminal.active;
  test_store_image(screen, 1, 10, 20);
  test_store_image(screen, 2, 10, 20);
  // One row high at the region's top, so a scroll by one row takes it out entirely.
  test_place(screen, 1, 1, {0, 2}, test_cells(1, 1));
  const KittyPlacementKey child = test_key(2, 1);
  // The child has no pin and names its parent by key, so it can only go because the parent goes.
  ASSERT_TRUE(kitty_placement_map_put(
      screen.images.placements, screen.allocator, child,
      KittyPlacement{.location = {.kind = KittyPlacementLocationKind::parent, .parent = test_key(1, 1)}}));
  indexed_map_get(screen.images.images, 2u)->flags += kKittyPlacementCountUnit;
  t.terminal.scroll_region = kRows2To6;
  const uint64_t stamp = screen.images.change_stamp;
  std::optional<KittyPinMoves> moves = kitty_placements_adjust_for_region_scroll(t.terminal, -1, true);
  ASSERT_TRUE(moves);
  kitty_pin_moves_free(*moves);
  // Both placements are gone, yet both images remain stored.
  EXPECT_EQ(screen.images.placements.count, 0u);
  EXPECT_EQ(screen.images.images.count, 2u);
  EXPECT_NE(screen.images.change_stamp, stamp);
}

TEST(KittyPlacementsAdjustForRegionScroll, AMoveThatCannotBeRecordedIsLogged) {
  TestTerminal t(10, 8);
  Screen& screen = *t.terminal.active;
  test_store_image(screen, 1, 10, 20);
  test_place(screen, 1, 1, {0, 4}, test_cells(1, 1));
  t.terminal.scroll_region = kRows2To6;
  // Set only after the image, placement and pin exist, so the allocation that fails is the first
  // one the adjustment makes. With fail_all_after off, just that one fails.
  t.general.fail_index = t.general.allocations;
  t.general.fail_all_after = false;
  // Sends the log to stderr, where the capture below can read it.
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  std::optional<KittyPinMoves> moves = kitty_placements_adjust_for_region_scroll(t.terminal, -1, true);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("warning(kitty_gfx): OOM adjusting image placement for scroll\n"));
  // Running out of memory still gives a result: the move is missing from the list, and the
  // placement stays stored.
  ASSERT_TRUE(moves);
  EXPECT_EQ(moves->count, 0u);
  kitty_pin_moves_free(*moves);
  EXPECT_EQ(screen.images.placements.count, 1u);
}

// A 4 × 3 terminal with three history rows; placements of one cell width.
struct ActiveFixture {
  TestTerminal t{4, 3};
  // Refers into `t`, which therefore has to be declared before it.
  Screen& screen = *t.terminal.active;

  ActiveFixture() {
    test_set_cell_size(t.terminal);
    // With the cursor on the bottom row, each index pushes one row into history; the expectation
    // below makes sure that there are three.
    probe_run(t.terminal, {op_cursor(0, 2), op_index(), op_index(), op_index()});
    EXPECT_EQ(probe_state(t.terminal).history, 3u);
  }
  // Stores the image as well as the placement, so a further placement of the same image has to go
  // through test_place, or its bytes would be counted twice.
  KittyPlacementKey place(uint32_t image, Point at, uint32_t rows) {
    test_store_image(screen, image, 10, 20);
    return test_place(screen, image, 1, at, test_cells(1, rows));
  }
};

TEST(KittyStorageDeleteActivePlacements, TakesWhatStartsInOrReachesIntoTheActiveArea) {
  ActiveFixture f;
  const KittyPlacementKey active = f.place(1, {0, 1}, 1);
  // Covers history rows 0 and 1 and ends one row short of the active area.
  const KittyPlacementKey ends_above = f.place(2, {0, 0, PointTag::history}, 2);
  // Starts on the last history row, so its second row is the first active one.
  const KittyPlacementKey reaches_in = f.place(3, {1, 2, PointTag::history}, 2);
  const KittyPlacementKey shared = f.place(4, {2, 1, PointTag::history}, 1);
  // A second placement of image 4, this one in the active area: it should go while the one in
  // history keeps the image alive.
  test_place(f.screen, 4, 2, {2, 2}, test_cells(1, 1));
  KittyPlacementKey virtual_key = test_key(5, 1);
  test_store_image(f.screen, 5, 10, 20);
  // A default placement has no pin and so no position in either area; it has to survive.
  ASSERT_TRUE(kitty_placement_map_put(f.screen.images.placements, f.screen.allocator, virtual_key, KittyPlacement{}));
  indexed_map_get(f.screen.images.images, 5u)->flags += kKittyPlacementCountUnit;
  // Counted once all pins are in place. Three are released below: those of `active`, `reaches_in`
  // and the second placement of image 4.
  const size_t tracked = test_tracked_pins(f.screen);

  kitty_storage_delete_active_placements(f.screen.images, f.screen.allocator, f.t.terminal, true);
  EXPECT_EQ(test_placement_at(f.screen, active), "gone");
  EXPECT_EQ(test_placement_at(f.screen, ends_above), "history");
  EXPECT_EQ(test_placement_at(f.screen, reaches_in), "gone");
  EXPECT_EQ(test_placement_at(f.screen, shared), "history");
  EXPECT_TRUE(kitty_placement_map_get(f.screen.images.placements, virtual_key));
  EXPECT_EQ(test_tracked_pins(f.screen), tracked - 3);
  // Images that nothing shows any more went with their placements.
  const KittyImageStorage& storage = f.screen.images;
  EXPECT_FALSE(indexed_map_get(storage.images, 1u));
  EXPECT_TRUE(indexed_map_get(storage.images, 2u));
  EXPECT_FALSE(indexed_map_get(storage.images, 3u));
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(storage.images, 4u)), 1u);
  // Images 2, 4 and 5 are left, at the helper's 4 bytes each.
  EXPECT_EQ(storage.total_bytes, 3u * 4u);
}

TEST(KittyStorageUntrackPlacementPin, RemovesThePlacementAndKeepsTheImage) {
  ActiveFixture f;
  const KittyPlacementKey key = f.place(1, {0, 0}, 1);
  const size_t tracked = test_tracked_pins(f.screen);
  // Gives up the pin and the image's count together with the entry, but unlike the deletion above
  // leaves the unused image stored.
  kitty_storage_untrack_placement_pin(f.screen.images, f.screen, key);
  EXPECT_EQ(test_placement_at(f.screen, key), "gone");
  EXPECT_EQ(test_tracked_pins(f.screen), tracked - 1);
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(f.screen.images.images, 1u)), 0u);
  // An absent key changes nothing.
  kitty_storage_untrack_placement_pin(f.screen.images, f.screen, key);
  EXPECT_EQ(test_tracked_pins(f.screen), tracked - 1);
}

}  // namespace kitty_placement_test
}  // namespace plinket::terminal
