/*
 * Checks hex parsing and writing, the light-or-dark threshold, and the colours derived for chrome
 * and separators, with greys and one blue source as inputs.
 */
#include "OrvaneApp/base/ChromeColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

TEST(ChromeColorTest, HexRoundTripAndLightness) {
  auto color = ChromeColor::rgb("#1F6FEB");
  ASSERT_TRUE(color);
  EXPECT_EQ(ChromeColor::hex(*color), "#1f6feb");
  // -1 is held at 00, while 2 and NaN both end as ff.
  EXPECT_EQ(ChromeColor::hex({-1, 2, std::nan("")}), "#00ffff");
  EXPECT_FALSE(ChromeColor::rgb("#+12345"));
  // The three weights add up to 1, so this grey sits exactly on the threshold, which counts as
  // dark.
  EXPECT_FALSE(ChromeColor::isLight({0.5, 0.5, 0.5}));
  EXPECT_TRUE(ChromeColor::isLight({0.51, 0.51, 0.51}));
  EXPECT_DOUBLE_EQ(ChromeColor::linear(0.04045), 0.04045 / 12.92);
  EXPECT_NEAR(ChromeColor::linear(1.0), 1.0, 1e-12);
}

TEST(ChromeColorTest, MatchingAndLine) {
  const ChromeColor::RGB black{0, 0, 0}, white{1, 1, 1};
  auto expectGrey = [](ChromeColor::RGB c, double g) {
    EXPECT_NEAR(c.red, g, 1e-6);
    EXPECT_NEAR(c.green, g, 1e-6);
    EXPECT_NEAR(c.blue, g, 1e-6);
  };
  // Black and white carry no hue, so a tint of 0.7 still leaves the fixed grey. The third case has
  // a red source, but its tint is 0.
  expectGrey(ChromeColor::matching(black, white, 0.7, std::nullopt), 0.17);
  expectGrey(ChromeColor::matching(white, black, 0.7, std::nullopt), 0.92);
  expectGrey(ChromeColor::matching(black, white, 0, ChromeColor::rgb("#ff0000")), 0.17);
  EXPECT_EQ(ChromeColor::hex({1.2, -0.1, 0.5}), "#ff0080");

  const ChromeColor::RGB dark{0.1, 0.1, 0.1}, light{0.9, 0.9, 0.9};
  auto source = ChromeColor::rgb("#3d6fb8");
  auto chrome = ChromeColor::matching(dark, light, 0.2, source);
  EXPECT_NEAR(chrome.red, 0.1397, 1e-4);
  EXPECT_NEAR(chrome.green, 0.1724, 1e-4);
  EXPECT_NEAR(chrome.blue, 0.2204, 1e-4);
  // Red, for example, is 0.1397 * 255, which rounds to 36 and is written "24".
  EXPECT_EQ(ChromeColor::hex(chrome), "#242c38");
  EXPECT_EQ(ChromeColor::hex(ChromeColor::line(dark, light, source)), "#bdf5ff");
}

}  // namespace
}  // namespace orvane
