/*
 * Feeds kitty graphics commands to a terminal and checks the sorted placements and the image table
 * that a sync builds from them. ImageFrame performs the image steps of a frame update without a
 * GPU and counts memory, so a leak fails each test that uses it. Animated adds frames to one
 * placed image and steps its animation at given times instead of by a clock. The overlay test
 * needs no terminal and works on a bare FrameImages.
 */
#include "engine/renderer/frame_images.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/image_animation.h"
#include "engine/renderer/metal_test_util.h"
#include "engine/terminal/kitty/stream_terminal_kitty_graphics_test_util.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A terminal fed kitty graphics through its stream and the renderer's side
// of its frames, all memory counted.
struct ImageFrame : terminal::KittyGraphicsHost {
  FailingAllocator memory;
  terminal::RenderState state;
  FrameImages images;

  ~ImageFrame() {
    // No textures exist here. The live bytes are checked only after both the images and the render
    // state have given back their memory.
    frame_images_deinit(images, memory.allocator(), false);
    terminal::render_state_deinit(state, memory.allocator());
    EXPECT_EQ(memory.live_bytes, 0u);
  }

  // One frame update's image steps; false when the sync had nothing to do.
  bool frame() {
    // Must come first: the check and the sync read the viewport and the visible images from the
    // render state.
    EXPECT_TRUE(terminal::render_state_update(state, memory.allocator(), terminal()));
    if (!frame_images_sync_needed(images, state, storage())) return false;
    frame_images_sync(images, memory.allocator(), state, storage());
    return true;
  }

  // "image@column,row z=.. layer=.."
  std::vector<std::string> placements() const {
    std::vector<std::string> out;
    for (const ImagePlacement& p : images.placements.span()) {
      out.push_back(std::to_string(p.image) + "@" + std::to_string(p.column) + "," + std::to_string(p.row) +
                    " z=" + std::to_string(p.z) + " layer=" + std::to_string(p.layer));
    }
    return out;
  }

  // Null when the image has no entry. The pointer leads into the table's own values, so fetch it
  // again after a sync that may add entries.
  ImageEntry* entry(uint32_t number) { return terminal::indexed_map_get(images.table, image_key_kitty(number)); }

  // The escape sequence counts from 1 and placements count from 0: cursor_to(3, 5) puts an image
  // at column 4, row 2.
  void cursor_to(int row, int column) { feed("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"); }
};

TEST(FrameImages, PlacementsSortIntoLayersAtTheirCells) {
  ImageFrame f;
  for (uint32_t id : {1, 2, 3, 4, 5}) f.store(id, 2, 2);
  f.cursor_to(3, 5);
  f.gfx("a=p,i=5,z=-1073741825,q=2");  // below the cell backgrounds
  f.cursor_to(1, 1);
  // Image 2 is placed before image 1 with the same z, so their order in the result must come from
  // the image number. C=1 leaves the cursor where it is, which puts all three images at cell 0,0.
  f.gfx("a=p,i=2,z=7,q=2,C=1");
  f.gfx("a=p,i=1,z=7,q=2,C=1");
  f.gfx("a=p,i=3,z=-4,q=2,C=1");
  // A virtual placement shown by one placeholder cell at row 6, column 3.
  f.gfx("a=p,i=4,U=1,c=1,r=1,q=2");
  f.cursor_to(6, 3);
  // The foreground colour carries the image number: palette colour 4 stands for image 4.
  f.feed("\x1b[38;5;4m\xF4\x8E\xBB\xAE\x1b[m");
  ASSERT_TRUE(f.frame());
  EXPECT_THAT(f.placements(), ElementsAre("5@4,2 z=-1073741825 layer=0", "3@0,0 z=-4 layer=1",
                                          "4@2,5 z=-1 layer=1", "1@0,0 z=7 layer=2", "2@0,0 z=7 layer=2"));
  EXPECT_THAT(frame_images_layer(f.images, 0), ::testing::SizeIs(1));
  EXPECT_THAT(frame_images_layer(f.images, 1), ::testing::SizeIs(2));
  EXPECT_THAT(frame_images_layer(f.images, 2), ::testing::SizeIs(2));
  const ImagePlacement& shown = f.images.placements.span()[0];
  // Placed without a size in cells, the 2 x 2 image is shown at its own pixel size.
  EXPECT_EQ(shown.width, 2u);
  EXPECT_EQ(shown.source_width, 2u);
  for (uint32_t id : {1, 2, 3, 4, 5}) {
    ASSERT_NE(f.entry(id), nullptr) << id;
    EXPECT_EQ(f.entry(id)->slot.state, ImageSlotState::pending);
    // 2 * 2 pixels of 4 bytes each.
    EXPECT_EQ(f.entry(id)->slot.image.pixels.size(), 16u);
  }
}

TEST(FrameImages, PixelsAreCopiedOnceAndAgainOnlyWhenTheImageChanges) {
  ImageFrame f;
  f.store(1, 1, 1);
  f.gfx("a=p,i=1,q=2");
  ASSERT_TRUE(f.frame());
  EXPECT_FALSE(f.frame()) << "nothing moved";
  // As if the frame draw had uploaded it.
  ImageEntry& entry = *f.entry(1);
  f.memory.allocator().free_array(entry.slot.image.pixels);
  // Emptied so that the destructor does not free the same pixels again.
  entry.slot.image.pixels = {};
  entry.slot.state = ImageSlotState::ready;

  f.store(2, 1, 1);  // another image: the storage changed
  ASSERT_TRUE(f.frame());
  EXPECT_EQ(f.entry(1)->slot.state, ImageSlotState::ready) << "same generation, not copied again";

  f.store(1, 1, 1);  // transmitted anew under the same id
  // Sending an id anew drops the old image with its placements, so it has to be placed again
  // before a sync reaches it.
  f.gfx("a=p,i=1,q=2");
  ASSERT_TRUE(f.frame());
  EXPECT_EQ(f.entry(1)->slot.state, ImageSlotState::replace) << "the old texture stays until the upload";
}

TEST(FrameImages, DeletedImageIsSkippedAndUnloaded) {
  ImageFrame f;
  f.store(1, 1, 1);
  f.store(2, 1, 1);
  f.gfx("a=p,i=1,q=2,C=1");
  f.gfx("a=p,i=2,q=2,C=1");
  ASSERT_TRUE(f.frame());
  f.gfx("a=d,d=I,i=1,q=2");
  ASSERT_TRUE(f.frame());
  EXPECT_THAT(f.placements(), ElementsAre("2@0,0 z=0 layer=2"));
  // The entry is still in the table, since the sync only marks it.
  EXPECT_EQ(f.entry(1)->slot.state, ImageSlotState::unload_pending);
  EXPECT_EQ(f.entry(2)->slot.state, ImageSlotState::pending);
}

TEST(FrameImages, ScrollingMovesPlacementsWithTheirText) {
  ImageFrame f;
  f.store(1, 1, 1);
  f.cursor_to(24, 1);
  f.gfx("a=p,i=1,q=2,C=1");
  ASSERT_TRUE(f.frame());
  EXPECT_THAT(f.placements(), ElementsAre("1@0,23 z=0 layer=2"));
  // Two line feeds on the bottom row scroll by two, so row 23 becomes 21.
  f.feed("\r\n\r\n");
  ASSERT_TRUE(f.frame()) << "the viewport moved";
  EXPECT_THAT(f.placements(), ElementsAre("1@0,21 z=0 layer=2"));
}

TEST(FrameImages, PlacementThatCannotBePreparedIsLoggedAndSkipped) {
  ImageFrame f;
  f.store(1, 1, 1);
  f.gfx("a=p,i=1,q=2");
  // Done directly and not through frame(), so that the failing allocation falls in the sync and
  // not in the state update.
  ASSERT_TRUE(terminal::render_state_update(f.state, f.memory.allocator(), f.terminal()));
  // The number of allocations so far is the index of the next one; that one alone fails.
  f.memory.fail_index = f.memory.allocations;  // the pixel copy
  f.memory.fail_all_after = false;
  LogCapture log;
  frame_images_sync(f.images, f.memory.allocator(), f.state, f.storage());
  EXPECT_TRUE(f.placements().empty());
  EXPECT_EQ(f.entry(1), nullptr) << "a new key is not kept";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0].message, HasSubstr("error preparing kitty placement err=error.OutOfMemory"));
}

TEST(FrameImages, OverlayIsOneImageAboveEverythingUntilItCloses) {
  FailingAllocator memory;
  FrameImages images;
  const std::vector<uint8_t> transparent(4 * 3 * 4, 0);
  const SourceImage surface{transparent, 4, 3};
  ASSERT_TRUE(frame_images_overlay(images, memory.allocator(), &surface, 1));
  // A second surface replaces the pixels under the same key and refills the list, so there is
  // still one entry and one placement.
  ASSERT_TRUE(frame_images_overlay(images, memory.allocator(), &surface, 2));
  ASSERT_EQ(images.overlay_placements.count, 1u);
  const ImagePlacement& shown = images.overlay_placements.span()[0];
  EXPECT_EQ(shown.kind, ImageKind::overlay);
  EXPECT_EQ(shown.layer, 2);
  EXPECT_EQ(shown.width, 4u);
  EXPECT_EQ(shown.source_height, 3u);
  EXPECT_EQ(images.table.count, 1u);
  // The reference stays valid through the closing call below, which marks the entry but adds and
  // removes none.
  ImageEntry& entry = *terminal::indexed_map_get(images.table, image_key_overlay());
  EXPECT_EQ(entry.generation, 2u);
  EXPECT_THAT(entry.slot.image.pixels, ::testing::Each(0)) << "fully transparent";
  ASSERT_TRUE(frame_images_overlay(images, memory.allocator(), nullptr, 3));
  EXPECT_EQ(entry.slot.state, ImageSlotState::unload_pending);
  EXPECT_EQ(images.overlay_placements.count, 0u);
  frame_images_deinit(images, memory.allocator(), false);
  EXPECT_EQ(memory.live_bytes, 0u);
}

// Frames of image 1 (1 x 1, placed) with the given gaps after its own.
struct Animated : ImageFrame {
  // Kept between steps, as the renderer keeps idle_generation: it holds the storage stamp at which
  // nothing was left to animate.
  std::optional<uint64_t> idle;

  // The image is placed first, because one without a placement does not animate. The control
  // command comes last, when every frame and gap is in place.
  Animated(uint32_t root_gap, std::initializer_list<uint32_t> gaps, std::string_view control) {
    store(1, 1, 1);
    gfx("a=p,i=1,q=2");
    // A negative gap is a gap of 0 (z=0 would be the default gap).
    for (uint32_t gap : gaps) gfx("a=f,i=1,q=2,s=1,v=1,z=" + gap_key(gap), terminal::rgba_payload(1, 1));
    // The protocol counts the root frame as 1, while current() reports it as 0.
    gfx("a=a,i=1,q=2,r=1,z=" + gap_key(root_gap));
    gfx("a=a,i=1,q=2," + std::string(control));
  }

  static std::string gap_key(uint32_t gap) { return gap == 0 ? "-1" : std::to_string(gap); }
  uint32_t current() { return image(1)->animation->current_frame; }
  std::optional<uint64_t> step(uint64_t now) { return image_animation_step(storage(), idle, now); }

  // The frame shown after a step at each of the times.
  std::vector<uint32_t> frames_at(std::initializer_list<uint64_t> times) {
    std::vector<uint32_t> out;
    for (uint64_t now : times) {
      step(now);
      out.push_back(current());
    }
    return out;
  }
};

TEST(ImageAnimation, FramesAdvanceByTheirGapsAndLoopAsAsked) {
  struct Case {
    const char* name;
    uint32_t root_gap;
    std::initializer_list<uint32_t> gaps;
    const char* control;
    std::vector<uint32_t> frames;  // at 0, 10, 20, ... 90 ms
  };
  // In the second case frame 1 has no time of its own, so the step at 10 ms goes straight from 0
  // to 2 and the one at 20 ms back to 0. In the third, v=3 means two passes, 0 1 0 1, after which
  // frame 1 stays; v=1 means no limit.
  const Case cases[] = {
      {"endless", 10, {10, 10}, "s=3,v=1", {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
      {"a gap of 0 is skipped", 10, {0, 10}, "s=3,v=1", {0, 2, 0, 2, 0, 2, 0, 2, 0, 2}},
      {"two loops then the last frame", 10, {10}, "s=3,v=3", {0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"loading waits on the last frame", 10, {10, 10}, "s=2", {0, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"all gaps 0 is not animated", 0, {0, 0}, "s=3,v=1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"stopped", 10, {10}, "s=1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Animated f(c.root_gap, c.gaps, c.control);
    EXPECT_EQ(f.frames_at({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}), c.frames) << c.name;
  }
}

TEST(ImageAnimation, NewFrameTakesNewGenerationsAndSetsTheDeadline) {
  Animated f(10, {30}, "s=3,v=1");
  EXPECT_EQ(f.step(0), 10u);
  uint64_t stamp = f.storage().change_stamp;
  EXPECT_EQ(f.step(4), 10u) << "not due yet";
  EXPECT_EQ(f.storage().change_stamp, stamp);
  // The gap counts from the step that showed the frame, not from when it was due: 12 + 30 = 42,
  // not 10 + 30 = 40.
  EXPECT_EQ(f.step(12), 42u) << "frame 1 shown at 12 for 30 ms";
  EXPECT_NE(f.storage().change_stamp, stamp);
  // The image takes the storage's new stamp: the storage's change makes a sync necessary, and the
  // image's makes that sync copy the pixels.
  EXPECT_EQ(f.image(1)->content_stamp, f.storage().change_stamp);
  ASSERT_TRUE(f.frame());
  EXPECT_EQ(f.entry(1)->generation, f.image(1)->content_stamp) << "the sync copies the new frame";
}

TEST(ImageAnimation, NothingToAnimateIsSkippedUntilTheStorageChanges) {
  Animated f(10, {10}, "s=1");
  EXPECT_EQ(f.step(0), std::nullopt);
  // The recorded stamp holds only as long as the storage keeps it; the control command below
  // changes it, so the step at 5 ms runs again and gives 5 + 10 = 15.
  EXPECT_EQ(f.idle, f.storage().change_stamp);
  f.gfx("a=a,i=1,q=2,s=3,v=1");
  EXPECT_EQ(f.step(5), 15u);
}

TEST(ImageAnimation, UnplacedImageIsNotAnimated) {
  Animated f(10, {10}, "s=3,v=1");
  // A small i removes the placements but keeps the data, so the image still exists with its frames
  // and its loop setting.
  f.gfx("a=d,d=i,i=1,q=2");
  ASSERT_NE(f.image(1), nullptr);
  EXPECT_FALSE(image_animation_running(*f.image(1)));
}

}  // namespace
}  // namespace plinket::renderer
