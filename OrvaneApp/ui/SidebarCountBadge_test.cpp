/*
 * Checks the badge's size with an injected text measure, its redraw requests in a window, and its
 * painted pixels in a bitmap. The measure of 7.2 per character keeps the sizes free of installed
 * fonts; the pixel test draws with real ones, so it looks for the digits by a threshold only.
 */
#include "OrvaneApp/ui/SidebarCountBadge.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

TEST(SidebarCountBadgeTest, CircleForShortTextsCapsuleForLongOnes) {
  SidebarCountBadge badge(Rect{{0, 0}, {18, 18}}, [](const std::string& text) { return 7.2 * text.size(); });
  EXPECT_EQ(badge.idealSize(), (platform::Size{18, 18}));
  badge.setText("123");
  // Three characters measure 21.6, which rounds up to 22 before the 12 of padding is added.
  EXPECT_EQ(badge.idealSize(), (platform::Size{22 + 12, 18}));
  EXPECT_EQ(badge.capsuleRadius(), 9);

  platform::Window window(Rect{{0, 0}, {100, 100}});
  auto shown = std::make_shared<SidebarCountBadge>(Rect{{0, 0}, {18, 18}});
  window.contentView()->addSubview(shown);
  shown->setText("3");
  // Clears the pending redraw, so that needsDisplay below reports only what the later calls ask
  // for.
  window.displayIfNeeded();
  shown->setText("3");
  EXPECT_FALSE(shown->needsDisplay());
  shown->setColor(shown->color());
  EXPECT_TRUE(shown->needsDisplay());
}

// The capsule in its colour, faint, the count on it in the colour itself:
// a red badge is red at its edge and redder where the digit is.
TEST(SidebarCountBadgeTest, DrawsItsCapsuleAndCountInItsColour) {
  SidebarCountBadge badge(Rect{{0, 0}, {34, 18}});
  badge.setText("42");
  badge.setColor(SidebarColor::systemRed());
  sidebar_bitmap_test::SidebarBitmap bitmap(34, 18);
  bitmap.draw(badge);
  const auto red = [&](int x, int y) {
    const uint32_t p = bitmap.pixel(x, y);
    return int((p >> 16) & 0xff) - int(p & 0xff);
  };
  EXPECT_EQ(bitmap.alpha(0, 0), 0) << "a capsule leaves its corners";
  const int alpha = bitmap.alpha(3, 9);
  EXPECT_NEAR(alpha, 0.2 * 255, 3) << "the fill is faint";
  EXPECT_GT(red(3, 9), 0);
  int strongest = 0;
  // Scans the middle, where the digits lie. The fill alone has an alpha near 51, so a value above
  // 150 has to come from the text.
  for (int x = 8; x < 26; ++x)
    for (int y = 3; y < 15; ++y) strongest = std::max(strongest, bitmap.alpha(x, y));
  EXPECT_GT(strongest, 150) << "no count drawn over the fill";
}

}  // namespace
}  // namespace orvane
