// The appearance as libadwaita's style manager changes it.
#include "platform/appkit/DesktopAppearance.h"

#include <adwaita.h>
#include <gtest/gtest.h>

#include "platform/appkit/Application.h"

namespace orvane::platform {
namespace {

// No main loop runs between a scheme change and its checks, so the observer has to be called from
// within the setter itself.
TEST(DesktopAppearanceDisplay, FollowsTheStyleManagerLive) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  AdwStyleManager* manager = adw_style_manager_get_default();
  int changes = 0;
  auto token = DesktopAppearance::observe([&] { ++changes; });
  adw_style_manager_set_color_scheme(manager, ADW_COLOR_SCHEME_FORCE_DARK);
  EXPECT_TRUE(DesktopAppearance::isDark());
  EXPECT_EQ(changes, 1);
  adw_style_manager_set_color_scheme(manager, ADW_COLOR_SCHEME_FORCE_LIGHT);
  EXPECT_FALSE(DesktopAppearance::isDark());
  EXPECT_EQ(changes, 2);
  // Dropping the token ends the observation, so the return to the default scheme leaves the count
  // at 2. That return matters too, as the style manager is shared by the whole process.
  token.reset();
  adw_style_manager_set_color_scheme(manager, ADW_COLOR_SCHEME_DEFAULT);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace orvane::platform
