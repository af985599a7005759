/*
 * Checks the job tree through its public results: row order and depth, foldable groups, flags on
 * heads and the countable tasks. Each test builds records with known creation times, passes them
 * with a set of folded ids and reads the presentation back. The tests share only the two helpers
 * and a short name for the working state.
 */
#include "OrvaneApp/jobs/ProgramStatusPresentation.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using State = ProgramStatus::State;
using namespace std::chrono_literals;

// Records created one second apart in the order given.
std::vector<ProgramStatus> records(std::initializer_list<std::pair<const char*, State>> list) {
  std::vector<ProgramStatus> out;
  Date at = Date{} + 100s;
  for (const auto& [id, state] : list) {
    ProgramStatus r;
    r.id = id;
    r.state = state;
    r.createdAt = at;
    at += 1s;
    out.push_back(r);
  }
  return out;
}

// Reduces the rows to id and depth, so that one comparison covers both order and nesting.
std::vector<std::pair<std::string, int>> shape(const ProgramStatusPresentation& p) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& row : p.rows()) out.emplace_back(row.id, row.taskDepth);
  return out;
}

constexpr State W = State::working;

TEST(ProgramStatusPresentationTest, SmallGroupsNeverFold) {
  auto input = records({{"a", W}, {"a/1", W}, {"a/2", W}, {"a/3", W}});
  // Three descendants are exactly the limit, so asking to fold a has no effect.
  ProgramStatusPresentation p(input, {"a"});
  EXPECT_TRUE(p.groupIDs().empty());
  EXPECT_EQ(shape(p), (std::vector<std::pair<std::string, int>>{{"a", 0}, {"a/1", 1}, {"a/2", 1}, {"a/3", 1}}));
}

TEST(ProgramStatusPresentationTest, AFoldedGroupShowsItsHeadWithWhatHappensInside) {
  auto input = records({{"a", W}, {"a/1", W}, {"a/2", W}, {"a/3", State::error}, {"a/4", State::blocked}});
  ProgramStatusPresentation folded(input, {"a"});
  EXPECT_EQ(folded.groupIDs(), (std::set<std::string>{"a"}));
  // Four descendants pass the limit, so only the head is left. Its three flags come from children
  // that have no row of their own.
  ASSERT_EQ(folded.rows().size(), 1u);
  const auto& head = folded.rows()[0];
  EXPECT_TRUE(head.tasksFoldable);
  EXPECT_TRUE(head.tasksCollapsed);
  EXPECT_TRUE(head.descendantNeedsInput);
  EXPECT_TRUE(head.descendantFailed);
  EXPECT_TRUE(head.descendantWorking);

  ProgramStatusPresentation open(input, {"nothing"});
  EXPECT_EQ(open.rows().size(), 5u);
  EXPECT_TRUE(open.rows()[0].tasksFoldable);
  EXPECT_FALSE(open.rows()[0].tasksCollapsed);
  // The leaf a/1 is working itself, but nothing below it is, so its flag stays off.
  EXPECT_FALSE(open.rows()[1].descendantWorking);
}

TEST(ProgramStatusPresentationTest, TasksNestUnderTheNearestReportedAncestor) {
  // Nobody reported a/b, so a/b/c hangs directly under a, at depth 2 rather than 3.
  auto input = records({{"a", W}, {"a/b/c", W}, {"", W}, {"z", W}});
  ProgramStatusPresentation p(input, {});
  // The empty id is created third but heads everything.
  EXPECT_EQ(shape(p), (std::vector<std::pair<std::string, int>>{{"", 0}, {"a", 1}, {"a/b/c", 2}, {"z", 1}}));
  ASSERT_EQ(p.countable().size(), 3u);
  EXPECT_EQ(p.countable()[0].id, "a");

  ProgramStatusPresentation alone(records({{"", W}}), {});
  // With no other task to count, the one with the empty id is counted after all.
  ASSERT_EQ(alone.countable().size(), 1u);
}

TEST(ProgramStatusPresentationTest, GroupsCountDescendantsAtEveryDepth) {
  auto input = records({{"a", W}, {"a/b", W}, {"a/b/c", W}, {"a/b/d", W}, {"a/e", W}});
  ProgramStatusPresentation p(input, {});
  // The head a has a/b, a/b/c, a/b/d and a/e below it, four in all, while a/b has only two and
  // stays open.
  EXPECT_EQ(p.groupIDs(), (std::set<std::string>{"a"}));
}

TEST(ProgramStatusPresentationTest, SiblingsTieOnIdAndDuplicatesKeepTheFirst) {
  auto input = records({{"b", W}, {"a", W}, {"a", State::done}});
  // Gives b the same creation time as the first a, so the id decides and a comes first. The second
  // a, which is done, is dropped as a duplicate.
  input[0].createdAt = input[1].createdAt;
  ProgramStatusPresentation p(input, {});
  ASSERT_EQ(p.rows().size(), 2u);
  EXPECT_EQ(p.rows()[0].id, "a");
  EXPECT_EQ(p.rows()[0].state, W);
  EXPECT_EQ(p.rows()[1].id, "b");

  ProgramStatusPresentation empty({}, {});
  EXPECT_TRUE(empty.rows().empty());
  EXPECT_TRUE(empty.countable().empty());
}

}  // namespace
}  // namespace orvane
