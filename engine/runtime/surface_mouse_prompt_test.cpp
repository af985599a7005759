/*
 * Checks the click report at its widest and in too small a buffer, the row count between pins, and
 * a click on a read-only surface.
 */
#include "engine/runtime/surface_mouse_prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/runtime/surface_mouse_test_util.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceMousePromptTest, ClickReportFitsOrSaysNoSpace) {
  std::array<uint8_t, 38> buffer{};
  auto report = prompt_click_report(buffer, 4294967295u, 4294967295u);
  ASSERT_TRUE(report);
  EXPECT_EQ(std::string(report->begin(), report->end()), "\x1b[<0;4294967295;4294967295M");
  std::array<uint8_t, 8> small{};
  // This report needs 12 bytes: 5 for the prefix, 2 and 3 digits, and 2 separating and closing
  // characters.
  auto cut = prompt_click_report(small, 12, 345);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), Error::NoSpaceLeft);
}

TEST(SurfaceMousePromptTest, RowsBetweenPins) {
  MouseSurface m;
  const terminal::PageNode* first = m.screen().pages.first;
  // Columns play no part: two pins on one row count as 1 even with a to the right of b.
  EXPECT_EQ(rows_between_pins(first, m.pin(3, 1), m.pin(0, 1)), 1u);
  EXPECT_EQ(rows_between_pins(first, m.pin(0, 1), m.pin(0, 4)), 4u);
  EXPECT_EQ(rows_between_pins(first, m.pin(0, 4), m.pin(0, 1)), 0u);
}

TEST(SurfaceMousePromptTest, ReadOnlySurfaceSendsNoArrows) {
  MouseSurface m;
  // The input fills columns 2 to 7 and the cursor steps back from 8 to 5, so the click at column 2
  // stands for 3 left presses that must not be written.
  m.feed(
      "\x1b]133;A;cl=line\x07$ \x1b]133;B\x07"
      "abcdef\x1b[3D");
  m.s.readonly = true;
  (void)m.ts.written();
  m.click(2, 0);
  EXPECT_EQ(m.ts.written(), "");
}

}  // namespace
}  // namespace plinket::runtime
