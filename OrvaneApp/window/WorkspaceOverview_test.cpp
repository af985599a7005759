/*
 * Drives a WorkspaceOverview through a fixture whose host lets the tests set workspaces, focus,
 * pictures, pointer and clock directly. Changes to the host show up when a test calls reload() or
 * relayout(), so most tests begin with a reload. Time stands still until a test changes
 * f.host->now, and motions are stepped by hand, which makes the halfway states exact. The first
 * group checks tiles, selection, drafts and pictures, the second the motions between arrangements.
 */
#include "OrvaneApp/window/WorkspaceOverview.h"

#include <gtest/gtest.h>

#include <map>

#include "OrvaneApp/window/WorkspaceOverview_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;
using overview_test::Fixture;
using overview_test::terminal;

TEST(WorkspaceOverviewReload, BuildsTilesTitlesHeadingsAndMiniatures) {
  Fixture f;
  f.overview->reload();
  // The fixture has two workspaces: the first holds t1 in a column of its own and t2 above t3 in
  // the next, the second holds t4. Tiles run by workspace, then column, then down the stack, and
  // later tests rely on these indexes.
  EXPECT_EQ(f.paneIDs(), (std::vector<std::string>{"t1", "t2", "t3", "t4"}));
  const auto& tiles = f.overview->tiles();
  EXPECT_EQ(tiles[0].title, "shell");  // a column of one shows the column's title
  EXPECT_EQ(tiles[1].title, "title t2");
  // Counted from 0 within the column, so t3 under t2 has 1.
  EXPECT_EQ(tiles[2].stackIndex, 1u);
  EXPECT_EQ(tiles[3].workspaceTitle, "Build");
  // A pane without a usable size is laid out as 640 x 400.
  EXPECT_EQ(f.grid->lastInput[1].columns[0][0], (Size{640, 400}));
  ASSERT_EQ(f.overview->miniatures().size(), 4u);
  for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(f.overview->miniatures()[i]->frame(), tiles[i].frame);
  EXPECT_EQ(f.overview->miniatures()[1]->accessibilityLabel(), "title t2, Workspace 1, 1 done");
  EXPECT_EQ(f.overview->miniatures()[1]->dotColor(), OverviewMiniature::DotColor::green);

  ASSERT_EQ(f.overview->headings().size(), 2u);
  const auto& heading = *f.overview->headings()[1];
  EXPECT_EQ(heading.text, "Build");
  EXPECT_FALSE(heading.accent);
  EXPECT_TRUE(f.overview->headings()[0]->accent);
  const Rect wf = f.overview->grid().workspaceFrames[1];
  // The heading takes the last 16 points of the workspace's frame: it starts 20 - 4 = 16 above the
  // bottom edge and ends on it.
  EXPECT_EQ(heading.frame(), makeRect(wf.minX(), wf.maxY() - 20 + 4, wf.size.width, 16));
  EXPECT_EQ(f.overview->selectedGroup(), 0u);
  // In an overview of 1200 by 800 this is 30 high and 16 from the sides and the bottom: x 16, y
  // 754, width 1168.
  EXPECT_EQ(f.overview->hint().frame(), makeRect(16, 800 - 30 - 16, 1200 - 32, 30));
  // The drop bar and the hints stay above every miniature.
  const auto& subviews = f.overview->subviews();
  // The position among the subviews, where a later one is drawn on top. A view that is not there
  // gets the position past the last.
  auto at = [&](const View* v) {
    return std::find_if(subviews.begin(), subviews.end(), [&](const auto& s) { return s.get() == v; }) - subviews.begin();
  };
  for (const auto& m : f.overview->miniatures()) EXPECT_LT(at(m.get()), at(&f.overview->dropBar()));
  EXPECT_LT(at(&f.overview->dropBar()), at(&f.overview->hint()));

  // Pressing a miniature chooses the pane it shows at that moment.
  f.overview->miniatures()[2]->onClick();
  ASSERT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_EQ(f.host->dismissals[0].choosing, f.view("t3"));
}

TEST(WorkspaceOverviewReload, MarksTheGapBetweenPinnedAndUnpinnedColumnsOnly) {
  Fixture f;
  f.host->workspaces[1].columns[0].pinned = true;  // all pinned: no mark
  f.overview->reload();
  ASSERT_EQ(f.overview->pinMarks().size(), 1u);
  const auto& mark = f.overview->pinMarks()[0];
  // Ranges leave out their end: {0, 1} is tile 0, and {1, 3} is tiles 1 and 2, the stacked column.
  EXPECT_EQ(mark.first, (WorkspaceOverview::IndexRange{0, 1}));
  EXPECT_EQ(mark.second, (WorkspaceOverview::IndexRange{1, 3}));
  const auto& frames = f.overview->grid().frames;
  const Rect a = frames[0];
  const Rect b = frames[1].unionWith(frames[2]);
  const auto rect = f.overview->pinMarkRect(mark);
  ASSERT_TRUE(rect);
  // Two points wide and centred in the gap: columns ending at 100 and starting at 110 put it from
  // 104 to 106. It is as tall as both columns together.
  EXPECT_EQ(*rect, makeRect((a.maxX() + b.minX()) / 2 - 1, std::min(a.minY(), b.minY()), 2,
                            std::max(a.maxY(), b.maxY()) - std::min(a.minY(), b.minY())));
  // There are four tiles, so a range that ends at 9 has no rectangle.
  EXPECT_FALSE(f.overview->pinMarkRect({{0, 1}, {3, 9}}));  // beyond the frames

  // drawnMarks() holds what the last draw produced, so a draw has to come first.
  f.overview->draw(f.overview->bounds());
  const auto& drawn = f.overview->drawnMarks();
  ASSERT_EQ(drawn.size(), 3u);  // two outlines, one pin mark
  EXPECT_EQ(drawn[0].fill, OverviewMark::Color::accent);
  EXPECT_DOUBLE_EQ(drawn[0].fillAlpha, 0.12);
  EXPECT_EQ(drawn[1].fill, OverviewMark::Color::label);
  EXPECT_DOUBLE_EQ(drawn[1].strokeAlpha, 0.2);
  const Rect wf = f.overview->grid().workspaceFrames[0];
  // The outline stands 9 outside the workspace's frame at the sides and 7 at the top and bottom.
  EXPECT_EQ(drawn[0].rect, makeRect(wf.minX() - 9, wf.minY() - 7, wf.size.width + 18, wf.size.height + 14));
  EXPECT_EQ(drawn[2].rect, *rect);
  // Nothing lies in this area, so the list must be emptied and not keep the marks of the draw
  // before.
  f.overview->draw(makeRect(5000, 5000, 1, 1));
  EXPECT_TRUE(f.overview->drawnMarks().empty());
}

TEST(WorkspaceOverviewReload, SelectionFollowsItsPaneThenFallsBack) {
  Fixture f;
  f.overview->reload();
  f.overview->select(2);  // t3
  // t3 moves to workspace b: still selected.
  auto t3 = f.host->workspaces[0].columns[1].panes[1];
  f.host->workspaces[0].columns[1].panes.pop_back();
  f.host->workspaces[1].columns.push_back({{t3}, "moved", false});
  f.overview->reload();
  // The order is now t1, t2, t4, t3, so the selected index has to go from 2 to 3 to stay on the
  // same pane.
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t3");
  // t3 disappears: the focused pane, then the selected workspace's first.
  f.host->workspaces[1].columns.pop_back();
  f.host->focused = f.view("t4").get();
  f.overview->reload();
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t4");
  f.host->workspaces[1].columns.clear();
  f.host->selected = "a";
  f.host->focused = nullptr;
  // Selects t2, as the tiles are still those of the last reload; the next lines then take t2 away.
  f.overview->select(1);
  f.host->workspaces[0].columns[1].panes.clear();
  f.overview->reload();
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t1");
  // One tile is left, so 7 names nothing and the selection stays at 0.
  f.overview->select(7);  // out of range: ignored
  EXPECT_EQ(f.overview->selection(), 0u);
}

TEST(WorkspaceOverviewReload, KeepsTheGridWhileItsInputIsUnchanged) {
  Fixture f;
  f.overview->reload();
  f.overview->reload();
  // The second reload had the same pane sizes and the same bounds, so it reuses the grid. Below, a
  // pane's size and the overview's own size each force one new computation.
  EXPECT_EQ(f.overview->gridComputations(), 1);
  f.view("t1")->setFrameSize({900, 600});
  f.overview->reload();
  EXPECT_EQ(f.overview->gridComputations(), 2);
  f.overview->setFrameSize({1000, 800});
  f.overview->reload();
  EXPECT_EQ(f.overview->gridComputations(), 3);
}

TEST(WorkspaceOverviewReload, WhileArrangingShowsTheDraftFollowedToTheLivePanes) {
  Fixture f;
  // Differs from the live arrangement on purpose: the workspaces are swapped and t2 sits under t1,
  // so what is shown can only have come from the draft.
  f.overview->setDraft(OverviewDraft{
      {"b", 1000, {{"cb", 300, false, {{"t4", 1.0}}}}},
      {"a", 1000, {{"c1", 400, true, {{"t1", 0.25}, {"t2", 0.75}}}, {"c2", 200, false, {{"t3", 1.0}}}}},
  });
  f.overview->reload();
  EXPECT_EQ(f.paneIDs(), (std::vector<std::string>{"t4", "t1", "t2", "t3"}));
  EXPECT_EQ(f.overview->shownWorkspaces(), (std::vector<std::string>{"b", "a"}));
  // Sizes come from the draft: the column's width of 400, and the shares 0.25 and 0.75 of the
  // workspace's height of 1000.
  EXPECT_EQ(f.grid->lastInput[1].columns[0], (std::vector<Size>{{400, 250}, {400, 750}}));
  EXPECT_EQ(f.overview->tiles()[1].column, "c1");
  EXPECT_EQ(f.overview->tiles()[3].title, "title t3");  // the first pane's title
  EXPECT_EQ(f.overview->pinMarks().size(), 1u);
  // The selected workspace is still a, which the draft puts second.
  EXPECT_EQ(f.overview->selectedGroup(), 1u);

  // t2 closes and t5 opens in workspace a.
  f.host->workspaces[0].columns[1].panes = {f.host->workspaces[0].columns[1].panes[1], terminal("t5")};
  f.overview->reload();
  // t2 is gone from the draft's first column while t1 stays, and t5 gets a column of its own at
  // the end of its workspace.
  EXPECT_EQ(f.paneIDs(), (std::vector<std::string>{"t4", "t1", "t3", "t5"}));
  ASSERT_TRUE(f.overview->draft());
  EXPECT_EQ((*f.overview->draft())[1].columns.back().id, "new-t5");
}

TEST(WorkspaceOverviewRefresh, RunsWhileInAWindowAndShowsEachPanesPicture) {
  Fixture f;
  EXPECT_FALSE(f.overview->isRefreshing());
  platform::Window window(makeRect(0, 0, 1200, 800));
  window.contentView()->addSubview(f.overview);
  EXPECT_TRUE(f.overview->isRefreshing());
  f.overview->reload();
  EXPECT_EQ(f.overview->miniatures()[0]->contentsChanges(), 0);  // no pictures yet
  auto frame = std::make_shared<int>(0);
  f.host->pictures["t1"] = {frame, 3};
  f.overview->refreshMiniatures();
  f.overview->refreshMiniatures();
  EXPECT_EQ(f.overview->miniatures()[0]->contents(), frame);
  // Two refreshes, one change: the same picture with the same seed is not set again.
  EXPECT_EQ(f.overview->miniatures()[0]->contentsChanges(), 1);
  f.host->pictures["t1"].seed = 4;  // the terminal drew again
  f.overview->refreshMiniatures();
  // The picture object is the same, so the seed alone tells that its content is new. The count
  // goes up by two, from 1 to 3, for this one refresh.
  EXPECT_EQ(f.overview->miniatures()[0]->contentsChanges(), 3);
  f.overview->stop();
  EXPECT_FALSE(f.overview->isRefreshing());
  f.overview->removeFromSuperview();
  window.contentView()->addSubview(f.overview);
  // stop() is not final: entering a window again starts the refresh anew.
  EXPECT_TRUE(f.overview->isRefreshing());
}

TEST(OverviewMiniatureBadge, SizesTheBadgeFromTheTile) {
  // The rows fit together: the badge is the icon plus an inset on both sides (28 + 2 * 10 = 48, 12
  // + 2 * 4 = 20), its radius is 0.28 of it, and the dot starts 12 before its right edge (36, 8).
  // The third row shows that a side of 80 still gets the full size.
  struct Case {
    Size tile;
    double icon, inset, badge, radius;
    Point dot;
  } cases[] = {
      {{200, 150}, 28, 10, 48, 13.44, {36, 4}},
      {{60, 40}, 12, 4, 20, 5.6, {8, 4}},
      {{80, 120}, 28, 10, 48, 13.44, {36, 4}},
  };
  for (const Case& c : cases) {
    const auto layout = OverviewMiniature::badgeLayout(c.tile);
    EXPECT_EQ(layout.icon, c.icon);
    EXPECT_EQ(layout.inset, c.inset);
    EXPECT_EQ(layout.badge, c.badge);
    EXPECT_NEAR(layout.cornerRadius, c.radius, 1e-9);
    EXPECT_EQ(layout.dot, c.dot);
  }
  OverviewMiniature miniature;
  miniature.setHighlighted(true);
  miniature.setLifted(true);
  // Lifting hides the border without clearing the highlight, so the border is back at 3 once the
  // tile is put down.
  EXPECT_EQ(miniature.borderWidth(), 0);
  miniature.setLifted(false);
  EXPECT_EQ(miniature.borderWidth(), 3);
  WorkspaceSidebarStatus running;
  running.running = 1;
  miniature.configure("t", "w", false, running);
  // Running work alone shows no dot.
  EXPECT_EQ(miniature.dotColor(), std::nullopt);
}

// Motion.

TEST(WorkspaceOverviewMotion, EasesInAndOut) {
  // Worked by hand: 0.25 gives 2 * 0.0625 = 0.125, and 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875, the
  // mirror image.
  for (auto [t, e] : {std::pair{0.0, 0.0}, {0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}, {1.0, 1.0}}) {
    EXPECT_DOUBLE_EQ(WorkspaceOverview::eased(t), e) << t;
  }
}

// Takes 8 percent off each side, as insetDefault does: a tile of 100 by 50 becomes 84 by 42 around
// the same centre.
Rect inset84(Rect r) { return r.insetBy(r.size.width * 0.08, r.size.height * 0.08); }

TEST(WorkspaceOverviewMotion, OpeningFliesPanesFromTheCanvasAndGrowsTheRest) {
  Fixture f;
  f.overview->reload();
  const Rect place = makeRect(0, 0, 600, 400);
  // Just t1 has a place on the canvas; the others have to start from the inset default, faded out.
  f.overview->animateOpen({{f.view("t1").get(), place}});
  const auto& minis = f.overview->miniatures();
  const auto& tiles = f.overview->tiles();
  EXPECT_EQ(minis[0]->frame(), place);
  EXPECT_EQ(minis[0]->alpha(), 1);
  EXPECT_EQ(minis[1]->frame(), inset84(tiles[1].frame));
  EXPECT_EQ(minis[1]->alpha(), 0);
  EXPECT_EQ(f.overview->chromeAlpha(), 0);
  EXPECT_FALSE(f.overview->showsSelection());

  // Opening lasts 0.3, so this is t = 0.5, where the eased value is 0.5 too.
  f.host->now += 0.15;  // halfway
  f.overview->applyMotion(false);
  EXPECT_NEAR(minis[1]->alpha(), 0.5, 1e-9);
  EXPECT_NEAR(f.overview->chromeAlpha(), 0.5, 1e-9);
  EXPECT_NEAR(f.overview->headings()[0]->alpha, 0.5, 1e-9);
  f.host->now += 0.15;
  f.overview->applyMotion(false);
  EXPECT_FALSE(f.overview->isAnimating());
  EXPECT_EQ(minis[1]->frame(), tiles[1].frame);
  EXPECT_EQ(minis[1]->alpha(), 1);
  EXPECT_EQ(f.overview->chromeAlpha(), 1);
}

TEST(WorkspaceOverviewMotion, ClosingRightAfterOpeningContinuesFromWherePicturesAre) {
  Fixture f;
  f.overview->reload();
  f.overview->animateOpen({});
  f.host->now += 0.075;  // t = 0.25, e = 0.125
  f.overview->applyMotion(false);
  const Rect partly = f.overview->miniatures()[0]->frame();
  const double chrome = f.overview->chromeAlpha();
  EXPECT_NEAR(chrome, 0.125, 1e-9);
  int completions = 0;
  const Rect place = makeRect(10, 10, 500, 300);
  f.overview->animateClose({{f.view("t1").get(), place}}, [&] { ++completions; });
  EXPECT_TRUE(f.overview->isClosing());
  // animateClose makes a first step at t = 0 itself, so this shows that the close starts from the
  // current frames and not from the tiles.
  EXPECT_EQ(f.overview->miniatures()[0]->frame(), partly);
  EXPECT_DOUBLE_EQ(f.overview->chromeAlpha(), chrome);
  f.host->now -= 1;  // before the start counts as the start
  f.overview->applyMotion(false);
  EXPECT_EQ(f.overview->miniatures()[0]->frame(), partly);
  // Together with the step back of 1 this is 0.25 after the close began, enough to end it.
  f.host->now += 1.25;
  f.overview->applyMotion(false);
  // The motion is gone by now, so the extra step must do nothing and the completion must not run
  // again.
  f.overview->applyMotion(false);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(f.overview->miniatures()[0]->frame(), place);
  EXPECT_EQ(f.overview->miniatures()[1]->alpha(), 0);
  EXPECT_EQ(f.overview->chromeAlpha(), 0);
}

TEST(WorkspaceOverviewMotion, ACloseMayReleaseTheOverviewFromItsCompletion) {
  Fixture f;
  f.overview->reload();
  WorkspaceOverview* raw = f.overview.get();
  // Taken out of the fixture so that the completion can drop the reference the test holds.
  // applyMotion keeps one of its own until it returns; after that raw points to nothing and must
  // not be used.
  std::shared_ptr<WorkspaceOverview> held = std::move(f.overview);
  raw->animateClose({}, [&] { held.reset(); });
  f.host->now += 1;
  raw->refreshMiniatures();  // the last step frees it once it returns
  EXPECT_EQ(held, nullptr);
}

TEST(WorkspaceOverviewMotion, FinishingSelectsTheTileUnderThePointer) {
  Fixture f;
  platform::Window window(makeRect(0, 0, 1200, 800));
  window.contentView()->addSubview(f.overview);
  f.overview->reload();
  const Rect tile = f.overview->tiles()[3].frame;
  // The overview is flipped; the window's y grows upward.
  f.host->pointer = Point{tile.minX() + 1, 800 - (tile.minY() + 1)};
  f.overview->animateOpen({});
  // Jumps to the end without moving the clock. An opening that ends looks for the tile under the
  // pointer, which is how tile 3 gets selected.
  f.overview->finishMotion();
  EXPECT_FALSE(f.overview->isAnimating());
  EXPECT_EQ(f.overview->miniatures()[3]->frame(), tile);
  EXPECT_EQ(f.overview->chromeAlpha(), 1);
  EXPECT_TRUE(f.overview->showsSelection());
  EXPECT_EQ(f.overview->selection(), 3u);
}

TEST(WorkspaceOverviewMotion, ARebuildThatChangesTheTileCountAbandonsTheMotion) {
  Fixture f;
  f.overview->reload();
  int completions = 0;
  f.overview->animateClose({}, [&] { ++completions; });
  f.overview->animateOpen({});  // replaces the close without completing it
  EXPECT_EQ(completions, 0);
  f.host->workspaces[1].columns.clear();
  f.overview->reload();
  // The motion was recorded for four tiles and three are left, so this step gives it up instead of
  // moving pictures between ends that no longer match.
  f.overview->applyMotion(false);
  EXPECT_FALSE(f.overview->isAnimating());
  EXPECT_EQ(f.overview->chromeAlpha(), 1);
  for (const auto& m : f.overview->miniatures()) {
    EXPECT_EQ(m->alpha(), 1);
    EXPECT_EQ(m->decorationAlpha(), 1);
  }
  // While closing, reloading is refused, so the tiles stay as the close
  // found them and its completion runs once at the end.
  f.overview->animateClose({}, [&] { ++completions; });
  f.host->workspaces[0].columns.pop_back();
  f.overview->reload();
  // The host now has t1 alone, but the three tiles the close began with are still there.
  EXPECT_EQ(f.overview->tiles().size(), 3u);
  f.overview->finishMotion();
  // One, not two: the first close was replaced and its completion is never called.
  EXPECT_EQ(completions, 1);
}

TEST(WorkspaceOverviewMotion, RelayoutAnimatesOnlyWhenAnimationsAreOn) {
  Fixture f;
  f.overview->reload();
  f.host->workspaces[0].columns[1].panes.pop_back();  // t3 leaves
  f.overview->relayout();
  EXPECT_FALSE(f.overview->isAnimating());
  EXPECT_EQ(f.overview->miniatures()[1]->frame(), f.overview->tiles()[1].frame);

  f.host->animates = true;
  // Taken before the relayout, since a picture has to set out from where it was. t5 comes in
  // before t4 and pushes it from index 2 to 3, so the start must be found by view and not by
  // index.
  const Rect oldT4 = f.overview->miniatures()[2]->frame();
  f.host->workspaces[0].columns.push_back({{terminal("t5")}, "new", false});
  f.overview->relayout();
  ASSERT_TRUE(f.overview->isAnimating());
  EXPECT_DOUBLE_EQ(f.overview->motion()->duration, 0.2);
  const auto t5 = *f.overview->tileIndex("t5");
  const auto t4 = *f.overview->tileIndex("t4");
  EXPECT_EQ(f.overview->miniatures()[t5]->frame(), inset84(f.overview->tiles()[t5].frame));
  EXPECT_EQ(f.overview->miniatures()[t5]->alpha(), 0);
  EXPECT_EQ(f.overview->miniatures()[t4]->frame(), oldT4);
  f.host->now += 0.2;
  f.overview->applyMotion(false);
  EXPECT_EQ(f.overview->miniatures()[t4]->frame(), f.overview->tiles()[t4].frame);
  EXPECT_EQ(f.overview->miniatures()[t5]->alpha(), 1);
}

}  // namespace
}  // namespace orvane
