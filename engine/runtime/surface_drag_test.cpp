/*
 * Tests drags in two ways. The Drag fixture writes a press straight into the mouse state and calls
 * surface_drag_selection with hand-made input, so a row controls the exact pixel inside a cell.
 * The last two tests go through the move and button calls of MouseSurface and also check the
 * messages and scroll steps that follow. Selections are compared as column,row-column,row text,
 * with rect appended for a rectangle and none when nothing is selected.
 */
#include "engine/runtime/surface_drag.h"

#include <gtest/gtest.h>

#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/runtime/surface_selection_scroll.h"

namespace plinket::runtime {
namespace {

// The configuration's default `selection-word-chars`.
constexpr uint32_t kBoundary[] = {0,   ' ', '\t', '\'', '"', 0x2502, '`', '|', ':', ';',
                                  ',', '(', ')',  '[',  ']', '{',    '}', '<', '>', '$'};

// A press recorded at a cell and pixel, then drags computed directly.
struct Drag : MouseSurface {
  Drag() : MouseSurface(20, 8) {}

  // Fills in the mouse state as if a press had just happened, with screen 0 and its current
  // generation so that the click counts as valid. fx is the offset in pixels from the left edge of
  // the cell. The drag only needs a count above 0 and takes its unit from granularity.
  void press_at(uint16_t col, uint32_t row, uint32_t fx,
                ClickGranularity granularity = ClickGranularity::cell) {
    SurfaceMouse& mouse = s.mouse;
    mouse.left_click_pin = *terminal::page_list_track_pin(screen().pages, pin(col, row));
    mouse.left_click_screen = 0;
    mouse.left_click_generation = surface_mouse_screen_generation(terminal());
    mouse.left_click_x = kPadLeft + col * kCellWidth + fx;
    mouse.left_click_count = granularity == ClickGranularity::cell ? 1 : 2;
    mouse.granularity = granularity;
    mouse.moved = false;
  }

  // The cell comes from the pin; x only supplies the offset inside it, and y only decides the
  // auto-scroll direction.
  std::string drag_to(uint16_t col, uint32_t row, uint32_t fx, bool rectangle = false) {
    DragInput input{.pin = pin(col, row),
                    .x = static_cast<double>(kPadLeft + col * kCellWidth + fx),
                    .y = static_cast<double>(kPadTop + row * kCellHeight + 10),
                    .word_boundary = kBoundary,
                    .columns = 20,
                    .cell_width = kCellWidth,
                    .left_padding = kPadLeft,
                    .screen_height = s.size.screen_height,
                    .rectangle = rectangle};
    return ends(surface_drag_selection(s.mouse, terminal(), input));
  }
};

TEST(SurfaceDragTest, CellsByTheirSixtyPercentThreshold) {
  struct Case {
    const char* name;
    uint16_t col0;
    uint32_t row0;
    uint32_t fx0;
    uint16_t col1;
    uint32_t row1;
    uint32_t fx1;
    bool rectangle;
    std::string_view selection;
  };
  // Offsets 2 to 4 fall short of the threshold, while 7 and 8 reach it. In the drag back into the
  // last cell of a row both ends are left out: the press at 5,2 moves left to 4,2 and the pointer
  // at 19,1 wraps right to 0,2. In the backwards rectangle columns 9 and 5 shrink to 8 and 6, and
  // the rows stay.
  const Case cases[] = {
      {"both ends included", 5, 1, 2, 8, 1, 7, false, "5,1-8,1"},
      {"both ends excluded", 5, 1, 8, 8, 1, 3, false, "6,1-7,1"},
      {"within one cell past the threshold", 5, 1, 2, 5, 1, 7, false, "5,1-5,1"},
      {"within one cell short of it", 5, 1, 2, 5, 1, 4, false, "none"},
      {"backwards, both excluded", 5, 1, 2, 3, 1, 8, false, "4,1-4,1"},
      {"backwards, both included", 5, 1, 8, 3, 1, 2, false, "5,1-3,1"},
      {"next cell, left part", 5, 1, 2, 6, 1, 3, false, "5,1-5,1"},
      {"into the first cell of a row ends the row above", 5, 1, 2, 0, 2, 3, false, "5,1-19,1"},
      {"back into the last cell of a row starts the row below", 5, 2, 2, 19, 1, 8, false, "4,2-0,2"},
      {"across rows", 5, 1, 2, 3, 3, 7, false, "5,1-3,3"},
      {"rectangle", 5, 2, 2, 9, 6, 7, true, "5,2-9,6 rect"},
      {"rectangle, same column short of the threshold", 5, 2, 2, 5, 6, 4, true, "none"},
      {"rectangle, backwards columns", 9, 2, 2, 5, 6, 7, true, "8,2-6,6 rect"},
  };
  for (const Case& c : cases) {
    Drag d;
    d.press_at(c.col0, c.row0, c.fx0);
    EXPECT_EQ(d.drag_to(c.col1, c.row1, c.fx1, c.rectangle), c.selection) << c.name;
  }
}

TEST(SurfaceDragTest, MovedAndAutoScrollDirection) {
  Drag d;
  d.press_at(5, 1, 2);
  d.drag_to(5, 1, 4);
  EXPECT_FALSE(d.s.mouse.moved);  // same cell, nothing selected
  struct Case {
    double y;
    DragDirection direction;
  };
  // The top edge includes y of 1 and the bottom edge starts just after height minus 1, so each
  // limit is tried along with a value beside it.
  const Case cases[] = {
      {0, DragDirection::up},
      {1, DragDirection::up},
      {1.5, DragDirection::none},
      {static_cast<double>(d.s.size.screen_height) - 1, DragDirection::none},
      {static_cast<double>(d.s.size.screen_height) - 0.5, DragDirection::down},
  };
  for (const Case& c : cases) {
    DragInput input{.pin = d.pin(7, 1),
                    .x = 80,
                    .y = c.y,
                    .word_boundary = kBoundary,
                    .columns = 20,
                    .cell_width = kCellWidth,
                    .left_padding = kPadLeft,
                    .screen_height = d.s.size.screen_height};
    surface_drag_selection(d.s.mouse, d.terminal(), input);
    EXPECT_EQ(d.s.mouse.drag_direction, c.direction) << c.y;
    EXPECT_TRUE(d.s.mouse.moved);
  }
}

TEST(SurfaceDragTest, ByWordsLinesAndOutput) {
  struct Case {
    const char* name;
    ClickGranularity granularity;
    uint16_t col0;
    uint32_t row0;
    uint16_t col1;
    uint32_t row1;
    std::string_view selection;
  };
  // Row 0 "$ ls", rows 1-2 output, row 3 the next prompt.
  const Case cases[] = {
      {"words forwards", ClickGranularity::word, 1, 1, 9, 1, "0,1-11,1"},
      {"words backwards", ClickGranularity::word, 9, 1, 1, 1, "0,1-11,1"},
      {"into the empty cells after a line", ClickGranularity::word, 1, 1, 17, 1, "0,1-11,1"},
      {"onto a run of spaces", ClickGranularity::word, 1, 2, 4, 2, "0,2-4,2"},
      {"lines", ClickGranularity::line, 1, 2, 2, 1, "0,1-8,2"},
      {"output blocks", ClickGranularity::output, 1, 1, 0, 2, "0,1-8,2"},
      {"output off the output", ClickGranularity::output, 1, 1, 0, 0, "0,1-8,2"},
      {"output starting on the prompt", ClickGranularity::output, 0, 0, 1, 1, "none"},
  };
  // Text fills columns 0 to 11 of row 1 and 0 to 8 of row 2. The three spaces in columns 2 to 4 of
  // row 2 form a unit of their own, so a word drag onto them stops at 4. A pointer on the prompt
  // keeps the block of the press, but a press on the prompt selects nothing.
  for (const Case& c : cases) {
    Drag d;
    // OSC 133 marks the prompt with A, the typed command with B and the start of output with C,
    // which the output rows depend on.
    d.feed(
        "\x1b]133;A\x07$ \x1b]133;B\x07ls\r\n\x1b]133;C\x07"
        "alpha beta.c\r\nab   cd x\r\n\x1b]133;A\x07$ ");
    d.press_at(c.col0, c.row0, 2, c.granularity);
    EXPECT_EQ(d.drag_to(c.col1, c.row1, 2), c.selection) << c.name;
  }
}

TEST(SurfaceDragTest, StaleClickSelectsNothing) {
  Drag d;
  d.press_at(5, 1, 2);
  d.s.mouse.left_click_screen = 1;  // recorded on the alternate screen
  EXPECT_EQ(d.drag_to(8, 1, 7), "none");
  // The valid screen is put back so that the zero count alone is the reason for the empty result.
  d.s.mouse.left_click_screen = 0;
  d.s.mouse.left_click_count = 0;
  EXPECT_EQ(d.drag_to(8, 1, 7), "none");
}

// Through the host's calls: press, move across rows, and the auto-scroll
// started at the top edge and stopped away from it.
TEST(SurfaceDragTest, DraggingThroughTheHost) {
  MouseSurface m;
  m.feed("one two three\r\nfour five six\r\nseven");
  m.move(4, 0);
  m.button(true);
  // Offset 7 passes the threshold, so the last letter of four is included.
  m.move(3, 1, 0, 7);
  EXPECT_EQ(m.selected_text(), "two three\nfour");
  m.move(6, 1, PLINKET_INPUT_MODS_ALT, 8);
  EXPECT_EQ(m.selected(), "4,0-6,1 rect");
  (void)m.io_messages();
  // At y 0 the pointer is on the top edge, which has to send one start message. Messages from the
  // earlier moves were drained first, so they do not add to the count.
  m.move_points(MouseSurface::px(6), 0);
  std::vector<IoMessage> started = m.io_messages();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].tag, termio::TermioMessageTag::selection_scroll);
  EXPECT_TRUE(started[0].flag);
  m.s.selection_scroll_active = true;  // as the io thread's ticks say
  m.move(6, 2);
  std::vector<IoMessage> stopped = m.io_messages();
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_FALSE(stopped[0].flag);
  m.button(false);
  std::vector<IoMessage> released = m.io_messages();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_FALSE(released[0].flag);
  EXPECT_EQ(m.selected_text(), "two three\nfour five six\nseven");
}

}  // namespace
}  // namespace plinket::runtime

namespace plinket::runtime {
namespace {

TEST(SurfaceDragTest, AutoScrollTicksExtendTheSelection) {
  MouseSurface m;
  m.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");  // rows 5-9 visible
  m.move(1, 2);
  m.button(true);
  // In this backwards drag the press cell in column 1 is left out, so the selection starts at 0,7;
  // the pointer at the top edge reaches row 5, the first visible one.
  m.move_points(MouseSurface::px(0), 0);
  EXPECT_EQ(m.selected(), "0,7-0,5");
  m.s.selection_scroll_active = true;
  // Two steps carry the far end from row 5 to row 3 without any pointer movement. Row 3 holds the
  // 4, hence the text from 4 to 8.
  surface_selection_scroll_step(m.s);
  surface_selection_scroll_step(m.s);
  EXPECT_EQ(m.selected(), "0,7-0,3");
  EXPECT_EQ(m.selected_text(), "4\n5\n6\n7\n8");
}

}  // namespace
}  // namespace plinket::runtime
