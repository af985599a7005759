/*
 * Checks sidebar rows twice over: first through their accessors for frames, shapes and flags, then
 * by drawing them into a small bitmap and comparing alpha values. The drawing tests compare alphas
 * with one another or with zero, so they hold for any tint strong enough to change a pixel.
 * Redisplay tests need a row inside a window, because displayIfNeeded() is what settles earlier
 * marks. The flash test moves a test clock and then runs the main loop, in that order, before it
 * looks at the row.
 */
#include "OrvaneApp/sidebar/SidebarRowView.h"

#include <gtest/gtest.h>

#include <chrono>

#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::Rect;

// A middle segment fills the row's height and is inset 10 at each side: 280 - 20 = 260. A bottom
// segment gives up 2 of its height, 40 to 38, and a row only 1.5 tall clamps to 0 rather than
// going negative.
TEST(SidebarRowViewTest, CardSegmentsAndSelectionRectangles) {
  SidebarRowView middle(Rect{{0, 0}, {280, 40}});
  middle.setCardSegment(CardSegment::middle);
  SidebarRowView bottom(Rect{{0, 0}, {280, 40}});
  bottom.setCardSegment(CardSegment::bottom);
  EXPECT_EQ(middle.cardFrame(), (Rect{{10, 0}, {260, 40}}));
  EXPECT_EQ(bottom.cardFrame()->size.height, 38);
  EXPECT_EQ(bottom.selectionRect().size.height, 38);
  SidebarRowView thin(Rect{{0, 0}, {280, 1.5}});
  thin.setCardSegment(CardSegment::bottom);
  EXPECT_EQ(thin.cardFrame()->size.height, 0);

  SidebarRowView job(Rect{{0, 0}, {280, 60}});
  job.selectionInset = 17;
  job.setHeadingHeight(22);
  // Inset 17 at each side leaves 280 - 34 = 246. The heading takes 22 and a gap of 1 stays above
  // and below, so y is 23 and the height 60 - 22 - 2 = 36.
  EXPECT_EQ(job.selectionRect(), (Rect{{17, 23}, {246, 36}}));
  EXPECT_FALSE(job.cardFrame());
  EXPECT_EQ(job.selectionShape()->second, 5);
  // A heading taller than the row must clamp the height to 0.
  job.setHeadingHeight(100);
  EXPECT_EQ(job.selectionRect().size.height, 0);

  SidebarRowView platformSelection(Rect{{0, 0}, {280, 40}});
  platformSelection.setCardSegment(CardSegment::middle);
  EXPECT_FALSE(platformSelection.selectionShape());
  middle.selectionInset = 17;
  // On a card the outline follows the card's frame, not the inset of 17: 10 + 0.75 across, and 260
  // - 1.5 by 40 - 1.5.
  EXPECT_EQ(middle.selectionShape()->first, (Rect{{10.75, 0.75}, {258.5, 38.5}}));
  EXPECT_EQ(middle.selectionShape()->second, 7);
}

TEST(SidebarRowViewTest, DividersHoverAndRedisplay) {
  platform::Window window(Rect{{0, 0}, {300, 100}});
  auto row = std::make_shared<SidebarRowView>(Rect{{0, 0}, {280, 40}});
  window.contentView()->addSubview(row);
  row->setCardSegment(CardSegment::middle);
  EXPECT_TRUE(row->drawsDivider());
  row->setPreviousRowSelected(true);
  EXPECT_FALSE(row->drawsDivider());
  row->setPreviousRowSelected(false);
  row->setHovered(true);
  EXPECT_TRUE(row->showsHover());
  row->setSelected(true);
  EXPECT_FALSE(row->showsHover());
  EXPECT_FALSE(row->drawsDivider());

  // Displaying first clears the marks left by the setters above, so the checks below see one
  // setter each.
  window.displayIfNeeded();
  // The same hover value again marks nothing, while the menu target and the card segment mark the
  // row even when the value is unchanged.
  row->setHovered(true);
  EXPECT_FALSE(row->needsDisplay());
  row->setContextMenuTarget(false);
  EXPECT_TRUE(row->needsDisplay());
  window.displayIfNeeded();
  row->setCardSegment(CardSegment::middle);
  EXPECT_TRUE(row->needsDisplay());

  SidebarRowView plain(Rect{{0, 0}, {280, 40}});
  plain.setHovered(true);
  EXPECT_FALSE(plain.showsHover());
}

// The flash is still on 100 ms after it starts and over by 160 ms.
TEST(SidebarRowViewTest, FlashEndsAfterAFifteenthOfASecond) {
  platform::TestClock clock;
  auto row = std::make_shared<SidebarRowView>(Rect{{0, 0}, {280, 40}});
  row->flash();
  EXPECT_TRUE(row->isFlashing());
  clock.advance(std::chrono::milliseconds(100));
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(row->isFlashing());
  clock.advance(std::chrono::milliseconds(60));
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(row->isFlashing());
  row->flash();
  // The row goes away in mid-flash; whatever is still scheduled must cope with that when the loop
  // runs.
  row.reset();
  clock.advance(std::chrono::milliseconds(200));
  platform::MainLoop::runUntilIdle();
}

// A whole card in a 60 high header is 38 high at y 6. As a top segment it runs to the row's bottom
// edge, 60 - 6 = 54, to meet the row below. Frames are read after displayIfNeeded().
TEST(SidebarHeaderRowViewTest, CardFollowsTheSegment) {
  platform::Window window(Rect{{0, 0}, {300, 200}});
  auto header = std::make_shared<SidebarHeaderRowView>();
  header->setFrame(Rect{{0, 0}, {280, 60}});
  window.contentView()->addSubview(header);
  header->configure(false);
  window.displayIfNeeded();
  EXPECT_EQ(header->cardFrame(), (Rect{{10, 6}, {260, 38}}));
  EXPECT_EQ(header->selectionFrame(), (Rect{{10, 6}, {260, 38}}));
  EXPECT_FALSE(header->showsSelection());
  header->setCardSegment(CardSegment::top);
  header->configure(true);
  window.displayIfNeeded();
  EXPECT_EQ(header->cardFrame(), (Rect{{10, 6}, {260, 54}}));
  EXPECT_TRUE(header->showsSelection());
  EXPECT_EQ(header->subviews().size(), 2u);
  platform::Point inCard = header->convertPointTo({100, 20}, nullptr);
  // A click on the card must reach the header itself, not one of its two subviews.
  EXPECT_EQ(window.hitTest(inCard), header.get());
  // The list's poll configures the row as it was: the window draws nothing.
  header->setCardSegment(CardSegment::top);
  header->configure(true);
  EXPECT_FALSE(window.displayIfNeeded());
}

}  // namespace
}  // namespace orvane

namespace orvane::sidebar_row_view_test {
namespace {

using platform::Rect;
using sidebar_bitmap_test::SidebarBitmap;

std::shared_ptr<SidebarRowView> terminalRow(CardSegment segment) {
  auto row = std::make_shared<SidebarRowView>(Rect{{0, 0}, {200, 30}});
  row->selectionInset = SidebarRowView::cardInset + 7;
  row->setCardSegment(segment);
  return row;
}

// One column of alpha values down the row at x.
std::vector<int> column(SidebarRowView& row, int x) {
  // The bitmap has the size of the rows built here, so an index into the result is a y in the row.
  SidebarBitmap bitmap(200, 30);
  bitmap.draw(row);
  std::vector<int> alphas;
  for (int y = 0; y < 30; ++y) alphas.push_back(bitmap.alpha(x, y));
  return alphas;
}

TEST(SidebarRowViewDrawing, DividerShowsOnlyAwayFromTheSelection) {
  auto plain = terminalRow(CardSegment::middle);
  auto below = terminalRow(CardSegment::middle);
  below->setPreviousRowSelected(true);
  // Under the titles the divider darkens the top line; under the icons not.
  EXPECT_GT(column(*plain, 80)[0], column(*plain, 80)[5]);
  // Index 5 is plain card fill, the reference for the top line; x 30 lies on the card but before
  // the divider starts.
  EXPECT_EQ(column(*plain, 30)[0], column(*plain, 30)[5]);
  EXPECT_EQ(column(*below, 80)[0], column(*below, 80)[5]);
}

TEST(SidebarRowViewDrawing, SelectionHoverAndMenuMark) {
  auto row = terminalRow(CardSegment::middle);
  const int card = column(*row, 100)[15];
  row->setHovered(true);
  EXPECT_GT(column(*row, 100)[15], card);  // a hover tint
  row->setSelected(true);
  const auto selected = column(*row, 100);
  // An accent outline at the selection's edge, a lighter fill inside; no
  // hover while selected.
  EXPECT_GT(selected[1], selected[15]);
  row->setHovered(false);
  // Hover was on when the first column was taken, so equal columns show that it adds nothing to a
  // selected row.
  EXPECT_EQ(column(*row, 100), selected);
  row->setContextMenuTarget(true);
  EXPECT_GT(column(*row, 100)[15], selected[15]);

  auto plainRow = std::make_shared<SidebarRowView>(Rect{{0, 0}, {200, 30}});
  plainRow->setHovered(true);
  EXPECT_EQ(column(*plainRow, 100)[15], 0);  // no card, no hover
}

TEST(SidebarRowViewDrawing, HeadingStripStaysClear) {
  auto job = std::make_shared<SidebarRowView>(Rect{{0, 0}, {200, 30}});
  job->selectionInset = 17;
  job->setHeadingHeight(12);
  job->setSelected(true);
  job->setContextMenuTarget(true);
  const auto alphas = column(*job, 100);
  // With a 12 high heading, y 10 lies in the strip and y 20 below it; selection and menu mark are
  // both on, and neither may reach the strip.
  EXPECT_EQ(alphas[10], 0);
  EXPECT_GT(alphas[20], 0);
}

TEST(SidebarRowViewDrawing, HeaderCardsHoverOnlyAsAWholeCard) {
  WorkspaceCardView card(Rect{{0, 0}, {200, 38}});
  // Draws the card afresh on each call, so every reading reflects the fields as they stand at that
  // moment.
  auto centre = [&] {
    SidebarBitmap bitmap(200, 38);
    bitmap.draw(card);
    return bitmap.alpha(100, 19);
  };
  const int plain = centre();
  card.hovered = true;
  EXPECT_GT(centre(), plain);
  card.segment = CardSegment::top;
  EXPECT_EQ(centre(), plain);
  card.segment = CardSegment::whole;
  card.selected = true;
  EXPECT_EQ(centre(), plain);

  SidebarHeaderRowView header;
  header.setCardSelected(true);
  header.setHovered(true);
  EXPECT_TRUE(header.card().selected);
  EXPECT_TRUE(header.card().hovered);
  header.configure(true);
  EXPECT_EQ(header.selectionFrame().size.height, 0);  // laid out only with the row
}

}  // namespace
}  // namespace orvane::sidebar_row_view_test
