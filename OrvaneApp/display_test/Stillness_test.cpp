/*
 * Feeds painted captures to Stillness and checks at which one the window first counts as still. A
 * lambda paints a fresh Capture for its index, and firstStill() hands the pixels in order to one
 * Stillness object, which remembers what came before. Capture 0 has nothing to be compared with,
 * so two equal captures give 1 and six changes give 6.
 */
#include "OrvaneApp/display_test/Stillness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace orvane::testing {
namespace {

using Box = Stillness::Box;

constexpr int kWidth = 120;
constexpr int kHeight = 48;
constexpr unsigned long kBackground = 0x101010;

struct Capture {
  std::vector<unsigned long> pixels = std::vector<unsigned long>(size_t(kWidth * kHeight), kBackground);

  // The box must lie within the capture: an x past the width would land in the next row.
  void fill(Box box, unsigned long color) {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) pixels[size_t(y * kWidth + x)] = color;
  }
  // A quarter of a ring of radius 6 about (x, y), from `degrees` on.
  void arc(int x, int y, double degrees, unsigned long color = 0xe0e0e0) {
    for (double a = degrees; a < degrees + 90; a += 2) {
      const double radians = a * std::numbers::pi / 180;
      const int px = int(std::lround(x + 6 * std::cos(radians))), py = int(std::lround(y + 6 * std::sin(radians)));
      fill({px - 1, py - 1, px + 1, py + 1}, color);
    }
  }
  // A whole ring of radius 6 about (x, y).
  void ring(int x, int y, unsigned long color) {
    for (double quarter = 0; quarter < 360; quarter += 90) arc(x, y, quarter, color);
  }
};

// The first capture at which the window counts as still, or -1.
int firstStill(int captures, const std::function<void(Capture&, int)>& draw, std::vector<Box>* rings = nullptr) {
  Stillness stillness;
  for (int i = 0; i < captures; ++i) {
    Capture capture;
    // Painted before the case draws, so the capture has two colours and counts as drawn, unless
    // the case paints over it.
    capture.fill({60, 30, 100, 42}, 0xc0c0c0);  // what else the window shows
    draw(capture, i);
    if (stillness.still(capture.pixels, kWidth)) {
      if (rings != nullptr) *rings = stillness.rings();
      return i;
    }
  }
  return -1;
}

TEST(Stillness, IsTheSamePixelsTwiceInARowAllButWhereRingsKeepMoving) {
  const auto turning = [](Capture& c, int i) { c.arc(12, 12, 60.0 * i); };
  struct Case {
    std::string name;
    std::function<void(Capture&, int)> draw;
    int still;
  } cases[] = {
      {"nothing moves", [](Capture&, int) {}, 1},
      {"a window not drawn yet", [](Capture& c, int) { c.fill({0, 0, kWidth, kHeight}, kBackground); }, -1},
      {"a ring turns alone, seen over six changes", turning, Stillness::kRingChanges},
      {"a ring turns, then stops", [&](Capture& c, int i) { c.arc(12, 12, 60.0 * std::min(i, 3)); }, 4},
      {"two rings, one of them unchanged once (a throb's turn)",
       [&](Capture& c, int i) {
         // Capture 4 repeats the colour of capture 3, so this ring changes in five of six changes,
         // the fewest ringPlaces() accepts.
         turning(c, i);
         c.ring(12, 34, i == 4 ? 0x808080 + 0x010101 * (i - 1) : 0x808080 + 0x010101 * i);
       },
       6},
      {"lines arrive beside a turning ring, then stop",
       [&](Capture& c, int i) {
         turning(c, i);
         // The ninth line comes at capture 9; at 10 the newest change holds the ring alone.
         for (int line = 0; line < std::min(i, 9); ++line) c.fill({30 + 8 * line, 4, 36 + 8 * line, 16}, 0xffffff);
       },
       10},
      {"a round spot changes in four of six changes beside a turning ring",
       [&](Capture& c, int i) {
         turning(c, i);
         // Changes at captures 3 to 6. At 7 the spot is still no ring, with four of six changes,
         // but the newest change leaves it out.
         if (i >= 3) c.fill({40, 4, 52, 16}, 0x202020 + 0x101010 * std::min(i, 6));
       },
       7},
      {"a spot travels beside a turning ring",
       [&](Capture& c, int i) {
         turning(c, i);
         // Successive changes overlap and join: six make a strip 36 wide and 6 tall, and a
         // difference of 30 exceeds the 36 / 3 + 2 = 14 allowed.
         c.fill({30 + 5 * i, 20, 36 + 5 * i, 26}, 0xffffff);
       },
       -1},
      {"a wide line ticks beside a turning ring",
       [&](Capture& c, int i) {
         turning(c, i);
         // A width of 40 just fits kRingBox, but it is 32 more than the height, over the 15
         // allowed.
         c.fill({30, 4, 70, 12}, 0x202020 + 0x080808 * i);
       },
       -1},
      {"the whole window fades", [](Capture& c, int i) { c.fill({0, 0, kWidth, kHeight}, 0x202020 + 0x010101 * i); },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstStill(14, c.draw), c.still);
  }
}

TEST(Stillness, KeepsWhereRingsMove) {
  std::vector<Box> rings;
  ASSERT_EQ(firstStill(
                14,
                [](Capture& c, int i) {
                  c.arc(12, 12, 60.0 * i);
                  c.ring(12, 34, 0x808080 + 0x010101 * i);
                },
                &rings),
            6);
  ASSERT_EQ(rings.size(), 2u);
  for (const Box& ring : rings) {
    // The 2-pixel stamps of a ring about (12, 12) span columns 5 to 18, 14 in all.
    EXPECT_LE(ring.width(), 16);
    EXPECT_TRUE((Box{12, 12, 13, 13}.within(ring)) || (Box{12, 34, 13, 35}.within(ring)));
  }
}

}  // namespace
}  // namespace orvane::testing
