/*
 * Builds a terminal whose images use different kinds of anchors, encodes it to snapshot records,
 * decodes those and compares a text dump of both screens. Other cases edit single records and join
 * them again, fail the encoder's allocations one after another, or drive the image storage
 * directly to check its byte accounting. The helpers write into the storage's maps themselves, so
 * they also keep up the placement counts. Images have to be added before their placements, since
 * placing looks the image up by id.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/snapshot/snapshot_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace snapshot_kitty_test {

// The caller owns the bytes. An image built from them passes them to the storage when the add
// succeeds; after a refused add they are still the caller's to free.
std::span<uint8_t> owned_bytes(const Allocator& allocator, size_t n, uint8_t fill) {
  std::span<uint8_t> bytes = allocator.alloc_array<uint8_t>(n);
  std::memset(bytes.data(), fill, n);
  return bytes;
}

// Derives the fields from id and size so that mixed-up images show in a dump. A row is 2 pixels in
// 8 bytes, so bytes should be a multiple of 8: id 2 with 24 bytes gives number 20, height 3 and
// pixels filled with 0x02.
KittyImage test_image(const Allocator& allocator, uint32_t id, size_t bytes, uint32_t frames = 0) {
  KittyImage image;
  image.id = id;
  image.number = id * 10;
  image.width = 2;
  image.height = static_cast<uint32_t>(bytes / 8);
  image.format = 2;
  image.data = owned_bytes(allocator, bytes, static_cast<uint8_t>(id));
  if (frames > 0) {
    image.animation = allocator.create<KittyAnimation>();
    image.animation->state = KittyAnimationState::running;
    // These counters all differ, so a pair swapped on the way through the record changes the dump.
    image.animation->root_gap = 1;
    image.animation->current_frame = 2;
    image.animation->loops = 3;
    image.animation->loop_counter = 4;
    std::span<KittyImageFrame> list = allocator.alloc_array<KittyImageFrame>(frames);
    for (uint32_t i = 0; i < frames; ++i) {
      // Frame i has gap 40 + i and 8 bytes of value 100 + i, so frame 2 prints gap 42 and bytes
      // 66. Frames that change places are visible that way.
      list[i] = KittyImageFrame{40 + i, owned_bytes(allocator, 8, static_cast<uint8_t>(100 + i)), 0};
    }
    image.animation->frames = list.data();
    image.animation->frame_count = frames;
    image.animation->frame_capacity = frames;
  }
  return image;
}

// Puts the placement straight into the map. The image named by the key must already be stored, as
// the result of its lookup is dereferenced.
void place(Screen& screen, KittyPlacementKey key, KittyPlacementLocation location, int32_t z = 0) {
  KittyPlacement placement;
  placement.location = location;
  placement.columns = 3;
  placement.z = z;
  placement.source_width = 7;
  ASSERT_TRUE(kitty_placement_map_put(screen.images.placements, screen.allocator, key, placement));
  // The number of placements lives inside flags in steps of this unit, and
  // kitty_image_placement_count reads it back. Without this step the image would count as
  // unplaced.
  indexed_map_get(screen.images.images, key.image_id)->flags += kKittyPlacementCountUnit;
}

// The point must lie inside the page list, because both the lookup and the tracking result are
// unwrapped without a check.
Pin* pin_at(Screen& screen, Point point) {
  return page_list_track_pin(screen.pages, *page_list_pin(screen.pages, point)).value();
}

// Text form of the image state that depends neither on map order nor on addresses: images are
// sorted by id, placement lines as text, and pins become coordinates. Two screens can then be
// compared as strings, and a mismatch shows the field that differs.
std::string dump_kitty(Screen& screen) {
  KittyImageStorage& storage = screen.images;
  std::string out = fmt::format("next={} {} total={}\n", storage.next_image_id, storage.next_internal_placement_id,
                                storage.total_bytes);
  std::vector<const KittyImage*> images;
  for (const KittyImage& image : indexed_map_values(storage.images)) images.push_back(&image);
  std::sort(images.begin(), images.end(), [](auto* a, auto* b) { return a->id < b->id; });
  for (const KittyImage* image : images) {
    // held is false for an image whose metadata is known but whose pixels have not arrived; its
    // bytes are left out then.
    out += fmt::format("image {} #{} {}x{} f={} c={} placed={} held={} data=", image->id, image->number, image->width,
                       image->height, image->format, image->compression, kitty_image_placement_count(*image),
                       !image->data_not_owned);
    if (!image->data_not_owned) {
      for (uint8_t b : image->data) out += fmt::format("{:02x}", b);
    }
    if (image->animation != nullptr) {
      const KittyAnimation& a = *image->animation;
      out += fmt::format(" anim {} {},{},{},{}", int(a.state), a.root_gap, a.current_frame, a.loops, a.loop_counter);
      for (uint32_t i = 0; i < a.frame_count; ++i) {
        // The temporary image only lends the frame's pixels to the counting function that is used
        // for whole images.
        out += fmt::format(" [{} {}:", a.frames[i].gap, kitty_image_counted_bytes(KittyImage{.data = a.frames[i].pixels}));
        for (uint8_t b : a.frames[i].pixels) out += fmt::format("{:02x}", b);
        out += "]";
      }
    }
    out += "\n";
  }
  std::vector<std::string> placements;
  std::span<const KittyPlacementKey> keys = indexed_map_keys(storage.placements);
  std::span<const KittyPlacement> values = indexed_map_values(storage.placements);
  for (size_t i = 0; i < keys.size(); ++i) {
    const KittyPlacement& p = values[i];
    std::string where = "virtual";
    if (p.location.kind == KittyPlacementLocationKind::pin) {
      // Screen coordinates count from the top of the history, so the rows of two screens agree
      // only once the history has been decoded as well.
      Point point = *page_list_point_from_pin(screen.pages, PointTag::screen, *p.location.pin);
      where = fmt::format("at {},{}", point.x, point.y);
    } else if (p.location.kind == KittyPlacementLocationKind::parent) {
      where = fmt::format("under {}/{} {},{}", p.location.parent.image_id, p.location.parent.placement_id,
                          p.location.parent_x, p.location.parent_y);
    }
    placements.push_back(fmt::format("placement {}/{}/{} {} cols={} z={} sw={}\n", keys[i].image_id,
                                     int(keys[i].kind), keys[i].placement_id, where, p.columns, p.z, p.source_width));
  }
  std::sort(placements.begin(), placements.end());
  for (const std::string& line : placements) out += line;
  if (storage.loading != nullptr) {
    const KittyLoadingImage& l = *storage.loading;
    const KittyAnimationFrame& f = l.frame_keys;
    // The stamp is printed as equal or not equal to that of the stored image 4, not as a number,
    // so two screens match even if their stamps differ. A dump with a transmission in progress
    // therefore needs image 4 in the storage.
    out += fmt::format("loading {} {} q={} seed={},{},{},{} frame={} {},{},{},{},{},{:x},{} stamp={}", l.image.id,
                       byte_list_text(l.data), int(l.quiet), l.response.image_id, l.response.image_number,
                       l.response.placement_id, l.response.r, l.frame, f.x, f.y, f.base_frame, f.edit_frame, f.gap_ms,
                       f.background, f.overwrite, l.target_content_stamp == indexed_map_get(storage.images, 4u)->content_stamp);
    if (l.display) out += fmt::format(" display {} {} {} {}", l.display->columns, l.display->z, l.display->virtual_placement, l.display->parent_offset_vertical);
    out += "\n";
  }
  return out;
}

// Images of every kind of placement: pinned on screen and in history,
// virtual, relative to a parent; an animation; a transmission in progress.
struct KittyScene {
  // Wide rows and the 800 lines fed below spread the history over several pages. Screen rows 10
  // and 300 then fall into different history pages, which the record counts of the round trip test
  // rely on.
  StreamTerminalTest s{200, 5};

  KittyScene() {
    for (int i = 0; i < 800; ++i) s.feed("history line " + std::to_string(i) + "\r\n");
    Screen& screen = s.screen();
    const Allocator& allocator = screen.allocator;
    // Images go in first because place needs them. Image 4 gets no placement; it is the target of
    // the transmission set up below.
    EXPECT_TRUE(kitty_storage_add_image(screen.images, allocator, screen, test_image(allocator, 1, 16)));
    EXPECT_TRUE(kitty_storage_add_image(screen.images, allocator, screen, test_image(allocator, 2, 24, 3)));
    EXPECT_TRUE(kitty_storage_add_image(screen.images, allocator, screen, test_image(allocator, 3, 8)));
    EXPECT_TRUE(kitty_storage_add_image(screen.images, allocator, screen, test_image(allocator, 4, 8)));
    using Kind = KittyPlacementLocationKind;
    KittyPlacementKey on_screen{1, 5, KittyPlacementIdKind::external};
    place(screen, on_screen, {Kind::pin, pin_at(screen, Point{3, 2, PointTag::active})}, -4);
    place(screen, {2, 1, KittyPlacementIdKind::internal}, {Kind::pin, pin_at(screen, Point{1, 10, PointTag::screen})});
    place(screen, {2, 2, KittyPlacementIdKind::internal}, {Kind::pin, pin_at(screen, Point{0, 300, PointTag::screen})});
    place(screen, {3, 9, KittyPlacementIdKind::external}, {Kind::virtual_});
    // Hangs off placement 1/5 with the offsets -2 and 3; the negative one shows whether the sign
    // survives.
    place(screen, {1, 6, KittyPlacementIdKind::external}, {Kind::parent, nullptr, on_screen, -2, 3});
    screen.images.next_image_id = 77;
    // Internal ids 1 and 2 are taken by the two history placements, so 3 is the next free one.
    screen.images.next_internal_placement_id = 3;
    // Allocated with the screen's allocator because the screen's storage holds it from the last
    // line on.
    auto* loading = allocator.create<KittyLoadingImage>();
    loading->image.id = 4;
    loading->quiet = KittyQuiet::ok;
    loading->response = {.message = "OK", .image_id = 4, .placement_id = 6, .r = 2};
    loading->display = KittyDisplay{.columns = 3, .virtual_placement = true, .z = -5, .parent_offset_vertical = -2};
    loading->frame = true;
    loading->frame_keys = {.base_frame = 1, .edit_frame = 2, .x = 3, .y = 4, .gap_ms = -6, .overwrite = true,
                           .background = 0xff00ff00};
    // Copied from the stored image, so the dump can tell whether the decoder ties the transmission
    // to its own image 4.
    loading->target_content_stamp = indexed_map_get(screen.images.images, 4u)->content_stamp;
    EXPECT_TRUE(kitty_image_append_data(*loading, allocator, std::span<const uint8_t>(
                                                                 reinterpret_cast<const uint8_t*>("abc"), 3)));
    screen.images.loading = loading;
  }
};

TEST(SnapshotKitty, ImagesPlacementsAndTransmissionRoundTrip) {
  KittyScene scene;
  Terminal& terminal = scene.s.terminal();
  std::vector<uint8_t> bytes = snapshot_bytes(terminal);
  SnapshotDecodeFixture f(bytes);
  ASSERT_TRUE(f.phase_one) << error_name(f.phase_one.error());
  ASSERT_TRUE(f.history) << error_name(f.history.error());
  EXPECT_EQ(dump_kitty(*f.result.terminal.active), dump_kitty(*terminal.active));
  EXPECT_TRUE(screen_check(*f.result.terminal.active).empty());

  // The history pages' placements and payloads follow their pages.
  std::vector<RawRecord> records = snapshot_split(bytes);
  std::vector<uint16_t> tags;
  for (const RawRecord& r : records) tags.push_back(r.tag);
  size_t storage = snapshot_find(records, SnapshotTag::kitty_image_storage);
  EXPECT_LT(storage, snapshot_find(records, SnapshotTag::ready));
  // Two history pages hold one placement each, hence two tag 10 records. Tag 9 has one record per
  // data part: the pixels of 4 images and the 3 frames of image 2, 7 in all.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 10), 2);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 9), 4 + 3);
  std::vector<uint32_t> parts_of_2;
  for (const RawRecord& r : records) {
    // A tag 9 payload begins with the 2-byte screen key, followed by the image id at offset 2 and
    // the part number at offset 6.
    if (r.tag == 9 && snapshot_load_u32(&r.payload[2]) == 2) parts_of_2.push_back(snapshot_load_u32(&r.payload[6]));
  }
  // The pixels come first and frames 0 to 2 follow as parts 2 to 4, each exactly once.
  EXPECT_EQ(parts_of_2, (std::vector<uint32_t>{1, 2, 3, 4}));
  size_t first_page_placements = snapshot_find(records, SnapshotTag::kitty_image_page_placements);
  // A page record, then its placements, then the image data grouped with it: placements attach to
  // the page decoded just before.
  EXPECT_EQ(records[first_page_placements - 1].tag, 3);
  EXPECT_EQ(records[first_page_placements + 1].tag, 9);
}

// With false the fixture leaves the history undecoded. Image 2 is pinned only in history pages, so
// its metadata is present while its pixels are not.
TEST(SnapshotKitty, StopsBeforeTheHistoryWithImageMetadata) {
  KittyScene scene;
  std::vector<uint8_t> bytes = snapshot_bytes(scene.s.terminal());
  SnapshotDecodeFixture f(bytes, false);
  ASSERT_TRUE(f.phase_one);
  Screen& screen = *f.result.terminal.active;
  EXPECT_EQ(screen.images.images.count, 4u);
  EXPECT_EQ(screen.images.placements.count, 3u);  // the history ones are still to come
  EXPECT_TRUE(indexed_map_get(screen.images.images, 2u)->data_not_owned);
}

TEST(SnapshotKitty, ScreenWithoutImagesWritesNoStorageRecord) {
  TestTerminal t(10, 3);
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(t.terminal));
  // An index equal to the number of records means the tag was not found.
  EXPECT_EQ(snapshot_find(records, SnapshotTag::kitty_image_storage), records.size());
}

TEST(SnapshotKitty, StorageRecordsAreChecked) {
  KittyScene scene;
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(scene.s.terminal()));
  size_t storage = snapshot_find(records, SnapshotTag::kitty_image_storage);
  std::vector<RawRecord> wrong_key = records;
  // The payload starts with the screen key, and 1 does not match the screen this record is decoded
  // for.
  wrong_key[storage].payload[0] = 1;
  SnapshotDecodeFixture f(snapshot_join(wrong_key));
  EXPECT_EQ(f.phase_one.error(), Error::UnexpectedKittyKey);

  // The placement on screen moved below the last row of its page: dropped,
  // the rest decodes.
  std::vector<RawRecord> far = records;
  std::vector<uint8_t>& payload = far[storage].payload;
  // Walks over the image metadata to the first placement. An image takes 27 bytes; an animated one
  // adds 21 bytes, which hold the frame count at offset 17, and 12 per frame. With image 2
  // animated that is 19 + 3 * 27 + (27 + 21 + 36) = 184.
  size_t at = 19;
  for (int i = 0; i < 4; ++i) {
    bool animated = payload[at + 26] == 1;
    size_t frames = animated ? snapshot_load_u32(&payload[at + 27 + 17]) : 0;
    at += 27 + (animated ? 21 + 12 * frames : 0);
  }
  ASSERT_EQ(snapshot_load_u32(&payload[at]), 1u);  // image 1's placement comes first
  ASSERT_EQ(payload[at + 9], 0);
  // Offset 12 of a placement is its row within the page.
  snapshot_store_u16(&payload[at + 12], 60000);
  SnapshotDecodeFixture g(snapshot_join(far));
  ASSERT_TRUE(g.phase_one) << error_name(g.phase_one.error());
  ASSERT_TRUE(g.history);
  KittyImageStorage& images = g.result.terminal.active->images;
  EXPECT_FALSE(indexed_map_get(images.placements, KittyPlacementKey{1, 5, KittyPlacementIdKind::external}));
  // Of five placements only 1/5 is gone. Placement 1/6 stays although the parent it names was
  // dropped.
  EXPECT_EQ(images.placements.count, 4u);
}

// Damaged image records behind fresh checksums: refused or decoded into a
// storage whose placements all name stored images.
TEST(SnapshotKitty, DamagedRecordsKeepTheStorageConsistent) {
  KittyScene scene;
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(scene.s.terminal()));
  std::vector<size_t> image_records;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].tag >= 8) image_records.push_back(i);
  }
  // The fixed seed makes the rounds repeatable, so the round number printed on failure identifies
  // the damage.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::vector<RawRecord> damaged = records;
    RawRecord& record = damaged[image_records[random() % image_records.size()]];
    record.payload[random() % record.payload.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    SnapshotDecodeFixture f(snapshot_join(damaged));
    // Only a refused first phase is skipped. If the history fails later, the storage filled up to
    // then still has to pass the checks.
    if (!f.phase_one) continue;
    KittyImageStorage& storage = f.result.terminal.active->images;
    uint64_t total = 0;
    // The running total must equal the sum over the stored images, or later limit checks and
    // evictions would work with a wrong number.
    for (const KittyImage& image : indexed_map_values(storage.images)) total += kitty_image_counted_bytes(image);
    EXPECT_EQ(total, storage.total_bytes) << round;
    for (const KittyPlacementKey& key : indexed_map_keys(storage.placements)) {
      EXPECT_NE(indexed_map_get(storage.images, key.image_id), nullptr) << round;
    }
  }
}

// Fails allocation 0, then 1, then 2 and so on until an encode gets through, so each allocation
// the encoder makes is the failing one once.
TEST(SnapshotKitty, EncoderOutOfMemoryLeavesNothing) {
  KittyScene scene;
  for (size_t n = 0;; ++n) {
    FailingAllocator allocator;
    allocator.fail_index = n;
    // The sink has its own allocator, so live_bytes counts only what the encoder took and the
    // failures hit only the encoder.
    SnapshotMemorySink sink{c_allocator()};
    Result<void> encoded = snapshot_encode(allocator.allocator(), sink.sink(), scene.s.terminal());
    snapshot_memory_sink_free(sink);
    EXPECT_EQ(allocator.live_bytes, 0u) << n;
    if (encoded) break;
    EXPECT_EQ(encoded.error(), Error::OutOfMemory) << n;
    // Ends the loop should the encoder keep failing whatever the index.
    ASSERT_LT(n, 1000u);
  }
}

TEST(KittyImageAdd, ReplacesEvictsAndFinds) {
  TestTerminal t(10, 3);
  Screen& screen = *t.terminal.active;
  const Allocator& allocator = screen.allocator;
  KittyImageStorage& storage = screen.images;
  // With this limit 32 + 24 = 56 bytes fit together, and the later sizes are chosen to land just
  // above or exactly on 64.
  storage.limit = 64;
  ASSERT_TRUE(kitty_storage_add_image(storage, allocator, screen, test_image(allocator, 1, 32)));
  place(screen, {1, 1, KittyPlacementIdKind::external}, {KittyPlacementLocationKind::pin,
                                                         pin_at(screen, Point{0, 0, PointTag::active})});
  ASSERT_TRUE(kitty_storage_add_image(storage, allocator, screen, test_image(allocator, 2, 24)));
  EXPECT_EQ(storage.total_bytes, 56u);

  // Replacing image 1 drops its placement and its bytes.
  ASSERT_TRUE(kitty_storage_add_image(storage, allocator, screen, test_image(allocator, 1, 16)));
  EXPECT_EQ(storage.placements.count, 0u);
  // Image 2 keeps its 24 bytes and the new image 1 has 16.
  EXPECT_EQ(storage.total_bytes, 40u);
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(storage.images, 1u)), 0u);

  // A third image evicts the oldest unplaced one.
  ASSERT_TRUE(kitty_storage_add_image(storage, allocator, screen, test_image(allocator, 3, 40)));
  // 40 + 40 = 80 is over the limit. Image 1 was added again after image 2, so image 2 is now the
  // oldest, and dropping its 24 bytes leaves 56.
  EXPECT_EQ(indexed_map_get(storage.images, 2u), nullptr);
  EXPECT_EQ(storage.total_bytes, 56u);

  // 72 bytes exceed the limit on their own, so no eviction can make room. The refused image stays
  // with the caller, who frees it.
  KittyImage too_big = test_image(allocator, 4, 72);
  EXPECT_EQ(kitty_storage_add_image(storage, allocator, screen, too_big).error(), Error::OutOfMemory);
  kitty_image_deinit(too_big, allocator);

  // With id 0 the lookup goes by number, and image 3 carries number 30.
  EXPECT_EQ(kitty_storage_image_by_id(storage, 0, 30), indexed_map_get(storage.images, 3u));
  EXPECT_EQ(kitty_storage_image_by_id(storage, 0, 99), nullptr);
  EXPECT_TRUE(kitty_storage_reserve_frame_bytes(storage, allocator, screen, 3, 8));
  // 56 + 8 reaches the limit exactly, which is allowed; 65 bytes could not fit even into an empty
  // storage.
  EXPECT_EQ(storage.total_bytes, 64u);
  EXPECT_EQ(kitty_storage_reserve_frame_bytes(storage, allocator, screen, 3, 65).error(), Error::OutOfMemory);
}

TEST(KittyImageAdd, AppendStopsAt400MiB) {
  KittyLoadingImage loading;
  const Allocator allocator = c_allocator();
  // Chunks of 1 MiB: 400 of them fill the buffer to the last allowed byte, so a single further
  // byte is refused and the length stays as it was.
  std::vector<uint8_t> chunk(1 << 20, 7);
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(kitty_image_append_data(loading, allocator, chunk));
  EXPECT_EQ(loading.data.length, kKittyMaxImageData);
  EXPECT_EQ(kitty_image_append_data(loading, allocator, std::span<const uint8_t>(chunk.data(), 1)).error(),
            Error::InvalidData);
  EXPECT_EQ(loading.data.length, kKittyMaxImageData);
  kitty_loading_image_deinit(loading, allocator);
}

}  // namespace snapshot_kitty_test
}  // namespace plinket::terminal
