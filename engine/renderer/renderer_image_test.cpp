/*
 * Checks the life of image slots: what preparing stores, how failures and replacements change the
 * state, and what an upload leaves behind. Most tests set slot states by hand and need no GPU,
 * while the last one uploads to a real device and reads the texture back. A failing allocator
 * counts live bytes, so pixels that are leaked show up as a nonzero count at the end of a test.
 */
#include "engine/renderer/renderer_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Pairs a table with its own allocator so that every test using it also checks for leaks.
struct Table {
  FailingAllocator memory;
  ImageTable table;

  // Textures are not released, since these tests never create one. The byte count is read after
  // the table's own storage has gone too, so it must be exactly zero.
  ~Table() {
    image_table_deinit(table, memory.allocator(), false);
    EXPECT_EQ(memory.live_bytes, 0u);
  }
  ImageEntry* at(ImageKey key) { return terminal::indexed_map_get(table, key); }
  Result<void> prepare(ImageKey key, uint64_t generation, const SourceImage& source) {
    return renderer_image_prepare(table, memory.allocator(), key, generation, source);
  }
};

TEST(RendererImage, PrepareCopiesEveryFormatAsRgba) {
  struct Case {
    ImagePixelFormat format;
    std::vector<uint8_t> pixels;  // one pixel
    std::vector<uint8_t> rgba;
  };
  const Case cases[] = {
      {ImagePixelFormat::gray, {9}, {9, 9, 9, 255}},
      {ImagePixelFormat::gray_alpha, {9, 7}, {9, 9, 9, 7}},
      {ImagePixelFormat::rgb, {1, 2, 3}, {1, 2, 3, 255}},
      {ImagePixelFormat::bgr, {1, 2, 3}, {3, 2, 1, 255}},
      {ImagePixelFormat::bgra, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {ImagePixelFormat::rgba, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  // A fresh table for each format keeps the key new, so the state is pending each time and not
  // replace.
  for (const Case& c : cases) {
    Table t;
    // The format is given last in the source; where other tests leave it out, it defaults to rgba.
    ASSERT_TRUE(t.prepare(image_key_kitty(1), 5, {c.pixels, 1, 1, c.format}));
    ImageEntry& entry = *t.at(image_key_kitty(1));
    EXPECT_EQ(entry.generation, 5u);
    EXPECT_EQ(entry.slot.state, ImageSlotState::pending);
    EXPECT_EQ(entry.slot.image.format, ImagePixelFormat::rgba);
    EXPECT_THAT(entry.slot.image.pixels, ElementsAreArray(c.rgba)) << int(c.format);
  }
}

TEST(RendererImage, OverlayKeysAreOneImageAndApartFromKittyImages) {
  Table t;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  ASSERT_TRUE(t.prepare(image_key_overlay(), 1, {pixel, 1, 1}));
  // Number 0 is also the overlay's number, so only the kind keeps the two entries apart.
  ASSERT_TRUE(t.prepare(image_key_kitty(0), 1, {pixel, 1, 1}));
  EXPECT_EQ(t.table.count, 2u);
  // A second overlay generation replaces the first in place, which leaves the count at two.
  ASSERT_TRUE(t.prepare(image_key_overlay(), 2, {pixel, 1, 1}));
  EXPECT_EQ(t.table.count, 2u);
}

TEST(RendererImage, FailuresMarkTheEntryForUnloading) {
  Table t;
  const uint8_t pixels[8] = {};
  ASSERT_TRUE(t.prepare(image_key_kitty(1), 1, {pixels, 1, 1}));
  ImageSlot& uploaded = t.at(image_key_kitty(1))->slot;  // as the frame draw leaves it
  // Imitates an upload without a device: the pixels are freed and the span emptied before the
  // state says ready, because a ready slot is taken to own none.
  t.memory.allocator().free_array(uploaded.image.pixels);
  uploaded.image.pixels = {};
  uploaded.state = ImageSlotState::ready;
  {
    LogCapture log;
    // Four rgba pixels need 16 bytes and the source has 8, so the copy is refused before anything
    // is allocated.
    Result<void> short_source = t.prepare(image_key_kitty(1), 2, {pixels, 2, 2});
    ASSERT_FALSE(short_source);
    EXPECT_EQ(short_source.error(), Error::ImageConversionError);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0].message, HasSubstr("error preparing image for upload err=error.ImageConversionError"));
  }
  EXPECT_EQ(t.at(image_key_kitty(1))->slot.state, ImageSlotState::unload_ready);
  // The entry still carries generation 1, because the failed prepare did not change it. The same
  // generation would normally be skipped, but the unload mark forces a new copy, and the texture
  // implied by unload_ready makes the state replace.
  ASSERT_TRUE(t.prepare(image_key_kitty(1), 1, {pixels, 1, 1}));
  EXPECT_EQ(t.at(image_key_kitty(1))->slot.state, ImageSlotState::replace) << "shown again, so kept";
  // Aims the failure at the next allocation, which is the pixel copy for key 2. It fails before an
  // entry is inserted, so the lookup afterwards finds nothing.
  t.memory.fail_index = t.memory.allocations;
  t.memory.fail_all_after = false;
  EXPECT_EQ(t.prepare(image_key_kitty(2), 1, {pixels, 1, 1}).error(), Error::OutOfMemory);
  EXPECT_EQ(t.at(image_key_kitty(2)), nullptr);
}

TEST(RendererImage, ReplaceKeepsTheTextureUntilTheUpload) {
  struct Case {
    ImageSlotState from;
    ImageSlotState to;
  };
  const Case cases[] = {
      {ImageSlotState::pending, ImageSlotState::pending},
      {ImageSlotState::unload_pending, ImageSlotState::pending},
      {ImageSlotState::ready, ImageSlotState::replace},
      {ImageSlotState::unload_ready, ImageSlotState::replace},
      {ImageSlotState::unload_replace, ImageSlotState::replace},
  };
  for (const Case& c : cases) {
    FailingAllocator memory;
    ImageSlot slot{.state = c.from};
    // Pixels are allocated only for states that own them; in the ready states the slot would never
    // free them.
    if (image_slot_has_pixels(c.from)) slot.image.pixels = memory.allocator().alloc_array<uint8_t>(4);
    // Eight bytes are one 2 by 1 rgba image. No texture is set in any case, so the new state
    // follows from the old state alone.
    renderer_image_replace(slot, memory.allocator(), {memory.allocator().alloc_array<uint8_t>(8)}, 2, 1);
    EXPECT_EQ(slot.state, c.to) << int(c.from);
    slot.state = ImageSlotState::pending;
    renderer_image_free(slot, memory.allocator(), false);
    // Zero only if the replace freed the first 4 bytes, where there were any, and the final free
    // released the 8 new ones.
    EXPECT_EQ(memory.live_bytes, 0u) << int(c.from);
  }
}

struct RendererImageGpu : MetalTest {};

TEST_F(RendererImageGpu, UploadMakesTheTextureAndFreesThePixels) {
  FailingAllocator memory;
  ImageTable table;
  const uint8_t red[4] = {255, 0, 0, 255};
  const uint8_t gray[1] = {7};
  ASSERT_TRUE(renderer_image_prepare(table, memory.allocator(), image_key_kitty(1), 1, {red, 1, 1}));
  // The reference stays usable through the second prepare because that one finds the key and
  // inserts nothing.
  ImageSlot& slot = terminal::indexed_map_get(table, image_key_kitty(1))->slot;
  ASSERT_TRUE(renderer_image_upload(slot, memory.allocator(), gpu_));
  EXPECT_EQ(slot.state, ImageSlotState::ready);
  EXPECT_TRUE(slot.image.pixels.empty());
  std::vector<uint8_t> read(4);
  ASSERT_TRUE(orvane::metal::texture_read(slot.texture->texture, read));
  EXPECT_THAT(read, ElementsAreArray(red));

  ASSERT_TRUE(renderer_image_prepare(table, memory.allocator(), image_key_kitty(1), 2,
                                     {gray, 1, 1, ImagePixelFormat::gray}));
  // The first texture is still held here, and the next upload releases it once its successor
  // exists.
  EXPECT_EQ(slot.state, ImageSlotState::replace);
  ASSERT_TRUE(renderer_image_upload(slot, memory.allocator(), gpu_));
  ASSERT_TRUE(orvane::metal::texture_read(slot.texture->texture, read));
  // The single gray value 7 is spread over the three colour channels with full alpha.
  EXPECT_THAT(read, ElementsAreArray({7, 7, 7, 255}));
  // Runs while the fixture's device is still there, so the texture can be released along with the
  // pixels.
  image_table_deinit(table, memory.allocator(), true);
  EXPECT_EQ(memory.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::renderer
