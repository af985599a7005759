/*
 * Exercises the storage by filling its maps directly through a fixture, then checking what limits,
 * eviction and the orphan sweep leave behind. The fixture keeps the byte total and placement
 * counts right by hand, because the code under test subtracts from both. Pin leaks show up as a
 * difference in the number of tracked pins, and eviction choices are read from the log or from
 * which ids disappear.
 */
#include "engine/terminal/kitty/kitty_image_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/global_state.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace kitty_image_storage_test {

using ::testing::HasSubstr;

// `screen`, `storage` and `allocator` all draw on `s`, so it has to be declared first.
struct Storage {
  TestScreen s{80, 24};
  Screen& screen = s.screen;
  KittyImageStorage& storage = s.screen.images;
  Allocator allocator = s.general.allocator();

  // Callers choose the transmit stamp to fix the eviction order. Neither revision nor change stamp
  // moves, so a test can tell that a later change came from the call it checks.
  void add_image(uint32_t id, size_t bytes, uint64_t stamp, bool evict_early = false) {
    KittyImage image{.data = allocator.alloc_array<uint8_t>(bytes), .transmit_stamp = stamp, .id = id};
    if (evict_early) image.flags |= kKittyImageEvictEarly;
    ASSERT_TRUE(indexed_map_put(storage.images, allocator, id, image));
    storage.total_bytes += bytes;
  }
  void add_placement(uint32_t image_id, uint32_t placement_id, KittyPlacementLocation location) {
    KittyPlacementKey key{image_id, placement_id, KittyPlacementIdKind::external};
    ASSERT_TRUE(indexed_map_put(storage.placements, allocator, key, KittyPlacement{.location = location}));
    // The image must have been added first, as its entry is dereferenced without a check.
    indexed_map_get(storage.images, image_id)->flags += kKittyPlacementCountUnit;
  }
  void add_pinned(uint32_t image_id, uint32_t placement_id) {
    // The pin must really be tracked in this screen's page list, since removal untracks it there;
    // the cell it points to does not matter.
    Pin* pin = page_list_track_pin(screen.pages, Pin{screen.pages.first, 2, 3}).value();
    add_placement(image_id, placement_id, KittyPlacementLocation{.kind = KittyPlacementLocationKind::pin, .pin = pin});
  }
  void add_child(uint32_t image_id, uint32_t placement_id, uint32_t parent_image, uint32_t parent_placement) {
    add_placement(image_id, placement_id,
                  KittyPlacementLocation{.kind = KittyPlacementLocationKind::parent,
                                         .parent = {parent_image, parent_placement, KittyPlacementIdKind::external}});
  }
  // Counts all tracked pins of the screen, so tests compare it with a value taken earlier, not
  // with zero.
  size_t tracked() const { return tracked_pins_all(screen.pages.tracked_pins).size(); }
  bool has_image(uint32_t id) const { return indexed_map_get(storage.images, id) != nullptr; }
};

// Logging is pointed at stderr before the action runs, so the returned text holds what the action
// logged.
std::string capture(auto&& action) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

TEST(KittyImageStorage, ALimitOfZeroEmptiesTheStorage) {
  Storage f;
  f.storage.loading_limits = {.temp_dir = "/t", .file = true, .shared_memory = true};
  size_t tracked_before = f.tracked();
  f.add_image(1, 100, 1);
  f.add_image(2, 50, 2);
  f.add_pinned(1, 1);
  f.add_pinned(2, 1);
  // Hangs from a pinned placement, so the reset meets both kinds of location.
  f.add_child(2, 2, 1, 1);
  f.storage.loading = f.allocator.create<KittyLoadingImage>();
  // Gives the unfinished transmission both an image buffer and collected bytes, so that its
  // cleanup has two allocations to release.
  f.storage.loading->image.data = f.allocator.alloc_array<uint8_t>(10);
  ASSERT_TRUE(byte_list_append(f.storage.loading->data, f.allocator, std::span<const uint8_t>(f.storage.loading->image.data)));
  // These two differ from the defaults, so the checks below show that the counters start over.
  f.storage.next_image_id = 7;
  f.storage.next_internal_placement_id = 9;
  f.storage.change_stamp = 0;

  kitty_image_storage_set_limit(f.storage, f.allocator, f.screen, 0);
  EXPECT_EQ(f.storage.images.count, 0u);
  EXPECT_EQ(f.storage.placements.count, 0u);
  EXPECT_EQ(f.storage.loading, nullptr);
  EXPECT_EQ(f.storage.total_bytes, 0u);
  EXPECT_EQ(f.tracked(), tracked_before);
  EXPECT_EQ(f.storage.revision, 1u);
  // A drawn stamp is at least 1, so any non-zero value proves that the reset took one.
  EXPECT_NE(f.storage.change_stamp, 0u);
  EXPECT_EQ(f.storage.limit, 0u);
  EXPECT_EQ(f.storage.loading_limits.temp_dir, "/t");
  EXPECT_TRUE(f.storage.loading_limits.shared_memory);
  EXPECT_EQ(f.storage.next_image_id, 2147483647u);
  EXPECT_EQ(f.storage.next_internal_placement_id, 0u);
}

// Two separate storages share one counter, so the second draw is larger even though neither knows
// of the other.
TEST(KittyImageStorage, StampsAreUniqueAndGrow) {
  KittyImageStorage a;
  KittyImageStorage b;
  kitty_storage_take_stamp(a);
  kitty_storage_take_stamp(b);
  EXPECT_GT(b.change_stamp, a.change_stamp);
  EXPECT_NE(a.change_stamp, 0u);
}

TEST(KittyImageStorage, LoweringTheLimitEvictsUnplacedImagesOldestFirst) {
  Storage f;
  f.storage.limit = 1000;
  f.add_image(1, 300, 10);
  f.add_image(2, 300, 20);
  // The oldest stamp of the three, yet its placement puts it in a later class than images 1 and 2.
  f.add_image(3, 400, 5);
  f.add_pinned(3, 1);
  uint64_t revision = f.storage.revision;

  // The images hold 1000 bytes, so 400 must go. Image 1 frees 300, which is not enough, and image
  // 2 brings it to 600, leaving the 400 of image 3.
  std::string log = capture([&] { kitty_image_storage_set_limit(f.storage, f.allocator, f.screen, 600); });
  EXPECT_THAT(log, HasSubstr("info(kitty_gfx): evicting images to lower limit, evicting=400\n"));
  EXPECT_THAT(log, HasSubstr("evicting image id=1 bytes=300\n"));
  EXPECT_THAT(log, HasSubstr("evicting image id=2 bytes=300\n"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("id=3")));
  EXPECT_EQ(f.storage.total_bytes, 400u);
  EXPECT_EQ(f.storage.limit, 600u);
  EXPECT_TRUE(f.has_image(3));
  EXPECT_EQ(f.storage.images.count, 1u);
  // Two evictions raise the revision by one, because the mark is made once at the end of the run.
  EXPECT_EQ(f.storage.revision, revision + 1);
}

TEST(KittyImageStorage, EvictionOrder) {
  // 1 and 2 unplaced with equal stamps, 3 unplaced evict-early and newer,
  // 4 placed evict-early and oldest.
  Storage f;
  // Added before image 1 with the same stamp, so that insertion order would give a different
  // result from the tie-break by id.
  f.add_image(2, 10, 5);
  f.add_image(1, 10, 5);
  f.add_image(3, 10, 9, true);
  f.add_image(4, 10, 1, true);
  f.add_pinned(4, 1);
  std::vector<uint32_t> order;
  for (int i = 0; i < 4; ++i) {
    std::vector<uint32_t> before;
    for (uint32_t id : indexed_map_keys(f.storage.images)) before.push_back(id);
    // Asking for a single byte evicts exactly one 10-byte image per call, which lets the loop
    // record the order.
    capture([&] { EXPECT_TRUE(kitty_image_storage_evict(f.storage, f.allocator, f.screen, 1, std::nullopt)); });
    for (uint32_t id : before) {
      if (!f.has_image(id)) order.push_back(id);
    }
  }
  // Unplaced evict-early, then unplaced by stamp and id, then placed.
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 2, 4}));
  EXPECT_EQ(f.storage.placements.count, 0u);
  // With no image left there is no victim, so even one byte cannot be freed.
  EXPECT_FALSE(kitty_image_storage_evict(f.storage, f.allocator, f.screen, 1, std::nullopt));
}

TEST(KittyImageStorage, EvictionSparesTheExcludedImageAndZeroBytesChangeNothing) {
  Storage f;
  f.add_image(1, 10, 1);
  uint64_t revision = f.storage.revision;
  EXPECT_TRUE(kitty_image_storage_evict(f.storage, f.allocator, f.screen, 0, std::nullopt));
  EXPECT_EQ(f.storage.revision, revision);
  EXPECT_EQ(f.storage.change_stamp, 0u);
  // The only image is the excluded one, so the call fails without removing it.
  EXPECT_FALSE(kitty_image_storage_evict(f.storage, f.allocator, f.screen, 5, 1u));
  EXPECT_TRUE(f.has_image(1));
}

TEST(KittyImageStorage, EvictingAParentRemovesChildPlacementsButNotTheirImages) {
  Storage f;
  f.add_image(1, 10, 1);
  f.add_image(2, 10, 2);
  f.add_image(3, 10, 3);
  f.add_pinned(1, 1);
  f.add_child(2, 1, 1, 1);  // a chain: 3/1 hangs from 2/1, which hangs from 1/1
  f.add_child(3, 1, 2, 1);
  f.add_pinned(3, 2);
  size_t tracked = f.tracked();
  // Images 1 and 3 are both placed and image 2 is excluded, so the older stamp picks image 1,
  // whose 10 bytes are just enough.
  capture([&] { EXPECT_TRUE(kitty_image_storage_evict(f.storage, f.allocator, f.screen, 10, 2u)); });
  EXPECT_FALSE(f.has_image(1));
  EXPECT_TRUE(f.has_image(2));
  EXPECT_TRUE(f.has_image(3));
  // Only 3/2 remains; one pin was untracked with 1/1.
  ASSERT_EQ(f.storage.placements.count, 1u);
  EXPECT_EQ(indexed_map_keys(f.storage.placements)[0].placement_id, 2u);
  // Image 2 has lost its only placement but stays stored, since eviction sweeps without an
  // allocator.
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(f.storage.images, 2u)), 0u);
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(f.storage.images, 3u)), 1u);
  EXPECT_EQ(f.tracked(), tracked - 1);
  EXPECT_EQ(f.storage.total_bytes, 20u);
}

TEST(KittyImageStorage, OrphanSweepWithAnAllocatorDropsImagesLeftUnplaced) {
  Storage f;
  f.add_image(2, 10, 2);
  f.add_image(3, 10, 3);
  f.add_child(2, 1, 9, 9);  // parent absent
  f.add_child(3, 1, 2, 1);
  // Placement 2/1 goes first and takes image 2 with it, which orphans 3/1 and then empties image 3
  // as well. Both images end up freed and their 20 bytes leave the total.
  kitty_storage_delete_orphaned_placements(f.storage, &f.allocator);
  EXPECT_EQ(f.storage.placements.count, 0u);
  EXPECT_EQ(f.storage.images.count, 0u);
  EXPECT_EQ(f.storage.total_bytes, 0u);
}

TEST(KittyImageStorage, CountedBytesIncludeAnimationFrames) {
  KittyImage image;
  std::array<uint8_t, 8> pixels{};
  image.data = pixels;
  // The first frame has no recorded length and counts its 3 pixel bytes; the second counts the
  // recorded 100, not its 8 attached bytes.
  KittyImageFrame frames[2] = {{.pixels = std::span(pixels).first(3)}, {.pixels = pixels, .recorded_bytes = 100}};
  KittyAnimation animation{.frames = frames, .frame_count = 2};
  image.animation = &animation;
  EXPECT_EQ(kitty_image_counted_bytes(image), 8u + 3u + 100u);
}

}  // namespace kitty_image_storage_test
}  // namespace plinket::terminal
