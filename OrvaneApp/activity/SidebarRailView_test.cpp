/*
 * Checks the rail in three stages: plain tests of the pane records and status rules, layout tests
 * on a rail inside a window, and panel tests that add a clock moved by hand. The layout fixture
 * builds workspaces whose pane views it owns, feeds them through setWorkspaces and runs layout at
 * once, so frames can be read straight away. The panel fixture derives from it and drives hover by
 * calling the buttons' callbacks, then advances the clock to let the closing timer fire. Expected
 * positions are written as sums of the caret, spacing and window offsets, so a change to a layout
 * constant shows up here as a wrong number.
 */
#include "OrvaneApp/activity/SidebarRailView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "OrvaneApp/activity/RailCaretButton.h"
#include "OrvaneApp/activity/RailCountButton.h"
#include "OrvaneApp/activity/RailPaneButton.h"
#include "OrvaneApp/activity/RailPaneLabel.h"
#include "OrvaneApp/activity/RailPaneStrip.h"
#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/sidebar/TerminalSidebarView_test_util.h"
#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using RailPane = SidebarRailView::Pane;
using Progress = TerminalSessionMetadata::Progress;

// A pane with no view and no progress, so that two of them are equal and a test can change one
// thing at a time.
RailPane pane() {
  RailPane p;
  p.icon = WorkspaceTerminalIcon{PaneIcon::icon("zsh", std::nullopt)};
  p.name = "zsh";
  return p;
}

// Pane equality decides whether setWorkspaces reconfigures a caret, so a change of progress or of
// the view behind a pane has to count as a difference.
TEST(SidebarRailViewTest, PaneEqualityCoversProgressAndViewIdentity) {
  RailPane a = pane();
  RailPane b = pane();
  EXPECT_EQ(a, b);
  // Progress that is present with default values still differs from no progress.
  b.progress = Progress{};
  EXPECT_NE(a, b);

  auto first = std::make_shared<platform::View>();
  auto second = std::make_shared<platform::View>();
  a.view = first;
  b = pane();
  b.view = second;
  EXPECT_NE(a, b);
  RailPane none = pane();
  EXPECT_NE(a, none);
  first.reset();
  second.reset();
  // Once both views are gone the weak pointers lock to null, and the panes compare equal to each
  // other and to one that had no view at all.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, none);

  SidebarRailView::Workspace w1{"Main", {}, {pane()}, true};
  SidebarRailView::Workspace w2 = w1;
  EXPECT_EQ(w1, w2);
  // A flag on a single pane is enough to make the whole workspace differ.
  w2.panes[0].focused = true;
  EXPECT_NE(w1, w2);
}

// Without content the tooltip is empty; with it, the content's own text is passed on unchanged.
TEST(SidebarRailViewTest, TooltipComesFromTheContent) {
  RailPane p = pane();
  EXPECT_EQ(p.tooltip(), "");
  TerminalSidebarContent content;
  content.name = "zsh";
  p.content = content;
  EXPECT_EQ(p.tooltip(), content.tooltip());
}

// Pins the order in which states win. A notification beats an error, an error in any progress
// entry gives red, and work still running suppresses the green of finished items. No value means
// no status colour of its own.
TEST(SidebarRailViewTest, StatusColours) {
  // Builds a status from the defaults and one small change, so each row names just the fields that
  // matter to it.
  auto status = [](auto change) {
    ActivitySidebarStatus s;
    change(s);
    return s;
  };
  struct Case {
    ActivitySidebarStatus status;
    std::optional<StatusColor> color;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {status([](auto& s) {
         s.hasNotification = true;
         s.hasError = true;
       }),
       StatusColor::orange},
      {status([](auto& s) { s.needsInput = true; }), StatusColor::orange},
      {status([](auto& s) { s.hasError = true; }), StatusColor::red},
      {status([](auto& s) { s.progress = {Progress{Progress::State::normal, 20}, Progress{Progress::State::error, {}}}; }),
       StatusColor::red},
      {status([](auto& s) { s.progress = {Progress{Progress::State::normal, 20}}; }), std::nullopt},
      {status([](auto& s) { s.done = 2; }), StatusColor::green},
      {status([](auto& s) {
         s.done = 2;
         s.running = 1;
       }),
       std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(SidebarRailView::color(cases[i].status), cases[i].color) << i;
}

// Several progress entries are folded into one. No entries give no progress, and percentages are
// averaged with the fraction dropped: 10 and 15 give 12.
TEST(SidebarRailViewTest, CombinedProgress) {
  ActivitySidebarStatus s;
  EXPECT_FALSE(activitySidebarStatusProgress(s));
  s.progress = {Progress{Progress::State::normal, 10}, Progress{Progress::State::normal, 15}};
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::normal, 12}));
  // A paused entry without a percentage sets the combined state but does not enter the average,
  // which stays 12 instead of falling to 8.
  s.progress.push_back(Progress{Progress::State::paused, std::nullopt});
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::paused, 12}));
  // Normal progress with no percentage anywhere is reported as indeterminate.
  s.progress = {Progress{Progress::State::normal, std::nullopt}};
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::indeterminate, std::nullopt}));
}

}  // namespace
}  // namespace orvane

namespace orvane::sidebar_rail_view_test {
namespace {

using platform::Rect;
using Workspace = SidebarRailView::Workspace;

// A rail 44 wide and 400 high in a window whose origin is (100, 100), so the screen position of a
// point is its window position plus 100 on each axis. The rail is held by a shared_ptr because its
// callbacks depend on weak_from_this().
struct SidebarRailViewLayoutTest : ::testing::Test {
  platform::Window window{Rect{{100, 100}, {600, 400}}};
  std::shared_ptr<SidebarRailView> rail = std::make_shared<SidebarRailView>(Rect{{0, 0}, {44, 400}});
  // Owns the pane views. The records point to them weakly, so without this list they would expire
  // as soon as workspace() returned.
  std::vector<std::shared_ptr<platform::View>> views;

  SidebarRailViewLayoutTest() { window.contentView()->addSubview(rail); }

  // Views are appended across calls, so an index into views counts panes over all workspaces built
  // so far: after one of 1 pane and one of 2, views[2] is the second pane of the second.
  Workspace workspace(std::string title, int panes, bool expanded = true) {
    Workspace w{std::move(title), {}, {}, expanded};
    for (int i = 0; i < panes; ++i) {
      views.push_back(std::make_shared<platform::View>());
      SidebarRailView::Pane p;
      p.name = "pane " + std::to_string(i);
      p.view = views.back();
      w.panes.push_back(p);
    }
    return w;
  }
  // setWorkspaces just marks the rail as needing layout when no strip is open, so layout is run
  // here to make the frames current.
  void show(std::vector<Workspace> list, int selected = 0) {
    rail->setWorkspaces(std::move(list), selected);
    rail->layout();
  }
};

// From a top of 40, ten panes end at 346 and fit under both limits, while twelve end at 402 and
// fit under neither. The caret stays visible in all four cases.
TEST_F(SidebarRailViewLayoutTest, PaneGroupsUnfoldOnlyWhenTheyFitAboveTheLimit) {
  struct Case {
    int panes;
    bool countShown;
    bool unfolds;
  };
  // Limit 396 without the count; 358 with it at 362..388.
  const Case cases[] = {{10, false, true}, {12, false, false}, {10, true, true}, {12, true, false}};
  // The same rail serves all cases, so the bottom edge and the count are set each time, including
  // back to none.
  for (const Case& c : cases) {
    rail->setTop(40);
    rail->setBottom(c.countShown ? std::optional<double>(388) : std::nullopt);
    rail->setActivity(c.countShown ? 3 : 0, 0, {});
    show({workspace("Main", c.panes)});
    EXPECT_EQ(rail->unfolded().contains(0), c.unfolds) << c.panes << c.countShown;
    auto buttons = rail->railButtons(0);
    ASSERT_EQ(buttons.size(), static_cast<size_t>(c.panes));
    // The buttons exist even when the group stays folded; they are hidden, not removed.
    EXPECT_EQ(buttons.back()->isHidden(), !c.unfolds);
    EXPECT_FALSE(rail->caret(0)->isHidden());
    if (c.unfolds) {
      // 26 for the caret, then 28 for each pane: a gap of 2 and a button of 26.
      EXPECT_EQ(buttons.back()->frame().maxY(), 40 + 26 + c.panes * 28);
    }
  }
}

// Follows the running position through a caret without panes, an unfolded group and a long run of
// folded carets. From caret 3 at 164 they stand 30 apart, so caret 9 ends at 370 and fits under
// 396, while caret 10 would end at 400 and is hidden along with those after it.
TEST_F(SidebarRailViewLayoutTest, CaretsStandApartAndHideWhenOutOfRoom) {
  rail->setTop(10);
  std::vector<Workspace> list = {workspace("A", 0), workspace("B", 2), workspace("C", 0, false)};
  for (int i = 0; i < 20; ++i) list.push_back(workspace("more", 0, false));
  show(list);
  EXPECT_EQ(rail->caretFrame(0)->origin.y, 10);
  EXPECT_EQ(rail->caretFrame(0)->origin.x, 44 - 10 - 26);
  EXPECT_EQ(rail->caretFrame(1)->origin.y, 36 + 8);            // a shown group takes 8 above
  EXPECT_EQ(rail->caretFrame(2)->origin.y, 44 + 26 + 56 + 8);  // and 8 below
  EXPECT_EQ(rail->caretFrame(3)->origin.y, 134 + 26 + 4);      // folded carets: 4 apart
  EXPECT_TRUE(rail->caret(1)->isUnfolded());
  EXPECT_FALSE(rail->caret(0)->isUnfolded());  // no panes to show
  // Three named workspaces and twenty more make 22 the last index, and 23 the first one out of
  // range.
  const RailCaretButton* lastCaret = rail->caret(22);
  EXPECT_TRUE(lastCaret->isHidden());
  EXPECT_EQ(lastCaret->frame().size.height, 26);  // hidden, not squeezed
  EXPECT_FALSE(rail->caret(23));
  EXPECT_FALSE(rail->caretFrame(-1));
  EXPECT_TRUE(rail->railButtons(99).empty());
}

// Changing the selection must move the active mark without rebuilding pane buttons, and a shorter
// list must take the surplus carets and buttons out of the view tree.
TEST_F(SidebarRailViewLayoutTest, RecordsReconfigureOnlyTheCaretsThatChanged) {
  show({workspace("A", 1), workspace("B", 2), workspace("C", 0), workspace("D", 1), workspace("E", 3)}, 1);
  EXPECT_EQ(rail->caret(1)->accessibilityValue, "selected, expanded");
  EXPECT_EQ(rail->caret(0)->accessibilityValue, "expanded");
  // Kept to compare identity: the same button object has to be there after an update that changes
  // the selection alone.
  auto* kept = rail->railButtons(1)[0].get();
  auto list = rail->workspaces();
  show(list, 2);
  EXPECT_EQ(rail->railButtons(1)[0].get(), kept);
  EXPECT_TRUE(rail->caret(2)->isActive());
  EXPECT_FALSE(rail->caret(1)->isActive());
  EXPECT_EQ(rail->caret(1)->accessibilityValue, "expanded");

  // Holds on to the button so that its superview can still be asked for after the rail has let it
  // go.
  auto removed = rail->railButtons(4)[0];
  list.resize(3);
  show(list, 0);
  EXPECT_FALSE(rail->caret(3));
  EXPECT_TRUE(rail->railButtons(4).empty());
  EXPECT_EQ(removed->superview(), nullptr);
  // A, B and C remain with 1, 2 and 0 panes.
  EXPECT_EQ(rail->paneButtons().size(), 3u);
}

// A collapsed workspace has no pane buttons, so the caret's custom actions are its way to the
// panes. They must pass the right workspace index and view, and report failure once the pane is
// gone.
TEST_F(SidebarRailViewLayoutTest, CollapsedWorkspacesKeepGoToActions) {
  std::vector<int> selected;
  rail->onSelectPane = [&](int index, platform::View& view) {
    selected.push_back(index);
    EXPECT_EQ(&view, views[1].get());
  };
  Workspace w = workspace("Main", 2, false);
  w.status.done = 2;
  // "Other" has no panes, so views[0] and views[1] both belong to "Main".
  show({workspace("Other", 0), w});
  EXPECT_EQ(rail->caret(1)->accessibilityLabel, "Main");
  EXPECT_EQ(rail->caret(1)->accessibilityHelp, "2 done");
  EXPECT_FALSE(rail->caret(0)->accessibilityHelp);
  EXPECT_TRUE(rail->railButtons(1).empty());
  auto& actions = rail->caret(1)->accessibilityCustomActions;
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1].name, "Go to pane 1");
  EXPECT_TRUE(actions[1].handler());
  EXPECT_EQ(selected, std::vector<int>{1});
  // Drops the last owner of the view, so the action's weak pointer no longer locks and the handler
  // returns false.
  views[1].reset();
  EXPECT_FALSE(actions[1].handler());
}

// Sends real mouse events to the same spot twice, the second time with Option held. Two entries in
// calls show that an Option click expands without selecting as well.
TEST_F(SidebarRailViewLayoutTest, CaretClicksSelectExpandAndAskForMenus) {
  std::vector<std::string> calls;
  rail->onSelect = [&](int i) { calls.push_back("select " + std::to_string(i)); };
  rail->onExpandAll = [&](int i) { calls.push_back("expand " + std::to_string(i)); };
  show({workspace("A", 0), workspace("B", 0)});
  window.displayIfNeeded();
  const Rect caret = rail->caret(1)->convertRectTo(rail->caret(1)->bounds(), nullptr);
  platform::MouseEvent click{{caret.origin.x + 5, caret.origin.y + 5}};
  window.sendMouseDown(click);
  window.sendMouseUp(click);
  click.modifierFlags = platform::kModifierOption;
  window.sendMouseDown(click);
  window.sendMouseUp(click);
  EXPECT_EQ(calls, (std::vector<std::string>{"select 1", "expand 1"}));
}

// The index passed on is that of the workspace, not of the pane: the second button of workspace 1
// reports 1 and hands over views[2].
TEST_F(SidebarRailViewLayoutTest, RailPaneButtonsFocusTheirPane) {
  int chosen = -1;
  rail->onSelectPane = [&](int i, platform::View& view) {
    chosen = i;
    EXPECT_EQ(&view, views[2].get());
  };
  show({workspace("A", 1), workspace("B", 2)});
  rail->railButtons(1)[1]->click();
  EXPECT_EQ(chosen, 1);
  // A view that no record points to must be ignored, not matched to some workspace.
  platform::View stranger;
  chosen = -1;
  rail->paneButtonSelected(stranger);
  EXPECT_EQ(chosen, -1);
}

// Covers the hidden zero, the singular and plural wording, the tint and the click. The spoken
// value uses plain digits, while the visible title uses the locale's format.
TEST_F(SidebarRailViewLayoutTest, ActivityCount) {
  rail->setActivity(0, 0, {});
  EXPECT_TRUE(rail->activityButton()->isHidden());
  ActivitySidebarStatus failing;
  failing.hasError = true;
  rail->setActivity(1, 0, failing);
  EXPECT_FALSE(rail->activityButton()->isHidden());
  EXPECT_EQ(rail->activityButton()->accessibilityValue, "1 item, 0 need you");
  EXPECT_EQ(rail->activityButton()->tint(), StatusColor::red);
  rail->setActivity(1234, 2, {});
  EXPECT_EQ(rail->activityButton()->tint(), std::nullopt);  // the secondary colour
  EXPECT_EQ(rail->activityButton()->accessibilityValue, "1234 items, 2 need you");
  EXPECT_EQ(rail->activityButton()->title, LocaleNumberFormat{}.format(1234).value_or("1234"));
  int opened = 0;
  // Assigned after setActivity on purpose: the button looks the handler up when it is clicked.
  rail->onActivity = [&] { ++opened; };
  // setActivity leaves the layout pending, so the button's frame must be brought up to date before
  // the click point is worked out from it.
  rail->layout();
  window.displayIfNeeded();
  const Rect pill = rail->activityButton()->convertRectTo(rail->activityButton()->bounds(), nullptr);
  platform::MouseEvent click{{pill.origin.x + 3, pill.origin.y + 3}};
  window.sendMouseDown(click);
  window.sendMouseUp(click);
  EXPECT_EQ(opened, 1);
}

// Adds a clock that the tests advance, so the strip's grace period is checked without real
// waiting.
struct SidebarRailViewPanelsTest : SidebarRailViewLayoutTest {
  platform::TestClock clock;
  sidebar_label_test::FixedTextMeasure measure;

  // Moves the clock, then runs the main loop until it is idle so that timers now due are carried
  // out.
  void wait(int ms) {
    clock.advance(std::chrono::milliseconds(ms));
    platform::MainLoop::runUntilIdle();
  }
};

// Walks the pointer from caret to strip, away, and back. Reaching the strip after 100 ms cancels
// the first timer, so 400 ms more change nothing. The last stretch places the grace above 200 ms
// and at no more than 300 ms.
TEST_F(SidebarRailViewPanelsTest, StripStaysOpenWhileThePointerCrossesToIt) {
  show({workspace("Folded", 2, false), workspace("Open", 1)});
  rail->caret(0)->onHover(true);
  ASSERT_TRUE(rail->isStripVisible());
  EXPECT_EQ(rail->stripIndex(), 0);
  EXPECT_EQ(rail->stripPanel()->parent(), &window);
  // Right of the caret by the gap, button row level with the caret.
  const Rect caret = rail->caret(0)->convertRectTo(rail->caret(0)->bounds(), nullptr);
  const Rect panel = rail->stripPanel()->frame();
  // The window's 100, the caret's right edge and a gap of 8. The next line sets the row, 22 below
  // the strip's top, level with the caret's middle, 13 above its lower edge.
  EXPECT_EQ(panel.origin.x, 100 + caret.maxX() + 8);
  EXPECT_EQ(panel.maxY() - 22, 100 + caret.origin.y + 13);

  rail->caret(0)->onHover(false);
  wait(100);
  rail->stripHoverChanged(true);
  wait(400);
  EXPECT_TRUE(rail->isStripVisible());
  rail->stripHoverChanged(false);
  wait(200);
  rail->caret(0)->onHover(true);  // back within the grace
  // Leaving again starts a new grace period: 200 ms later the strip is open although 400 ms have
  // passed since the pointer left the strip.
  rail->caret(0)->onHover(false);
  wait(200);
  EXPECT_TRUE(rail->isStripVisible());
  wait(100);
  EXPECT_FALSE(rail->isStripVisible());
  EXPECT_FALSE(rail->stripIndex());
}

// The panes of an unfolded workspace are already in the rail, so hovering gives a text label in
// place of the strip. With an empty title nothing appears.
TEST_F(SidebarRailViewPanelsTest, UnfoldedCaretsShowTheirTitle) {
  show({workspace("Open", 1), workspace("", 1)});
  rail->caret(0)->onHover(true);
  EXPECT_FALSE(rail->isStripVisible());
  ASSERT_TRUE(rail->isPaneLabelVisible());
  EXPECT_FALSE(rail->paneLabel()->isShowingCard());
  EXPECT_EQ(rail->paneLabel()->stringValue(), "Open");
  rail->caret(0)->onHover(false);
  EXPECT_FALSE(rail->isPaneLabelVisible());
  rail->caret(1)->onHover(true);
  EXPECT_FALSE(rail->isPaneLabelVisible());
}

// The card starts 8 past the rail's right edge at 44, not past the button's, which ends 10 short
// of it. Its icon lines up with the middle of the button, 13 above the button's lower edge.
TEST_F(SidebarRailViewPanelsTest, RailPaneButtonsShowTheirCardBesideTheRail) {
  show({workspace("Open", 2)});
  auto button = rail->railButtons(0)[1];
  button->setHovered(true);
  ASSERT_TRUE(rail->isPaneLabelVisible());
  EXPECT_TRUE(rail->paneLabel()->isShowingCard());
  const Rect b = button->convertRectTo(button->bounds(), nullptr);
  const Rect card = rail->paneLabelPanel()->frame();
  EXPECT_EQ(card.origin.x, 100 + 44 + 8);
  EXPECT_EQ(card.maxY(), std::round(100 + b.origin.y + 13 + RailPaneCard::iconCenter));
  button->setHovered(false);
  EXPECT_FALSE(rail->isPaneLabelVisible());
}

// A top of 360 puts the caret near the window's lower edge, which at 100 is already under the
// visible frame's 120, so the strip is pushed up to 120. That leaves no room below it, and the
// card moves to 4 above the strip.
TEST_F(SidebarRailViewPanelsTest, PanelsStayOnTheScreen) {
  window.setScreenVisibleFrame(Rect{{0, 120}, {900, 600}});
  rail->setTop(360);
  show({workspace("Folded", 3, false)});
  rail->caret(0)->onHover(true);
  ASSERT_TRUE(rail->isStripVisible());
  EXPECT_EQ(rail->stripPanel()->frame().origin.y, 120);

  auto stripButton = rail->strip()->paneButtons()[0];
  rail->showPaneLabel(*stripButton);
  ASSERT_TRUE(rail->isPaneLabelVisible());
  EXPECT_EQ(rail->paneLabelPanel()->frame().origin.y, rail->stripPanel()->frame().maxY() + 4);
}

// During a drag the panel is transparent but still ordered in, so it counts as visible. The end of
// the press closes it and restores its opacity for the next time.
TEST_F(SidebarRailViewPanelsTest, DraggingHidesTheStripUntilThePressEnds) {
  show({workspace("Folded", 2, false)});
  rail->caret(0)->onHover(true);
  rail->strip()->paneButtonDragStarted();
  EXPECT_TRUE(rail->isStripVisible());
  EXPECT_EQ(rail->stripPanel()->alphaValue(), 0);
  rail->strip()->paneButtonPressEnded();
  EXPECT_FALSE(rail->isStripVisible());
  EXPECT_EQ(rail->stripPanel()->alphaValue(), 1);
}

// A press on a pane button of the rail clicks or drags the pane, as a row
// of the terminal list does; without a list a drop on a terminal types
// the pane's identifier there.
TEST_F(SidebarRailViewPanelsTest, APaneButtonClicksOrDragsItsPane) {
  using terminal_sidebar_test::FakePane;
  using platform::Event;
  using platform::EventType;
  // Events go through the window, in window coordinates, so hit testing and the button's own press
  // handling take part.
  const auto send = [&](EventType type, platform::Point at) {
    Event e;
    e.type = type;
    e.mouse.locationInWindow = at;
    window.sendEvent(e);
  };
  std::vector<std::string> selected;
  rail->onSelectPane = [&](int i, platform::View&) { selected.push_back("pane " + std::to_string(i)); };
  Workspace open = workspace("Open", 1);
  // Takes the place of the plain view made by workspace(), because the drop is checked against the
  // pane's identifier. The local pointer keeps it alive.
  auto dragged = std::make_shared<FakePane>(TerminalSidebarPane::Kind::terminal, "dragged");
  open.panes[0].view = dragged;
  show({open});
  window.displayIfNeeded();
  auto button = rail->railButtons(0)[0];
  const Rect at = button->convertRectTo(button->bounds(), nullptr);
  const platform::Point middle{at.midX(), at.midY()};
  // If something else covered this point, the events below would reach the wrong view and the
  // later checks would mislead.
  ASSERT_EQ(window.hitTest(middle), button.get());

  send(EventType::leftMouseDown, middle);
  send(EventType::leftMouseUp, middle);
  EXPECT_EQ(selected, (std::vector<std::string>{"pane 0"}));

  auto target = std::make_shared<FakePane>(TerminalSidebarPane::Kind::terminal, "target");
  // Covers 800..1000 by 100..300 on screen, beside the rail's window, which ends at 700.
  platform::Window other(Rect{{800, 100}, {200, 200}});
  other.setContentView(target);
  other.orderFront();
  button->setHovered(true);
  ASSERT_TRUE(rail->isPaneLabelVisible());
  send(EventType::leftMouseDown, middle);
  EXPECT_FALSE(rail->isPaneLabelVisible()) << "a press ends the hover";
  // Screen (850, 150): over the other window, in this window's terms.
  send(EventType::leftMouseDragged, {middle.x + 10, middle.y});
  // (750, 50) in this window is (850, 150) on screen, inside the other window although outside
  // this one.
  send(EventType::leftMouseDragged, {750, 50});
  send(EventType::leftMouseUp, {750, 50});
  EXPECT_EQ(target->pasted, (std::vector<std::string>{dragged->paneIdentifier()}));
  EXPECT_EQ(selected.size(), 1u) << "a drag focuses nothing";
  other.setContentView(nullptr);
}

// Both ways out of the strip close it and then report the index of the workspace it was opened
// for. The empty workspace in front makes that index 1, so a fixed 0 would be noticed.
TEST_F(SidebarRailViewPanelsTest, StripButtonsAndNewTerminalCloseTheStrip) {
  std::vector<std::string> calls;
  rail->onSelectPane = [&](int i, platform::View&) { calls.push_back("pane " + std::to_string(i)); };
  rail->onNewTerminal = [&](int i) { calls.push_back("new " + std::to_string(i)); };
  show({workspace("A", 0), workspace("Folded", 2, false)});
  rail->caret(1)->onHover(true);
  rail->strip()->paneButtons()[1]->click();
  EXPECT_FALSE(rail->isStripVisible());
  // The strip is opened again without a leave in between: entering a folded caret shows it
  // whatever the earlier hover state was.
  rail->caret(1)->onHover(true);
  rail->strip()->newTerminalButton()->action();
  EXPECT_FALSE(rail->isStripVisible());
  EXPECT_EQ(calls, (std::vector<std::string>{"pane 1", "new 1"}));
}

// Three things can end an open strip without the pointer moving: the window losing key status, the
// rail being hidden, and an update that unfolds the workspace. An update that leaves it folded
// refreshes the strip instead.
TEST_F(SidebarRailViewPanelsTest, KeyLossHidingAndRefreshesClose) {
  show({workspace("Folded", 2, false), workspace("B", 0)});
  // The window is made key first, so that the later resignation is a real change for the rail's
  // observer to see.
  window.makeKeyAndOrderFront();
  rail->caret(0)->onHover(true);
  ASSERT_TRUE(rail->isStripVisible());
  window.resignKeyWindow();
  EXPECT_FALSE(rail->isStripVisible());

  rail->caret(0)->onHover(true);
  rail->setHidden(true);
  EXPECT_FALSE(rail->isStripVisible());
  rail->setHidden(false);

  // Showing the rail again does not reopen the strip; it takes a new hover.
  rail->caret(0)->onHover(true);
  auto list = rail->workspaces();
  list[0].panes.pop_back();
  rail->setWorkspaces(list, 0);  // still folded: the strip shows the new record
  EXPECT_TRUE(rail->isStripVisible());
  EXPECT_EQ(rail->strip()->paneButtons().size(), 1u);
  // The single pane left fits in the rail, so the caret unfolds and its strip has no further use.
  list[0].expanded = true;
  rail->setWorkspaces(list, 0);  // now unfolded in the rail
  EXPECT_FALSE(rail->isStripVisible());
}

// setDark shows the open strip again to repaint it. The frame must not move, and a count of 1
// means the panel was not ordered in a second time.
TEST_F(SidebarRailViewPanelsTest, AppearanceChangeRedrawsTheOpenStripInPlace) {
  show({workspace("Folded", 2, false)});
  rail->caret(0)->onHover(true);
  const Rect before = rail->stripPanel()->frame();
  rail->setDark(true);
  EXPECT_TRUE(rail->isStripVisible());
  EXPECT_TRUE(rail->stripPanel()->isDark());
  EXPECT_EQ(rail->stripPanel()->frame(), before);
  EXPECT_EQ(rail->stripPanel()->timesOrderedIn(), 1);
}

// The first call has a valid index but no window to place a panel in, and the second is out of
// range as well. Both must return without opening anything.
TEST_F(SidebarRailViewPanelsTest, NoStripOutsideAWindow) {
  show({workspace("Folded", 2, false)});
  rail->removeFromSuperview();
  rail->showStrip(0);
  rail->showStrip(5);
  EXPECT_FALSE(rail->isStripVisible());
}

}  // namespace
}  // namespace orvane::sidebar_rail_view_test
