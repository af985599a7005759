/*
 * Checks the placement functions on literal rectangles, with y growing upwards. The first test
 * covers the conversion between scales; the other two run tables of cases, and a failure prints
 * the name of its case.
 */
#include "OrvaneApp/window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using platform::makeRect;
using platform::Rect;

TEST(WindowPlacement, AFrameFromAnotherScaleKeepsItsPixels) {
  const Rect saved = makeRect(100, -988, 1448, 1000);
  EXPECT_EQ(frameAtScale(saved, 1, 2), makeRect(50, -494, 724, 500));
  EXPECT_EQ(frameAtScale(saved, 2, 1), makeRect(200, -1976, 2896, 2000));
  // An absent scale and a zero one both count as unknown.
  for (const std::optional<double> unknown : {std::optional<double>{}, std::optional<double>{0.0}}) {
    EXPECT_EQ(frameAtScale(saved, unknown, 2), saved) << "a frame of an older version stays as it was";
  }
}

TEST(WindowPlacement, AFrameMostlyOffItsScreenLandsWhollyOnTheOneThatShowsMostOfItElseTheNearest) {
  // Two screens side by side, the left one lower.
  const std::vector<Rect> screens{makeRect(0, 0, 1000, 800), makeRect(1000, 200, 1200, 900)};
  // The case above the second screen shows exactly half its area, 600 by 200 of 600 by 400, so
  // only its top edge at 1300, over the screen's 1100, forces the move down to 700. The one below
  // both is 600 under the first screen but 300 across and 800 up from the second.
  struct Case {
    const char* name;
    Rect frame;
    Rect placed;
  } cases[] = {
      {"wholly on a screen", makeRect(100, 100, 500, 400), makeRect(100, 100, 500, 400)},
      {"only its bottom edge on the first", makeRect(0, 790, 724, 500), makeRect(0, 300, 724, 500)},
      {"mostly on the second: left there", makeRect(900, 300, 600, 400), makeRect(900, 300, 600, 400)},
      {"its top above the second", makeRect(1200, 900, 600, 400), makeRect(1200, 700, 600, 400)},
      {"below both, nearer the first", makeRect(300, -900, 400, 300), makeRect(300, 0, 400, 300)},
      {"far right of both", makeRect(5000, 500, 400, 300), makeRect(1800, 500, 400, 300)},
      {"larger than its screen", makeRect(-50, -50, 1400, 1000), makeRect(0, 0, 1000, 800)},
  };
  for (const Case& c : cases) EXPECT_EQ(frameOnScreens(c.frame, screens), c.placed) << c.name;
  EXPECT_EQ(frameOnScreens(makeRect(0, -988, 1448, 1000), {}), makeRect(0, -988, 1448, 1000)) << "no screens";
}

TEST(WindowPlacement, ACascadedFrameKeepsItsCornerAndEndsAtItsScreensEdges) {
  const std::vector<Rect> screens{makeRect(0, 0, 1000, 800)};
  // The second case has its left at 22 and its top at 778, which leaves 978 by 778 up to the
  // screen's edges, so this minimum comes into play only in the third.
  const platform::Size minimum{300, 200};
  struct Case {
    const char* name;
    Rect frame;
    Rect placed;
  } cases[] = {
      {"fits", makeRect(22, 100, 600, 500), makeRect(22, 100, 600, 500)},
      {"a copy of a window as large as the screen", makeRect(22, -22, 1000, 800), makeRect(22, 0, 978, 778)},
      {"its corner near the screen's edge", makeRect(900, -100, 600, 200), makeRect(700, 0, 300, 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(frameFromCornerOnScreens(c.frame, screens, minimum), c.placed) << c.name;
}

}  // namespace
}  // namespace orvane
