/*
 * Pins down how stored images get their ids, which bytes a frame number yields, and how pixels
 * become RGBA. Where memory is involved, a `FailingAllocator` stands in for the real one: its
 * `live_bytes` must be back at zero once everything is freed, and its `fail_index` provokes an
 * allocation failure. The storage is a plain local variable, so a test sets its counters directly
 * to reach the state it needs.
 */
#include "engine/terminal/kitty/kitty_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/kitty/kitty_storage_id.h"

namespace plinket::terminal {
namespace kitty_image_test {

std::vector<uint8_t> bytes_of(std::span<const uint8_t> span) { return {span.begin(), span.end()}; }

TEST(KittyImageIds, ExplicitNumberedAndImplicit) {
  FailingAllocator memory;
  Allocator allocator = memory.allocator();
  KittyImageStorage storage;
  // Assigns and then stores the image, since an id counts as taken only once the map holds it; the
  // expectation of 3 below relies on 1 and 2 having been stored here.
  auto assign = [&](uint32_t id, uint32_t number) {
    KittyImage image{.id = id, .number = number};
    kitty_storage_assign_image_id(storage, image);
    EXPECT_TRUE(indexed_map_put(storage.images, allocator, image.id, image));
    return image;
  };
  KittyImage first = assign(0, 0);
  EXPECT_EQ(first.id, 2147483647u);
  EXPECT_NE(first.flags & kKittyImageImplicitId, 0u);
  EXPECT_EQ(assign(0, 0).id, 2147483648u);
  EXPECT_EQ(storage.next_image_id, 2147483649u);
  // An image with a number but no id draws from the low end, apart from the counter that starts at
  // 2147483647, and is not flagged implicit.
  KittyImage numbered = assign(0, 3);
  EXPECT_EQ(numbered.id, 1u);
  EXPECT_EQ(numbered.flags & kKittyImageImplicitId, 0u);
  EXPECT_EQ(assign(0, 3).id, 2u);
  EXPECT_EQ(assign(9, 0).id, 9u);
  // Counting wraps past the last id without taking 0.
  storage.next_image_id = UINT32_MAX;
  EXPECT_EQ(assign(0, 0).id, UINT32_MAX);
  // The counter has wrapped to 0, which is skipped; 1 and 2 belong to the numbered images, so 3 is
  // the first free id.
  EXPECT_EQ(assign(0, 0).id, 3u);
  indexed_map_deinit(storage.images, allocator);
}

TEST(KittyImageFrames, FrameDataByNumber) {
  std::vector<uint8_t> own = {1, 2, 3, 4};
  std::vector<uint8_t> second = {5, 6, 7, 8};
  // Frame number 1 is the image's own data, so `frames[0]` answers to number 2 and `frames[1]` to
  // number 3; 0 and 4 lie outside the range.
  KittyImageFrame frames[2] = {{.pixels = second}, {.recorded_bytes = 4}};  // the second is pending
  KittyAnimation animation{.frames = frames, .frame_count = 2};
  KittyImage image{.data = own, .animation = &animation};
  EXPECT_FALSE(kitty_image_frame_data(image, 0));
  EXPECT_EQ(bytes_of(*kitty_image_frame_data(image, 1)), own);
  EXPECT_EQ(bytes_of(*kitty_image_frame_data(image, 2)), second);
  EXPECT_FALSE(kitty_image_frame_data(image, 3));
  EXPECT_FALSE(kitty_image_frame_data(image, 4));
  // The span has a length of 16 but a null pointer, so a check for emptiness alone would not catch
  // it.
  KittyImage pending{.data = {static_cast<uint8_t*>(nullptr), 16}, .data_not_owned = true};
  EXPECT_FALSE(kitty_image_frame_data(pending, 1));
}

TEST(KittyImagePixels, ConversionsToRgba) {
  struct Case {
    KittyFormat format;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  };
  // The order matters: `cases[2]` is picked by index for the out-of-memory check, which needs
  // input that is not empty.
  const Case cases[] = {
      {KittyFormat::gray, {0x80}, {0x80, 0x80, 0x80, 0xFF}},
      {KittyFormat::gray_alpha, {0x80, 0x40}, {0x80, 0x80, 0x80, 0x40}},
      {KittyFormat::rgb, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
      {KittyFormat::rgba, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {KittyFormat::rgb, {}, {}},
  };
  FailingAllocator memory;
  for (const Case& c : cases) {
    Result<std::span<uint8_t>> rgba = kitty_image_convert_to_rgba(memory.allocator(), c.format, c.in);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(bytes_of(*rgba), c.out) << int(c.format);
    // Even RGBA input must come back as a separate allocation, because the result is freed here
    // while `c.in` still belongs to its vector.
    memory.allocator().free_array(*rgba);
  }
  EXPECT_EQ(memory.live_bytes, 0u);
  EXPECT_EQ(kitty_image_convert_to_rgba(memory.allocator(), KittyFormat::png, {}).error(), Error::UnsupportedFormat);
  FailingAllocator failing{.fail_index = 0};
  EXPECT_EQ(kitty_image_convert_to_rgba(failing.allocator(), KittyFormat::rgb, cases[2].in).error(),
            Error::OutOfMemory);
}

TEST(KittyImagePixels, EnsureRgbaConvertsOnceAndCountsTheBytes) {
  FailingAllocator memory;
  Allocator allocator = memory.allocator();
  KittyImageStorage storage;
  std::span<uint8_t> rgb = allocator.alloc_array<uint8_t>(6);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i + 1);
  KittyImage image{.data = rgb, .width = 2, .height = 1, .format = uint8_t(KittyFormat::rgb)};
  // The image never went through the storage's own add, so its 6 bytes are counted by hand;
  // conversion must then turn 6 into 8.
  storage.total_bytes = 6;
  uint64_t revision = storage.revision;
  ASSERT_TRUE(kitty_image_ensure_rgba(storage, allocator, image));
  EXPECT_EQ(bytes_of(image.data), (std::vector<uint8_t>{1, 2, 3, 0xFF, 4, 5, 6, 0xFF}));
  EXPECT_EQ(storage.total_bytes, 8u);
  EXPECT_EQ(image.format, uint8_t(KittyFormat::rgba));
  EXPECT_EQ(storage.revision, revision + 1);
  EXPECT_EQ(image.content_stamp, storage.change_stamp);
  ASSERT_TRUE(kitty_image_ensure_rgba(storage, allocator, image));
  EXPECT_EQ(storage.revision, revision + 1);
  kitty_image_deinit(image, allocator);
  // Deinit frees just the 8 converted bytes, so zero here also shows that the conversion released
  // the 6-byte original.
  EXPECT_EQ(memory.live_bytes, 0u);
}

}  // namespace kitty_image_test
}  // namespace plinket::terminal
