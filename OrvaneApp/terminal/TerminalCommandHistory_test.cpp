#include "OrvaneApp/terminal/TerminalCommandHistory.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const auto kAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));

TEST(TerminalCommandHistory, EachEndKeepsTheLineAndFolderOfItsStartNewestFirst) {
  TerminalCommandHistory history;
  // Read at the start; the line read at the end is the next one, typed ahead.
  history.started("/home/me", "make\n");
  history.finished("make test", 2, 1'500'000'000, kAt);
  // Nothing read at the start: the end's line; no folder carried over.
  history.finished("ls", std::nullopt, 0, kAt);
  // Read nowhere: empty, and with no folder.
  history.started("", "");
  history.finished("", 0, 0, kAt);
  const auto results = history.newestFirst();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].text, "");
  EXPECT_EQ(results[0].directory, std::nullopt);
  EXPECT_EQ(results[1].text, "ls");
  EXPECT_EQ(results[1].status, std::nullopt);
  EXPECT_EQ(results[1].directory, std::nullopt);
  EXPECT_EQ(results[2].text, "make");
  EXPECT_EQ(results[2].status, 2);
  EXPECT_DOUBLE_EQ(results[2].duration, 1.5);
  EXPECT_EQ(results[2].directory, "/home/me");
  EXPECT_EQ(results[2].finishedAt, kAt);
}

TEST(TerminalCommandHistory, KeepsTheNewestAsManyAsAQueryLists) {
  TerminalCommandHistory history;
  for (size_t i = 0; i <= TerminalCommandHistory::limit; ++i)
    history.finished("echo " + std::to_string(i), 0, 0, kAt);
  const auto results = history.newestFirst();
  ASSERT_EQ(results.size(), TerminalCommandHistory::limit);
  EXPECT_EQ(results.front().text, "echo " + std::to_string(TerminalCommandHistory::limit));
  EXPECT_EQ(results.back().text, "echo 1");
}

}  // namespace
}  // namespace orvane
