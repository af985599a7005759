/*
 * Places the cursor with escape sequences, sets a preedit directly in the renderer state, and
 * compares the four values that come back through the C call.
 */
#include "engine/runtime/surface_ime.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/surface_mouse_test_util.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceImeTest, PointBelowTheCursorCell) {
  struct Case {
    const char* name;
    std::string_view cursor;  // bytes that place the cursor
    std::vector<PreeditCell> preedit;
    ImePoint point;
  };
  // Positions in the bytes count from 1. `2;4` is column 3, row 1, so x is (3 * 10 + 4 + 5) / 2 =
  // 19.5 and y is (20 + 2 + 20) / 2 = 21.
  const Case cases[] = {
      // Cell 10 x 20, padding left 4 and top 2, scale 2.
      {"home, no preedit", "", {}, {4.5, 11, 0, 10}},
      {"two wide code points", "\x1b[2;4H", {{0x4e2d, true}, {0x6587, true}}, {19.5, 21, 40, 10}},
      {"narrow and wide", "\x1b[1;2H", {{'a', false}, {0x4e2d, true}}, {9.5, 11, 30, 10}},
      // 200 pixels of grid: 20 right of the cursor cell in column 17.
      {"cut to what fits", "\x1b[1;18H", {{0x4e2d, true}, {0x6587, true}}, {89.5, 11, 20, 10}},
      {"last column", "\x1b[1;20H", {{'a', false}}, {99.5, 11, 0, 10}},
  };
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed(c.cursor);
    // The renderer state keeps a plain pointer into this copy, so it has to live until the call
    // below returns.
    std::vector<PreeditCell> preedit = c.preedit;
    m.s.renderer_state.preedit = preedit.empty() ? nullptr : preedit.data();
    m.s.renderer_state.preedit_len = static_cast<uint32_t>(preedit.size());
    // No case expects -1, so an output left unwritten fails.
    double x = -1;
    double y = -1;
    double width = -1;
    double height = -1;
    plinket_surface_ime_point(&m.s, &x, &y, &width, &height);
    EXPECT_DOUBLE_EQ(x, c.point.x) << c.name;
    EXPECT_DOUBLE_EQ(y, c.point.y) << c.name;
    EXPECT_DOUBLE_EQ(width, c.point.width) << c.name;
    EXPECT_DOUBLE_EQ(height, c.point.height) << c.name;
  }
}

}  // namespace
}  // namespace plinket::runtime
