/*
 * Pins down both comparisons with literal command lists, where each expected number is an index
 * into the inputs, 0 being the most recent.
 */
#include "OrvaneApp/jobs/TerminalCommandContextMatching.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using M = TerminalCommandContextMatching;
using V = std::vector<int>;

TEST(TerminalCommandContextMatchingTest, ReportsMatchOnTheirTrimmedFirstLine) {
  EXPECT_TRUE(M::reportMatches(std::nullopt, ""));
  EXPECT_FALSE(M::reportMatches("make", ""));
  EXPECT_TRUE(M::reportMatches("make\nmore lines", " \tmake  "));
  EXPECT_FALSE(M::reportMatches("make install", "make"));
}

TEST(TerminalCommandContextMatchingTest, RunningLinesMatchOnceAndInOrder) {
  EXPECT_EQ(M::completedPositions({"vim", "ssh box", "ls"}, {"vim", "ssh box"}, false), (V{2}));
  EXPECT_EQ(M::completedPositions({"cur", "ls", "ssh box"}, {"ssh box"}, true), (V{1}));
  EXPECT_EQ(M::completedPositions({"a", "b", "c", "d", "e"}, {}, false), (V{1, 2, 3, 4}));
  // An empty input never matches, and an unmatched running line holds the pointer.
  EXPECT_EQ(M::completedPositions({"a", "", "b"}, {"", "b"}, false), (V{1, 2}));
  // At the prompt, position 0 is skipped before any comparison, so "ssh box" there cannot match
  // and both older lines count as finished.
  EXPECT_EQ(M::completedPositions({"ssh box", "ls", "vim"}, {"ssh box"}, true), (V{1, 2}));
  // The pointer waits for "vim", so "ls" at 1 is finished; "vim" at 2 then matches.
  EXPECT_EQ(M::completedPositions({"x", "ls", "vim"}, {"vim", "ls"}, false), (V{1}));
}

}  // namespace
}  // namespace orvane
