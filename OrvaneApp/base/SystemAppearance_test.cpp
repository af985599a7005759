/*
 * Checks the darkness test for the known names, for two names outside the set and for appearances
 * built from desktop flags.
 */
#include "OrvaneApp/base/SystemAppearance.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SystemAppearanceTest, IsDark) {
  using A = SystemAppearance;
  struct {
    std::string_view name;
    bool dark;
  } cases[] = {{A::darkAqua, true},
               {A::aqua, false},
               {A::vibrantDark, true},
               {A::vibrantLight, false},
               {A::highContrastDarkAqua, true},
               {A::highContrastAqua, false},
               {"SomethingElse", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SystemAppearance{std::string(c.name)}.isDark(), c.dark) << c.name;
  EXPECT_TRUE(A::desktop(true, false).isDark());
  EXPECT_TRUE(A::desktop(true, true).isDark());
  // High contrast alone must not read as dark: it yields highContrastAqua, whose family is aqua.
  EXPECT_FALSE(A::desktop(false, true).isDark());
}

}  // namespace
}  // namespace orvane
