/*
 * These tests check the focus frame, the resize outline and the logo in two ways: by layer state,
 * such as opacity and sublayers, and by rendering into an off-screen bitmap and reading its pixels
 * back. The tests of flashing views run on an installed test clock, so time moves only when a test
 * advances it. A rendering is a snapshot of one moment, so a test first sets up the view and the
 * clock, then draws, and draws again after each change.
 */
#include "OrvaneApp/canvas/CanvasDecorationViews.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

using platform::makeRect;

// A view drawn as the window draws it, read back as the alpha of each
// pixel (row by row) and the blue of the pixels drawn.
struct Drawn {
  // The sizes come first because the constructor creates the surface from them; fractions of a
  // point in the view's bounds are cut off.
  int width;
  int height;
  std::vector<int> alpha;
  std::vector<int> blue;
  explicit Drawn(platform::View& view) : width(int(view.bounds().size.width)), height(int(view.bounds().size.height)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    {
      // The scope makes the cairo context current for the draw call only; the block ends it before
      // the context is destroyed.
      platform::CairoContextSource source(cr);
      platform::GraphicsContext::Scope scope(&source);
      view.draw(view.bounds());
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows are stepped by the stride, which may be longer than width * 4. On a little-endian
        // machine an ARGB32 pixel has blue in byte 0 and alpha in byte 3, with blue already
        // multiplied by alpha.
        const unsigned char* pixel = data + y * cairo_image_surface_get_stride(surface) + x * 4;
        alpha.push_back(pixel[3]);
        blue.push_back(pixel[0]);
      }
    }
    cairo_surface_destroy(surface);
  }
  int alphaAt(int x, int y) const { return alpha[size_t(y * width + x)]; }
  // Pixels with ink in a rectangle of rows and columns.
  int inked(int x0, int y0, int x1, int y1) const {
    // The right and bottom limits are exclusive, and each comparison adds 0 or 1. The limits must
    // lie within the bitmap, since alphaAt does not check them.
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += alphaAt(x, y) > 0;
    return count;
  }
};

// The media clock is global to the process, so each test installs its own and the destructor takes
// it out again before the next test.
struct Clocked : ::testing::Test {
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
  Clocked() { platform::MediaClock::install(clock); }
  ~Clocked() override { platform::MediaClock::install(nullptr); }
};

using CanvasDecorations = Clocked;

TEST_F(CanvasDecorations, TheFocusFrameFlashesAndStops) {
  CanvasFocusFrameView frame;
  EXPECT_EQ(frame.layer().presentationOpacity(), 0);
  EXPECT_EQ(frame.layer().cornerRadius, 10);
  frame.flash();
  clock->advance(0.3);
  frame.flash();  // restarts
  clock->advance(0.3);
  EXPECT_TRUE(frame.isFlashing());
  // The flash stays at full opacity for 0.2 s, then fades over 0.3 s. At 0.3 s after the restart
  // the fade is 0.1 s in, which leaves 2/3. Counted from the first flash, 0.6 s would have passed
  // and the flash would be over.
  EXPECT_DOUBLE_EQ(frame.layer().presentationOpacity(), 1 - (0.3 - 0.2) / 0.3);
  frame.stop();
  EXPECT_FALSE(frame.isFlashing());
  EXPECT_EQ(frame.layer().presentationOpacity(), 0);
  EXPECT_EQ(frame.hitTest({1, 1}), nullptr);
}

TEST_F(CanvasDecorations, OutlineRingsShowFlashAndHide) {
  CanvasResizeOutlineView outline;
  outline.show({});
  EXPECT_FALSE(outline.isShowing());  // no rings
  outline.show({makeRect(10, 10, 100, 50), makeRect(120, 10, 100, 50)});
  EXPECT_TRUE(outline.isShowing());
  // A ring lies 2 points outside its pane on every side: 10 - 2 = 8, 100 + 4 = 104 and 50 + 4 =
  // 54.
  EXPECT_EQ(outline.ringFrames()[0], makeRect(8, 8, 104, 54));
  EXPECT_EQ(outline.layer().sublayers().size(), 2u);
  // Placing swaps the set of rings without ending the show, so two sublayers become one.
  outline.place({makeRect(0, 0, 10, 10)});
  EXPECT_EQ(outline.layer().sublayers().size(), 1u);
  EXPECT_TRUE(outline.isShowing());

  outline.flash({makeRect(0, 0, 10, 10)});
  EXPECT_TRUE(outline.isShowing());
  clock->advance(0.6);
  EXPECT_FALSE(outline.isShowing());  // the flash ended at opacity 0
  // A finished flash keeps its ring, so the number of rings does not tell whether the outline
  // shows; only hiding removes the sublayers.
  EXPECT_EQ(outline.ringFrames().size(), 1u);
  outline.show({makeRect(0, 0, 10, 10)});
  outline.hide();
  EXPECT_FALSE(outline.isShowing());
  EXPECT_TRUE(outline.layer().sublayers().empty());
}

// What the canvas shows of them: the focus ring while it flashes, and the
// outline's rings in the accent colour.
TEST_F(CanvasDecorations, TheFocusRingAndTheOutlineRingsAreDrawnWhileTheyShow) {
  CanvasFocusFrameView frame(makeRect(0, 0, 104, 54));
  EXPECT_EQ(Drawn(frame).inked(0, 0, 104, 54), 0) << "at rest the frame is invisible";
  frame.flash();
  clock->advance(0.1);
  const Drawn flashing(frame);
  EXPECT_EQ(flashing.alphaAt(52, 0), 255) << "the ring at full strength";
  // Index 52 is column 52 of row 0, the same pixel as the alpha check above.
  EXPECT_GT(flashing.blue[52], 200) << "in the accent colour";
  EXPECT_EQ(flashing.alphaAt(52, 27), 0) << "around the pane, not over it";
  clock->advance(0.5);
  EXPECT_EQ(Drawn(frame).inked(0, 0, 104, 54), 0) << "the flash ended";

  CanvasResizeOutlineView outline(makeRect(0, 0, 300, 100));
  outline.show({makeRect(10, 10, 100, 50), makeRect(150, 10, 100, 50)});
  const Drawn shown(outline);
  EXPECT_EQ(shown.alphaAt(60, 8), 255) << "the first ring, 2 points outside its pane";
  EXPECT_EQ(shown.alphaAt(200, 8), 255) << "the second ring";
  // The first ring ends at x = 112 and the second starts at 148, so column 130 falls in the gap.
  EXPECT_EQ(shown.alphaAt(130, 8), 0) << "nothing between them";
  outline.hide();
  EXPECT_EQ(Drawn(outline).inked(0, 0, 300, 100), 0);
}

TEST(CanvasLogo, TheArtAndTheHintAreDrawnInTheLogosColour) {
  CanvasLogoView logo(std::string(OrvaneLogo::braille), makeRect(0, 0, 160, 140));
  logo.setColor({0, 0, 0, 0.25});
  const Drawn art(logo);
  EXPECT_GT(art.inked(0, 0, 112, 112), 200) << "the braille dots";
  EXPECT_EQ(art.inked(0, 120, 160, 140), 0) << "no hint without a chord";
  // A quarter of 255 is 63.75, which rounds to 64; a higher value would mean that ink was laid
  // over ink.
  EXPECT_LE(*std::max_element(art.alpha.begin(), art.alpha.end()), 64) << "at most a quarter of the colour";
  logo.setHint("Ctrl+Shift+D");
  const Drawn hinted(logo);
  const int left = hinted.inked(0, 120, 80, 140);
  const int right = hinted.inked(80, 120, 160, 140);
  EXPECT_GT(left, 10);
  // The tolerance is a third of all the inked pixels, as glyphs differ in weight: 40 on the left
  // and 60 on the right would pass, 30 and 70 would not.
  EXPECT_NEAR(left, right, (left + right) / 3) << "the hint is centred below the art";
}

TEST(CanvasLogo, DotsFollowTheBrailleLayout) {
  // U+2801 (dot 1), U+2880 (dot 8) on line 0; U+28FF (all) on line 1.
  const CanvasLogoView logo("\xe2\xa0\x81\xe2\xa2\x80\n\n\xe2\xa3\xbf");
  const auto& dots = logo.dots();
  ASSERT_EQ(dots.size(), 10u);
  EXPECT_EQ(dots[0], makeRect(1, 1, 1.8, 1.8));
  EXPECT_EQ(dots[1], makeRect(7 + 3 + 1, 9 + 1, 1.8, 1.8));
  EXPECT_EQ(dots[2], makeRect(1, 14 + 1, 1.8, 1.8));
  EXPECT_EQ(dots[9], makeRect(3 + 1, 14 + 9 + 1, 1.8, 1.8));
}

}  // namespace
}  // namespace orvane
