#include "OrvaneApp/ui/SidebarCountBadge.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

TEST(SidebarCountBadgeTest, CircleForShortTextsCapsuleForLongOnes) {
  SidebarCountBadge badge(Rect{{0, 0}, {18, 18}}, [](const std::string& text) { return 7.2 * text.size(); });
  EXPECT_EQ(badge.idealSize(), (platform::Size{18, 18}));
  badge.setText("123");
  EXPECT_EQ(badge.idealSize(), (platform::Size{22 + 12, 18}));
  EXPECT_EQ(badge.capsuleRadius(), 9);

  platform::Window window(Rect{{0, 0}, {100, 100}});
  auto shown = std::make_shared<SidebarCountBadge>(Rect{{0, 0}, {18, 18}});
  window.contentView()->addSubview(shown);
  shown->setText("3");
  window.displayIfNeeded();
  shown->setText("3");
  EXPECT_FALSE(shown->needsDisplay());
  shown->setColorName(shown->colorName());
  EXPECT_TRUE(shown->needsDisplay());
}

}  // namespace
}  // namespace orvane
