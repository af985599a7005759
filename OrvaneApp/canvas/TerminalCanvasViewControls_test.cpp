/*
 * Drives a canvas built by CanvasFixture and checks the parts drawn around its columns: the focus
 * frame, the logo in empty space, the navigator bar, and the refreshes that keep them current.
 * Fake terminals, a fake preview and a fake host stand in for the surroundings, so a test moves
 * focus by setting a flag and reads refreshes from counters. Work the canvas wants to run later
 * collects in a vector that a test runs by hand. The scheduling and settings tests also add a
 * background canvas sharing the host, to show that its requests reach the selected canvas.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::makeRect;
using canvas_test::CanvasFixture;
using canvas_test::FakePreview;

TEST(TerminalCanvasViewControls, TheFocusFrameGoesAroundTheFocusedPane) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 300);
  auto p = f.addPreview("p", 300);
  EXPECT_EQ(f.canvas->placeFocusFrame(), nullptr);
  a->focused = true;
  EXPECT_EQ(f.canvas->placeFocusFrame(), a.get());
  // The pane spans 0 to 300 and 10 to 590; the frame lies 2 points outside it on each side, giving
  // -2, 8 and 304 by 584.
  EXPECT_EQ(f.canvas->focusFrameRect(), makeRect(-2, 8, 304, 584));
  // In the clip, which starts 2 points outside the terminal area.
  EXPECT_EQ(f.canvas->focusFrame().frame(), makeRect(0, 10, 304, 584));
  f.canvas->setFocusedPane(p.get());
  EXPECT_EQ(f.canvas->placeFocusFrame(), p.get());
  // The second column starts at 310, after 300 points and a gap of 10. Going 2 points out and then
  // into clip coordinates cancels, so the frame starts at 310 as well.
  EXPECT_EQ(f.canvas->focusFrame().frame().minX(), 310);

  // Scrolled fully under a pinned column, the frame vanishes.
  f.canvas->setPinned(true, 0);
  f.addTerminal("wide", 2000);
  f.canvas->pan({2000, 0});
  f.canvas->placeFocusFrame();
  EXPECT_TRUE(f.canvas->focusFrame().frame().isEmpty());
}

TEST(TerminalCanvasViewControls, TheLogoFillsTheEmptySpaceOfAOneTerminalCanvas) {
  CanvasFixture f;
  f.canvas->setFrame(makeRect(0, 0, 1420, 800));
  f.canvas->layout();
  auto a = f.addTerminal("a", 600);
  const CanvasLogoView& logo = f.canvas->emptySpaceLogo();
  ASSERT_FALSE(logo.isHidden());
  // The viewport is 1400 by 800: the region starts at 610, 790 wide.
  EXPECT_EQ(logo.frame(), makeRect(610 + 395 - 56, 800 - 28 - 140, 112, 140));
  EXPECT_EQ(logo.color()[3], 0.25);
  // The second argument is a change, not a width: the column grows from 600 to 1300 and leaves 90
  // points after the gap, less than the logo's 112.
  f.canvas->resizeColumn(0, 700);
  EXPECT_TRUE(logo.isHidden());
  f.canvas->resizeColumn(0, -700);
  EXPECT_FALSE(logo.isHidden());
  // A second pane hides the logo even though 1400 points still leave room beside the first.
  f.addPreview("p");
  EXPECT_TRUE(logo.isHidden());
}

TEST(TerminalCanvasViewControls, RefreshesAreCoalescedOnTheShownCanvas) {
  CanvasFixture f;
  f.host->selected = f.canvas.get();
  f.addTerminal("a");
  f.addTerminal("b");
  // Two added terminals share one queued update.
  EXPECT_EQ(f.soon.size(), 1u);
  EXPECT_TRUE(f.canvas->controlsUpdatePending());
  f.canvas->updateControls();
  // The direct update above already cleared the request; the queued call must cope with that and
  // leave nothing pending.
  f.soon.front()();  // finds nothing left to do
  EXPECT_FALSE(f.canvas->controlsUpdatePending());

  // A canvas of a background workspace refreshes the shown one instead.
  auto background = std::make_shared<TerminalCanvasView>(makeRect(0, 0, 1000, 600), f.settings);
  canvas_test::setHost(*background, f.host);
  std::vector<std::function<void()>> backgroundSoon;
  background->scheduleSoon = [&](std::function<void()> work) { backgroundSoon.push_back(std::move(work)); };
  background->setNeedsControlsUpdate();
  EXPECT_TRUE(backgroundSoon.empty());
  // The first closure was run but not removed from the vector, so a size of 2 means one new
  // request, queued by the shown canvas.
  EXPECT_EQ(f.soon.size(), 2u);
  EXPECT_TRUE(f.canvas->controlsUpdatePending());
}

TEST(TerminalCanvasViewControls, TheFocusFrameFlashesOncePerMoveAndNeverForALonePane) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  auto b = f.addTerminal("b");
  const CanvasFocusFrameView& frame = f.canvas->focusFrame();
  a->focused = true;
  f.canvas->updateControls();
  EXPECT_TRUE(frame.isFlashing());
  // Stopping the flash by hand lets the next check tell a new flash from the old one.
  f.canvas->focusFrame().stop();
  f.canvas->updateControls();
  EXPECT_FALSE(frame.isFlashing());
  a->focused = false;
  b->focused = true;
  f.canvas->updateControls();
  EXPECT_TRUE(frame.isFlashing());

  // The flash for the move to b is still running here, so the update must end it once b is alone,
  // not just refrain from starting another.
  ASSERT_TRUE(f.canvas->remove(a.get()));
  f.canvas->updateControls();
  EXPECT_FALSE(frame.isFlashing());
}

TEST(TerminalCanvasViewControls, SettingsWritesRefreshOnlyWhatTheyChange) {
  CanvasFixture f;
  f.host->selected = f.canvas.get();
  f.host->overviewOpen = true;
  platform::Window window(makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  // Displaying once clears the pending layout; otherwise the needsLayout checks below would see
  // the one left over from setup.
  window.displayIfNeeded();
  const int refreshes = f.host->refreshes;

  // Writing back equal settings must cost neither a layout nor a refresh.
  f.canvas->setNavigationSettings(f.canvas->navigationSettings());
  EXPECT_FALSE(f.canvas->needsLayout());
  EXPECT_EQ(f.host->refreshes, refreshes);

  CanvasSidebarSettings sidebar = f.canvas->jobsSidebarSettings();
  // A new width asks for a layout alone, while the change of style below also refreshes the
  // controls and reloads the open overview.
  sidebar.width += 40;
  f.canvas->setJobsSidebarSettings(sidebar);
  EXPECT_TRUE(f.canvas->needsLayout());
  EXPECT_EQ(f.host->refreshes, refreshes);
  sidebar.style = CanvasSidebarSettings::Style::full;
  f.canvas->setJobsSidebarSettings(sidebar);
  EXPECT_EQ(f.host->refreshes, refreshes + 1);
  EXPECT_EQ(f.host->overviewReloads, 1);

  const int changes = f.changes;
  f.canvas->setSwipeToPan(false);
  EXPECT_FALSE(f.canvas->swipeToPan());
  EXPECT_EQ(f.host->refreshes, refreshes + 2);
  EXPECT_EQ(f.changes, changes + 1);
  EXPECT_FALSE(f.canvas->savedCanvas().swipeToPan);

  // A window that decides for its canvases hears the wish instead.
  std::optional<CanvasNavigationSettings> wish;
  f.canvas->onNavigationSettingsChange = [&](const CanvasNavigationSettings& s) { wish = s; };
  // With the callback set, the canvas passes on the wanted settings and keeps its own, so its
  // navigator stays hidden until someone writes them back.
  f.canvas->setNavigationVisible(true);
  EXPECT_TRUE(wish && wish->isVisible);
  EXPECT_FALSE(f.canvas->navigationSettings().isVisible);

  // A background canvas refreshes the shown one.
  auto background = std::make_shared<TerminalCanvasView>(makeRect(0, 0, 1000, 600), f.settings);
  canvas_test::setHost(*background, f.host);
  const int before = f.host->refreshes;
  background->updateControls();
  EXPECT_EQ(f.host->refreshes, before + 1);
}

TEST(TerminalCanvasViewControls, NavigationColumnsNameTheirPanes) {
  CanvasFixture f;
  auto p = std::make_shared<FakePreview>("page");
  f.canvas->appendPreview(p, 400, std::nullopt, true);
  auto t = f.terminal("term");
  // Column 0 now stacks a terminal with the preview. It goes by the preview until the terminal
  // takes focus, then by the terminal, and its preview pointer turns null.
  f.canvas->split(t, p.get(), false, 0.5, false);
  f.canvas->appendPreview(std::make_shared<FakePreview>("other"), 300, std::nullopt, true);
  auto columns = f.canvas->navigationColumns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].title, "page");
  EXPECT_EQ(columns[0].preview, p.get());
  t->focused = true;
  columns = f.canvas->navigationColumns();
  EXPECT_EQ(columns[0].title, "term");
  EXPECT_EQ(columns[0].preview, nullptr);
  EXPECT_EQ(columns[1].title, "other");
  EXPECT_EQ(f.canvas->navigationExtent(), f.canvas->document().bounds().size.width);

  EXPECT_EQ(f.canvas->titleTerminal(0), t.get());
  // Column 1 holds just a preview, so it has no terminal to take a title from.
  EXPECT_EQ(f.canvas->titleTerminal(1), nullptr);
  f.canvas->setCustomTitle("mine", 0);
  EXPECT_EQ(f.canvas->customTitle(0), "mine");
  EXPECT_EQ(f.canvas->customTitle(7), std::nullopt);

  // The focused terminal of another canvas names no column here.
  CanvasFixture other;
  f.host->terminal = other.addTerminal("x").get();
  EXPECT_EQ(f.canvas->focusedColumnIndex(), std::nullopt);
  f.host->terminal = t.get();
  EXPECT_EQ(f.canvas->focusedColumnIndex(), 0u);
}

TEST(TerminalCanvasViewControls, TheNavigatorsTrackSpansTheTerminalAreaAndFollowsTheBarsSettings) {
  CanvasFixture f;
  f.addTerminal("a");
  ASSERT_NE(f.canvas->navigation(), nullptr) << "no navigator after the first layout";
  // The bar exists from the first layout but stays hidden until the setting turns it on.
  EXPECT_TRUE(f.canvas->navigation()->isHidden());
  f.canvas->setNavigationVisible(true);
  f.canvas->layout();
  const CanvasNavigationView& bar = *f.canvas->navigation();
  EXPECT_FALSE(bar.isHidden());
  const platform::Rect area = f.canvas->metrics().terminalArea();
  // The bar is wider than its track by kTrackInset at both ends; the track, not the bar, has to
  // line up with the terminal area.
  const platform::Rect track = bar.frame().insetBy(CanvasNavigationView::kTrackInset, 0);
  EXPECT_DOUBLE_EQ(track.minX(), area.minX());
  EXPECT_DOUBLE_EQ(track.maxX(), area.maxX());
  EXPECT_DOUBLE_EQ(bar.frame().minY(), f.canvas->metrics().navigationY());
  EXPECT_DOUBLE_EQ(bar.frame().size.height, f.canvas->metrics().navigationHeight());
  // Turning the setting off hides the same view rather than destroying it, which is why the
  // reference taken above can still be read.
  f.canvas->setNavigationVisible(false);
  EXPECT_TRUE(bar.isHidden());
}

}  // namespace
}  // namespace orvane
