/*
 * Runs frame updates with the image hooks installed and checks that a placed, animated image
 * causes a sync and a deadline, that an unchanged terminal causes no second sync, and that
 * deleting and releasing leave nothing behind.
 */
#include "engine/renderer/frame_image_hooks.h"

#include <gtest/gtest.h>

#include "engine/renderer/frame_update.h"
#include "engine/renderer/renderer_test_util.h"
#include "engine/terminal/kitty/stream_terminal_kitty_graphics_test_util.h"

namespace plinket::renderer {
namespace {

// The image hooks in a real frame update over a terminal of 10 x 20 pixel cells.
struct ImageRenderer : TestRenderer {
  ImageRenderer() : TestRenderer(80, 24) {
    frame_image_hooks_install(renderer.hooks);
    // 800 / 80 columns and 480 / 24 rows give the 10 x 20 cell.
    term.terminal().width_px = 800;
    term.terminal().height_px = 480;
  }
  void gfx(std::string_view keys, std::string_view payload = {}) {
    std::string text = "\x1b_G" + std::string(keys);
    if (!payload.empty()) text += ";" + std::string(payload);
    feed(text + "\x1b\\");
  }
  void update() { ASSERT_TRUE(renderer_update_frame(renderer, state, true)); }
};

TEST(FrameImageHooks, FrameUpdateSyncsPlacementsAndSchedulesAnimations) {
  ImageRenderer r;
  r.update();
  EXPECT_FALSE(r.renderer.animation_clock_start) << "no images, no clock";
  r.renderer.marks.images_changed = false;  // the first frame syncs once

  r.gfx("a=T,q=2,i=1,s=1,v=1,C=1", terminal::rgba_payload(1, 1));
  r.gfx("a=f,i=1,q=2,s=1,v=1,z=500", terminal::rgba_payload(1, 1, 0x00ff00ff));
  r.gfx("a=a,i=1,q=2,r=1,z=500");
  // Starts an endless loop over both frames, each with a gap of 500 ms.
  r.gfx("a=a,i=1,q=2,s=3,v=1");
  r.update();
  EXPECT_TRUE(r.renderer.marks.images_changed);
  ASSERT_EQ(r.renderer.images.placements.count, 1u);
  EXPECT_EQ(r.renderer.images.placements.span()[0].image, 1u);
  ASSERT_TRUE(r.renderer.animation_deadline);
  // The clock starts in this update, so the step runs at 0 ms and the root frame ends at 500; the
  // rest is slack.
  EXPECT_LE(*r.renderer.animation_deadline, 500u + 1000u);

  r.renderer.marks.images_changed = false;
  // Falls inside the 500 ms gap, so no frame change gives the storage a new stamp.
  r.update();
  EXPECT_FALSE(r.renderer.marks.images_changed) << "nothing changed, no sync";

  // Capital A frees the image data too, so the storage is empty and the animation step clears the
  // deadline.
  r.gfx("a=d,d=A,q=2");
  r.update();
  EXPECT_EQ(r.renderer.images.placements.count, 0u);
  EXPECT_FALSE(r.renderer.animation_deadline);
  r.renderer.hooks.release_images(nullptr, r.renderer);
  EXPECT_EQ(r.renderer.images.table.count, 0u);
}

}  // namespace
}  // namespace plinket::renderer
