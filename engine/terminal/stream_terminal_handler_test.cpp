/*
 * Feeds raw VT byte strings into a small terminal and checks what the stream handler leaves
 * behind: screen text, cursor, flags, calls to the host and reply bytes. A terminal built with a
 * third argument of true records host calls in host and replies in written; built without it,
 * queries must leave the screen as it was. The last group makes allocation fail and checks that
 * the failure is logged and flagged in action_failed. Cursor strings are column,row counted from
 * zero, while the sequences count from one.
 */
#include "engine/terminal/stream_terminal_handler.h"

#include <gtest/gtest.h>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_handler_test {

using Lines = std::vector<std::string>;

TEST(StreamTerminalHandler, KittyKeyboardStack) {
  StreamTerminalTest st(10, 2);
  const KittyKeyboardFlags& kitty = st.screen().kitty_keyboard;
  // A push moves the index on by one in a ring of eight and then writes there, so push 1 lands in
  // slot 1, push 8 in slot 0 and push 9 in slot 1 again.
  for (int i = 1; i <= 9; ++i) st.feed("\x1b[>" + std::to_string(i) + "u");
  EXPECT_EQ(kitty.index, 1);
  EXPECT_EQ(kitty.stack[1], 9);  // the ninth push overwrote the first
  EXPECT_EQ(kitty.stack[0], 8);
  // Seven pops from index 1 clear slots 1, 0, 7, 6, 5, 4 and 3 and stop at 2, where the second
  // push still stands.
  st.feed("\x1b[<7u");
  EXPECT_EQ(kitty.index, 2);
  EXPECT_EQ(kitty.stack, (std::array<uint8_t, 8>{0, 0, 2, 0, 0, 0, 0, 0}));
  st.feed("\x1b[=5;2u");  // or
  EXPECT_EQ(kitty.stack[2], 7);
  st.feed("\x1b[=0;3u");  // and not, with nothing to clear
  EXPECT_EQ(kitty.stack[2], 7);
  st.feed("\x1b[=1;3u");
  EXPECT_EQ(kitty.stack[2], 6);
  st.feed("\x1b[=17;1u");
  EXPECT_EQ(kitty.stack[2], 17);
  // A pop count of nine exceeds the eight slots, so the whole stack is emptied and the index goes
  // to 0; plain wrapping would have left it at 1.
  st.feed("\x1b[<9u");
  EXPECT_EQ(kitty.index, 0);
  EXPECT_EQ(kitty.stack, (std::array<uint8_t, 8>{}));
  // A pop of zero must not move the index: taken as one it would step back to 7, and the push and
  // pop after it would end there.
  st.feed("\x1b[<0u\x1b[>3u\x1b[<u");
  EXPECT_EQ(kitty.index, 0);
  EXPECT_EQ(kitty.stack, (std::array<uint8_t, 8>{}));
}

TEST(StreamTerminalHandler, ProtectionModes) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b[1\"q");
  EXPECT_EQ(st.screen().protected_mode, ProtectedMode::dec);
  EXPECT_TRUE(st.screen().cursor.protected_);
  st.feed("\x1bW");  // EPA: the cursor only
  EXPECT_EQ(st.screen().protected_mode, ProtectedMode::dec);
  EXPECT_FALSE(st.screen().cursor.protected_);
  st.feed("\x1bV");
  EXPECT_EQ(st.screen().protected_mode, ProtectedMode::iso);
  EXPECT_TRUE(st.screen().cursor.protected_);
}

TEST(StreamTerminalHandler, SmallSettings) {
  StreamTerminalTest st(10, 2);
  Terminal& t = st.terminal();
  // The flag holds 2 for on and 1 for off, so a stored 0 stays distinct from both requests.
  st.feed("\x1b[>1s");
  EXPECT_EQ(t.flags.mouse_shift_capture, 2u);
  st.feed("\x1b[>0s");
  EXPECT_EQ(t.flags.mouse_shift_capture, 1u);
  st.feed("\x1b[>4;2m");
  EXPECT_EQ(t.flags.modify_other_keys_2, 1u);
  st.feed("\x1b[>4;1m");
  EXPECT_EQ(t.flags.modify_other_keys_2, 0u);
  st.feed("\x1b]22;pointer\x1b\\");
  EXPECT_EQ(t.mouse_shape, MouseShape::pointer);
  st.feed("\x1b]22;\x07");
  EXPECT_EQ(t.mouse_shape, MouseShape::text);
  st.feed("\x1b[1$}");
  EXPECT_EQ(t.status_display, StatusDisplay::status_line);
  st.feed("\x1b[0$}");
  EXPECT_EQ(t.status_display, StatusDisplay::main);
}

TEST(StreamTerminalHandler, ChecksumExtensionNeedsReportsEnabled) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b[3#y");
  EXPECT_EQ(st.terminal().flags.checksum_flags, 0u);
  st.handler().checksum_reports_enabled = true;
  st.feed("\x1b[3#y");
  EXPECT_EQ(st.terminal().flags.checksum_flags, 3u);
}

TEST(StreamTerminalHandler, TitleStackSequencesChangeNothing) {
  StreamTerminalTest st(10, 2, true);
  st.feed("ab\x1b[22;0t\x1b[23;0t\x1b[22t\x1b[23t");
  EXPECT_EQ(st.text()[0], "ab");
  EXPECT_EQ(st.cursor(), "2,0");
  EXPECT_TRUE(st.host.empty());
}

TEST(StreamTerminalHandler, HostCallbacks) {
  StreamTerminalTest st(10, 2, true);
  // The second resize leaves its row count out, and the host receives 0 for it.
  st.feed("\x07\x1b]9;hello\x07\x1b]9;4;1;40\x1b\\\x1b[8;30;100t\x1b[8;;90t");
  EXPECT_EQ(st.host, (Lines{"bell", "desktop_notification  hello", "progress_report 1 40", "resize 30 100",
                            "resize 0 90"}));
}

TEST(StreamTerminalHandler, RepliesReachTheWriteCallback) {
  StreamTerminalTest st(10, 2, true);
  st.feed("ab\x1b[6n\x1b[?2026$p\x1b[>0q");
  // Column 2, row 0 is reported as row 1, column 3: the reply counts from one and puts the row
  // first.
  EXPECT_EQ(st.written, "\x1b[1;3R\x1b[?2026;2$y\x1bP>|libplinket\x1b\\");
}

TEST(StreamTerminalHandler, WithoutCallbacksQueriesWriteNothingAndChangeNothing) {
  StreamTerminalTest st(10, 2);
  st.feed("ab");
  st.feed("\x07\x05\x1b[c\x1b[>c\x1b[5n\x1b[6n\x1b[>q\x1b]52;c;?\x07");
  EXPECT_EQ(st.rows(), (Lines{"ab||11", "||"}));
  EXPECT_EQ(st.cursor(), "2,0");
  EXPECT_FALSE(st.handler().action_failed);
}

TEST(StreamTerminalHandler, FullResetTellsTheHostInOrder) {
  StreamTerminalTest st(10, 2, true);
  // Set directly in the mode state, which calls no one, so the first entry below comes from the
  // reset.
  modes_set(st.terminal().modes, Mode::synchronized_output, true);
  // The literal is split because a hex escape takes in all the hex digits that follow it: joined,
  // the c would become part of the escape.
  st.feed("\x1b" "c");
  EXPECT_EQ(st.host, (Lines{"synchronized_output false", "progress_report 0", "program_status 5 \"\"", "full_reset"}));
  st.host.clear();
  modes_set(st.terminal().modes, Mode::synchronized_output, false);
  st.feed("\x1b" "c");
  EXPECT_EQ(st.host, (Lines{"progress_report 0", "program_status 5 \"\"", "full_reset"}));
}

TEST(StreamTerminalHandler, FullResetWithoutCallbacks) {
  StreamTerminalTest st(10, 2);
  st.feed("ab\x1b[2;5r\x1b(0\x1b" "c");
  EXPECT_FALSE(st.handler().action_failed);
  EXPECT_EQ(st.rows(), (Lines{"||", "||"}));
  EXPECT_EQ(st.terminal().scroll_region.bottom, 1);
  EXPECT_EQ(st.screen().charset, CharsetState{});
  // Nothing to repeat until a character is printed again.
  st.feed("\x1b[5b");
  EXPECT_EQ(st.text()[0], "");
  // Had the reset kept the line-drawing set chosen above, these would print as U+2500 instead of
  // q.
  st.feed("q\x1b[2b");
  EXPECT_EQ(st.text()[0], "qqq");
}

TEST(StreamTerminalHandler, SaveAndRestoreCursor) {
  StreamTerminalTest st(10, 3);
  // ESC 7 saves the charset along with the position. After ESC 8 the q is therefore drawn as a
  // line in column 4 of row 1, although ESC ( B came in between.
  st.feed("\x1b[2;5H\x1b(0\x1b" "7\x1b[3;1H\x1b(B\x1b" "8q");
  EXPECT_EQ(st.text()[1], "    \u2500");
  EXPECT_EQ(st.cursor(), "5,1");
  // CSI s without mode 69 is DECSC too.
  st.feed("\x1b[3;3H\x1b[s\x1b[1;1H\x1b[u");
  EXPECT_EQ(st.cursor(), "2,2");
}

TEST(StreamTerminalHandler, LinefeedAndLineModes) {
  StreamTerminalTest st(10, 5);
  // LF, VT and FF go down one row and keep the column, which gives the staircase; h lands in
  // column 7 and leaves the cursor at 8.
  st.feed("abc\ndef\x0b" "g\x0ch");
  EXPECT_EQ(st.text(), (Lines{"abc", "   def", "      g", "       h", ""}));
  EXPECT_EQ(st.cursor(), "8,3");
  st.feed("\x1b[1;1H");
  modes_set(st.terminal().modes, Mode::linefeed, true);
  st.feed("x\ny");
  EXPECT_EQ(st.cursor(), "1,1");
  // ESC E goes to column 0 of the next row, while ESC D keeps column 1 even with linefeed mode on,
  // so w overwrites the second cell of row 3.
  st.feed("\x1b" "Ez\x1b" "Dw");
  EXPECT_EQ(st.text(), (Lines{"xbc", "y  def", "z     g", " w     h", ""}));
  EXPECT_EQ(st.cursor(), "2,3");
}

TEST(StreamTerminalHandler, HyperlinksStartAndEnd) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b]8;id=1;https://example.com\x1b\\ab\x1b]8;;\x1b\\c");
  EXPECT_EQ(st.rows()[0], "abc|link|111");
  EXPECT_EQ(st.screen().cursor.hyperlink_id, 0);
}

using StreamTerminalHandlerLog = StreamTerminalLogTest;

TEST_F(StreamTerminalHandlerLog, FailedActionIsLoggedAndTheStreamGoesOn) {
  StreamTerminalTest st(80, 24);
  // On the bottom row a linefeed scrolls, so the loop below keeps asking for new rows.
  st.feed("\x1b[24;1H");
  st.t.pages.fail_index = st.t.pages.allocations;
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  // The page list has room for many rows; feed lines until growing it
  // needs memory.
  for (int i = 0; i < 100000 && !st.handler().action_failed; ++i) st.feed("\n");
  // Taken before the assertion, which would otherwise return with the capture still running.
  std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(st.handler().action_failed);
  EXPECT_EQ(log, "warning(stream_terminal): error handling VT action action=.linefeed err=error.OutOfMemory\n");
  // Printed while allocations still fail: the row already exists, so the text needs no memory.
  st.feed("x");
  st.t.pages.fail_index = SIZE_MAX;
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(st.text()[23], "x");
  EXPECT_EQ(st.cursor(), "1,23");
}

// Text reaches the handler without vt; a run that fails is logged as vt
// logs its action.
TEST_F(StreamTerminalHandlerLog, FailedTextRunIsLoggedWithItsAction) {
  StreamTerminalTest st(10, 2);
  st.t.pages.fail_index = st.t.pages.allocations;
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  // Each run wraps onto a new row until growing the list needs memory.
  for (int i = 0; i < 100000 && !st.handler().action_failed; ++i) st.feed("abcdefghijk");
  std::string log = ::testing::internal::GetCapturedStderr();
  st.t.pages.fail_index = SIZE_MAX;
  st.t.general.fail_index = SIZE_MAX;
  ASSERT_TRUE(st.handler().action_failed);
  EXPECT_EQ(log, "warning(stream_terminal): error handling VT action action=.print_slice err=error.OutOfMemory\n");
}

TEST_F(StreamTerminalHandlerLog, LogLineNamesTheTag) {
  StreamTerminalTest st(10, 2);
  ::testing::internal::CaptureStderr();
  log_stream_terminal_action_error(st.handler(), StreamActionTag::index, Error::OutOfMemory);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream_terminal): error handling VT action action=.index err=error.OutOfMemory\n");
  EXPECT_TRUE(st.handler().action_failed);
}

}  // namespace stream_terminal_handler_test
}  // namespace plinket::terminal
