/*
 * Checks how a clearance spreads down the key tree and how changed, new or departed items undo it.
 * Tests on the fixture start with "job:a" already cleared together with its two descendants, while
 * "job:x" stays visible as an unrelated row. The remaining tests build their own record.
 */
#include "OrvaneApp/jobs/ActivityClearance.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Item = ActivityClearance::Item;
using Keys = std::set<std::string>;

TEST(ActivityClearanceTest, AncestorsSplitAtTheFirstColonOnly) {
  struct Case {
    std::string key;
    std::vector<std::string> ancestors;
  };
  // In the last case the kind is "activity:" and the path "context:x/y", so the second colon stays
  // inside the path. An empty path and a key without a colon both have no ancestors.
  const Case cases[] = {
      {"job:a/b/c", {"job:a/b", "job:a", "job:"}},
      {"job:a", {"job:"}},
      {"job:", {}},
      {"plain", {}},
      {"activity:context:x/y", {"activity:context:x", "activity:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ActivityClearance::ancestors(c.key), c.ancestors) << c.key;
}

struct ActivityClearanceTree : ::testing::Test {
  std::vector<Item> items = {{"job:a", "done"}, {"job:a/b", "working"}, {"job:a/b/c", "error"}, {"job:x", "working"}};
  ActivityClearance clearance;
  ActivityClearanceTree() { clearance.clear("job:a", "done", items); }
};

TEST_F(ActivityClearanceTree, ClearingTakesDescendantsAtTheirOwnStates) {
  EXPECT_EQ(clearance.states, (decltype(clearance.states){
                                  {"job:a", "done"}, {"job:a/b", "working"}, {"job:a/b/c", "error"}}));
  // Resolving against unchanged items must leave the record as it was.
  auto before = clearance;
  EXPECT_EQ(clearance.resolve(items), (Keys{"job:a", "job:a/b", "job:a/b/c"}));
  EXPECT_EQ(clearance, before);
}

TEST_F(ActivityClearanceTree, AChangedDescendantShowsItselfAndItsAncestors) {
  // This is "job:a/b/c"; its reappearance lifts the records of "job:a/b" and "job:a" too.
  items[2].state = "done";
  EXPECT_EQ(clearance.resolve(items), Keys{});
  EXPECT_TRUE(clearance.states.empty());
}

TEST_F(ActivityClearanceTree, ANewDescendantShowsOnlyItsAncestors) {
  // The new row lies below "job:a" but not below "job:a/b", so only the former comes back.
  items.push_back({"job:a/d", "working"});
  EXPECT_EQ(clearance.resolve(items), (Keys{"job:a/b", "job:a/b/c"}));
}

TEST_F(ActivityClearanceTree, AnItemThatLeftIsForgotten) {
  auto without = items;
  // Removes "job:a/b". When it returns it counts as new and lifts "job:a", while "job:a/b/c" keeps
  // its own record.
  without.erase(without.begin() + 1);
  clearance.resolve(without);
  EXPECT_FALSE(clearance.holds("job:a/b", "working"));
  EXPECT_EQ(clearance.resolve(items), (Keys{"job:a/b/c"}));
  EXPECT_EQ(clearance.resolve({}), Keys{});
  EXPECT_TRUE(clearance.states.empty());
}

TEST(ActivityClearanceTest, AKeyWithoutColonHidesItselfAlone) {
  ActivityClearance clearance;
  // The slash alone makes no descendant: without a colon, "plain/x" has no ancestors.
  std::vector<Item> items = {{"plain", "normal"}, {"plain/x", "normal"}};
  clearance.clear("plain", "normal", items);
  EXPECT_EQ(clearance.resolve(items), Keys{"plain"});
}

TEST(ActivityClearanceTest, HoldsLooksAndIsClearedForgetsAnotherState) {
  ActivityClearance clearance;
  clearance.clear("cmd:1", "finished", {});
  EXPECT_FALSE(clearance.holds("cmd:1", "failed"));
  EXPECT_TRUE(clearance.holds("cmd:1", "finished"));
  EXPECT_TRUE(clearance.isCleared("cmd:1", "finished"));
  EXPECT_FALSE(clearance.isCleared("cmd:1", "failed"));
  // The mismatched lookup just above erased the record, so even the original state no longer
  // holds.
  EXPECT_FALSE(clearance.holds("cmd:1", "finished"));
  EXPECT_FALSE(clearance.isCleared("cmd:2", "finished"));
}

TEST(ActivityClearanceTest, PruneKeepsOnlyTheGivenKeys) {
  ActivityClearance clearance;
  clearance.clear("cmd:1", "finished", {});
  clearance.clear("cmd:2", "failed", {});
  // Pruning adds nothing for "cmd:3", which was never cleared.
  clearance.prune({"cmd:2", "cmd:3"});
  EXPECT_EQ(clearance.states.size(), 1u);
  EXPECT_TRUE(clearance.holds("cmd:2", "failed"));
}

}  // namespace
}  // namespace orvane
