/*
 * Drives the control-mode parser through the DCS handler one byte at a time and compares what
 * comes out with expected text. TmuxSession hooks, feeds and unhooks a handler on a counting
 * allocator and turns each notification into a line with describe. expect_cases runs a table of
 * bodies, each in a new session, and discards the log; the tests on the TmuxControlLog fixture
 * compare the log text, force the byte limit and failed allocations, or go through a whole
 * terminal. A session has to be hooked before it is fed, and its destructor checks that no memory
 * is left.
 */
#include "engine/terminal/tmux/tmux_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/dcs_handler.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace tmux_control_test {

using Lines = std::vector<std::string>;
using N = TmuxNotificationTag;

// The quotes make an empty text or a trailing blank visible in a comparison. Nothing inside is
// escaped, so a CR or a backslash stays the raw byte.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Writes the tag name, then the fields in a fixed order with a blank before each. Ids are plain
// numbers without their %, @ or $, so "%output %12 " becomes output 12 "". The switch reads just
// the member that belongs to the tag.
std::string describe(const TmuxNotification& n) {
  std::string out(tmux_notification_tag_name(n.tag));
  auto add = [&](const std::string& part) { out += " " + part; };
  switch (n.tag) {
    case N::enter:
    case N::exit:
    case N::sessions_changed:
      break;
    case N::block_end:
      add(quoted(n.block_end));
      break;
    case N::block_err:
      add(quoted(n.block_err));
      break;
    case N::output:
      add(std::to_string(n.output.pane_id));
      add(quoted(n.output.data));
      break;
    case N::session_changed:
      add(std::to_string(n.session_changed.id));
      add(quoted(n.session_changed.name));
      break;
    case N::layout_change:
      add(std::to_string(n.layout_change.window_id));
      add(quoted(n.layout_change.layout));
      add(quoted(n.layout_change.visible_layout));
      add(quoted(n.layout_change.raw_flags));
      break;
    case N::window_add:
      add(std::to_string(n.window_add));
      break;
    case N::window_close:
      add(std::to_string(n.window_close));
      break;
    case N::window_renamed:
      add(std::to_string(n.window_renamed.id));
      add(quoted(n.window_renamed.name));
      break;
    case N::window_pane_changed:
      add(std::to_string(n.window_pane_changed.window_id));
      add(std::to_string(n.window_pane_changed.pane_id));
      break;
    case N::session_window_changed:
      add(std::to_string(n.session_window_changed.session_id));
      add(std::to_string(n.session_window_changed.window_id));
      break;
    case N::client_detached:
      add(quoted(n.client_detached));
      break;
    case N::client_session_changed:
      add(quoted(n.client_session_changed.client));
      add(std::to_string(n.client_session_changed.session_id));
      add(quoted(n.client_session_changed.name));
      break;
  }
  return out;
}

// A DCS handler driven by hand: DCS 1000 p, the body, then the unhook. Each
// notification is described as it arrives, since its texts only live until
// the next byte.
struct TmuxSession {
  // Counts the bytes the handler holds. Tests set its fail_index before the hook to make a chosen
  // allocation fail.
  FailingAllocator memory;
  DcsHandler dcs;
  Lines got;

  explicit TmuxSession(size_t max_bytes = kDcsDefaultMaxBytes) { dcs.max_bytes = max_bytes; }
  // The deinit has to come before the check, since whatever the handler still holds counts as live
  // until then. Checking here also covers sessions that broke halfway.
  ~TmuxSession() {
    dcs_handler_deinit(dcs);
    EXPECT_EQ(memory.live_bytes, 0u);
  }

  // A byte that completes nothing gives no command and is skipped. A command of another kind fails
  // the test, but ASSERT leaves this function alone, so feed goes on with the next byte.
  void take(std::optional<DcsCommand> command) {
    if (!command) return;
    auto* notification = std::get_if<TmuxNotification>(&*command);
    ASSERT_NE(notification, nullptr);
    got.push_back(describe(*notification));
  }
  void hook() {
    static constexpr uint16_t kParams[] = {1000};
    take(dcs_handler_hook(dcs, memory.allocator(), ParserDcs{.intermediates = {}, .params = kParams, .final = 'p'}));
  }
  void feed(std::string_view body) {
    for (char c : body) take(dcs_handler_put(dcs, static_cast<uint8_t>(c)));
  }
  // Closing an open session yields its last exit. After a failed put it yields nothing, as the
  // tests with a full buffer expect.
  void unhook() { take(dcs_handler_unhook(dcs, true)); }

  // The list in got is never cleared, so a second run on one session would return the lines of
  // both. The tests therefore make a new session for each body.
  Lines run(std::string_view body) {
    hook();
    feed(body);
    unhook();
    return got;
  }
};

struct Case {
  std::string_view body;
  Lines notifications;  // between enter and the final exit
};

// Puts the enter of the hook and the exit of the unhook around the listed notifications, so a row
// holds just what its body causes.
void expect_cases(std::initializer_list<Case> cases) {
  ::testing::internal::CaptureStderr();  // the warnings of dropped lines
  for (const Case& c : cases) {
    TmuxSession session;
    Lines expected{"enter"};
    expected.insert(expected.end(), c.notifications.begin(), c.notifications.end());
    expected.push_back("exit");
    EXPECT_EQ(session.run(c.body), expected) << c.body;
  }
  ::testing::internal::GetCapturedStderr();
}

// The numbers after %end must parse but need not match those after %begin: +1 1_000 0 closes the
// block opened with 1 1 0, while a -1 turns the line into output. Line ends and blank lines at the
// end of a block are cut, yet the CR between two lines stays.
TEST(TmuxControl, Blocks) {
  expect_cases({
      {"%begin 1 1 0\nhello\n%end 1 1 0\n", {"block_end \"hello\""}},
      {"%begin 1 1 0\n%end 1 1 0\n", {"block_end \"\""}},
      {"%begin 1 1 0\nbad\n%error 1 1 0\n", {"block_err \"bad\""}},
      {"%begin 1 1 0\r\na\r\nb\r\n\r\n%end 1 1 0\r\n", {"block_end \"a\r\nb\""}},
      // Not end lines: three words, five words; blanks around the words do
      // not count.
      {"%begin 1 1 0\n%end 1 1\n%end 1 1 0 x\n  %end 1 1 0  \n", {"block_end \"%end 1 1\n%end 1 1 0 x\""}},
      // Inside a block every line is output, notifications included.
      {"%begin 1 2 0\n%exit\n\n%end 1 2 0\n", {"block_end \"%exit\""}},
      {"%begin 1 1 0\nx\n%end +1 1_000 0\n", {"block_end \"x\""}},
      {"%begin 1 1 0\nx\n%end 1 1 -1\n%end 1 1 0\n", {"block_end \"x\n%end 1 1 -1\""}},
      {"%begin 1 1 0\na\n%end 1 1 0\n%begin 2 2 0\nb\n%end 2 2 0\n", {"block_end \"a\"", "block_end \"b\""}},
  });
}

// A dropped line costs nothing but itself: after %unlisted-event and %beginx, window 6 is still
// reported. Output data keeps its octal escapes undecoded, and the blank after the pane id is
// required even when no data follows. A name at the end takes the rest of the line, so session 3
// is called "main work".
TEST(TmuxControl, Notifications) {
  expect_cases({
      {"%output %12 a\\033[1mb\\134\n", {"output 12 \"a\\033[1mb\\134\""}},
      {"%output %12 \n", {"output 12 \"\""}},
      {"%output %18446744073709551615 x\r\n", {"output 18446744073709551615 \"x\""}},
      {"%output %12\n%output %x y\n%output %18446744073709551616 x\n%output 12 x\n", {}},
      {"%window-close @7\n%unlinked-window-close @7\r\n", {"window_close 7", "window_close 7"}},
      {"%window-close @7 x\n%window-close 7\n%window-close @\n", {}},
      {"%session-window-changed $1 @2\n", {"session_window_changed 1 2"}},
      {"%session-window-changed $1 2\n%session-window-changed $ @2\n", {}},
      {"%sessions-changed\n%sessions-changed x\n", {"sessions_changed"}},
      {"%session-changed $3 main work\n", {"session_changed 3 \"main work\""}},
      {"%layout-change @1 b25d,80x24,0,0,1 b25d,80x24,0,0,1 *\n",
       {"layout_change 1 \"b25d,80x24,0,0,1\" \"b25d,80x24,0,0,1\" \"*\""}},
      {"%layout-change @2 L V \n", {"layout_change 2 \"L\" \"V\" \"\""}},
      {"%window-add @5\n%window-renamed @5 my window\n", {"window_add 5", "window_renamed 5 \"my window\""}},
      {"%window-pane-changed @5 %9\n", {"window_pane_changed 5 9"}},
      {"%client-detached /dev/pts/3\n", {"client_detached \"/dev/pts/3\""}},
      {"%client-session-changed /dev/pts/3 $2 work\n", {"client_session_changed \"/dev/pts/3\" 2 \"work\""}},
      // Wrong forms of pattern lines, and an id beyond 64 bits.
      {"%window-add @x\n%window-add @5 x\n%window-pane-changed @5 9\n%window-add @99999999999999999999\n", {}},
      {"%unlisted-event %1\n%beginx\n%window-add @6\n", {"window_add 6"}},
      // Pattern lines are read as UTF-8: one that is not valid does not match.
      {"%window-renamed @5 caf\xc3\xa9\n", {"window_renamed 5 \"caf\xc3\xa9\""}},
      {"%window-renamed @5 \xff\xc3\n%session-changed $1 \xc3\n", {}},
  });
}

// An %exit line and the unhook each report an exit, so the body %exit alone gives enter, exit,
// exit. A line without a leading % gives the same pair, and the %window-add @2 behind abc is not
// reported.
TEST(TmuxControl, ExitAndBrokenStream) {
  expect_cases({
      {"%exit\n", {"exit"}},
      {"%exit detached\n", {"exit"}},
      // A line that does not start with % ends the session at once; the
      // rest is dropped.
      {"\n%window-add @1\n", {"exit"}},
      {"%window-add @1\nabc\n%window-add @2\n", {"window_add 1", "exit"}},
      {"%window-add @1\n\n", {"window_add 1", "exit"}},
  });
}

// Fixture for the tests whose expectation is the log text itself, byte for byte.
class TmuxControlLog : public StreamTerminalLogTest {};

TEST_F(TmuxControlLog, Warnings) {
  TmuxSession session;
  ::testing::internal::CaptureStderr();
  session.run(
      "%unlisted-event %1\n"
      "%output %12\r\n"
      "%window-add @x\n"
      "%window-add @99999999999999999999\n"
      "%begin 1 1 0\nno such command\n%error 1 1 0\n");
  // A failed %output is logged without an err part, while the @ ids name their error: Mismatch for
  // x, Overflow for a number beyond 64 bits. The CR is gone from the logged line, and a block
  // closed by %error has its text logged too.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(terminal_tmux): unknown tmux control mode notification=%unlisted-event\n"
            "warning(terminal_tmux): failed to match notification cmd=%output line=\"%output %12\"\n"
            "warning(terminal_tmux): failed to match notification cmd=%window-add line=\"%window-add @x\" "
            "err=error.Mismatch\n"
            "warning(terminal_tmux): failed to match notification cmd=%window-add "
            "line=\"%window-add @99999999999999999999\" err=error.Overflow\n"
            "warning(terminal_tmux): tmux control mode error=no such command\n");
}

TEST_F(TmuxControlLog, FullBufferBreaksTheSession) {
  // A line of 16 bytes fits, the 17th byte does not; the rest of the string
  // is dropped and no exit follows.
  TmuxSession session(16);
  ::testing::internal::CaptureStderr();
  // "%output %1 " takes 11 bytes, so abcde ends exactly at 16 and the line is reported; in the
  // second line the f is byte 17. The newline that ends a line does not count against the limit.
  EXPECT_EQ(session.run("%output %1 abcde\n%output %1 abcdefgh\n%window-add @1\n"),
            (Lines{"enter", "output 1 \"abcde\""}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n");

  // No line here is longer than 16 bytes, yet the session breaks: the lines of an open block add
  // up, 10 bytes, a newline and 6 more making 17.
  TmuxSession block(16);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(block.run("%begin 1 1 0\n0123456789\n012345\n%end 1 1 0\n"), (Lines{"enter"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n");
}

TEST_F(TmuxControlLog, BufferThatCannotGrow) {
  TmuxSession session;
  // Indexes start at 0, and allocation 0 is the buffer made by the hook, so enter still arrives.
  // The line of 211 bytes then needs more room, and after the failed growth neither %exit nor the
  // unhook reports anything.
  session.memory.fail_index = 1;  // the first growth
  ::testing::internal::CaptureStderr();
  std::string line = "%output %1 " + std::string(200, 'x') + "\n%exit\n";
  EXPECT_EQ(session.run(line), (Lines{"enter"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n");

  TmuxSession no_buffer;
  // With allocation 0 failing, the hook itself is ignored: there is no enter, and the bytes that
  // follow are dropped without a further message.
  no_buffer.memory.fail_index = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(no_buffer.run("%exit\n"), Lines{});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error initializing DCS hook, will ignore hook err=error.OutOfMemory\n");
}

// Plain digits only, up to the largest 64-bit value; one more gives nullopt instead of wrapping to
// 0. The sign and the underscore that an %end line accepts are refused here.
TEST(TmuxControl, DecimalIds) {
  EXPECT_EQ(tmux_parse_decimal_id("0"), 0u);
  EXPECT_EQ(tmux_parse_decimal_id("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(tmux_parse_decimal_id("18446744073709551616"), std::nullopt);
  EXPECT_EQ(tmux_parse_decimal_id(""), std::nullopt);
  EXPECT_EQ(tmux_parse_decimal_id("+1"), std::nullopt);
  EXPECT_EQ(tmux_parse_decimal_id("1_0"), std::nullopt);
}

// The body of a control-mode DCS split anywhere reaches the parser whole:
// one warning per bad line, and the string ends cleanly.
TEST_F(TmuxControlLog, ThroughTheStreamInPieces) {
  const std::string session = "\x1bP1000p%begin 1 1 0\r\nok\r\n%end 1 1 0\r\n%unlisted a\r\n%begin 2 2 0\nno\n%error 2 2 0\n\x1b\\";
  // Pieces of 1 split the opening and closing escape sequences, 3 cuts inside the 1000, 7 is
  // exactly the length of the opening sequence, and 200 exceeds the string, so it arrives in one
  // feed.
  for (size_t piece : {1, 3, 7, 200}) {
    StreamTerminalTest st(20, 3);
    ::testing::internal::CaptureStderr();
    for (size_t at = 0; at < session.size(); at += piece) st.feed(std::string_view(session).substr(at, piece));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "warning(terminal_tmux): unknown tmux control mode notification=%unlisted\n"
              "warning(terminal_tmux): tmux control mode error=no\n")
        << piece;
    // An empty state shows that the closing sequence ended the string, so later text goes to the
    // screen again.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(st.handler().dcs.state));
    EXPECT_EQ(st.text()[0], "") << "nothing of the session is printed";
  }
}

}  // namespace tmux_control_test
}  // namespace plinket::terminal
