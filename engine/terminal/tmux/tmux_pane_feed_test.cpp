#include "engine/terminal/tmux/tmux_pane_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/tmux/tmux_viewer_test_util.h"

namespace plinket::terminal {
namespace tmux_pane_feed_test {

// One window with pane 0 of the given size.
class TmuxPaneFeedTest : public TmuxViewerTest {
 protected:
  void open_pane(uint16_t cols, uint16_t rows, bool answer_captures = true) {
    std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    start();
    feed(block("$1 @1 " + std::to_string(cols) + " " + std::to_string(rows) + " " + with_checksum(size + ",0,0,0")));
    if (answer_captures) drain();
  }

  std::vector<std::string> text() {
    std::vector<std::string> out;
    for (const std::string& row : probe_state(pane(0)).rows) out.push_back(row.substr(0, row.find('|')));
    return out;
  }
};

TEST_F(TmuxPaneFeedTest, OutputKeepsItsStreamAcrossNotificationsAndAnswersNothing) {
  open_pane(10, 2);
  EXPECT_EQ(feed(output(0, "ab\x1b[")), Actions{});
  EXPECT_EQ(feed(output(0, "Dc")), Actions{});
  EXPECT_EQ(text(), (std::vector<std::string>{"ac", ""}));
  EXPECT_EQ(feed(output(0, "\x1b[6n\x1b[c\x1bP+q544E\x1b\\\x1b]10;?\x07")), Actions{});
}

TEST_F(TmuxPaneFeedTest, OutputTurnsTmuxEscapesBackIntoBytes) {
  struct Case {
    std::string_view data;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"\\033[31mred\\015\\012x", {"red", "x"}},
      {"a\\134b", {"a\\b", ""}},
      {"\\9x\\400\\01", {"\\9x\\400\\01", ""}},
  };
  for (const Case& c : cases) {
    restart();
    open_pane(12, 2);
    feed(output(0, c.data));
    EXPECT_EQ(text(), c.rows) << c.data;
  }
}

TEST_F(TmuxPaneFeedTest, OutputThatCannotBeFedIsReportedAndTheViewerGoesOn) {
  open_pane(10, 2);
  counting.fail_index = counting.allocations;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(feed(output(0, "lost")), Actions{});
  std::string log = ::testing::internal::GetCapturedStderr();
  counting.fail_index = SIZE_MAX;
  EXPECT_NE(log.find("failed to process output for pane id=0: error.OutOfMemory"), std::string::npos) << log;
  EXPECT_EQ(viewer.state, ViewerState::running);
  feed(output(0, "kept"));
  EXPECT_EQ(text()[0], "kept");
}

TEST_F(TmuxPaneFeedTest, UntrackedPanesAreLoggedAndSkipped) {
  open_pane(10, 2);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(feed(output(9, "x")), Actions{});
  EXPECT_TRUE(tmux_pane_feed_history(viewer, false, 9, "x"));
  EXPECT_TRUE(tmux_pane_feed_visible(viewer, true, 9, "x"));
  std::string log = ::testing::internal::GetCapturedStderr();
  for (std::string_view line : {"received output for untracked pane id=9", "received pane history for untracked pane id=9",
                                "received pane visible for untracked pane id=9"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(TmuxPaneFeedTest, HistoryGoesAboveTheScreenAndVisibleFillsItFromTheTop) {
  open_pane(10, 24, false);
  feed(block("h1\r\nh2\r\nh3"));
  ProbeState state = probe_state(pane(0));
  EXPECT_EQ(state.history, 3u);
  EXPECT_EQ(state.cursor, "0,0");
  EXPECT_EQ(text(), std::vector<std::string>(24, ""));
  feed(block("v1\r\nv2"));
  std::vector<std::string> rows = text();
  EXPECT_EQ(rows[0], "v1");
  EXPECT_EQ(rows[1], "v2");
  EXPECT_EQ(pane(0).active_key, ScreenKey::primary);
  feed(block(""));
  EXPECT_EQ(pane(0).active_key, ScreenKey::alternate);
}

TEST_F(TmuxPaneFeedTest, CaptureIgnoresASequenceTheLiveOutputLeftOpen) {
  open_pane(10, 2);
  feed(output(0, "\x1b]2;unfinished"));
  ASSERT_TRUE(tmux_pane_feed_visible(viewer, false, 0, "seen"));
  EXPECT_EQ(text()[0], "seen");
}

}  // namespace tmux_pane_feed_test
}  // namespace plinket::terminal
