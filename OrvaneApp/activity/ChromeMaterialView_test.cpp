/*
 * Puts the view in windows with and without chrome and checks the mode, state and fill it takes
 * from them, including one painted pixel.
 */
#include "OrvaneApp/activity/ChromeMaterialView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane::chrome_material_view_test {
namespace {

using platform::Rect;
using Mode = ChromeMaterialView::BlendingMode;
using State = ChromeMaterialView::State;

// A window that is also a chrome source, which the view finds by a dynamic cast. Its values can be
// changed mid-test but reach the view only on a refresh.
struct ChromeWindow : platform::Window, ChromeMaterialView::ChromeSource {
  ChromeWindow() : Window(Rect{{0, 0}, {200, 100}}) {}
  std::optional<WindowRGB> colour = WindowRGB{0.2, 0.4, 0.6};
  double opacity = 1;
  std::optional<WindowRGB> chromeColor() const override { return colour; }
  double chromeOpacity() const override { return opacity; }
};

TEST(ChromeMaterialViewTest, OpacityDecidesBlendingAndState) {
  ChromeWindow window;
  auto chrome = std::make_shared<ChromeMaterialView>(Rect{{0, 0}, {40, 100}});
  window.contentView()->addSubview(chrome);
  EXPECT_EQ(chrome->blendingMode(), Mode::withinWindow);
  EXPECT_EQ(chrome->state(), State::followsWindowActiveState);
  // Joining the window has already refreshed the view; the colour shows this, as the mode and
  // state equal their defaults.
  EXPECT_EQ(chrome->fillColor(), (ChromeMaterialView::Colour{{0.2, 0.4, 0.6}, 1}));

  window.opacity = 0.99;
  chrome->refreshChromeColor();
  EXPECT_EQ(chrome->blendingMode(), Mode::behindWindow);
  EXPECT_EQ(chrome->state(), State::active);
  EXPECT_EQ(chrome->fillColor()->alpha, 0.99);

  // No refresh follows, so this checks that resizing alone carries the fill along.
  chrome->setFrameSize({60, 80});
  EXPECT_EQ(chrome->fill()->frame(), (Rect{{0, 0}, {60, 80}}));

  window.colour.reset();
  chrome->refreshChromeColor();
  EXPECT_FALSE(chrome->fillColor());
  EXPECT_TRUE(chrome->fill()->isHidden());
}

TEST(ChromeMaterialViewTest, FillPaintsTheChromeColourAndPlainWindowsChangeNothing) {
  ChromeWindow window;
  window.opacity = 0.5;
  auto chrome = std::make_shared<ChromeMaterialView>(Rect{{0, 0}, {10, 10}});
  window.contentView()->addSubview(chrome);
  sidebar_bitmap_test::SidebarBitmap bitmap(10, 10);
  bitmap.draw(*chrome->fill());
  // Half of 255 is 127.5, rounded to 128.
  EXPECT_EQ(bitmap.alpha(5, 5), 128);

  platform::Window plain(Rect{{0, 0}, {10, 10}});
  chrome->removeFromSuperview();
  // The plain window is no chrome source, so the refresh on joining it returns early.
  plain.contentView()->addSubview(chrome);
  EXPECT_EQ(chrome->blendingMode(), Mode::behindWindow);  // kept as it was
  EXPECT_EQ(chrome->fillColor()->alpha, 0.5);
}

}  // namespace
}  // namespace orvane::chrome_material_view_test
