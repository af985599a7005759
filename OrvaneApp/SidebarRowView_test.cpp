/*
 * Checks the geometry, redraw requests, flash timing and mouse handling of sidebar rows and header
 * rows. Plain rows on the stack are enough for the rectangles, while the redraw and header tests
 * put a shared view in a window, because displayIfNeeded() has to settle pending work between
 * steps. The flash test drives a test clock and the main loop by hand instead of sleeping.
 */
#include "OrvaneApp/SidebarRowView.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::Rect;

TEST(SidebarRowViewTest, CardSegmentsAndSelectionRectangles) {
  SidebarRowView middle(Rect{{0, 0}, {280, 40}});
  middle.setCardSegment(CardSegment::middle);
  SidebarRowView bottom(Rect{{0, 0}, {280, 40}});
  bottom.setCardSegment(CardSegment::bottom);
  EXPECT_EQ(middle.cardFrame(), (Rect{{10, 0}, {260, 40}}));
  // A bottom segment leaves a gap of 2 under the card, so 40 becomes 38.
  EXPECT_EQ(bottom.cardFrame()->size.height, 38);
  EXPECT_EQ(bottom.selectionRect().size.height, 38);
  // The row is lower than that gap: 1.5 - 2 is negative and must clamp to 0.
  SidebarRowView thin(Rect{{0, 0}, {280, 1.5}});
  thin.setCardSegment(CardSegment::bottom);
  EXPECT_EQ(thin.cardFrame()->size.height, 0);

  SidebarRowView job(Rect{{0, 0}, {280, 60}});
  job.selectionInset = 17;
  job.setHeadingHeight(22);
  EXPECT_EQ(job.selectionRect(), (Rect{{17, 23}, {246, 36}}));
  EXPECT_FALSE(job.cardFrame());
  EXPECT_EQ(job.selectionShape()->second, 5);
  job.setHeadingHeight(100);
  EXPECT_EQ(job.selectionRect().size.height, 0);

  SidebarRowView platformSelection(Rect{{0, 0}, {280, 40}});
  platformSelection.setCardSegment(CardSegment::middle);
  EXPECT_FALSE(platformSelection.selectionShape());
  middle.selectionInset = 17;
  // The card sets this rectangle, not the inset of 17. Taking 0.75 off both sides leaves 260 - 1.5
  // = 258.5.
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
  // Selection wins over hover and also hides the divider, even though the row is still hovered.
  row->setSelected(true);
  EXPECT_FALSE(row->showsHover());
  EXPECT_FALSE(row->drawsDivider());

  // Settles the pending redraw, so the next checks see just what the following setter asks for.
  window.displayIfNeeded();
  row->setHovered(true);
  EXPECT_FALSE(row->needsDisplay());
  row->setContextMenuTarget(false);
  EXPECT_TRUE(row->needsDisplay());
  window.displayIfNeeded();
  row->setCardSegment(CardSegment::middle);
  EXPECT_TRUE(row->needsDisplay());

  // Without a card segment, a hovered row shows no hover.
  SidebarRowView plain(Rect{{0, 0}, {280, 40}});
  plain.setHovered(true);
  EXPECT_FALSE(plain.showsHover());
}

TEST(SidebarRowViewTest, FlashEndsAfterAFifteenthOfASecond) {
  platform::TestClock clock;
  auto row = std::make_shared<SidebarRowView>(Rect{{0, 0}, {280, 40}});
  row->flash();
  EXPECT_TRUE(row->isFlashing());
  // The flash still shows at 100 ms and has ended by 160 ms. Advancing the clock is not enough:
  // the main loop must run the block that has come due.
  clock.advance(std::chrono::milliseconds(100));
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(row->isFlashing());
  clock.advance(std::chrono::milliseconds(60));
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(row->isFlashing());
  // The row is destroyed with its timer pending, so the block runs without a row and must cope.
  row->flash();
  row.reset();
  clock.advance(std::chrono::milliseconds(200));
  platform::MainLoop::runUntilIdle();
}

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
  // A second configure() must reuse the backdrops, hence two subviews. As a top segment the card
  // now reaches the lower edge: 60 - 6 = 54.
  header->configure(true);
  window.displayIfNeeded();
  EXPECT_EQ(header->cardFrame(), (Rect{{10, 6}, {260, 54}}));
  EXPECT_TRUE(header->showsSelection());
  EXPECT_EQ(header->subviews().size(), 2u);
  // The point lies on both backdrops, yet the header itself must receive the click.
  platform::Point inCard = header->convertPointTo({100, 20}, nullptr);
  EXPECT_EQ(window.hitTest(inCard), header.get());
}

}  // namespace
}  // namespace orvane
