/*
 * Checks the mouse encoder's output byte by byte, through a fixture that sets the tracking mode
 * and format and returns the report as a string. Two tables cover the formats with their button
 * codes and the tracking modes; the other tests cover repeated motion, pixel rounding and
 * coordinate limits. The recorded last cell survives from call to call inside a test, so the
 * tables clear it before each case, while the motion test relies on it.
 */
#include "engine/runtime/mouse_report.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/global_state.h"
#include "engine/base/log.h"

namespace plinket::runtime {
namespace {

using A = MouseReportAction;
using B = MouseButton;
using F = MouseFormat;
using T = MouseTracking;

// 10 x 20 cells, 5 px padding on every side, 100 columns and 30 rows.
constexpr SurfaceSize kSize{.screen_width = 1010,
                            .screen_height = 610,
                            .cell_width = 10,
                            .cell_height = 20,
                            .padding_top = 5,
                            .padding_bottom = 5,
                            .padding_right = 5,
                            .padding_left = 5};

// The centre of a cell in surface pixels.
float cell_x(int column) { return 5.0f + 10.0f * static_cast<float>(column) + 5.0f; }
float cell_y(int row) { return 5.0f + 20.0f * static_cast<float>(row) + 10.0f; }

// `context` points at `last_cell` in the same object, which is how the encoder's record reaches
// the tests. googletest builds a new fixture for each test, so each one starts without a cell.
struct MouseReportTest : ::testing::Test {
  std::optional<MouseCell> last_cell;
  MouseReportContext context{.size = kSize, .last_cell = &last_cell};

  std::string report(T tracking, F format, std::optional<B> button, A action, input::Mods mods, float x,
                     float y) {
    context.tracking = tracking;
    context.format = format;
    MouseReport bytes = mouse_report_encode(context, button, action, mods, x, y);
    return {reinterpret_cast<const char*>(bytes.bytes.data()), bytes.len};
  }
};

// Each case hits the centre of cell (9, 4): x is 5 + 90 + 5 = 100 and y is 5 + 80 + 10 = 95.
// Decimal formats count from 1 and show 10;5, while the byte formats add 33 and show '*' (42) and
// '%' (37). Nine with shift and alt is 129 + 4 + 8 = 141; super adds nothing.
TEST_F(MouseReportTest, FormatsOfOneEvent) {
  struct Case {
    F format;
    std::optional<B> button;
    A action;
    input::Mods mods;
    std::string expected;
  };
  const Case cases[] = {
      {F::sgr, B::left, A::press, 0, "\x1b[<0;10;5M"},
      {F::sgr, B::left, A::release, 0, "\x1b[<0;10;5m"},
      {F::sgr, B::right, A::release, 0, "\x1b[<2;10;5m"},
      {F::x10, B::left, A::press, 0, "\x1b[M *%"},
      {F::x10, B::left, A::release, 0, "\x1b[M#*%"},
      {F::x10, B::right, A::release, 0, "\x1b[M#*%"},
      {F::utf8, B::right, A::release, 0, "\x1b[M#*%"},
      {F::urxvt, B::right, A::release, 0, "\x1b[35;10;5M"},
      {F::urxvt, B::left, A::motion, 0, "\x1b[64;10;5M"},
      {F::sgr, B::four, A::press, input::kModCtrl, "\x1b[<80;10;5M"},
      {F::sgr, B::nine, A::press, input::kModShift | input::kModAlt, "\x1b[<141;10;5M"},
      {F::sgr, B::left, A::press, input::kModSuper, "\x1b[<0;10;5M"},
      {F::sgr, std::nullopt, A::motion, 0, "\x1b[<35;10;5M"},
      {F::sgr, B::ten, A::press, 0, ""},
      {F::x10, B::ten, A::release, 0, "\x1b[M#*%"},
      {F::sgr, B::ten, A::release, 0, ""},
      {F::sgr, B::unknown, A::press, 0, ""},
  };
  for (const Case& c : cases) {
    // Without the reset the motion cases would come out empty, because the case before them has
    // recorded the same cell.
    last_cell.reset();
    EXPECT_EQ(report(T::any, c.format, c.button, c.action, c.mods, cell_x(9), cell_y(4)), c.expected)
        << int(c.format) << " " << int(c.action);
  }
}

// The surface is 1010 wide, so -20, -1 and 2000 lie outside. Where such an event is still
// reported, its column is clamped to the grid and shows as 1 or 100.
TEST_F(MouseReportTest, WhatEachTrackingModeReports) {
  float in_x = cell_x(9), in_y = cell_y(4);
  struct Case {
    const char* name;
    T tracking;
    std::optional<B> button;
    A action;
    float x;
    bool pressed;
    std::string expected;
  };
  const Case cases[] = {
      {"none: press", T::none, B::left, A::press, in_x, false, ""},
      {"none: release", T::none, B::left, A::release, in_x, false, ""},
      {"none: motion", T::none, std::nullopt, A::motion, in_x, false, ""},
      {"x10: right press without modifier bits", T::x10, B::right, A::press, in_x, false, "\x1b[<2;10;5M"},
      {"x10: release", T::x10, B::left, A::release, in_x, false, ""},
      {"x10: motion", T::x10, B::left, A::motion, in_x, true, ""},
      {"x10: button 8", T::x10, B::eight, A::press, in_x, false, ""},
      {"x10: press outside", T::x10, B::left, A::press, -1, true, ""},
      {"normal: release outside", T::normal, B::left, A::release, -20, false, "\x1b[<0;1;5m"},
      {"normal: press outside", T::normal, B::left, A::press, -20, false, ""},
      {"normal: motion", T::normal, B::left, A::motion, in_x, true, ""},
      {"button: motion without a button", T::button, std::nullopt, A::motion, in_x, false, ""},
      {"button: motion outside, left held", T::button, B::left, A::motion, 2000, true, "\x1b[<32;100;5M"},
      {"button: press outside, nothing held", T::button, B::left, A::press, 2000, false, ""},
      {"any: motion without a button", T::any, std::nullopt, A::motion, in_x, false, "\x1b[<35;10;5M"},
      {"any: motion outside, nothing held", T::any, std::nullopt, A::motion, 2000, false, ""},
      {"any: the right edge is inside", T::any, std::nullopt, A::motion, 1010, false, "\x1b[<35;100;5M"},
  };
  for (const Case& c : cases) {
    last_cell.reset();
    // Independent of the button argument: left pressed at 2000 gives nothing while this flag is
    // false, although a button is named.
    context.any_button_pressed = c.pressed;
    // x10 and shift show that the x10 mode drops the modifier bits.
    input::Mods mods = c.tracking == T::x10 ? input::kModShift : 0;
    EXPECT_EQ(report(c.tracking, F::sgr, c.button, c.action, mods, c.x, in_y), c.expected) << c.name;
  }
}

TEST_F(MouseReportTest, MotionInOneCellIsReportedOnceExceptInPixels) {
  // (96 - 5) / 10 is 9.1 and (90 - 5) / 20 is 4.25, so this is cell (9, 4). The next position, 98
  // and 95, falls in the same cell and gives nothing; 106 moves on to column 10.
  EXPECT_EQ(report(T::any, F::sgr, std::nullopt, A::motion, 0, 96, 90), "\x1b[<35;10;5M");
  EXPECT_EQ(report(T::any, F::sgr, std::nullopt, A::motion, 0, 98, 95), "");
  EXPECT_EQ(report(T::any, F::sgr, std::nullopt, A::motion, 0, 106, 95), "\x1b[<35;11;5M");
  // A press in the cell is still reported, and it records the cell too.
  EXPECT_EQ(report(T::any, F::sgr, B::left, A::press, 0, 106, 95), "\x1b[<0;11;5M");
  ASSERT_TRUE(last_cell.has_value());
  EXPECT_EQ(*last_cell, (MouseCell{10, 4}));

  EXPECT_EQ(report(T::any, F::sgr_pixels, std::nullopt, A::motion, 0, 96, 90), "\x1b[<35;91;85M");
  EXPECT_EQ(report(T::any, F::sgr_pixels, std::nullopt, A::motion, 0, 98, 95), "\x1b[<35;93;90M");
}

TEST_F(MouseReportTest, PixelPositionsRoundHalfAwayFromZero) {
  context.size.padding_left = 4;
  // 3.5 - 4 = -0.5 becomes -1 and 5.5 - 5 = 0.5 becomes 1; rounding half to even would give 0 for
  // both.
  EXPECT_EQ(report(T::any, F::sgr_pixels, B::left, A::press, 0, 3.5f, 5.5f), "\x1b[<0;-1;1M");
  EXPECT_EQ(report(T::any, F::sgr_pixels, B::left, A::release, 0, 6.5f, 4.4f), "\x1b[<0;3;-1m");
}

TEST_F(MouseReportTest, CoordinateLimitsOfTheByteFormats) {
  // With cells 1 pixel wide and no padding, x without its fraction is the column, so the limits
  // can be hit exactly.
  SurfaceSize wide{.screen_width = 100000, .screen_height = 100, .cell_width = 1, .cell_height = 10};
  context.size = wide;
  // Column 222 is the last that fits: 222 + 33 = 255, the byte 0xff. Column 223 would need 256.
  EXPECT_EQ(report(T::any, F::x10, B::left, A::press, 0, 222.5f, 5), "\x1b[M \xff!");
  // The destination and the capture have to be in place before the call that logs the refusal,
  // since the test searches the captured text.
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(report(T::any, F::x10, B::left, A::press, 0, 223.5f, 5), "");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("X10 mouse format can only encode X/Y up to 223"),
            std::string::npos);

  // 95 + 33 = 128 is the first value that takes two UTF-8 bytes, and 2015 + 33 = 2048 the first
  // that takes three.
  EXPECT_EQ(report(T::any, F::utf8, B::left, A::press, 0, 95.5f, 5), "\x1b[M \xc2\x80!");
  EXPECT_EQ(report(T::any, F::utf8, B::left, A::press, 0, 2015.5f, 5), "\x1b[M \xe0\xa0\x80!");
  // Column 0xD800 - 33 has no UTF-8 form: nothing rather than a short report.
  EXPECT_EQ(report(T::any, F::utf8, B::left, A::press, 0, 0xD800 - 33 + 0.5f, 5), "");
  EXPECT_EQ(report(T::any, F::sgr, B::left, A::press, 0, 65000.5f, 5), "\x1b[<0;65001;1M");
}

}  // namespace
}  // namespace plinket::runtime
