#include "platform/appkit/DesktopAppearance.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(DesktopAppearance, WithoutADisplayItIsLightAndNeverChanges) {
  int changes = 0;
  auto token = DesktopAppearance::observe([&] { ++changes; });
  EXPECT_FALSE(DesktopAppearance::isDark());
  EXPECT_FALSE(DesktopAppearance::isHighContrast());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace orvane::platform
