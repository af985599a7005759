#include "engine/runtime/surface_read_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/selection_test_util.h"
#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::runtime {
namespace {

constexpr uint32_t kActive = PLINKET_POINT_ACTIVE;
constexpr uint32_t kViewport = PLINKET_POINT_VIEWPORT;
constexpr uint32_t kScreen = PLINKET_POINT_SCREEN;
constexpr uint32_t kHistory = PLINKET_POINT_HISTORY;
constexpr uint32_t kExact = PLINKET_POINT_COORD_EXACT;
constexpr uint32_t kTopLeft = PLINKET_POINT_COORD_TOP_LEFT;
constexpr uint32_t kBottomRight = PLINKET_POINT_COORD_BOTTOM_RIGHT;

// Written as a host writes it: any 32-bit value in the enumeration fields.
plinket_point_s point(uint32_t tag, uint32_t coord, uint32_t x = 0, uint32_t y = 0) {
  plinket_point_s p{};
  std::memcpy(&p.tag, &tag, sizeof tag);
  std::memcpy(&p.coord, &coord, sizeof coord);
  p.x = x;
  p.y = y;
  return p;
}

// Cells of 10 x 20 pixels with the baseline 4 above their bottom, padding
// 2 left and 3 top, at content scale 2.
const TextReadGeometry kGeometry{
    .size = {.cell_width = 10, .cell_height = 20, .padding_top = 3, .padding_left = 2},
    .cell_baseline = 4,
    .content_scale_x = 2,
    .content_scale_y = 2,
};

// Six lines on a 10 x 3 terminal: line0 to line2 in the history.
struct Reader : SelectionTerminal {
  FailingAllocator allocator;

  Reader() : SelectionTerminal(10, 3) { feed("line0\r\nline1\r\nline2\r\nline3\r\nline4\r\nline5"); }

  // "text|x|y|offset start|offset length", or "false".
  std::string read(const plinket_text_range_s& range) {
    plinket_text_result_s result{};
    if (!surface_read_text(terminal(), range, kGeometry, allocator.allocator(), result)) return "false";
    return shown(result);
  }

  std::string shown(plinket_text_result_s& result) {
    std::ostringstream out;
    out << std::string_view(result.text, result.text_length) << "|" << result.top_left_x << "|"
        << result.top_left_y << "|" << result.offset_start << "|" << result.offset_length;
    EXPECT_EQ(result.text[result.text_length], '\0');
    EXPECT_EQ(allocator.live_bytes, result.text_length + 1);
    surface_read_text_free(result, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
    return out.str();
  }
};

struct RangeCase {
  plinket_point_s start;
  plinket_point_s end;
  bool rectangle;
  std::string_view result;
};

void check_ranges(Reader& t, std::span<const RangeCase> cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const RangeCase& c = cases[i];
    EXPECT_EQ(t.read({c.start, c.end, c.rectangle}), c.result) << "case " << i;
    EXPECT_EQ(t.read({c.end, c.start, c.rectangle}), c.result) << "case " << i << " reversed";
  }
}

TEST(SurfaceReadTextTest, RangesOfAViewportOnTheActiveArea) {
  const RangeCase cases[] = {
      // The whole screen: it begins above the viewport, so its position is
      // the viewport's first cell.
      {point(kScreen, kTopLeft), point(kScreen, kBottomRight), false,
       "line0\nline1\nline2\nline3\nline4\nline5|1|9.5|0|29"},
      {point(kViewport, kTopLeft), point(kViewport, kBottomRight), false, "line3\nline4\nline5|1|9.5|0|29"},
      {point(kViewport, kExact, 2, 1), point(kViewport, kExact, 3, 1), false, "ne|11|19.5|12|1"},
      // Past the grid: clamped to the last column and row.
      {point(kViewport, kExact, 0, 0), point(kViewport, kExact, 50, 70), false,
       "line3\nline4\nline5|1|9.5|0|29"},
      // Corners ignore x and y; any coord above 1 is the bottom-right;
      // only the two low bits of the tag count.
      {point(kViewport, kTopLeft, 7, 7), point(kViewport, 9, 7, 7), false, "line3\nline4\nline5|1|9.5|0|29"},
      {point(kViewport + 4, kExact, 1, 0), point(kActive, kExact, 2, 0), false, "in|6|9.5|1|1"},
      // An exact screen point stops at row rows - 1, and this range lies
      // wholly in the history above the viewport.
      {point(kScreen, kExact, 0, 0), point(kScreen, kExact, 99, 99), false, "line0\nline1\nline2|-1|-1|0|0"},
      {point(kHistory, kTopLeft), point(kHistory, kBottomRight), false, "line0\nline1\nline2|-1|-1|0|0"},
      // From the history into the viewport.
      {point(kScreen, kExact, 1, 1), point(kViewport, kExact, 2, 1), false,
       "ine1\nline2\nline3\nlin|1|9.5|0|12"},
      {point(kViewport, kExact, 1, 0), point(kViewport, kExact, 3, 2), true, "ine\nine\nine|6|9.5|1|22"},
  };
  Reader t;
  check_ranges(t, cases);
}

TEST(SurfaceReadTextTest, RangesOfAScrolledViewport) {
  Reader t;
  terminal::viewport_scroll(t.screen(), {.tag = terminal::ScreenScrollTag::row, .value = 1});
  ASSERT_EQ(t.pages().viewport_kind, terminal::ViewportKind::pin);
  const RangeCase cases[] = {
      {point(kViewport, kTopLeft), point(kViewport, kBottomRight), false, "line1\nline2\nline3|1|9.5|0|29"},
      // Ends below the viewport: the offsets reach its last cell.
      {point(kScreen, kExact, 1, 2), point(kScreen, kBottomRight), false,
       "ine2\nline3\nline4\nline5|6|19.5|11|18"},
      {point(kActive, kTopLeft), point(kActive, kBottomRight), false, "line3\nline4\nline5|1|29.5|20|9"},
      {point(kActive, kExact, 0, 2), point(kActive, kExact, 3, 2), false, "line|-1|-1|0|0"},
  };
  check_ranges(t, cases);
}

TEST(SurfaceReadTextTest, FailuresLeaveTheResultUntouched) {
  SelectionTerminal fresh(10, 3);
  fresh.feed("no history");
  FailingAllocator allocator;
  plinket_text_result_s result{.top_left_x = 5, .offset_start = 7, .text = "keep", .text_length = 4};
  // No scrollback: the history has no bottom-right.
  plinket_text_range_s history{point(kHistory, kTopLeft), point(kHistory, kBottomRight), false};
  EXPECT_FALSE(surface_read_text(fresh.terminal(), history, kGeometry, allocator.allocator(), result));
  EXPECT_FALSE(surface_read_text_has_selection(fresh.terminal()));
  EXPECT_FALSE(surface_read_text_selection(fresh.terminal(), kGeometry, allocator.allocator(), result));
  EXPECT_EQ(result.top_left_x, 5);
  EXPECT_EQ(result.offset_start, 7u);
  EXPECT_EQ(std::string_view(result.text), "keep");
  EXPECT_EQ(allocator.allocations, 0u);
}

class SurfaceReadTextLogTest : public terminal::StreamTerminalLogTest {};

TEST_F(SurfaceReadTextLogTest, OutOfMemoryIsLogged) {
  Reader t;
  t.allocator.fail_index = 0;
  plinket_text_result_s result{.offset_length = 3};
  plinket_text_range_s all{point(kScreen, kTopLeft), point(kScreen, kBottomRight), false};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(surface_read_text(t.terminal(), all, kGeometry, t.allocator.allocator(), result));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(embedded_window): error reading text err=error.OutOfMemory\n");
  EXPECT_EQ(result.offset_length, 3u);
  EXPECT_EQ(result.text, nullptr);
  EXPECT_EQ(t.allocator.live_bytes, 0u);
}

TEST(SurfaceReadTextTest, TheScreensSelection) {
  Reader t;
  // Tracked ends, as the screen keeps them, given bottom first.
  terminal::Pin* start = terminal::page_list_track_pin(t.pages(), t.pin(1, 1)).value();
  terminal::Pin* end = terminal::page_list_track_pin(t.pages(), t.pin(3, 0)).value();
  t.screen().selection =
      terminal::Selection{.tracked = {start, end}, .tracking = terminal::SelectionTracking::tracked};
  EXPECT_TRUE(surface_read_text_has_selection(t.terminal()));
  plinket_text_result_s result{};
  ASSERT_TRUE(surface_read_text_selection(t.terminal(), kGeometry, t.allocator.allocator(), result));
  EXPECT_EQ(t.shown(result), "e3\nli|16|9.5|3|8");
  terminal::screen_clear_selection(t.screen());
  EXPECT_FALSE(surface_read_text_has_selection(t.terminal()));
}

TEST(SurfaceReadTextTest, FreeingAZeroedRecordDoesNothing) {
  FailingAllocator allocator;
  plinket_text_result_s result{};
  surface_read_text_free(result, allocator.allocator());
  EXPECT_EQ(allocator.frees, 0u);
}

// The four C entry points on a surface, as a host calls them.
TEST(SurfaceReadTextTest, TheCInterfaceReadsUnderTheTerminalMutex) {
  MouseSurface m(20, 3);
  m.feed("hello world\r\nsecond");
  plinket_surface_t handle = &m.s;
  EXPECT_FALSE(plinket_surface_has_selection(handle));
  plinket_text_result_s result{};
  EXPECT_FALSE(plinket_surface_read_selection(handle, &result));
  EXPECT_EQ(result.text, nullptr);

  const plinket_text_range_s word{point(kViewport, kExact, 6, 0), point(kViewport, kExact, 10, 0), false};
  ASSERT_TRUE(plinket_surface_read_text(handle, &word, &result));
  EXPECT_EQ(std::string_view(result.text, result.text_length), "world");
  EXPECT_EQ(result.offset_start, 6u);
  plinket_surface_free_text(handle, &result);

  // A double click selects the word under the pointer.
  m.move(1, 1);
  m.button(true);
  m.button(false);
  m.button(true);
  m.button(false);
  ASSERT_TRUE(plinket_surface_has_selection(handle));
  plinket_text_result_s selected{};
  ASSERT_TRUE(plinket_surface_read_selection(handle, &selected));
  EXPECT_EQ(std::string_view(selected.text, selected.text_length), "second");
  plinket_surface_free_text(handle, &selected);
}

}  // namespace
}  // namespace plinket::runtime
