/*
 * Pins down the arithmetic and the structural edits of the split tree, then the leading-run rule
 * for pinned columns and the column width limits. The trees are small and have characters as
 * leaves, so a result can be compared with a literal tree or an order string. Edits return new
 * trees, which lets a test apply several of them to the same starting tree. Ratios are read back
 * by path, where an empty path is the root and {true} its lower child.
 */
#include "OrvaneApp/canvas/PaneStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "OrvaneApp/canvas/CanvasColumn.h"
#include "OrvaneApp/canvas/PinnedColumns.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::Rect;
using Tree = PaneStack<char>;

Tree split(double ratio, Tree first, Tree second) {
  return Tree::split(ratio, std::move(first), std::move(second));
}

std::string order(const Tree& tree) {
  std::string out;
  tree.forEachLeaf([&](char leaf) { out += leaf; });
  return out;
}

// The path must name a split: the lookup gives null for a leaf or a path that runs past one, and
// the result is dereferenced unchecked.
double ratioAt(const Tree& tree, const SplitPath& path) { return tree.split(path)->ratio; }

TEST(PaneStackTree, FramesAndDividersFollowLeafOrderAndExactGaps) {
  const Tree tree = split(0.25, 'A', split(0.5, 'B', 'C'));
  // The root has 410 - 10 = 400 points to divide: 100 for A and 300 for the rest, starting at 110.
  // The inner split loses its own gap, so B and C get (300 - 10) / 2 = 145 each.
  const auto frames = tree.frames(makeRect(10, 0, 100, 410), 10);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], std::make_pair('A', makeRect(10, 0, 100, 100)));
  EXPECT_EQ(frames[1], std::make_pair('B', makeRect(10, 110, 100, 145)));
  EXPECT_EQ(frames[2], std::make_pair('C', makeRect(10, 265, 100, 145)));

  const auto dividers = tree.dividers(makeRect(10, 0, 100, 410), 10);
  ASSERT_EQ(dividers.size(), 2u);
  EXPECT_EQ(dividers[0], std::make_pair(SplitPath{}, makeRect(10, 100, 100, 10)));
  EXPECT_EQ(dividers[1], std::make_pair(SplitPath{true}, makeRect(10, 255, 100, 10)));
  EXPECT_EQ(tree.depth(), 2);
  EXPECT_EQ(tree.depth('C'), 2);
  EXPECT_EQ(tree.depth('Z'), std::nullopt);
}

TEST(PaneStackTree, OneLeafIsItsOwnWholeLayout) {
  const Tree leaf('A');
  EXPECT_EQ(leaf.frames(makeRect(0, 0, 50, 60), 8),
            (std::vector<std::pair<char, Rect>>{{'A', makeRect(0, 0, 50, 60)}}));
  EXPECT_TRUE(leaf.dividers(makeRect(0, 0, 50, 60), 8).empty());
  EXPECT_EQ(leaf.equalized(300, 10), leaf);
  EXPECT_EQ(leaf.movingDivider({}, 50, 300, 10), leaf);
  EXPECT_EQ(leaf.resized('A', 20, 300, 10), std::nullopt);
  EXPECT_FALSE(leaf.parentSplit('A').has_value());
  // An empty result means that no tree is left, whereas the empty result of the resize above means
  // that there was no split to change.
  EXPECT_EQ(leaf.removing('A'), std::nullopt);
  EXPECT_EQ(leaf.split(SplitPath{}), nullptr);
}

TEST(PaneStackTree, SharesAddUpToTheTotal) {
  const auto shares = split(0.25, 'A', split(0.5, 'B', 'C')).shares(1);
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_DOUBLE_EQ(shares[0].second, 0.25);
  EXPECT_DOUBLE_EQ(shares[1].second, 0.375);
  EXPECT_DOUBLE_EQ(shares[2].second, 0.375);
}

TEST(PaneStackTree, EqualizedGivesEveryLeafTheSameHeight) {
  // Two gaps leave 280 points for three leaves. The root ratio is a share of 290, since only the
  // root's own gap is taken off before it applies; the old ratios play no part.
  const Tree tree = split(0.9, 'A', split(0.1, 'B', 'C')).equalized(300, 10);
  EXPECT_DOUBLE_EQ(ratioAt(tree, {}), (280.0 / 3) / 290);
  EXPECT_DOUBLE_EQ(ratioAt(tree, {true}), 0.5);
  for (const auto& [leaf, frame] : tree.frames(makeRect(0, 0, 10, 300), 10))
    EXPECT_NEAR(frame.size.height, 280.0 / 3, 1e-9) << leaf;
  // No room for the panes: the ratio falls back to the leaf count.
  EXPECT_DOUBLE_EQ(ratioAt(split(0.9, 'A', split(0.1, 'B', 'C')).equalized(15, 10), {}), 1.0 / 3);
}

TEST(PaneStackTree, DividerDragKeepsEightyPointsEachSide) {
  struct Case {
    double height, delta, ratio;
  };
  // 10 points of gap: 200 and 160 points available.
  const Case cases[] = {
      {210, 1000, 0.6}, {210, -1000, 0.4}, {210, 10, 0.55}, {170, 50, 0.5}, {170, -50, 0.5}, {5, 3, 0.5},
  };
  for (const Case& c : cases) {
    const Tree moved = split(0.5, 'A', 'B').movingDivider({}, c.delta, c.height, 10);
    EXPECT_DOUBLE_EQ(ratioAt(moved, {}), c.ratio) << c.height << " " << c.delta;
  }
  // A nested divider is measured in its own split's height.
  const Tree nested = split(0.5, 'A', split(0.5, 'B', 'C')).movingDivider({true}, 10, 410, 10);
  EXPECT_DOUBLE_EQ(ratioAt(nested, {}), 0.5);
  EXPECT_DOUBLE_EQ(ratioAt(nested, {true}), 0.5 + 10.0 / 190);
  // The path leads into a leaf, where there is no divider to move, so the tree comes back equal.
  EXPECT_EQ(split(0.5, 'A', 'B').movingDivider({false}, 10, 410, 10), split(0.5, 'A', 'B'));
}

TEST(PaneStackTree, KeyboardResizeChangesOnlyTheNearestSplit) {
  const Tree tree = split(0.5, 'A', split(0.5, 'B', 'C'));
  // The divider above the lower pane moves down, as it does from the pane
  // above it.
  const auto lowered = tree.resized('C', 40, 410, 10);
  ASSERT_TRUE(lowered);
  EXPECT_DOUBLE_EQ(ratioAt(*lowered, {}), 0.5);
  EXPECT_DOUBLE_EQ(ratioAt(*lowered, {true}), 0.5 + 40.0 / 200);
  EXPECT_EQ(tree.resized('C', 40, 410, 10), tree.resized('B', 40, 410, 10));
  EXPECT_DOUBLE_EQ(ratioAt(*tree.resized('A', 41, 410, 10), {}), 0.6);
  EXPECT_DOUBLE_EQ(ratioAt(*tree.resized('A', 5000, 410, 10), {}), 0.95);
  EXPECT_DOUBLE_EQ(ratioAt(*tree.resized('A', -5000, 410, 10), {}), 0.05);
  EXPECT_EQ(tree.resized('Z', 10, 410, 10), std::nullopt);
}

TEST(PaneStackTree, RemovingLetsTheSiblingTakeTheWholeSpace) {
  const Tree tree = split(0.3, 'A', split(0.7, 'B', 'C'));
  // The root itself goes and its lower child becomes the tree, with its ratio of 0.7 intact.
  EXPECT_EQ(tree.removing('A'), split(0.7, 'B', 'C'));
  EXPECT_EQ(tree.removing('B'), split(0.3, 'A', 'C'));
  EXPECT_EQ(tree.removing('Z'), tree);
}

TEST(PaneStackTree, SavableLimitsRatios) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Non-finite ratios are caught before the limits apply: NaN would pass through the min and max
  // unchanged, and infinity would end up as 0.99.
  const std::pair<double, double> cases[] = {{0, 0.01}, {1, 0.99}, {nan, 0.5}, {inf, 0.5}, {0.3, 0.3}};
  for (const auto& [ratio, saved] : cases)
    EXPECT_DOUBLE_EQ(ratioAt(split(ratio, 'A', 'B').savable(), {}), saved) << ratio;
}

TEST(PaneStackTree, ParentSplitNamesTheDirectSibling) {
  const Tree tree = split(0.3, 'A', split(0.7, 'B', 'C'));
  auto parent = tree.parentSplit('A');
  ASSERT_TRUE(parent);
  EXPECT_TRUE(parent->first);
  EXPECT_EQ(parent->sibling, split(0.7, 'B', 'C'));
  // C's sibling is a single leaf, whereas A's was a whole subtree; direct children are compared
  // before the search goes deeper.
  parent = tree.parentSplit('C');
  ASSERT_TRUE(parent);
  EXPECT_DOUBLE_EQ(parent->ratio, 0.7);
  EXPECT_FALSE(parent->first);
  EXPECT_EQ(parent->sibling, Tree('B'));
}

TEST(PaneStackTree, SubtreeReplacementFindsTheExactKeysInOrder) {
  const Tree tree = split(0.3, 'A', split(0.7, 'B', 'C'));
  const auto key = [](char leaf) { return leaf; };
  const auto wrap = [](const Tree& t) { return split(0.5, t, 'X'); };
  const std::string bc = "BC";
  const auto replaced = tree.replacingSubtree(std::span<const char>(bc), key, wrap);
  EXPECT_EQ(replaced, split(0.3, 'A', split(0.5, split(0.7, 'B', 'C'), 'X')));
  const std::string whole = "ABC";
  EXPECT_EQ(tree.replacingSubtree(std::span<const char>(whole), key, wrap), split(0.5, tree, 'X'));
  // Keys in the wrong order, neighbours that form no subtree of their own, and no keys at all
  // match nothing, as every subtree has at least one leaf.
  for (const std::string keys : {"CB", "AB", ""}) {
    EXPECT_EQ(tree.replacingSubtree(std::span<const char>(keys), key, wrap), std::nullopt) << keys;
  }
}

TEST(PaneStackTree, ReorderAndMapKeepShapeAndRatios) {
  const Tree tree = split(0.3, 'A', split(0.7, 'B', 'C'));
  const std::string leaves = "CABD";
  std::span<const char> rest(leaves);
  // The span is passed by reference and consumed from the front, upper child first, so D is what
  // remains.
  EXPECT_EQ(tree.reordered(rest), split(0.3, 'C', split(0.7, 'A', 'B')));
  EXPECT_EQ(rest.size(), 1u);

  const auto mapped = tree.map([](char c) { return std::optional<int>(c - 'A'); });
  ASSERT_TRUE(mapped);
  EXPECT_EQ(*mapped, PaneStack<int>::split(0.3, 0, PaneStack<int>::split(0.7, 1, 2)));
  EXPECT_EQ(tree.map([](char c) { return c == 'B' ? std::nullopt : std::optional<int>(1); }), std::nullopt);
  EXPECT_EQ(order(tree.replacing('B', split(0.5, 'X', 'Y'))), "AXYC");
  EXPECT_EQ(ratioAt(tree.equalizingDivider({true}), {true}), 0.5);
  EXPECT_EQ(tree.equalizingDivider({false, true}), tree);
}

TEST(PaneStackTree, EqualityIsStructural) {
  EXPECT_EQ(split(0.5, 'A', 'B'), split(0.5, 'A', 'B'));
  // Ratios are compared exactly, without a tolerance.
  EXPECT_NE(split(0.5, 'A', 'B'), split(0.5000001, 'A', 'B'));
  EXPECT_NE(split(0.5, 'A', 'B'), Tree('A'));
}

TEST(PinnedColumnsRule, PinnedColumnsFormALeadingRun) {
  using PinnedColumns::Misplaced;
  struct Case {
    std::vector<bool> flags;
    std::optional<Misplaced> misplaced;
  };
  const Case cases[] = {
      {{true, true, false, false}, std::nullopt},
      {{true, false, true}, Misplaced{1, 2}},
      {{false, false}, std::nullopt},
      {{}, std::nullopt},
      {{false, true, true}, Misplaced{0, 1}},
  };
  for (const Case& c : cases) {
    // A vector of bool packs its flags into bits and can't back a span, so they are copied to a
    // plain array. The extra element keeps the allocation non-empty for the case without flags.
    const std::unique_ptr<bool[]> flags(new bool[c.flags.size() + 1]);
    for (size_t i = 0; i < c.flags.size(); ++i) flags[i] = c.flags[i];
    EXPECT_EQ(PinnedColumns::misplaced(std::span<const bool>(flags.get(), c.flags.size())), c.misplaced);
  }

  struct Item {
    int name;
    bool pinned;
  };
  std::vector<Item> items{{0, true}, {1, false}, {2, true}, {3, true}};
  PinnedColumns::keepLeading(items, &Item::pinned);
  // Only the first item keeps its pin: the run ends at item 1, and the later pins are cleared
  // without moving anything.
  for (const Item& item : items) EXPECT_EQ(item.pinned, item.name == 0) << item.name;
}

TEST(CanvasColumnWidth, ClampsToTheWidthRange) {
  // NaN counts as too wide and yields the upper limit.
  const std::pair<double, double> cases[] = {
      {10, 80}, {50000, 20000}, {500, 500}, {std::numeric_limits<double>::quiet_NaN(), 20000}};
  for (const auto& [width, clamped] : cases) EXPECT_EQ(CanvasColumn::clampWidth(width), clamped) << width;
}

}  // namespace
}  // namespace orvane
