#include "OrvaneApp/window/OverviewMiniature.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/window/OverviewHintView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

TEST(OverviewMiniatureShow, SetsAPictureOnlyWhenItChanged) {
  OverviewMiniature miniature;
  miniature.show(std::nullopt);  // nothing shown: nothing to clear
  EXPECT_EQ(miniature.contentsChanges(), 0);
  auto frame = std::make_shared<int>(1);
  miniature.show(OverviewPicture{frame, 7});
  miniature.show(OverviewPicture{frame, 7});
  EXPECT_EQ(miniature.contentsChanges(), 1);
  miniature.show(OverviewPicture{frame, 8});  // redrawn in place: cleared, then set
  EXPECT_EQ(miniature.contentsChanges(), 3);
  EXPECT_EQ(miniature.contents(), frame);
  miniature.show(std::nullopt);
  EXPECT_EQ(miniature.contents(), nullptr);
  EXPECT_EQ(miniature.contentsChanges(), 4);
  miniature.show(std::nullopt);
  EXPECT_EQ(miniature.contentsChanges(), 4);
}

// The overview's arrow keys and the pointer move the highlight: a tile asks
// to be drawn again when its border or lift changes, with or without a
// picture, and not when nothing changed.
TEST(OverviewMiniatureHighlight, AChangeOfBorderOrLiftDrawsTheTileAgain) {
  OverviewMiniature miniature;
  miniature.setFrame(platform::makeRect(0, 0, 200, 120));
  const auto drawsAgain = [&](const std::function<void()>& change) {
    miniature.setNeedsDisplay(false);
    for (const auto& view : miniature.subviews()) view->setNeedsDisplay(false);
    change();
    bool any = miniature.needsDisplay();
    for (const auto& view : miniature.subviews()) any = any || view->needsDisplay();
    return any;
  };
  for (const bool picture : {false, true}) {
    if (picture) {
      miniature.show(OverviewPicture{std::make_shared<int>(1), 1});
      miniature.layout();
    }
    EXPECT_TRUE(drawsAgain([&] { miniature.setHighlighted(true); })) << picture;
    EXPECT_FALSE(drawsAgain([&] { miniature.setHighlighted(true); })) << picture;
    EXPECT_TRUE(drawsAgain([&] { miniature.setLifted(true); })) << picture;
    EXPECT_TRUE(drawsAgain([&] { miniature.setLifted(false); })) << picture;
    EXPECT_TRUE(drawsAgain([&] { miniature.setHighlighted(false); })) << picture;
    EXPECT_TRUE(drawsAgain([&] { miniature.setDecorationAlpha(0.5); })) << picture;
    EXPECT_TRUE(drawsAgain([&] { miniature.setAlpha(0.5); })) << picture;
    miniature.setAlpha(1);
    miniature.setDecorationAlpha(1);
  }
}

// Ten points per character, so widths are easy to follow: "Click" is a
// 62-point cap (50 + 12), its description starts 6 points after it.
double tenPerCharacter(std::string_view text, double) { return double(text.size()) * 10; }

TEST(OverviewHintBar, ShowsTheLeadingGroupsThatFit) {
  OverviewHintView hint({}, tenPerCharacter);
  const auto& groups = hint.groups();
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].caps[0], platform::makeRect(0, 0, 62, 18));
  EXPECT_EQ(groups[0].description.minX(), 68);
  EXPECT_EQ(groups[0].width, 68 + 120);
  const double three = groups[0].width + groups[1].width + groups[2].width + 2 * 22 + 28;
  hint.setFrameSize({three, 30});
  hint.layout();
  EXPECT_FALSE(groups[2].hidden);
  EXPECT_TRUE(groups[3].hidden);
  EXPECT_EQ(hint.panelFrame(), platform::makeRect(0, 0, three, 30));
  EXPECT_EQ(groups[1].frame.minX(), 14 + groups[0].width + 22);
  EXPECT_EQ(groups[1].frame.minY(), 6);
  hint.setFrameSize({groups[0].width + 27, 30});
  hint.layout();
  EXPECT_TRUE(hint.panelHidden());
  EXPECT_EQ(hint.panelFrame().size.width, 28);
}

// Pixels the bar paints over a transparent image of its own size.
size_t paintedPixels(OverviewHintView& hint) {
  const int width = int(hint.bounds().size.width), height = int(hint.bounds().size.height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  {
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    hint.layout();
    hint.draw(hint.bounds());
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  size_t painted = 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) painted += data[y * cairo_image_surface_get_stride(surface) + x * 4 + 3] != 0;
  cairo_surface_destroy(surface);
  return painted;
}

// The bar paints its panel and caps only while a group fits and it is not
// faded out; too narrow for the first group, it paints nothing at all.
TEST(OverviewHintBar, PaintsOnlyWhileAGroupFitsAndItIsNotFadedOut) {
  OverviewHintView hint({}, tenPerCharacter);
  hint.setFrameSize({600, 30});
  const size_t shown = paintedPixels(hint);
  EXPECT_GT(shown, 200u * 20u) << "the panel is not painted";
  hint.setAlpha(0);
  EXPECT_EQ(paintedPixels(hint), 0u);
  hint.setAlpha(1);
  hint.setFrameSize({hint.groups()[0].width + 27, 30});
  EXPECT_EQ(paintedPixels(hint), 0u);
}

TEST(OverviewHintBar, ModesRebuildOnlyWhenTheyChange) {
  OverviewHintView hint({}, tenPerCharacter);
  const int built = hint.rebuilds();
  hint.setMode(OverviewHintView::Mode::browsing);
  EXPECT_EQ(hint.rebuilds(), built);
  hint.setMode(OverviewHintView::Mode::picking);
  EXPECT_EQ(hint.rebuilds(), built + 1);
  EXPECT_EQ(hint.groups()[0].caps.size(), 2u);
  EXPECT_EQ(hint.accessibilityLabel(),
            "\u2190 \u2192: Gaps and columns. \u2191 \u2193: Places in a column. Space: Drop here. Esc: Put back");
}

}  // namespace
}  // namespace orvane
