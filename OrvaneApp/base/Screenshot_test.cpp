/*
 * Pins the exact JSON text of a screenshot record, its round trip, and the height bound with and
 * without the pixel limit taking effect.
 */
#include "OrvaneApp/base/Screenshot.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ScreenshotEncoding, WritesEveryMember) {
  Screenshot shot{.id = "abcd", .width = 800, .height = 600, .png = "iVBORw0KGgo="};
  std::string text = QueryCodec::json(shot.toJSON());
  EXPECT_EQ(text, R"({"version":1,"id":"abcd","width":800,"height":600,"truncated":false,"png":"iVBORw0KGgo="})");
  EXPECT_EQ(Screenshot::fromJSON(*QueryCodec::parse(text)).value(), shot);
}

TEST(ScreenshotLimits, HeightKeepsThePixelCountWithinTheLimit) {
  EXPECT_EQ(Screenshot::heightBound(1000, 1), 16000);
  EXPECT_EQ(Screenshot::heightBound(4000, 1), 12000);
  EXPECT_EQ(Screenshot::heightBound(4000, 2), 3000);
  // 3333 * 9 = 29997 does not divide the limit evenly: 1600 fits and 1601 would exceed it.
  EXPECT_LE(double(Screenshot::heightBound(3333, 3)) * 3333 * 9, Screenshot::pixelLimit);
}

}  // namespace
}  // namespace orvane
