#include "OrvaneApp/canvas/TerminalCanvasView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::makeRect;
using canvas_test::CanvasFixture;
using canvas_test::FakePreview;
using canvas_test::FakeTerminal;

TEST(TerminalCanvasViewQueries, EmptyAndFullyPinnedCanvases) {
  CanvasFixture f;
  EXPECT_EQ(f.canvas->pinnedWidth(), 0);
  EXPECT_EQ(f.canvas->pinnedOffset(), 0);
  EXPECT_EQ(f.canvas->navigationViewport(), f.canvas->viewport());
  EXPECT_TRUE(f.canvas->panes().empty());
  EXPECT_FALSE(f.canvas->isFull());
  // With no panels and no preview, a fixed fallback serves as the title.
  EXPECT_EQ(f.canvas->title({}, nullptr), "Orvane");

  f.addTerminal("a", 300);
  f.addTerminal("b", 200);
  f.canvas->setPinned(true, 0);
  f.canvas->setPinned(true, 1);
  EXPECT_EQ(f.canvas->pinnedCount(), 2u);
  // 300 + 10 + 200 = 510 counts the gap between the two pinned columns; the offset adds the gap
  // after them, giving 520.
  EXPECT_EQ(f.canvas->pinnedWidth(), 510);
  EXPECT_EQ(f.canvas->pinnedOffset(), 520);

  f.canvas->newTerminalColumns = 5;
  // The wished column count is held between 20 and 500, so 5 becomes 20 and 900 becomes 500.
  EXPECT_EQ(f.canvas->defaultColumns(), 20);
  f.canvas->newTerminalColumns = 900;
  EXPECT_EQ(f.canvas->defaultColumns(), 500);
}

TEST(TerminalCanvasViewQueries, TitlesPreferTheFocusedTerminalOrThePreview) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  auto b = f.terminal("b");
  f.canvas->split(b, a.get(), false, 0.5, false);
  const auto panels = f.canvas->panels();
  // With no terminal focused, the first pane of the stack gives the title.
  EXPECT_EQ(f.canvas->title(panels, nullptr), "a");
  b->focused = true;
  EXPECT_EQ(f.canvas->title(panels, nullptr), "b");
  EXPECT_EQ(f.canvas->titlePane(0), b.get());
  // A preview passed in wins even over the focused terminal b, and it need not belong to the
  // canvas.
  const FakePreview preview("page");
  EXPECT_EQ(f.canvas->title(panels, &preview), "page");
}

TEST(TerminalCanvasViewQueries, AFocusedPaneThatMovedAwayIsNoLongerFocused) {
  CanvasFixture f;
  CanvasFixture other;
  auto a = f.addTerminal("a");
  auto b = f.addTerminal("b");
  other.addTerminal("c");
  f.canvas->setFocusedPane(b.get());
  EXPECT_EQ(f.canvas->focusedPane(), b);
  // The pane lives on in the other canvas, so a null answer shows that the first canvas checks
  // that the pane is still its own, not just that it exists.
  ASSERT_TRUE(f.canvas->movePane(*b, *other.canvas, nullptr));
  EXPECT_EQ(f.canvas->focusedPane(), nullptr);

  // The same pane again refreshes no preview.
  auto p = f.addPreview("p");
  f.canvas->setFocusedPane(p.get());
  f.canvas->setFocusedPane(p.get());
  EXPECT_EQ(p->appearanceUpdates, 1);
}

TEST(TerminalCanvasViewLayout, PinnedColumnsSitInTheirOwnDocument) {
  CanvasFixture f;
  auto pinned = f.addTerminal("p", 400);
  auto scrolled = f.addTerminal("s", 600);
  f.canvas->setPinned(true, 0);
  // The pinned document takes the column's 400 plus a gap of 10, from x 10 to 420. The scroll view
  // gets the rest of the terminal area, up to 990.
  EXPECT_EQ(f.canvas->pinnedDocument().frame(), makeRect(10, 0, 410, 600));
  EXPECT_EQ(f.canvas->scrollView().frame(), makeRect(420, 0, 570, 600));
  const auto panels = f.canvas->panels();
  EXPECT_EQ(panels[0]->superview(), &f.canvas->pinnedDocument());
  EXPECT_TRUE(panels[0]->isPinned());
  // The scrolled column starts at x 0 because its frame is relative to its own document.
  EXPECT_EQ(panels[1]->frame(), makeRect(0, 10, 600, 580));
  EXPECT_EQ(f.canvas->document().frame().size.width, 600);
  const auto& dividers = f.canvas->dividerViews();
  ASSERT_EQ(dividers.size(), 2u);
  // The gutter's divider fills the gap of 10 right after the column's 600.
  EXPECT_EQ(dividers[1]->frame(), makeRect(600, 10, 10, 580));
  EXPECT_TRUE(dividers[1]->vertical);
  EXPECT_EQ(dividers[1]->toolTip, TerminalCanvasView::kGutterToolTip);
  // Layout coordinates put pinned columns first.
  EXPECT_EQ(f.canvas->currentColumnLayout().columns[1].frame.minX(), 410);
  EXPECT_EQ(f.canvas->columnIndexContaining(scrolled.get()), 1u);
}

TEST(TerminalCanvasViewLayout, DividersAreReusedByTheirIdentity) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  f.canvas->split(f.terminal("b"), a.get(), false, 0.5, false);
  auto preview = f.addPreview("p");
  const auto dividers = f.canvas->dividerViews();
  // One divider lies between a and b, one at the edge of their column and one at the edge of the
  // preview's column.
  ASSERT_EQ(dividers.size(), 3u);
  EXPECT_FALSE(dividers[0]->vertical);
  EXPECT_EQ(dividers[0]->doubleClickTitle, "Equalize");
  EXPECT_TRUE(dividers[1]->vertical);
  // The pointer over a divider is the resize cursor of its direction.
  for (const auto& [divider, cursor] : {std::pair{dividers[0], platform::Cursor::resizeUpDown},
                                        std::pair{dividers[1], platform::Cursor::resizeLeftRight}}) {
    const auto rects = divider->cursorRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].cursor, cursor);
    EXPECT_EQ(makeRect(rects[0].x, rects[0].y, rects[0].width, rects[0].height), divider->bounds());
  }
  EXPECT_TRUE(dividers[2]->fitsViewportOnly);
  EXPECT_EQ(dividers[2]->toolTip, "Double-click: viewport");
  // Dividers stay in front of the panes.
  EXPECT_EQ(f.canvas->document().subviews().back(), dividers[2]);

  f.canvas->resizeColumn(0, 50);
  // Shared pointers compare by identity, so this fails if resizing makes new dividers, which would
  // cut off a drag in progress.
  EXPECT_EQ(f.canvas->dividerViews(), dividers);
  f.canvas->removePreview(preview.get(), true);
  // Removing the preview's column drops only its own divider; the other two stay the same objects.
  EXPECT_EQ(f.canvas->dividerViews(), (std::vector<std::shared_ptr<CanvasDividerView>>{dividers[0], dividers[1]}));
  EXPECT_EQ(dividers[2]->superview(), nullptr);
  EXPECT_EQ(preview->closes, 1);
}

// Only a divider between stacked panes draws a line, in the host's colour,
// and a new colour reaches it at the next refresh of the controls.
TEST(TerminalCanvasViewLayout, SplitDividersDrawTheHostsDividerColour) {
  CanvasFixture f;
  f.host->dividerLook = CanvasColor{0.5, 0.5, 0.5, 1};
  auto a = f.addTerminal("a");
  f.canvas->split(f.terminal("b"), a.get(), false, 0.5, false);
  const auto dividers = f.canvas->dividerViews();
  ASSERT_EQ(dividers.size(), 2u);
  ASSERT_FALSE(dividers[0]->vertical);
  EXPECT_EQ(dividers[0]->lineColor(), f.host->dividerLook);
  EXPECT_FALSE(dividers[1]->lineColor()) << "a column's edge draws none";
  f.host->dividerLook = CanvasColor{0.2, 0.3, 0.4, 1};
  // The canvas does not watch the host's colour, so the test asks for the refresh itself.
  f.canvas->updateControls();
  EXPECT_EQ(dividers[0]->lineColor(), f.host->dividerLook);
  f.host->dividerLook.reset();
  f.canvas->updateControls();
  EXPECT_FALSE(dividers[0]->lineColor());
}

TEST(TerminalCanvasViewLayout, SplitDividersDragAndEqualize) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  f.canvas->split(f.terminal("b"), a.get(), false, 0.5, false);
  const int before = f.changes;
  CanvasDividerView& divider = *f.canvas->dividerViews()[0];
  divider.onDrag(55);
  // The two panes share 570, the column's 580 less the divider's 10, so a drag of 55 adds 55 / 570
  // to the ratio.
  EXPECT_DOUBLE_EQ(f.canvas->columns()[0].root.split(SplitPath{})->ratio, 0.5 + 55.0 / 570);
  divider.onDoubleClick();
  EXPECT_DOUBLE_EQ(f.canvas->columns()[0].root.split(SplitPath{})->ratio, 0.5);
  // The drag and the double-click report one change each.
  EXPECT_EQ(f.changes, before + 2);
}

TEST(TerminalCanvasViewLayout, ResizingPansToKeepTheEdgeInView) {
  CanvasFixture f;
  f.addTerminal("a", 500);
  // 500 + 300 = 800 still fits the viewport's 980, so nothing pans. The next 400 make 1200, and
  // the viewport moves by the 220 that stick out.
  f.canvas->resizeColumn(0, 300);
  EXPECT_EQ(f.canvas->viewport().minX(), 0);
  f.canvas->resizeColumn(0, 400);
  EXPECT_EQ(f.canvas->columns()[0].width, 1200);
  EXPECT_EQ(f.canvas->viewport().minX(), 220);
  f.canvas->pan({5000, 40});
  // A pan beyond the end stops at panLimit(), and the vertical part is dropped.
  EXPECT_EQ(f.canvas->viewport().origin, (platform::Point{f.canvas->panLimit(), 0}));
}

TEST(TerminalCanvasViewLayout, TheTrailingEdgeResizesTheColumnFlushWithTheViewport) {
  CanvasFixture f;
  const CanvasDividerView& edge = f.canvas->trailingEdge();
  f.addTerminal("a", 400);
  EXPECT_TRUE(edge.isHidden());
  f.addTerminal("b", 570);  // ends at 980, the viewport's right edge
  EXPECT_FALSE(edge.isHidden());
  EXPECT_EQ(f.canvas->trailingColumn(), 1u);
  // The edge lies just outside the terminal area, which ends at 10 + 980 = 990.
  EXPECT_EQ(edge.frame(), makeRect(990, 10, 10, 580));
  EXPECT_EQ(edge.accessibilityLabel, "Resize column");

  // A drag keeps its column even while the edge is not flush.
  edge.onDragBegin();
  edge.onDrag(-100);
  EXPECT_EQ(f.canvas->columns()[1].width, 470);
  EXPECT_EQ(f.canvas->trailingColumn(), 1u);
  EXPECT_FALSE(edge.isHidden());
  edge.onDragEnd();
  // The columns now end at 400 + 10 + 470 = 880, short of 980, so without a drag no column is
  // flush and the edge hides.
  EXPECT_TRUE(edge.isHidden());
  EXPECT_FALSE(f.canvas->trailingColumn());

  // Pinned columns that fill the terminal area: the last pinned one.
  f.canvas->setPinned(true, 0);
  // Growing the pinned column from 400 by 580 gives 980, the whole width of the terminal area.
  f.canvas->resizeColumn(0, 580);
  ASSERT_EQ(f.canvas->pinnedWidth(), 980);
  EXPECT_EQ(f.canvas->trailingColumn(), 0u);
  f.host->overviewOpen = true;
  f.canvas->arrangeColumns();
  EXPECT_TRUE(edge.isHidden());
}

// The trailing edge's drag holds its column, not its place: a column
// closing before it leaves the drag on the same one, and its own closing
// ends the resizing rather than passing it to a neighbour.
TEST(TerminalCanvasViewLayout, TheTrailingEdgesDragFollowsItsColumnAndEndsWithIt) {
  CanvasFixture f;
  const CanvasDividerView& edge = f.canvas->trailingEdge();
  const auto a = f.addTerminal("a", 400);
  const auto b = f.addTerminal("b", 570);
  f.addTerminal("c", 600);  // beyond the viewport's right edge
  ASSERT_EQ(f.canvas->trailingColumn(), 1u);
  edge.onDragBegin();
  // Removing a moves b from index 1 to index 0, so a drag that kept the index would now resize c.
  ASSERT_TRUE(f.canvas->remove(a.get()));
  edge.onDrag(-100);
  EXPECT_EQ(f.layout(), (std::vector<std::vector<std::string>>{{"b"}, {"c"}}));
  EXPECT_EQ(f.canvas->columns()[0].width, 470) << "the drag left its column";
  EXPECT_EQ(f.canvas->columns()[1].width, 600);

  ASSERT_TRUE(f.canvas->remove(b.get()));
  // With b gone, the drag and the cancel must both leave c at 600. The final onDragEnd checks that
  // ending such a drag still works.
  edge.onDrag(-100);
  edge.onCancel();
  EXPECT_EQ(f.canvas->columns()[0].width, 600) << "the drag went on with another column";
  edge.onDragEnd();
}

// The dividers' menus show the user's chords beside their items.
TEST(TerminalCanvasViewLayout, TheDividersMenusShowTheUsersChords) {
  CanvasFixture f;
  // Actions without a chord of their own return no value, which is what the default width's item
  // relies on below.
  f.settings->shortcut = [](std::string_view action) -> std::optional<std::string> {
    if (action == "fitColumn") return "cmd+9";
    if (action == "equalize") return "ctrl+cmd+e";
    return std::nullopt;
  };
  auto a = f.addTerminal("a", 400);
  f.canvas->split(f.terminal("b"), a.get(), false, 0.5, false);
  f.canvas->arrangeColumns();
  const auto split = f.canvas->dividerViews()[0]->menu();
  ASSERT_TRUE(split);
  EXPECT_EQ(split->front().title, "Equalize");
  EXPECT_EQ(split->front().keyEquivalent, "e");
  const auto edge = f.canvas->dividerViews()[1]->menu();
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->front().keyEquivalent, "9");
  EXPECT_EQ(edge->front().keyModifiers, platform::kModifierCommand);
  EXPECT_TRUE(edge->at(1).keyEquivalent.empty()) << "no chord for the default width";
}

// The edge's menu ends with the canvas's own fit of every column.
TEST(TerminalCanvasViewLayout, TheTrailingEdgesMenuFitsAllColumnsInTheViewport) {
  CanvasFixture f;
  f.addTerminal("a", 400);
  f.addTerminal("b", 570);
  const auto menu = f.canvas->trailingEdge().menu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->back().title, "Fit All Columns in Viewport");
  menu->back().action();
  const auto& columns = f.canvas->columns();
  // Both columns end up equally wide; the second check rules out that a simply kept its 400.
  EXPECT_EQ(columns[0].width, columns[1].width);
  EXPECT_NE(columns[0].width, 400);
}

// A gutter's menu chosen after its column has closed, and its divider
// with it, does nothing.
TEST(TerminalCanvasViewLayout, AGuttersMenuOutlivingItsDividerDoesNothing) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 400);
  auto b = f.addTerminal("b", 570);
  std::optional<std::vector<CanvasDividerView::MenuItem>> menu;
  {
    // A weak pointer keeps the test from holding the divider alive, so expired() proves that the
    // canvas let go of it while its menu still exists.
    const std::weak_ptr<CanvasDividerView> gutter = f.canvas->dividerViews()[1];
    menu = gutter.lock()->menu();
    ASSERT_TRUE(f.canvas->remove(b.get()));
    ASSERT_TRUE(gutter.expired());
  }
  ASSERT_TRUE(menu);
  // Separators have no action, and calling an empty std::function would throw.
  for (const auto& item : *menu)
    if (item.action) item.action();
  EXPECT_EQ(f.canvas->columns().front().width, 400);
}

TEST(TerminalCanvasViewLayout, MovingTheViewportRefreshesWhatDependsOnIt) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 600);
  auto b = f.addTerminal("b", 600);
  auto c = f.addTerminal("c", 600);
  // The columns span 0 to 600, 610 to 1210 and 1220 to 1820, so a viewport 980 wide at 0 shows a
  // and b.
  EXPECT_EQ(f.canvas->visibleColumnsDescription(), "2 of 3 columns visible");
  f.host->overviewOpen = true;
  const int changes = f.changes;
  const int reloads = f.host->overviewReloads;
  const int before = b->surfaceRefreshes;
  // The pan stops at 1820 - 980 = 840, where b and c are in view. Those two refresh their
  // surfaces, while a, ending at 600, does not.
  f.canvas->pan({1000, 0});
  EXPECT_EQ(f.changes, changes + 1);
  EXPECT_EQ(f.host->overviewReloads, reloads + 1);
  EXPECT_EQ(b->surfaceRefreshes, before + 1);
  EXPECT_EQ(a->surfaceRefreshes, 0);
  EXPECT_EQ(c->surfaceRefreshes, 1);
  EXPECT_EQ(f.canvas->visibleColumnsDescription(), "2 of 3 columns visible");
  EXPECT_FALSE(f.canvas->trailingColumn());  // hidden under the overview
  f.host->overviewOpen = false;
  f.canvas->pan({0, 0});
  f.canvas->pan({1000, 0});
  // At the limit c ends exactly at the viewport's right edge, so it is the trailing column once
  // the overview is closed.
  EXPECT_EQ(f.canvas->trailingColumn(), 2u);
  // No move, no refresh.
  const int moved = f.changes;
  f.canvas->pan({1000, 0});
  EXPECT_EQ(f.changes, moved);
}

TEST(TerminalCanvasViewLayout, TranslucentWindowsPaintChromeAroundThePanes) {
  CanvasFixture f;
  platform::Window window(makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  f.addTerminal("a");
  f.addPreview("p");
  EXPECT_TRUE(f.canvas->chromeBackdrop().isHidden());
  f.host->opaque = false;
  // Turning the window translucent takes effect when the columns are next arranged.
  f.canvas->arrangeColumns();
  const CanvasChromeBackdrop& backdrop = f.canvas->chromeBackdrop();
  EXPECT_FALSE(backdrop.isHidden());
  // As the first subview the backdrop lies behind the panes.
  EXPECT_EQ(f.canvas->document().subviews().front().get(), &backdrop);
  // Each of the two panes has one hole and a fillet for each of its four corners, hence 2 and 8.
  EXPECT_EQ(backdrop.holes().size(), 2u);
  EXPECT_EQ(backdrop.fillets().size(), 8u);
  f.host->chromeLook.opacity = 0.5;
  f.canvas->arrangeColumns();
  EXPECT_EQ(backdrop.pieces().size(), 2u);  // the bands above and below
  f.host->opaque = true;
  f.canvas->arrangeColumns();
  EXPECT_TRUE(backdrop.isHidden());
  // Hiding also clears the holes, so no stale shapes remain for the next time it shows.
  EXPECT_TRUE(backdrop.holes().empty());
}

}  // namespace
}  // namespace orvane
