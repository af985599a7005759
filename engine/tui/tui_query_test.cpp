/*
 * Runs tui_query_terminal against a real pseudo-terminal, with the test typing the terminal's
 * answers on the master side, and checks both the capabilities found and the bytes written
 * afterwards. query() puts the blocking call on a second thread, waits for the full query string,
 * answers, joins, and returns the rest of the output. The environment overrides are also tested
 * alone, without a terminal or a reader.
 */
#include "engine/tui/tui_query.h"

#include <time.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/tui/tui_reader_test_util.h"
#include "engine/base/fd_writer.h"

namespace plinket::tui {
namespace {

// Keeps the test without answers from waiting the full second.
constexpr uint64_t kShortTimeoutNs = 50'000'000;

// The test plays the terminal: it reads the queries and types the answers.
struct TuiQueryTest : test::ReaderFixture {
  std::vector<std::string> env_text;
  std::vector<char*> env_list;

  void environment(std::vector<std::string> entries) {
    env_text = std::move(entries);
    // The list points into the strings of env_text, which must therefore stay unchanged while the
    // Tui is in use. Entries are appended, so this is meant for one call per test.
    for (std::string& entry : env_text) env_list.push_back(entry.data());
    tui.env = env_list;
  }
  // Runs the query, answering with `answers` once every query is in; the
  // bytes written after the queries.
  std::string query(std::string_view answers, uint64_t timeout_ns = kTuiQueryTimeoutNs) {
    // The reader must be running before the query, since it is what decodes the answers and wakes
    // the waiting thread.
    start();
    tty.writer = fd_writer(tty.fd, {});
    Result<void> result;
    std::thread interface([&] { result = tui_query_terminal(tui, tty.writer, timeout_ns); });
    // The device attributes request is the last query, so once it is seen all the others have
    // arrived, and the comparison covers the whole string.
    const std::string queries = read_until("\x1b[c");
    EXPECT_EQ(queries, kTuiCapabilityQueries);
    if (!answers.empty()) type(answers);
    // The result is written by the other thread and may be read only after the join.
    interface.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(tui.queries_done);
    return drain();
  }
  std::string drain() {
    std::string rest;
    pollfd p{master, POLLIN, 0};
    // Twenty milliseconds without output count as the end.
    while (poll(&p, 1, 20) > 0) {
      char bytes[256];
      const ssize_t n = read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      rest.append(bytes, size_t(n));
    }
    return rest;
  }
};

// The answer to the last query, which ends the wait before the time-out.
constexpr std::string_view kDa1 = "\x1b[?62;22c";

TEST_F(TuiQueryTest, ATerminalThatAnswersEverything) {
  // No explicit width (no report of column 2); the scaled space took two cells.
  const std::string answers = std::string("\x1b[?1016;1$y\x1b[?2027;2$y\x1b[?2031;1$y") + "\x1b[>1;2 q" +
                              "\x1b[1;3R" + "\x1bP>|term 1.0\x1b\\" + "\x1b[?1u" +
                              "\x1b_Gi=1;OK\x1b\\" + "\x1b]7501;?1\x1b\\" + std::string(kDa1);
  // The flags are the Tui's default, 29. Mode 2027 was answered with 2, known but off, so
  // clustering is switched on as well.
  EXPECT_EQ(query(answers), "\x1b[>29u\x1b[?2027h");
  const TuiCapabilities& caps = tui.caps;
  EXPECT_TRUE(caps.pixel_mouse);
  EXPECT_EQ(caps.width_method, TuiWidthMethod::unicode);
  EXPECT_TRUE(caps.color_scheme_updates);
  EXPECT_TRUE(caps.scaled_text);
  EXPECT_FALSE(caps.explicit_width);
  EXPECT_TRUE(caps.multi_cursor);
  EXPECT_TRUE(caps.kitty_keyboard);
  EXPECT_TRUE(caps.kitty_graphics);
  EXPECT_TRUE(caps.program_status);
  EXPECT_TRUE(tui.kitty_keyboard_pushed);
  // Clustering was off: it goes off again.
  ByteWriterGrowing out{c_allocator()};
  ASSERT_TRUE(tui_reset_state(tui, {}, out.writer));
  EXPECT_NE(byte_writer_growing_text(out).find("\x1b[?2027l"), std::string_view::npos);
  byte_writer_growing_free(out);
}

// Grapheme clustering is switched on only where the terminal had it off,
// and only then off again at the end.
TEST_F(TuiQueryTest, GraphemeClusteringTheTerminalHadOnIsLeftOn) {
  // An answer of 1 says the mode is already on, so nothing follows the queries.
  EXPECT_EQ(query("\x1b[?2027;1$y" + std::string(kDa1)), "");
  EXPECT_EQ(tui.caps.width_method, TuiWidthMethod::unicode);
  ByteWriterGrowing out{c_allocator()};
  ASSERT_TRUE(tui_reset_state(tui, {}, out.writer));
  // Looking for the bare number rules out both setting and resetting the mode.
  EXPECT_EQ(byte_writer_growing_text(out).find("2027"), std::string_view::npos)
      << byte_writer_growing_text(out);
  byte_writer_growing_free(out);
}

TEST_F(TuiQueryTest, ExplicitWidthNeedsNoGraphemeMode) {
  // A value other than the default shows that the flags written come from the Tui.
  tui.kitty_keyboard_flags = 31;
  // The report of column 2 means the space sent with w=1 took one cell from column 1, so the
  // terminal honours explicit widths and mode 2027 is not requested.
  EXPECT_EQ(query(std::string("\x1b[1;2R\x1b[?1u") + std::string(kDa1)), "\x1b[>31u");
  EXPECT_TRUE(tui.caps.explicit_width);
  EXPECT_EQ(tui.caps.width_method, TuiWidthMethod::unicode);
  EXPECT_EQ(tui.screen.width_method, TuiWidthMethod::unicode);

  ByteWriterGrowing out{c_allocator()};
  ASSERT_TRUE(tui_reset_state(tui, {}, out.writer));
  // The pop that undoes the pushed keyboard flags.
  EXPECT_NE(byte_writer_growing_text(out).find("\x1b[<u"), std::string_view::npos);
  byte_writer_growing_free(out);
}

TEST_F(TuiQueryTest, SilenceRunsOutTheTimeOut) {
  // An empty value still counts as set, and the override applies although no answer ever comes.
  environment({"TARNIX_FORCE_LEGACY_SGR="});
  // Running out of time is not an error: query() still expects success, and with no feature found
  // nothing more is written.
  EXPECT_EQ(query("", kShortTimeoutNs), "");
  const TuiCapabilities& caps = tui.caps;
  EXPECT_EQ(caps.width_method, TuiWidthMethod::wcwidth);
  EXPECT_FALSE(caps.kitty_keyboard);
  EXPECT_FALSE(caps.pixel_mouse);
  EXPECT_TRUE(caps.legacy_sgr);

  // Cursor reports after the wait are keys again.
  type("\x1b[1;2R");
  // The same bytes are also Shift+F3, and f1 + 2 is F3. With queries_done set they reach the
  // application as a key.
  EXPECT_EQ(next_key().codepoint, tui_key::f1 + 2);
  EXPECT_FALSE(tui.caps.explicit_width);
}

TEST_F(TuiQueryTest, PendingCursorQueriesStopTheQuery) {
  start();
  tty.writer = fd_writer(tty.fd, {});
  tui.cpr_queries_pending = 1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Nanoseconds on the monotonic clock: seconds times a billion plus the remainder.
  tui.cpr_query_time = uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);  // just sent
  EXPECT_EQ(tui_query_terminal(tui, tty.writer, kShortTimeoutNs).error(), Error::CursorPositionQueriesPending);
  // The refusal comes before any write, so the terminal side sees nothing.
  EXPECT_EQ(drain(), "");
}

TEST(TuiQueryWrite, AFailedWriteLeavesCursorReportsAsAnswers) {
  Tui tui;
  // Far less than the 112 bytes of queries, so the first write fails and the wait is never
  // reached; no reader is needed.
  uint8_t room[16];
  ByteWriter writer = byte_writer_fixed(room);
  EXPECT_EQ(tui_query_terminal(tui, writer, kShortTimeoutNs).error(), Error::NoSpaceLeft);
  EXPECT_FALSE(tui.queries_done);
}

// The overrides alone, on a terminal that answered the kitty keyboard.
struct EnvCase {
  std::vector<std::string> env;
  bool no_color;
  bool legacy_sgr;
  TuiWidthMethod width_method;
  bool kitty_keyboard;
};

TEST(TuiApplyEnvironment, OverridesInOrder) {
  using W = TuiWidthMethod;
  // Each row gives the environment, then the expected no_color, legacy_sgr, width method and
  // kitty_keyboard.
  const EnvCase cases[] = {
      {{}, false, false, W::wcwidth, true},
      {{"NO_COLOR=1"}, true, false, W::wcwidth, true},
      {{"NO_COLOR="}, false, false, W::wcwidth, true},
      {{"TERMUX_VERSION="}, false, true, W::wcwidth, true},
      {{"VHS_RECORD=1"}, false, true, W::wcwidth, false},
      {{"VHS_RECORD=1", "TARNIX_FORCE_UNICODE="}, false, true, W::unicode, false},
      {{"TERM_PROGRAM=vscode"}, false, true, W::wcwidth, true},
      {{"TERM_PROGRAM=vscode-insiders"}, false, false, W::wcwidth, true},
      {{"TERM_PROGRAM=Apple_Terminal"}, false, false, W::wcwidth, true},
      {{"TERM_PROGRAMX=vscode"}, false, false, W::wcwidth, true},
      {{"TARNIX_FORCE_LEGACY_SGR"}, false, false, W::wcwidth, true},  // no "=": not a variable
      {{"TARNIX_FORCE_UNICODE=", "TARNIX_FORCE_WCWIDTH="}, false, false, W::unicode, true},
  };
  for (const EnvCase& c : cases) {
    std::vector<std::string> text = c.env;
    std::vector<char*> list;
    for (std::string& entry : text) list.push_back(entry.data());
    Tui tui;
    tui.env = list;
    // Starts as true so that the VHS_RECORD rows can show it being cleared.
    tui.caps.kitty_keyboard = true;
    tui_apply_environment(tui);
    // Only the first entry names a failing row, so the two VHS_RECORD rows report the same name.
    const std::string name = c.env.empty() ? "none" : c.env[0];
    EXPECT_EQ(tui.caps.no_color, c.no_color) << name;
    EXPECT_EQ(tui.caps.legacy_sgr, c.legacy_sgr) << name;
    EXPECT_EQ(tui.caps.width_method, c.width_method) << name;
    EXPECT_EQ(tui.caps.kitty_keyboard, c.kitty_keyboard) << name;
  }
}

}  // namespace
}  // namespace plinket::tui
