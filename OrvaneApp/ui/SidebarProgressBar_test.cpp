/*
 * Tests the bar on two levels. Most checks call updateLayer through the fixture and read the
 * resulting layers, with reduced motion and low power switched by flags; the last test paints into
 * an image under a test clock and reads pixels back. The policy's system hooks are shared by the
 * process, so the fixture saves them first and puts them back at the end.
 */
#include "OrvaneApp/ui/SidebarProgressBar.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

using platform::Rect;
using Progress = TerminalSessionMetadata::Progress;

struct SidebarProgressBarFixture : ::testing::Test {
  AmbientMotion::System saved = AmbientMotion::system();
  bool reduce = false;
  bool lowPower = false;
  // Held by a shared pointer because the window takes the bar as its content view.
  std::shared_ptr<SidebarProgressBar> shared = std::make_shared<SidebarProgressBar>(Rect{{0, 0}, {100, 4}});
  SidebarProgressBar& bar = *shared;
  SidebarProgressBarFixture() {
    // The hooks read the flags at each call, so a test can flip them midway. They capture the
    // fixture and must not outlive it, which the destructor's restore ensures.
    AmbientMotion::system().reduceMotion = [this] { return reduce; };
    AmbientMotion::system().lowPowerMode = [this] { return lowPower; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
  }
  ~SidebarProgressBarFixture() override { AmbientMotion::system() = saved; }
  const SidebarProgressBar::Layers& update() {
    bar.updateLayer();
    return bar.layers();
  }
};

TEST_F(SidebarProgressBarFixture, DeterminateProgressFillsItsFraction) {
  EXPECT_TRUE(update().barHidden);
  EXPECT_FALSE(update().trackColor);
  bar.setProgress(Progress{Progress::State::normal, 40});
  EXPECT_EQ(update().barFrame, (Rect{{0, 0}, {40, 4}}));
  EXPECT_EQ(update().cornerRadius, 2);
  EXPECT_EQ(update().trackColor, SidebarProgressBar::quaternaryLabelColor);
  // Without a percent the bar stays shown but has no width.
  bar.setProgress(Progress{Progress::State::normal, std::nullopt});
  EXPECT_EQ(update().barFrame.size.width, 0);
  EXPECT_FALSE(update().barHidden);
  bar.setProgress(Progress{Progress::State::error, 70});
  EXPECT_EQ(update().barFrame.size.width, 70);
  EXPECT_TRUE(update().barAnimations.empty());
}

TEST_F(SidebarProgressBarFixture, IndeterminateProgressSweepsOrFadesOrStandsStill) {
  bar.setProgress(Progress{Progress::State::indeterminate, std::nullopt});
  // A reference to the bar's own layers, so it shows the state after later updates too. The sweep
  // taken from it below points into the map and holds only until that entry is erased.
  const auto& layers = update();
  EXPECT_EQ(layers.barFrame, (Rect{{100.0 / 3, 0}, {100.0 / 3, 4}}));
  ASSERT_TRUE(layers.barAnimations.contains("sweep"));
  const auto& sweep = layers.barAnimations.at("sweep");
  EXPECT_EQ(sweep.keyPath, "position.x");
  EXPECT_DOUBLE_EQ(sweep.from, 100.0 / 6);
  EXPECT_DOUBLE_EQ(sweep.to, 100 - 100.0 / 6);
  EXPECT_EQ(sweep.duration, 1.1);
  EXPECT_EQ(sweep.frameRate, AmbientMotion::frameRate);
  // A second update at the same width must keep the running sweep, so the count stays at 1.
  update();
  EXPECT_EQ(bar.sweepsMade(), 1);
  bar.setFrameSize({120, 4});
  update();
  EXPECT_EQ(bar.sweepsMade(), 2);
  EXPECT_EQ(bar.sweepWidth(), 120);

  platform::Window window(Rect{{0, 0}, {120, 4}});
  window.setContentView(shared);
  // With no window the sweep ran; in a window not yet ordered front it must end, which also resets
  // the sweep's width to 0.
  EXPECT_TRUE(update().barAnimations.empty()) << "a sweep in a window not shown";
  EXPECT_EQ(bar.sweepWidth(), 0);
  window.orderFront();
  EXPECT_TRUE(update().barAnimations.contains("sweep"));
  window.miniaturize();
  EXPECT_TRUE(update().barAnimations.empty()) << "a sweep in a minimised window";
  window.deminiaturize();
  reduce = true;
  EXPECT_TRUE(update().barAnimations.contains("fade"));
  EXPECT_FALSE(update().barAnimations.contains("sweep"));
  lowPower = true;
  EXPECT_TRUE(update().barAnimations.empty());
  // Clears the mark left by earlier steps, so that only the policy change can set it again.
  bar.setNeedsDisplay(false);
  AmbientMotion::postChange();
  EXPECT_TRUE(bar.needsDisplay()) << "a change of the policy does not reach the bar";
  bar.setProgress(std::nullopt);
  EXPECT_TRUE(update().barHidden);
}

// The red channel of each column of the bar's middle row as it paints now.
std::vector<int> paintedReds(SidebarProgressBar& bar) {
  const int width = int(bar.bounds().size.width);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 4);
  cairo_t* cr = cairo_create(surface);
  {
    // draw takes its context from GraphicsContext::current(), so the scope makes this one current,
    // and the braces end it before the context is destroyed.
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    bar.draw(bar.bounds());
  }
  cairo_surface_flush(surface);
  std::vector<int> reds;
  const unsigned char* row = cairo_image_surface_get_data(surface) + 2 * cairo_image_surface_get_stride(surface);
  // An ARGB32 pixel is a 32-bit word with alpha in the top byte and red in bits 16 to 23.
  for (int x = 0; x < width; ++x) reds.push_back(reinterpret_cast<const uint32_t*>(row)[x] >> 16 & 0xff);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return reds;
}

TEST_F(SidebarProgressBarFixture, PaintsTheTrackAndTheBarWhereTheSweepHasGot) {
  const auto clock = std::make_shared<platform::TestMediaClock>();
  platform::MediaClock::install(clock);
  // With a red track and a blue bar, both opaque, 255 means the track shows and 0 means the bar
  // covers it or nothing was painted.
  bar.setTrack({1, 0, 0, 1});
  bar.setFill({0, 0, 1, 1});
  EXPECT_EQ(paintedReds(bar)[50], 0) << "a track without progress";
  bar.setProgress(Progress{Progress::State::normal, 40});
  std::vector<int> reds = paintedReds(bar);
  EXPECT_EQ(reds[20], 0) << "no bar over the first 40 points";
  EXPECT_EQ(reds[70], 255) << "no track past the bar";

  bar.setProgress(Progress{Progress::State::indeterminate, std::nullopt});
  reds = paintedReds(bar);
  // The sweep starts with the bar over columns 0 to 33, so column 10 is covered and column 90 is
  // not.
  EXPECT_EQ(reds[10], 0) << "the sweep does not start at the left end";
  EXPECT_EQ(reds[90], 255);
  // One whole leg takes the bar to the right end, from about 66.7 to 100.
  clock->advance(1.1);
  reds = paintedReds(bar);
  EXPECT_EQ(reds[10], 255) << "the sweep did not reach the right end";
  EXPECT_EQ(reds[90], 0);
  // At 1.65 seconds the sweep is 1.5 legs in, half-way back, and the bar lies over about 33 to 67.
  clock->advance(0.55);
  reds = paintedReds(bar);
  EXPECT_EQ(reds[50], 0) << "the sweep is not back in the middle half-way home";
  platform::MediaClock::install(nullptr);
}

}  // namespace
}  // namespace orvane
