/*
 * Checks the snapshot's line table, its UTF-16 ranges and the search for the selection on short
 * literal texts, each with its edges: empty text, the end index, negative positions and cut
 * surrogate pairs.
 */
#include "OrvaneApp/terminal/TerminalAccessibilitySnapshot.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Snapshot = TerminalAccessibilitySnapshot;
using Range = Snapshot::Range;

TEST(TerminalAccessibilitySnapshotTest, OnlyLineFeedsSeparateLines) {
  Snapshot empty("");
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(empty.lineCount(), 1);
  EXPECT_EQ(empty.line(0), 0);
  EXPECT_EQ(empty.rangeForLine(0), (Range{0, 0}));

  Snapshot closed("ab\n");
  EXPECT_EQ(closed.lineCount(), 1);
  EXPECT_EQ(closed.rangeForLine(0), (Range{0, 3}));
  EXPECT_EQ(closed.rangeForLine(1), Snapshot::unavailable);

  Snapshot two("a\nb");
  EXPECT_EQ(two.lineStarts(), (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(two.line(1), 0);
  // Index 3 is the end of the text and still on the last line; 4 is past it.
  EXPECT_EQ(two.line(2), 1);
  EXPECT_EQ(two.line(3), 1);
  EXPECT_EQ(two.line(4), Snapshot::notFound);
  EXPECT_EQ(two.line(-1), Snapshot::notFound);

  EXPECT_EQ(Snapshot("a\rb").lineCount(), 1);
  Snapshot many("a\nb\nc\nd");
  EXPECT_EQ(many.line(5), 2);
  EXPECT_EQ(many.rangeForLine(3), (Range{6, 1}));
}

TEST(TerminalAccessibilitySnapshotTest, RangesCountUTF16Units) {
  Snapshot abc("abc");
  EXPECT_EQ(abc.string({1, 2}), "bc");
  EXPECT_EQ(abc.string({2, 5}), std::nullopt);
  EXPECT_EQ(abc.string({3, 0}), "");
  EXPECT_EQ(abc.string({-1, 1}), std::nullopt);
  EXPECT_EQ(abc.string({Snapshot::notFound, 0}), std::nullopt);

  // Five units: x at 0, the emoji's pair at 1 and 2, e at 3 and the accent at 4.
  Snapshot emoji("x\U0001F600e\u0301");
  EXPECT_EQ(emoji.length(), 5);
  EXPECT_EQ(emoji.composedRange(1), (Range{1, 2}));
  EXPECT_EQ(emoji.composedRange(2), (Range{1, 2}));
  EXPECT_EQ(emoji.composedRange(3), (Range{3, 2}));  // e and its combining accent
  EXPECT_EQ(emoji.composedRange(5), Snapshot::unavailable);
  EXPECT_EQ(emoji.string({1, 1}), "\uFFFD");  // half a surrogate pair
  EXPECT_EQ(emoji.string({1, 2}), "\U0001F600");
}

TEST(TerminalAccessibilitySnapshotTest, SelectionIsFoundFromTheScreensEnd) {
  Snapshot abc("abc");
  EXPECT_EQ(abc.selectionRange("b", "b", "bc"), (Range{1, 1}));
  // In turn: the portion differs from the selection, the suffix isn't the text's end, the
  // selection is empty, the suffix is longer than the text, and the suffix doesn't begin with the
  // selection.
  EXPECT_EQ(abc.selectionRange("b", "x", "bc"), Snapshot::unavailable);
  EXPECT_EQ(abc.selectionRange("b", "b", "xc"), Snapshot::unavailable);
  EXPECT_EQ(abc.selectionRange("", "", "c"), Snapshot::unavailable);
  EXPECT_EQ(abc.selectionRange("abcd", "abcd", "abcd"), Snapshot::unavailable);
  EXPECT_EQ(abc.selectionRange("bc", "bc", "c"), Snapshot::unavailable);
}

}  // namespace
}  // namespace orvane
