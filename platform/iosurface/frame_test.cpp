/*
 * Checks the frame functions' rules on serials, purging, the deleter, frames without pixels and
 * refused sizes. Each test that makes frames gives back every reference it took, since purging and
 * the deleter both depend on the exact count.
 */
#include "platform/iosurface/frame.h"

#include <gtest/gtest.h>

namespace orvane::iosurface {
namespace {

TEST(Frame, SerialChangesWithPixelsAndIsUniqueAcrossFrames) {
  Frame* a = frame_create(2, 3);
  Frame* b = frame_create(1, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(frame_pixels(a).size(), 2u * 3u * 4u);
  EXPECT_NE(frame_serial(a), frame_serial(b));
  const uint64_t before = frame_serial(a);
  frame_pixels(a)[0] = 7;
  frame_pixels_changed(a);
  // Greater, not merely different: serials come from a counter that only grows.
  EXPECT_GT(frame_serial(a), before);
  EXPECT_NE(frame_serial(a), frame_serial(b));
  frame_release(a);
  frame_release(b);
}

TEST(Frame, EmptyDropsPixelsOnlyWhenNobodyElseHoldsThem) {
  Frame* frame = frame_create(4, 4);
  ASSERT_NE(frame, nullptr);
  Frame* shown = frame_retain(frame);
  EXPECT_EQ(frame_retain_count(frame), 2u);
  frame_set_purgeable(frame, Purgeable::is_volatile);
  EXPECT_EQ(frame_pixels(frame).size(), 64u);
  // Still shown: the pixels stay for the view.
  frame_set_purgeable(frame, Purgeable::empty);
  EXPECT_EQ(frame_pixels(shown).size(), 64u);
  // Takes the count from 2 to 1, so the same purge that was just ignored now frees the pixels.
  frame_release(shown);
  frame_set_purgeable(frame, Purgeable::empty);
  EXPECT_TRUE(frame_pixels(frame).empty());
  EXPECT_EQ(frame_width(frame), 4u);
  frame_release(frame);
}

TEST(Frame, TheSharedTexturesDeleterRunsAtTheLastReleaseOnly) {
  static int deleted = 0;
  // Static because a lambda passed as a plain function pointer cannot capture; reset here so that
  // a repeated run in one process starts from 0.
  deleted = 0;
  Frame* frame = frame_create(1, 1);
  ASSERT_NE(frame, nullptr);
  // Adds the texture name, so a total of 9 shows both that the deleter ran once and that the frame
  // was still readable; two runs would give 18.
  frame_share_texture(frame, 9, [](Frame* gone) { deleted += int(frame_shared_texture(gone)); });
  Frame* shown = frame_retain(frame);
  frame_release(frame);
  EXPECT_EQ(deleted, 0) << "the toolkit still shows it";
  frame_release(shown);
  EXPECT_EQ(deleted, 9);
}

TEST(Frame, AFrameForATextureHasASizeAndASerialButNoPixels) {
  Frame* frame = frame_create_without_pixels(300, 200);
  Frame* other = frame_create(1, 1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(frame_pixels(frame).empty());
  EXPECT_EQ(frame_width(frame), 300u);
  EXPECT_EQ(frame_height(frame), 200u);
  EXPECT_NE(frame_serial(frame), 0u);
  EXPECT_NE(frame_serial(frame), frame_serial(other));
  frame_release(frame);
  frame_release(other);
}

TEST(Frame, ZeroSizeIsRefused) {
  // Both creators have the same signature, so one loop covers them.
  for (auto* create : {frame_create, frame_create_without_pixels}) {
    EXPECT_EQ(create(0, 5), nullptr);
    EXPECT_EQ(create(5, 0), nullptr);
  }
}

}  // namespace
}  // namespace orvane::iosurface
