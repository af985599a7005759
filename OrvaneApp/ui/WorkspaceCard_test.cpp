/*
 * Checks the cards in two ways. The first group compares the values returned by draw() and
 * railSelection(); the second paints into small bitmaps and reads back the alpha of single pixels.
 * Changes to the card's measures or alphas in the header therefore show up in both groups, as the
 * expected numbers are written out here.
 */
#include "OrvaneApp/ui/WorkspaceCard.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarBitmap_test_util.h"

namespace orvane {
namespace {

using platform::Rect;
using Fill = WorkspaceCard::Fill;
using Ink = WorkspaceCard::Ink;

TEST(WorkspaceCardTest, SegmentsRoundTheirEndsAndDivideBelowTheTitles) {
  auto bottom = WorkspaceCard::draw(CardSegment::bottom, Rect{{10, 0}, {260, 40}}, false, true, false);
  EXPECT_FALSE(bottom.roundedTop);
  EXPECT_TRUE(bottom.roundedBottom);
  // The row's left edge at 10 plus the inset of 44 gives 54, and 260 - 44 leaves 216.
  EXPECT_EQ(bottom.divider, (Rect{{54, 0}, {216, 1}}));
  auto top = WorkspaceCard::draw(CardSegment::top, Rect{{10, 0}, {260, 40}}, false, true, false);
  EXPECT_TRUE(top.roundedTop);
  EXPECT_FALSE(top.divider);
  auto narrow = WorkspaceCard::draw(CardSegment::middle, Rect{{0, 0}, {30, 40}}, false, true, false);
  // 30 - 44 is negative and is held at 0; the divider is still present, only without width.
  EXPECT_EQ(narrow.divider->size.width, 0);
  EXPECT_FALSE(WorkspaceCard::draw(CardSegment::middle, Rect{{0, 0}, {300, 40}}, false, false, false).divider);
}

TEST(WorkspaceCardTest, FillsByAppearanceAndHover) {
  auto dark = WorkspaceCard::draw(CardSegment::whole, Rect{{0, 0}, {100, 38}}, true, false, true);
  EXPECT_EQ(dark.fills, (std::vector<Fill>{{Ink::black, 0.22}, {Ink::black, 0.14}}));
  EXPECT_TRUE(dark.topHighlight);
  auto light = WorkspaceCard::draw(CardSegment::whole, Rect{{0, 0}, {100, 38}}, true, false, false);
  EXPECT_EQ(light.fills, (std::vector<Fill>{{Ink::label, 0.1}}));
  EXPECT_FALSE(light.topHighlight);
  // The highlight follows the rounded top, so a bottom segment has none even in the dark.
  EXPECT_FALSE(WorkspaceCard::draw(CardSegment::bottom, Rect{{0, 0}, {100, 38}}, false, false, true).topHighlight);
}

TEST(WorkspaceCardTest, RailSelectionBar) {
  EXPECT_EQ(WorkspaceCard::railSelection(Rect{{20, 100}, {26, 26}}), (Rect{{17.5, 104}, {2.5, 18}}));
  // 6 - 8 is negative, so the height stops at 0.
  EXPECT_EQ(WorkspaceCard::railSelection(Rect{{20, 100}, {26, 6}}).size.height, 0);
}

}  // namespace
}  // namespace orvane

namespace orvane::workspace_card_test {
namespace {

using platform::Rect;
using sidebar_bitmap_test::SidebarBitmap;

TEST(WorkspaceCardPainting, DarkHoverFillsTwiceLightOnce) {
  struct Case {
    bool dark;
    bool hovered;
    int alpha;
  };
  // 1 - (1 - 0.22)(1 - 0.14) = 0.329; light: 0.1 and 0.05 of the label colour.
  const Case cases[] = {{true, true, 84}, {true, false, 56}, {false, true, 26}, {false, false, 13}};
  // Expected alphas are the fractions times 255, such as 0.22 * 255 = 56.1, with 1 allowed for
  // rounding. The sample at the centre is clear of the edges and the highlight, and a whole card
  // ignores the request for a divider.
  for (const Case& c : cases) {
    SidebarBitmap bitmap(100, 40);
    WorkspaceCard::paint(bitmap.cr(), CardSegment::whole, Rect{{0, 0}, {100, 40}}, c.hovered, true, c.dark);
    EXPECT_NEAR(bitmap.alpha(50, 20), c.alpha, 1) << c.dark << c.hovered;
    EXPECT_EQ(bitmap.alpha(0, 0), 0);  // a rounded corner
  }
  SidebarBitmap square(100, 40);
  WorkspaceCard::paint(square.cr(), CardSegment::middle, Rect{{0, 0}, {100, 40}}, false, false, false);
  EXPECT_NEAR(square.alpha(0, 0), 13, 1);  // square where the next row joins
}

TEST(WorkspaceCardPainting, RailSelectionBar) {
  SidebarBitmap bitmap(40, 40);
  WorkspaceCard::drawRailSelection(bitmap.cr(), Rect{{10, 0}, {26, 26}}, false);
  // The bar covers x from 7.5 to 10 and y from 4 to 22, so pixel 8 is fully covered, while pixel
  // 11 lies inside the button, which this call leaves unpainted.
  EXPECT_EQ(bitmap.alpha(8, 13), 255);
  EXPECT_EQ(bitmap.alpha(11, 13), 0);
  // A button 6 high leaves no height for a bar, so nothing at all is painted.
  SidebarBitmap flat(40, 40);
  WorkspaceCard::drawRailSelection(flat.cr(), Rect{{10, 0}, {26, 6}}, false);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(flat.alpha(8, y), 0);
}

}  // namespace
}  // namespace orvane::workspace_card_test
