/*
 * Draws layers into a small in-memory image and checks single pixels. The fixture installs a
 * hand-driven clock, so an animation can be stopped at an exact moment, and its destructor puts
 * the system clock back. Each drawing goes into a new image, so earlier paint cannot affect a
 * later check.
 */
#include "platform/quartzcore/LayerDrawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>

namespace orvane::platform {
namespace {

// A transparent 40 by 40 image to paint into, read back as straight
// (not premultiplied) red and alpha.
struct Painted {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(surface);
  ~Painted() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::array<double, 2> at(int x, int y) {
    // Cairo may hold back drawing, so it is flushed before the bytes are read.
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    const double alpha = double(pixel >> 24) / 255;
    // The stored red is multiplied by alpha; dividing undoes that, and a fully transparent pixel
    // gives 0 instead of dividing by zero.
    return {alpha > 0 ? double((pixel >> 16) & 0xff) / 255 / alpha : 0, alpha};
  }
};

struct DrawingClock : ::testing::Test {
  std::shared_ptr<TestMediaClock> clock = std::make_shared<TestMediaClock>();
  DrawingClock() { MediaClock::install(clock); }
  ~DrawingClock() override { MediaClock::install(nullptr); }
};

using LayerDrawing = DrawingClock;

// A ring as the focus frame is: a border only, shown while its flash runs
// and gone once it ended.
TEST_F(LayerDrawing, ABorderRingShowsAtTheOpacityOfItsAnimationAndLeavesTheMiddleClear) {
  Layer ring;
  ring.borderWidth = 2;
  ring.cornerRadius = 10;
  ring.borderColor = std::array<double, 4>{1, 0, 0, 1};
  ring.opacity = 0;
  ring.add({"opacity", {1, 1, 0}, {0, 0.4, 1}, 0.5}, "flash");
  // 0.35 of 0.5 seconds is 0.7 of the duration, midway between the key times 0.4 and 1, hence an
  // opacity of 0.5.
  clock->advance(0.35);
  Painted drawn;
  drawLayer(drawn.cr, ring, makeRect(0, 0, 40, 40));
  EXPECT_NEAR(drawn.at(20, 0)[1], 0.5, 0.02) << "halfway through the fade";
  EXPECT_NEAR(drawn.at(20, 0)[0], 1, 0.02);
  EXPECT_EQ(drawn.at(20, 20)[1], 0) << "a ring is not filled";
  EXPECT_EQ(drawn.at(0, 0)[1], 0) << "its corners are rounded";

  // At 0.55 seconds the flash has ended, so the model's opacity of 0 applies and nothing is
  // painted.
  clock->advance(0.2);
  Painted after;
  drawLayer(after.cr, ring, makeRect(0, 0, 40, 40));
  EXPECT_EQ(after.at(20, 0)[1], 0);
}

TEST_F(LayerDrawing, SublayersLieAtTheirFramesAndAMaskingLayerCutsThem) {
  Layer track;
  track.masksToBounds = true;
  track.cornerRadius = 8;
  auto mark = std::make_shared<Layer>();
  mark->frame = makeRect(0, 0, 10, 20);
  mark->backgroundColor = std::array<double, 4>{1, 0, 0, 1};
  track.addSublayer(mark);
  Painted drawn;
  // The parent's origin shifts the mark to x 10 to 20 and y 10 to 30. The track has no background
  // of its own, so any paint found comes from the mark.
  drawLayer(drawn.cr, track, makeRect(10, 10, 20, 20));
  EXPECT_EQ(drawn.at(15, 20)[1], 1) << "inside the mark, moved with its parent";
  EXPECT_EQ(drawn.at(5, 20)[1], 0) << "left of the parent";
  EXPECT_EQ(drawn.at(25, 20)[1], 0) << "right of the mark";
  EXPECT_EQ(drawn.at(10, 10)[1], 0) << "the parent's rounded corner cuts the mark";
}

}  // namespace
}  // namespace orvane::platform
