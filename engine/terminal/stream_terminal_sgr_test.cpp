/*
 * SGR sequences are fed as bytes, and the resulting pen, the printed cells and the log are
 * inspected. The last test exhausts the page's style storage to see what a pen change does when it
 * cannot be committed.
 */
#include "engine/terminal/stream_terminal_sgr.h"

#include <gtest/gtest.h>

#include "engine/terminal/screen/screen_test_util.h"
#include "engine/terminal/stream_terminal_reports_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_sgr_test {

Style with(auto change) {
  Style style;
  change(style);
  return style;
}

TEST(StreamTerminalSgr, FromBytes) {
  struct Case {
    std::string_view input;
    Style expected;
  };
  // A palette index keeps its low eight bits: 300 - 256 = 44. With the index absent, 38 is skipped
  // and the 5 is read as blink. The colon form allows one extra field before red, green and blue;
  // a longer one is ignored. An unknown underline kind becomes single.
  const Case cases[] = {
      {"\x1b[38;5;300m", with([](Style& s) { s.fg_color = style_color_palette(44); })},
      {"\x1b[38;5m", with([](Style& s) { s.flags.blink = 1; })},
      {"\x1b[38:2:0:10:20:30m", with([](Style& s) { s.fg_color = style_color_rgb(10, 20, 30); })},
      {"\x1b[38:2:1:2:3:4:5m", Style()},
      {"\x1b[4:3m", with([](Style& s) { s.flags.underline = Underline::curly; })},
      {"\x1b[4:9m", with([](Style& s) { s.flags.underline = Underline::single; })},
      {"\x1b[1;31m\x1b[m", Style()},
      {"\x1b[1;2;22m", Style()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    // A new terminal for each input, so no pen is inherited.
    RecordingHandler r(10, 4);
    r.feed(c.input);
    EXPECT_TRUE(style_equal(r.terminal().active->cursor.style, c.expected));
  }
}

TEST(StreamTerminalSgr, PrintedCellsTakeThePen) {
  RecordingHandler r(10, 4);
  r.feed("\x1b[1ma\x1b[22mb");
  const Page& page = page_node_page(*r.terminal().active->cursor.page_pin->node);
  const Cell* cells = row_cells(page, page_row(page, 0));
  ASSERT_NE(cells[0].style_id, 0);
  EXPECT_TRUE(style_equal(page_style(page, cells[0].style_id), bold_style()));
  EXPECT_EQ(cells[1].style_id, 0);
}

class StreamTerminalSgrLog : public StreamTerminalLogTest {};

TEST_F(StreamTerminalSgrLog, AFailedCommitIsLoggedWithTheAction) {
  RecordingHandler r(10, 4);
  Page& page = page_node_page(*r.terminal().active->cursor.page_pin->node);
  std::vector<uint16_t> held;
  // Both bytes of `i` go into the colour, so the styles are all distinct. Adding stops early once
  // the page takes no more.
  for (uint16_t i = 0; i < 1024; ++i) {
    Result<uint16_t> id = page_style_add(page, style_with_bg(style_color_rgb(uint8_t(i), uint8_t(i >> 8), 1)));
    if (!id) break;
    held.push_back(*id);
  }
  // With both allocators failing from here on, the full style set cannot grow.
  r.t.pages.fail_index = r.t.pages.allocations;
  r.t.general.fail_index = r.t.general.allocations;
  ::testing::internal::CaptureStderr();
  r.feed("\x1b[31m");
  std::string log = ::testing::internal::GetCapturedStderr();
  r.t.pages.fail_index = SIZE_MAX;
  r.t.general.fail_index = SIZE_MAX;
  EXPECT_NE(log.find("error handling VT action action=.set_attributes err=error.OutOfMemory"), std::string::npos)
      << log;
  EXPECT_TRUE(r.handler.action_failed);
  EXPECT_TRUE(style_is_default(r.terminal().active->cursor.style));
  // Gives back the references taken by the filling loop.
  for (uint16_t id : held) page_style_release(page, id);
}

}  // namespace stream_terminal_sgr_test
}  // namespace plinket::terminal
