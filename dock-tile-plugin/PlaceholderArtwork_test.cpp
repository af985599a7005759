/*
 * Draws every icon at one size and checks that its corners are opaque, that its middle rows hold
 * more than one colour and that no two icons share a mean colour.
 */
#include "dock-tile-plugin/PlaceholderArtwork.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace orvane::docktile {
namespace {

// The mean of each colour channel, from which two looks differ visibly.
std::array<int, 3> meanColour(const Image& image) {
  std::array<long, 3> sums{};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      std::uint32_t pixel = image.pixel(x, y);
      // The shift runs 16, 8, 0, so the sums are red, green and blue in that order, and alpha is
      // left out.
      for (int channel = 0; channel < 3; ++channel) sums[channel] += (pixel >> (16 - 8 * channel)) & 0xff;
    }
  }
  long count = static_cast<long>(image.width()) * image.height();
  // Whole-number division drops the fraction: means of 27.1 and 27.9 both count as 27.
  return {static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
          static_cast<int>(sums[2] / count)};
}

TEST(PlaceholderArtworkTest, EveryIconHasItsOwnOpaqueLook) {
  std::set<std::array<int, 3>> looks;
  for (const auto& entry : kAppIcons) {
    auto artwork = placeholderArtwork(entry.icon, 448);
    ASSERT_TRUE(artwork) << entry.rawValue;
    EXPECT_EQ(artwork->width(), 448);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{447, 0}, std::pair{0, 447}, std::pair{447, 447}}) {
      EXPECT_EQ(artwork->pixel(x, y) >> 24, 0xffu) << entry.rawValue;
    }
    // A prompt is drawn: the prompt's middle row holds more than the background.
    std::set<std::uint32_t> row;
    for (int y = 200; y < 248; ++y) {
      for (int x = 0; x < 448; ++x) row.insert(artwork->pixel(x, y));
    }
    EXPECT_GT(row.size(), 1u) << entry.rawValue;
    looks.insert(meanColour(*artwork));
  }
  // The set merges equal means, so two icons with the same one would leave it smaller than the
  // list.
  EXPECT_EQ(looks.size(), kAppIcons.size());
}

}  // namespace
}  // namespace orvane::docktile
