/*
 * Checks the panel's placement from a table of areas, pointers and expected frames, without making
 * a panel or a view.
 */
#include "OrvaneApp/terminal/LinkHoverPreview.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::Rect;

// With the gap of 20 and the size of 400 by 300, the pointer (100, 600) gives x = 100 + 20 = 120
// and y = 600 - 20 - 300 = 280. Placed to the left of (700, 600), x is 700 - 20 - 400 = 280.
TEST(LinkHoverPreviewFrame, BesideAndBelowThePointerWithinTheArea) {
  struct Case {
    const char* name;
    Rect area;
    platform::Point pointer;
    Rect frame;
  } cases[] = {
      {"right of and below", {{0, 0}, {1000, 800}}, {100, 600}, {{120, 280}, {400, 300}}},
      {"no room on the right: left of it", {{0, 0}, {1000, 800}}, {700, 600}, {{280, 280}, {400, 300}}},
      {"no room below: at the bottom", {{0, 0}, {1000, 800}}, {100, 100}, {{120, 0}, {400, 300}}},
      {"no room either side: at the left edge", {{0, 0}, {500, 800}}, {250, 600}, {{0, 280}, {400, 300}}},
      {"a small area: its whole size", {{0, 0}, {300, 200}}, {150, 100}, {{0, 0}, {300, 200}}},
      {"an area away from the origin", {{50, 40}, {1000, 800}}, {60, 60}, {{80, 40}, {400, 300}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkHoverPreview::frame(c.area, c.pointer), c.frame) << c.name;
}

}  // namespace
}  // namespace orvane
