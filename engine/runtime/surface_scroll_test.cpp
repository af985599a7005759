/*
 * Checks the wheel in two layers: scroll_steps alone with explicit pending amounts, then the C
 * entry point on a fixture surface, where the bytes sent, the viewport's top row and the selection
 * are observed.
 */
#include "engine/runtime/surface_scroll.h"

#include <gtest/gtest.h>

#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceScrollTest, StepsOfOneEvent) {
  struct Case {
    const char* name;
    double dx;
    double dy;
    bool precise;
    int64_t x;
    int64_t y;
  };
  const Case cases[] = {
      {"a small notch is a whole one, times 3", 0, 0.1, false, 0, 3},
      {"notches down", 0, -2, false, 0, -6},
      {"precise below a row", 0, 5, true, 0, 0},
      {"discrete columns round half away", 0.5, 0, false, 1, 0},
      {"discrete columns below a half", 0.4, 0, false, 0, 0},
      {"discrete columns left", -1.5, 0, false, -2, 0},
      {"precise columns of a cell", 12, 0, true, 1, 0},
  };
  // Pending amounts restart at zero for each case, so no case inherits a remainder. The multiplier
  // is left at its default, which the expected rows take as 3 for notches.
  for (const Case& c : cases) {
    double pending_x = 0;
    double pending_y = 0;
    ScrollSteps steps =
        scroll_steps({.dx = c.dx, .dy = c.dy, .precise = c.precise, .cell_width = 10, .cell_height = 20},
                     pending_x, pending_y);
    EXPECT_EQ(steps.x, c.x) << c.name;
    EXPECT_EQ(steps.y, c.y) << c.name;
  }
}

TEST(SurfaceScrollTest, PreciseDeltasAccumulateUntilARow) {
  double pending_x = 0;
  double pending_y = 0;
  const ScrollInput input{.dy = 5, .precise = true, .cell_width = 10, .cell_height = 20};
  // Three events of 5 pixels reach 15, short of the 20-pixel row; the fourth reaches 20, yields
  // one row and leaves nothing pending.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scroll_steps(input, pending_x, pending_y).y, 0);
  EXPECT_DOUBLE_EQ(pending_y, 15);
  EXPECT_EQ(scroll_steps(input, pending_x, pending_y).y, 1);
  EXPECT_DOUBLE_EQ(pending_y, 0);
}

std::string viewport_top(MouseSurface& m) { return m.point(m.pin(0, 0)); }

TEST(SurfaceScrollTest, WhereTheRowsGo) {
  struct Case {
    const char* name;
    std::string_view modes;
    double dy;
    int32_t scroll_mods;  // 1: precise pixels
    std::string_view sent;
    std::string_view top;  // the viewport's first row, screen point
  };
  // Untouched, the top row is 5. One notch is three rows, giving 2; 20 precise pixels are one row,
  // giving 4. The tracking case expects three reports for its single notch and a viewport still at
  // 5.
  const Case cases[] = {
      {"history up", "", 1, 0, "", "0,2"},
      {"history up by pixels", "", 20, 1, "", "0,4"},
      {"alternate screen arrows", "\x1b[?1049h", 40, 1, "\x1b[A\x1b[A", "0,0"},
      {"alternate screen application arrows", "\x1b[?1049h\x1b[?1h", -20, 1, "\x1bOB", "0,0"},
      {"alternate screen without 1007 scrolls nothing", "\x1b[?1049h\x1b[?1007l", 1, 0, "", "0,0"},
      {"tracking reports the wheel", "\x1b[?1000h\x1b[?1006h", -1, 0,
       "\x1b[<65;2;2M\x1b[<65;2;2M\x1b[<65;2;2M", "0,5"},
  };
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");  // five rows of history
    m.feed(c.modes);
    // Cell (1, 1) appears as 2;2 in the expected reports, which count from one. The move comes
    // before the output is discarded, so only the wheel's bytes are compared.
    m.move(1, 1);
    (void)m.ts.written();
    plinket_surface_mouse_scroll(&m.s, 0, c.dy, c.scroll_mods);
    EXPECT_EQ(m.ts.written(), c.sent) << c.name;
    EXPECT_EQ(viewport_top(m), c.top) << c.name;
  }
}

TEST(SurfaceScrollTest, ReportingAndAlternateScrollClearTheSelection) {
  for (std::string_view modes : {"\x1b[?1000h", "\x1b[?1049h"}) {
    MouseSurface m;
    m.feed("some words");
    m.feed(modes);
    // Set after the modes are fed, because the selection belongs to the active screen and 1049
    // switches screens.
    ASSERT_TRUE(surface_set_selection(m.s, terminal::selection_untracked(m.pin(0, 0), m.pin(3, 0), false)));
    plinket_surface_mouse_scroll(&m.s, 0, 1, 0);
    EXPECT_EQ(m.selected(), "none") << modes.substr(1);
  }
}

}  // namespace
}  // namespace plinket::runtime
