/*
 * Feeds escape sequences to the stream handler as raw bytes and checks what comes out: the
 * terminal's state, the writes queued for the pty, the messages for the surface and the log. Each
 * test builds its own StreamFixture, so no state passes from one to the next. Reading the replies
 * also empties the queue, which is why some tests call replies() and drop the result: the next
 * check then sees only what the later feed produced. The tmux tests leave their control string
 * open, so further feeds go on as lines of the same session.
 */
#include "engine/termio/handler_basic.h"

#include <gtest/gtest.h>

#include "engine/terminal/containers/record_list.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/xtgettcap_table.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

struct Cursor {
  uint16_t x, y;
  bool operator==(const Cursor&) const = default;
};

Cursor cursor(StreamFixture& f) { return {f.t.terminal.active->cursor.x, f.t.terminal.active->cursor.y}; }

TEST(HandlerBasicTest, TabsStopAtStopsAndTheRightMargin) {
  struct Case {
    std::string_view input;
    Cursor expected;
  };
  // Sequences count columns from 1 and the cursor from 0, so column 5 is x 4. Two tabs from there
  // go to 8 and then 16. From x 74 the next multiple of 8 is 80, beyond the last column 79, so the
  // margin stops the move.
  const Case cases[] = {
      {"\x1b[1;5H\x1b[0I", {4, 0}},   // a count of 0 moves nothing
      {"\x1b[1;5H\x1b[2I", {16, 0}},  // two stops
      {"\x1b[1;75H\x1b[3I", {79, 0}}, // past the last stop: the right margin
      {"\x1b[1;80H\t", {79, 0}},      // already there
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    // Leaves out the leading ESC so that a failure prints readable text.
    EXPECT_EQ(cursor(f), c.expected) << c.input.substr(1);
  }
}

TEST(HandlerBasicTest, LinefeedMovesDownOnlyEvenInLinefeedMode) {
  StreamFixture f;
  // CSI 20 h sets linefeed mode, in which a line feed would also return to column 0. The expected
  // x of 2, just after "ab", shows that the handler moves down only.
  f.feed("\x1b[20hab\n");
  EXPECT_EQ(cursor(f), (Cursor{2, 1}));
}

TEST(HandlerBasicTest, NextLineAtTheBottomMarginScrollsThenReturns) {
  StreamFixture f;
  // The region is rows 1 to 3 and "last" stands on its bottom row, so ESC E scrolls the text up to
  // row index 1 and leaves the cursor at the start of row 2. The literal is split before E because
  // E is a hex digit and would otherwise become part of the \x1b escape.
  f.feed("\x1b[1;3rtop\x1b[3;1Hlast\x1b" "E");
  EXPECT_EQ(cursor(f), (Cursor{0, 2}));
  terminal::ProbeState state = terminal::probe_state(f.t.terminal);
  EXPECT_EQ(state.rows[1].substr(0, 4), "last");
  EXPECT_EQ(state.rows[2].substr(0, 1), "|");
}

TEST(HandlerBasicTest, AnswerbackTravelsInlineUpTo38Bytes) {
  for (size_t len : {0u, 38u, 39u}) {
    StreamFixture f;
    std::string answer(len, 'a');
    f.handler().enquiry_response = {reinterpret_cast<const uint8_t*>(answer.data()), answer.size()};
    f.feed("\x05");
    // Even an empty answerback queues one reply, with no bytes. The "owned:" prefix marks a reply
    // too long to travel inside the message, here the one of 39 bytes.
    EXPECT_EQ(f.replies(), std::vector<std::string>{(len > 38 ? "owned:" : "") + answer}) << len;
  }
}

TEST(HandlerBasicTest, FullResetTellsTheHostAndFreesTheGrants) {
  // A reset puts the shape back to text, so the host hears of the mouse only when it was something
  // else. Starting from pointer, that message comes between the status and the progress.
  for (auto shape : {terminal::MouseShape::text, terminal::MouseShape::pointer}) {
    StreamFixture f;
    f.t.terminal.mouse_shape = shape;
    auto& grants = f.handler().kitty_clipboard_grants.entries;
    const uint8_t key[] = {'p', 'w'};
    // Recorded with the handler's own allocator, because the reset frees the entry with that one.
    ASSERT_TRUE(handler_clipboard_grant_permanent(f.handler().kitty_clipboard_grants, f.handler().alloc, key,
                                                  ClipboardGrantKind::read));
    f.feed("\x1b" "c");
    std::vector<std::string> expected = {"status:{\"event\":\"reset\"}", "progress:0"};
    if (shape != terminal::MouseShape::text) expected.insert(expected.begin() + 1, "mouse:" + std::to_string(uint32_t(terminal::MouseShape::text)));
    EXPECT_EQ(f.message_texts(), expected);
    EXPECT_EQ(f.t.terminal.mouse_shape, terminal::MouseShape::text);
    EXPECT_EQ(grants.count, 0u);
    EXPECT_EQ(f.replies(), std::vector<std::string>{"tag:0"});
  }
}

// The tags of the queued writes, with their bytes.
std::vector<std::pair<TermioMessageTag, std::string>> writes(StreamFixture& f) {
  std::vector<std::pair<TermioMessageTag, std::string>> out;
  while (auto message = mailbox_pop(&f.io_mailbox)) {
    out.emplace_back(message->tag, StreamFixture::write_text(*message));
    // The text is taken into the result first, since this gives up whatever the message owns.
    runtime::termio_message_deinit(*message);
  }
  return out;
}

// A program that asks for a name the terminal lacks gets an answer rather
// than waiting for its own time-out.
TEST(HandlerBasicTest, XtgettcapAnswersEveryNameFromTheTableUncopied) {
  StreamFixture f;
  // TN, an unknown name, one too short and one too long.
  f.feed("\x1bP+q544e;FFFF;54;544E544E544E544E\x1b\\");
  // The hex digits of "TN", the one name in the request that the table knows.
  std::string_view tn = "544E";
  auto reply = terminal::xtgettcap_reply({reinterpret_cast<const uint8_t*>(tn.data()), tn.size()});
  ASSERT_TRUE(reply);
  using Writes = std::vector<std::pair<TermioMessageTag, std::string>>;
  const std::pair<TermioMessageTag, std::string> unknown{TermioMessageTag::write_static, "\x1bP0+r\x1b\\"};
  EXPECT_EQ(writes(f), (Writes{{TermioMessageTag::write_static, std::string(reply->begin(), reply->end())},
                               unknown,
                               unknown,
                               unknown}));
  // Four answers to one string wake the io thread once, not four times.
  EXPECT_EQ(StreamFixture::wakeups(f.io_wakeup), 1u);
  f.feed("\x1bP+q4141\x1b\\");
  EXPECT_EQ(writes(f), Writes{unknown});
}

// Opens control mode, passes an empty block and names a session, which is the point where the
// handler creates its viewer. There is no closing ESC \, so the next feed is still inside the
// control string.
constexpr std::string_view kTmuxStart = "\x1bP1000p%begin 1 1 0\n%end 1 1 0\n%session-changed $1 main\n";

// A question cancelled by CAN or SUB is not answered, and a tmux control
// session cancelled that way still ends.
TEST(HandlerBasicTest, ACancelledStringIsNotAnsweredAndEndsTmuxControlMode) {
  StreamFixture f;
  f.feed("\x1bP+q5463\x18\x1bP$qm\x1a");
  EXPECT_TRUE(writes(f).empty());
  f.feed(kTmuxStart);
  ASSERT_NE(f.handler().viewer, nullptr);
  f.feed("\x18");
  EXPECT_EQ(f.handler().viewer, nullptr);
  // Drops the command the viewer queued at its start, so that the last check sees only the answer
  // to the query.
  f.replies();
  f.feed("\x1bP$qm\x1b\\");
  EXPECT_EQ(f.replies(), std::vector<std::string>{"\x1bP1$r0m\x1b\\"});
}

TEST(HandlerBasicTest, TmuxSessionChangeDropsTheOldPanes) {
  StreamFixture f;
  f.feed(kTmuxStart);
  // Block 2 answers the version question and block 3 the window list: one window of 80x24 with the
  // single pane 0.
  f.feed("%begin 2 2 0\n3.4\n%end 2 2 0\n%begin 3 3 0\n$1 @1 80 24 b25d,80x24,0,0,0\n%end 3 3 0\n");
  ASSERT_EQ(f.handler().viewer->panes.count, 1u);
  f.replies();
  std::string log = capture_log([&] { f.feed("%session-changed $2 other\n"); });
  // If the empty window list is never logged, find gives npos, the largest size_t, and the
  // comparison below fails too.
  size_t windows = log.find("tmux viewer action=terminal.tmux.viewer.Viewer.Action{ .windows = [0 windows] }");
  EXPECT_LT(windows, log.find("tmux viewer action=terminal.tmux.viewer.Viewer.Action{ .command = \"list-windows"))
      << log;
  EXPECT_EQ(f.handler().viewer->panes.count, 0u);
  EXPECT_EQ(f.replies().size(), 1u);
}

TEST(HandlerBasicTest, DefunctTmuxViewerIgnoresEverythingUntilExit) {
  StreamFixture f;
  f.feed(kTmuxStart);
  // "3.4 beta" makes the viewer defunct, where a plain "3.4" in the other tests takes it on to
  // list-windows.
  f.feed("%begin 2 2 0\n3.4 beta\n%end 2 2 0\n");
  f.replies();
  for (std::string_view line : {"%window-add @1\n", "%begin 3 3 0\n%end 3 3 0\n", "%output %1 x\n"}) {
    std::string log = capture_log([&] { f.feed(line); });
    EXPECT_NE(log.find("received notification in defunct state, ignoring"), std::string::npos) << line;
  }
  EXPECT_TRUE(f.replies().empty());
  f.feed("%exit\n");
  EXPECT_EQ(f.handler().viewer, nullptr);
}

TEST(HandlerBasicTest, TmuxNotificationIsLoggedAndDropped) {
  StreamFixture f;
  // No session is named here, so there is no viewer to act on the events. The 4 bytes are "mine"
  // and the 6 bytes "secret".
  std::string log = capture_log(
      [&] { f.feed("\x1bP1000p%begin 1 1 0\nmine\n%end 1 1 0\n%output %3 secret\n\x1b\\"); });
  // What a pane shows is logged as its length only.
  EXPECT_NE(log.find("tmux control mode event cmd=terminal.tmux.control.Notification{ .block_end = 4 bytes }"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(".output = .{ .pane_id = 3, .data = 6 bytes }"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_TRUE(f.replies().empty());
}

TEST(HandlerBasicTest, TmuxViewerCommandsReachThePty) {
  StreamFixture f;
  f.feed("\x1bP1000p%begin 1 1 0\n%end 1 1 0\n%session-changed $1 main\n");
  ASSERT_NE(f.handler().viewer, nullptr);
  // Under 39 bytes a command travels inside the message, longer as a copy.
  EXPECT_EQ(f.replies(), std::vector<std::string>{"display-message -p '#{version}'\n"});
  // The end of the version block is what releases the next command, so the two commands never wait
  // in the queue together.
  std::string log = capture_log([&] { f.feed("%begin 2 2 0\n3.4\n%end 2 2 0\n"); });
  EXPECT_EQ(f.replies(), std::vector<std::string>{"owned:list-windows -F '#{session_id} #{window_id} #{window_width} "
                                                  "#{window_height} #{window_layout}'\n"});
  EXPECT_NE(log.find("tmux viewer action=terminal.tmux.viewer.Viewer.Action{ .command = \"list-windows"),
            std::string::npos)
      << log;
  f.feed("%exit\n\x1b\\");
  EXPECT_EQ(f.handler().viewer, nullptr);
}

TEST(HandlerBasicTest, TmuxViewerLeftOpenIsFreedWithTheHandler) {
  StreamFixture f;
  f.feed("\x1bP1000p%begin 1 1 0\n%end 1 1 0\n%session-changed $1 main\n");
  EXPECT_NE(f.handler().viewer, nullptr);
  std::string log = capture_log([&] { f.feed("%window-add @1\n"); });
  EXPECT_EQ(log.find("without viewer"), std::string::npos) << log;
  // A pane with its terminal and live stream goes with it too.
  f.feed("%begin 2 2 0\n3.4\n%end 2 2 0\n%begin 3 3 0\n$1 @1 80 24 b25d,80x24,0,0,0\n%end 3 3 0\n");
  // tmux writes ESC as the octal text \033. The title sequence is left unfinished, so the pane's
  // stream is in the middle of a string when the fixture is torn down.
  f.feed("%output %0 \\033]0;title\n");
  ASSERT_EQ(f.handler().viewer->panes.count, 1u);
  EXPECT_NE(terminal::indexed_map_values(f.handler().viewer->panes)[0].stream, nullptr);
}

}  // namespace
}  // namespace plinket::termio
