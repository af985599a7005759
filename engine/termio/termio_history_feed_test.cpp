#include "engine/termio/termio_history_feed.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

bool feed_history(StreamFixture& f, std::string_view bytes) {
  return termio_feed_history(*f.termio, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string row(StreamFixture& f, size_t y) {
  std::string text = terminal::probe_state(f.t.terminal).rows[y];
  return text.substr(0, text.find('|'));
}

TEST(TermioHistoryFeedTest, FeedsAsProgramOutputAcrossPieces) {
  StreamFixture f;
  // A colour sequence and a query cut by the piece boundary; the rows
  // before scroll into the scrollback.
  std::string bytes(kHistoryFeedPiece - 3, 'a');
  bytes += "\r\n\x1b[31mred\x1b[6n";
  ASSERT_TRUE(feed_history(f, bytes));
  EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[23], "red|styled|111");
  EXPECT_GT(f.t.terminal.active->pages.total_rows, 24u);
  EXPECT_EQ(f.replies(), std::vector<std::string>{"\x1b[24;4R"});
  EXPECT_GT(StreamFixture::wakeups(f.renderer_wakeup), 0u);
  // Saved output leaves the cursor's blink to the program's first output.
  EXPECT_EQ(f.renderer_mailbox.len, 0u);
  f.feed("x");
  EXPECT_EQ(f.renderer_mailbox.len, 1u);
}

TEST(TermioHistoryFeedTest, AnUnfinishedSequenceContinuesWithTheProgramsOutput) {
  StreamFixture f;
  ASSERT_TRUE(feed_history(f, "kept\r\n\x1b[3"));
  f.feed("1mX");
  EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[1], "X|styled|1");
}

// A line erased in a colour leaves coloured blanks; restored, only the text
// and its own style remain, on the scrolled-off rows as on the shown ones.
TEST(TermioHistoryFeedTest, ColouredBlanksComeBackEmpty) {
  StreamFixture f;
  std::string bytes = "\x1b[44m\x1b[K\x1b[31mred\x1b[0m\r\n";
  for (int i = 0; i < 30; ++i) bytes += "\x1b[42m\x1b[Kline\x1b[0m\r\n";
  ASSERT_TRUE(feed_history(f, bytes));
  EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[0], "line|styled|1111");
  const terminal::PageList& pages = f.t.terminal.active->pages;
  terminal::Pin oldest = terminal::page_list_pin(pages, terminal::Point{0, 0, terminal::PointTag::screen}).value();
  const terminal::Page& page = terminal::page_node_page(*oldest.node);
  EXPECT_EQ(terminal::probe_row(page, terminal::page_row(page, oldest.y)), "red|styled|111");
}

TEST(TermioHistoryFeedTest, RefusesATerminalThatWasWrittenTo) {
  StreamFixture f;
  f.feed("$ ");
  EXPECT_FALSE(feed_history(f, "history\r\n"));
  EXPECT_EQ(row(f, 0), "$ ");
  EXPECT_FALSE(feed_history(f, ""));
  StreamFixture fresh;
  EXPECT_TRUE(feed_history(fresh, ""));
}

}  // namespace
}  // namespace plinket::termio
