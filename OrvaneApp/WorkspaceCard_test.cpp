/*
 * Checks the drawing data and the selection bar by exact numbers, over wide, narrow and short
 * rectangles and both appearances.
 */
#include "OrvaneApp/WorkspaceCard.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::Rect;
using Fill = WorkspaceCard::Fill;
using Ink = WorkspaceCard::Ink;

TEST(WorkspaceCardTest, SegmentsRoundTheirEndsAndDivideBelowTheTitles) {
  auto bottom = WorkspaceCard::draw(CardSegment::bottom, Rect{{10, 0}, {260, 40}}, false, true, false);
  EXPECT_FALSE(bottom.roundedTop);
  EXPECT_TRUE(bottom.roundedBottom);
  // The divider starts 44 in from the segment's left, 10 + 44 = 54, and runs to its right edge,
  // 260 - 44 = 216.
  EXPECT_EQ(bottom.divider, (Rect{{54, 0}, {216, 1}}));
  auto top = WorkspaceCard::draw(CardSegment::top, Rect{{10, 0}, {260, 40}}, false, true, false);
  EXPECT_TRUE(top.roundedTop);
  EXPECT_FALSE(top.divider);
  auto narrow = WorkspaceCard::draw(CardSegment::middle, Rect{{0, 0}, {30, 40}}, false, true, false);
  // 30 is less than the inset of 44, so the divider is still set but has no width.
  EXPECT_EQ(narrow.divider->size.width, 0);
  EXPECT_FALSE(WorkspaceCard::draw(CardSegment::middle, Rect{{0, 0}, {300, 40}}, false, false, false).divider);
}

TEST(WorkspaceCardTest, FillsByAppearanceAndHover) {
  auto dark = WorkspaceCard::draw(CardSegment::whole, Rect{{0, 0}, {100, 38}}, true, false, true);
  // Dark hover adds a second fill to the base one, while light hover below changes the alpha of a
  // single fill.
  EXPECT_EQ(dark.fills, (std::vector<Fill>{{Ink::black, 0.22}, {Ink::black, 0.14}}));
  EXPECT_TRUE(dark.topHighlight);
  auto light = WorkspaceCard::draw(CardSegment::whole, Rect{{0, 0}, {100, 38}}, true, false, false);
  EXPECT_EQ(light.fills, (std::vector<Fill>{{Ink::label, 0.1}}));
  EXPECT_FALSE(light.topHighlight);
  EXPECT_FALSE(WorkspaceCard::draw(CardSegment::bottom, Rect{{0, 0}, {100, 38}}, false, false, true).topHighlight);
}

TEST(WorkspaceCardTest, RailSelectionBar) {
  EXPECT_EQ(WorkspaceCard::railSelection(Rect{{20, 100}, {26, 26}}), (Rect{{17.5, 104}, {2.5, 18}}));
  // 6 - 8 would be negative, so the height stops at 0.
  EXPECT_EQ(WorkspaceCard::railSelection(Rect{{20, 100}, {26, 6}}).size.height, 0);
}

}  // namespace
}  // namespace orvane
