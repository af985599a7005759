#include "platform/appkit/DesktopIcon.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::platform {
namespace {

TEST(DesktopIcon, LooksUpTheSmallestBitmapThatCoversTheBoxUnlessOnlyAFarLargerOneDoes) {
  struct Case {
    std::vector<int> sizes;  // as the theme lists them, -1 for scalable
    int pixels;
    int lookup;
  };
  const std::vector<int> adwaita{16, 24, 32, 48, 64, 96, -1};
  const Case cases[] = {
      {adwaita, 12, 16},           // a 12-pixel caret: the 16-pixel bitmap, not the SVG
      {adwaita, 16, 16},           // exact
      {adwaita, 17, 24},           // the next larger, never a smaller one
      {adwaita, 24, 24},           // twice the scale, twice the bitmap
      {{48, -1}, 12, 12},          // four times as large: the scalable one draws better
      {{-1}, 12, 12},              // only scalable
      {{}, 12, 12},                // the theme lists no sizes
      {{8}, 12, 12},               // only smaller: the theme picks its nearest
      {{64, 32, 24, -1}, 20, 24},  // listed in any order
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesktopIcon::lookupSize(c.sizes, c.pixels), c.lookup) << c.pixels;
  }
}

}  // namespace
}  // namespace orvane::platform
