/*
 * Feeds escape sequences through a StreamFixture and checks where the answer comes out: bytes
 * queued to the pseudo-terminal, messages in the io thread's mailbox, or messages to the host.
 * Sequences that act on the screen are checked by cursor, row text and whether anything was
 * logged. Table cases build a new fixture each, so no mode, tab stop or cursor position carries
 * over between them. Expected cursors are column,row counted from 0, while the cursor reports in
 * the replies are row;column counted from 1.
 */
#include "engine/termio/handler_reports.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

// Joins `count` copies with semicolons and puts none at either end, so the result holds exactly
// `count` parameters: params("25", 3) gives "25;25;25".
std::string params(std::string_view value, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(i == 0 ? "" : ";") + std::string(value);
  return out;
}

std::string cursor(StreamFixture& f) { return terminal::probe_state(f.t.terminal).cursor; }

// Text of the row, without the trailing blanks.
std::string row_text(StreamFixture& f, uint16_t y) {
  std::string row = terminal::probe_state(f.t.terminal).rows[y];
  row = row.substr(0, row.find('|'));
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
  // empty string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(HandlerReportsTest, Replies) {
  struct Case {
    std::string_view input;
    std::vector<std::string> replies;
  };
  // The whole list of replies is compared in order, so an empty list means that nothing may be
  // answered. Popping 0 entries leaves the pushed 3 in place; popping 9 after two pushes ends at
  // 0, and one more pop stays there.
  const Case cases[] = {
      {"\x1b[5n", {"\x1b[0n"}},
      {"\x1b[3;7H\x1b[6n\x1b[?6n", {"\x1b[3;7R", "\x1b[?3;7;1R"}},
      // Origin on homes the cursor to the region, which counts from 1.
      {"\x1b[5;20r\x1b[?6h\x1b[6n", {"\x1b[1;1R"}},
      {"\x1b[>q", {"\x1bP>|plinket 1.4.1-dev\x1b\\"}},
      // Nine pushes wrap the index past entry 7 onto the first push's slot.
      {"\x1b[>1u\x1b[>2u\x1b[>3u\x1b[>4u\x1b[>5u\x1b[>6u\x1b[>7u\x1b[>8u\x1b[>9u\x1b[?u", {"\x1b[?9u"}},
      {"\x1b[>3u\x1b[<0u\x1b[?u", {"\x1b[?3u"}},
      {"\x1b[>1u\x1b[>2u\x1b[<9u\x1b[?u\x1b[<1u\x1b[?u", {"\x1b[?0u", "\x1b[?0u"}},
      // Checksum reports are off by default.
      {"\x1b[1;1;1;1;2;2*y", {}},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    EXPECT_EQ(f.replies(), c.replies) << testing::PrintToString(c.input);
  }
}

TEST(HandlerReportsTest, StatusRequestsTheIoThreadAnswers) {
  StreamFixture f;
  f.t.terminal.flags.visible = 1;
  f.feed("\x1b[?996n\x1b[?998n\x1b[14t\x1b[16t\x1b[18t\x1b[19t");
  std::vector<TermioMessage> queued;
  while (auto message = mailbox_pop(&f.io_mailbox)) queued.push_back(*message);
  // An ASSERT, because the indexing below would run past a shorter vector.
  ASSERT_EQ(queued.size(), 6u);
  EXPECT_EQ(queued[0].tag, TermioMessageTag::color_scheme_reply);
  EXPECT_TRUE(termio_message_payload<bool>(queued[0]));
  EXPECT_EQ(queued[1].tag, TermioMessageTag::visibility_reply);
  EXPECT_TRUE(termio_message_payload<VisibilityReply>(queued[1]).visible);
  // The two status replies take indices 0 and 1, so style 1 (CSI 14 t) sits at index 2 and style 4
  // (CSI 19 t) at index 5.
  for (uint8_t style = 1; style <= 4; ++style) {
    EXPECT_EQ(queued[1 + style].tag, TermioMessageTag::size_reply);
    EXPECT_EQ(termio_message_payload<uint8_t>(queued[1 + style]), style);
  }
}

TEST(HandlerReportsTest, WindowRequestsGoToTheHost) {
  StreamFixture f;
  f.feed("\x1b[21t\x1b[8;24;80t\x1b[8t");
  std::vector<runtime::SurfaceMessage> sent = f.messages();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].tag, runtime::SurfaceMessageTag::report_title);
  EXPECT_EQ(sent[1].tag, runtime::SurfaceMessageTag::resize_window);
  EXPECT_EQ(sent[1].window_size, (std::array<uint16_t, 2>{24, 80}));
  // CSI 8 t without sizes still reaches the host, with both sizes as 0.
  EXPECT_EQ(sent[2].window_size, (std::array<uint16_t, 2>{0, 0}));
  EXPECT_TRUE(f.replies().empty());
}

TEST(HandlerReportsTest, CsiForms) {
  struct Case {
    std::string_view name;
    std::string input;
    std::string cursor;
    std::string row0;
    bool logged;
  };
  // Tab stops start at every eighth column. CSI 9 G puts the cursor on column 8, so clearing that
  // stop sends the next tab from column 0 to 16; with no stops left it runs to the last column,
  // 79. A zero count means one for ICH, DECIC and DECDC, but no movement for CBT.
  const Case cases[] = {
      {"a colon outside SGR is logged", "\x1b[3:4H", "0,0", "", true},
      {"CSI 2 W clears the stop at the cursor", "\x1b[9G\x1b[2W\r\t", "16,0", "", false},
      {"CSI 5 W clears every stop", "\x1b[5W\t", "79,0", "", false},
      {"CSI ? 5 W restores every eighth", "\x1b[5W\x1b[?5W\t", "8,0", "", false},
      {"ICH 0 inserts one", "abc\r\x1b[0@", "0,0", " abc", false},
      {"DECIC 0 inserts one column", "abc\r\x1b[0'}", "0,0", " abc", false},
      {"DECDC 0 deletes one column", "abc\r\x1b[0'~", "0,0", "bc", false},
      {"REP with nothing printed", "\x1b[5b", "0,0", "", false},
      {"REP repeats the last character", "ab\x1b[3b", "5,0", "abbbb", false},
      {"CBT 0 stays", "\x1b[20G\x1b[0Z", "19,0", "", false},
      {"CBT at column 0 stays", "\x1b[Z", "0,0", "", false},
      {"CBT goes to the previous stop", "\x1b[20G\x1b[Z", "16,0", "", false},
      {"CSI 22 t needs two parameters", "\x1b[22t", "0,0", "", true},
      {"CSI 22;0 t is accepted", "\x1b[22;0t", "0,0", "", false},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    std::string log = capture_log([&] { f.feed(c.input); });
    EXPECT_EQ(cursor(f), c.cursor) << c.name;
    EXPECT_EQ(row_text(f, 0), c.row0) << c.name;
    EXPECT_EQ(!log.empty(), c.logged) << c.name << ": " << log;
  }
}

TEST(HandlerReportsTest, TwentyFourModeParametersApplyTwentyFiveDoNot) {
  StreamFixture f;
  // The longer list has to come first, while mode 25 is still set: answer 1 (set) shows that all
  // of it was dropped. After 24 parameters the answer is 2 (reset).
  f.feed("\x1b[?" + params("25", 25) + "l\x1b[?25$p");
  f.feed("\x1b[?" + params("25", 24) + "l\x1b[?25$p");
  EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b[?25;1$y", "\x1b[?25;2$y"}));
}

TEST(HandlerReportsTest, RepeatTenThousandFillsPastTheScreen) {
  StreamFixture f;
  f.feed("x\x1b[10000b");
  // 10001 cells: 125 full rows and one more cell.
  EXPECT_EQ(cursor(f), "1,23");
  // The 126th row holds the one cell left over. The screen keeps the last 24 rows, so 102 are in
  // the history.
  EXPECT_EQ(terminal::probe_state(f.t.terminal).history, 126u - 24u);
}

// CSI 3 J drops the history and so the viewport with it; an erase below
// shows that only the complete erase moves the viewport.
TEST(HandlerReportsTest, CompleteEraseScrollsTheViewportToTheBottomFirst) {
  for (std::string_view erase : {"\x1b[2J", "\x1b[J"}) {
    StreamFixture f;
    // More lines than the 24 rows of the screen, so there is history to scroll into. Without it
    // the viewport could not leave the bottom, and the two erases would look alike.
    for (int i = 0; i < 40; ++i) f.feed("line\r\n");
    terminal::viewport_scroll(*f.t.terminal.active, {.tag = terminal::ScreenScrollTag::top});
    f.feed(erase);
    bool bottom = f.t.terminal.active->pages.viewport_kind == terminal::ViewportKind::active;
    EXPECT_EQ(bottom, erase == "\x1b[2J") << testing::PrintToString(erase);
  }
}

}  // namespace
}  // namespace plinket::termio
