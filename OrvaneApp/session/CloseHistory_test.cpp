#include "OrvaneApp/session/CloseHistory.h"

#include <gtest/gtest.h>

#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

using namespace session_test;

ClosedItem closed(int n) {
  return ClosedItem{ClosedItem::Pane{terminal("/", {}, uuid(n)), CanvasPlace{0, 800, std::nullopt, false}, {}}};
}

TEST(CloseHistory, HoldsTwentyNewestFirst) {
  CloseHistory history;
  EXPECT_FALSE(history.newest());
  EXPECT_FALSE(history.pop());
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(history.push(closed(i)).empty());
  EXPECT_EQ(history.push(closed(21)), std::vector<ClosedItem>{closed(1)});
  EXPECT_EQ(history.push(closed(22)), std::vector<ClosedItem>{closed(2)});
  EXPECT_EQ(history.items.size(), 20u);
  EXPECT_EQ(*history.newest(), closed(22));
  EXPECT_EQ(history.pop(), closed(22));
  EXPECT_EQ(history.items.size(), 19u);

  auto all = history.removeAll();
  ASSERT_EQ(all.size(), 19u);
  EXPECT_EQ(all.front(), closed(21));
  EXPECT_EQ(all.back(), closed(3));
  EXPECT_TRUE(history.isEmpty());
}

TEST(CloseHistory, HeldTerminalsCountsEachIDOnce) {
  CloseHistory history;
  history.push(closed(5));
  history.push(closed(5));
  history.push(ClosedItem{ClosedItem::Window{group({workspace({terminal("/", {}, uuid(6)), preview()})})}});
  EXPECT_EQ(history.heldTerminals(), (std::set<SessionUUID>{uuid(5), uuid(6)}));
}

}  // namespace
}  // namespace orvane
