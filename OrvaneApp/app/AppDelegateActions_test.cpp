/*
 * Exercises engine actions and pane commands on a delegate with real windows and canvases. The
 * first tests hand actions straight to the window's EngineActions, the next call the pane commands
 * directly or by selector, and the last go through the runtime's C callbacks, so they also cover
 * the choice between delegate, EngineActions and view. An action is answered at once, but its work
 * mostly waits on the main queue: a test checks the answer, runs the main loop, then checks the
 * effect. Pane commands mostly take effect before they return.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/terminal/EngineClipboard.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;

// A real key window "w" whose canvas holds terminal t, which has the focus;
// tests add panes, workspaces and previews as they need.
struct Desk : RealDesk {
  // The three initialisers depend on each other in this order, and at(0) throws if the window
  // opened without a terminal.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::shared_ptr<TerminalView> t = canvas->terminalFaces().at(0);

  Desk() { application->key = w; }
  // Goes past actionCallback, so the answer is that of EngineActions alone. A null `from` stands
  // for an action aimed at the application, not at a surface.
  bool act(plinket_action_s action, TerminalView* from = nullptr) {
    return delegate->engineActions().handle(action, from);
  }
  // The terminal split below `above`, which keeps the focus.
  std::shared_ptr<DelegatePane> below(TerminalView& above) {
    // The split moves the focus and the pane list must be read after it: the new terminal then
    // stands directly behind `above`. The pane must be on `canvas`, since the search result is
    // used as found. Null comes back when nothing follows it.
    delegate->paneCommands().split(above, PLINKET_SPLIT_DIRECTION_DOWN);
    const auto panes = canvas->paneFaces();
    const auto it = std::find_if(panes.begin(), panes.end(), [&](const auto& p) { return p.get() == &above; });
    w->makePaneFirstResponder(above);
    return it + 1 < panes.end() ? *(it + 1) : nullptr;
  }
  double height(const DelegatePane& pane) {
    // Bounds are only current after a layout, so one is forced before each reading.
    canvas->layoutNow();
    return pane.bounds().size.height;
  }
  // The workspaces' count and the canvas's panes, once the queued work ran.
  std::pair<size_t, int> run() {
    MainLoop::runUntilIdle();
    // A window with no active canvas gives -1, which keeps it apart from an empty canvas with 0
    // panes. {2, 1} reads as two workspaces with one pane in the active one.
    return {w->workspaceList().size(), w->activeCanvasView() ? w->activeCanvasView()->paneCount() : -1};
  }
};

plinket_action_s action(plinket_action_tag_e tag) {
  // The payload stays at its default; a test whose tag carries one fills the matching union member
  // afterwards.
  plinket_action_s a{};
  a.tag = tag;
  return a;
}

// The amount comes out in points: 10 changes a column's width or a pane's height by 10 in the
// cases below.
plinket_action_s resize(uint16_t amount, plinket_action_resize_split_direction_e direction) {
  plinket_action_s a = action(PLINKET_ACTION_RESIZE_SPLIT);
  a.action.resize_split = {amount, direction};
  return a;
}

TEST(AppDelegateActions, WindowAndWorkspaceActionsAreQueuedAndAlwaysTaken) {
  Desk d;
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_TAB)));
  EXPECT_EQ(d.w->workspaceList().size(), 1u) << "nothing runs inside the engine call";
  EXPECT_EQ(d.run(), (std::pair<size_t, int>{2, 1})) << "a new workspace with its terminal";
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_CLOSE_TAB)));
  EXPECT_EQ(d.w->workspaceList().size(), 2u);
  EXPECT_EQ(d.run(), (std::pair<size_t, int>{1, 1})) << "the selected one closed";
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_CLOSE_WINDOW)));
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(d.delegate->terminalWindows().empty());

  // The desk still holds the closed window, so the key window is cleared by hand to leave the next
  // actions without one.
  d.application->key = nullptr;
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_TAB))) << "taken without a window";
  // Both actions are waiting before the loop runs. The new tab comes first, finds no window and
  // adds nothing; had it opened one there would be two windows, and had it run last the new window
  // would have two workspaces.
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_WINDOW)));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
  MainLoop::runUntilIdle();
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u) << "the window, and no workspace before it";
  EXPECT_EQ(d.delegate->terminalWindows()[0]->workspaceList().size(), 1u);
}

TEST(AppDelegateActions, SplitNeedsATerminalAndAPreviewIsNone) {
  Desk d;
  plinket_action_s split = action(PLINKET_ACTION_NEW_SPLIT);
  split.action.new_split = PLINKET_SPLIT_DIRECTION_DOWN;
  EXPECT_TRUE(d.act(split));
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_EQ(d.run(), (std::pair<size_t, int>{1, 2})) << "the focused terminal split";
  auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  d.canvas->select(*preview);
  ASSERT_EQ(d.w->focusedDelegatePane(), preview);
  // The same action that was taken above is refused now that the focus is on a preview. The count
  // of 3 is the two terminals and the preview, so nothing was queued either.
  EXPECT_FALSE(d.act(split));
  EXPECT_EQ(d.run(), (std::pair<size_t, int>{1, 3}));
}

TEST(AppDelegateActions, GoToSplitNeedsAnotherTerminalInTheWindowOrOnTheCanvas) {
  Desk d;
  plinket_action_s go = action(PLINKET_ACTION_GOTO_SPLIT);
  go.action.goto_split = PLINKET_GOTO_SPLIT_NEXT;
  EXPECT_FALSE(d.act(go, d.t.get())) << "a single terminal";
  // Another workspace's terminal, alone there.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  // The added workspace becomes the active one, and the final true gave it a terminal; with false,
  // as in later tests, it opens empty. `d.canvas` still means the first workspace's canvas.
  const auto elsewhere = d.w->activeCanvasView()->terminalFaces().at(0);
  d.w->selectWorkspace(0);
  d.w->makePaneFirstResponder(*d.t);
  // With this setting on, the search for the next pane covers the window's other workspaces. t is
  // alone on its canvas, so the only terminal to reach is the one in workspace 1.
  d.delegate->hostSettings().apply(HostSetting::cycleWindowPanes, "true");
  EXPECT_TRUE(d.act(go, d.t.get()));
  EXPECT_EQ(d.w->focusedDelegatePane(), d.t) << "queued";
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.w->selectedIndex(), 1u);
  EXPECT_EQ(d.w->focusedDelegatePane(), elsewhere) << "the next pane of the window";
}

TEST(AppDelegateActions, ResizeMovesColumnsSidewaysAndDividersUpAndDown) {
  Desk d;
  EXPECT_FALSE(d.act(resize(10, PLINKET_RESIZE_SPLIT_LEFT), d.t.get())) << "one pane";
  const auto below = d.below(*d.t);
  ASSERT_NE(below, nullptr);
  // Column 0 now holds t above `below`, and column 1 holds the new terminal. Each direction
  // therefore has something to move: a column edge sideways and a divider up and down.
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_RIGHT);
  ASSERT_EQ(d.canvas->columnCount(), 2u);
  struct {
    plinket_action_resize_split_direction_e direction;
    double width, height;  // how much t's column and t itself grow
  } cases[] = {{PLINKET_RESIZE_SPLIT_LEFT, -10, 0},
               {PLINKET_RESIZE_SPLIT_RIGHT, 10, 0},
               {PLINKET_RESIZE_SPLIT_UP, 0, -10},
               {PLINKET_RESIZE_SPLIT_DOWN, 0, 10}};
  // Each case measures from the size it finds, so the changes left by the one before do not
  // matter. Left and right cancel out, as do up and down, and the layout ends about where it
  // began.
  for (const auto& c : cases) {
    const double width = d.canvas->columnWidth(0);
    const double height = d.height(*d.t);
    EXPECT_TRUE(d.act(resize(10, c.direction), d.t.get()));
    MainLoop::runUntilIdle();
    EXPECT_EQ(d.canvas->columnWidth(0) - width, c.width) << c.direction;
    EXPECT_NEAR(d.height(*d.t) - height, c.height, 0.5) << c.direction;
  }
  // Moving the divider down by 30 adds 30 to t and takes 30 from the pane below. From about equal
  // heights the difference becomes 60, clear of the 50 asked for, so equalizing has something to
  // undo.
  EXPECT_TRUE(d.act(resize(30, PLINKET_RESIZE_SPLIT_DOWN), d.t.get()));
  MainLoop::runUntilIdle();
  ASSERT_GT(d.height(*d.t) - d.height(*below), 50);
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_EQUALIZE_SPLITS)));
  MainLoop::runUntilIdle();
  EXPECT_NEAR(d.height(*d.t), d.height(*below), 0.5);
}

TEST(AppDelegateActions, SplitZoomBringsTheFocusedPaneBackIntoView) {
  Desk d;
  EXPECT_FALSE(d.act(action(PLINKET_ACTION_TOGGLE_SPLIT_ZOOM), d.t.get())) << "one pane";
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_RIGHT);
  // The second column is made wide enough that the canvas can scroll 3000 points away from t,
  // which keeps the focus in column 0.
  d.canvas->setColumnWidth(1, 4000);
  d.w->makePaneFirstResponder(*d.t);
  d.canvas->layoutNow();
  d.canvas->pan(3000);
  ASSERT_GT(d.canvas->viewport().origin.x, 1000);
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_TOGGLE_SPLIT_ZOOM), d.t.get()));
  MainLoop::runUntilIdle();
  d.canvas->layoutNow();
  // A left edge short of column 0's width means at least part of t's column shows again.
  EXPECT_LT(d.canvas->viewport().origin.x, d.canvas->columnWidth(0));
}

TEST(AppDelegateActions, QueuedWorkFindsItsTerminalGoneAndDoesNothing) {
  Desk d;
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_RIGHT);
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_DOWN);
  // The terminals are listed column by column, from the top: t, the one split below it, then the
  // right column's. Index 1 is the lower one in column 0, which the next check confirms.
  auto doomed = d.canvas->terminalFaces().at(1);
  ASSERT_EQ(d.canvas->columnIndexContaining(*doomed), 0);
  const double width = d.canvas->columnWidth(0);
  // The resize is taken while its terminal still exists, and the terminal is closed before the
  // loop runs. The test's own reference is dropped as well, since it would keep the view alive for
  // the queued work to find.
  EXPECT_TRUE(d.act(resize(10, PLINKET_RESIZE_SPLIT_LEFT), doomed.get()));
  d.delegate->closePane(*doomed, false, false);
  doomed.reset();
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.canvas->paneCount(), 2);
  // Had the work fallen back to the focused terminal or to the column, the width would be 10 less.
  EXPECT_EQ(d.canvas->columnWidth(0), width) << "the gone terminal's column kept its width";
}

TEST(AppDelegateActions, OnlyASurfacesOwnViewOpensItsInspector) {
  Desk d;
  auto& view = dynamic_cast<TerminalView&>(*d.t);
  plinket_action_s show = action(PLINKET_ACTION_INSPECTOR);
  show.action.inspector = PLINKET_INSPECTOR_SHOW;
  EXPECT_FALSE(d.act(show)) << "app-targeted, even with a focused terminal";
  EXPECT_FALSE(d.act(action(PLINKET_ACTION_RENDER_INSPECTOR)));
  MainLoop::runUntilIdle();
  EXPECT_EQ(view.inspectorController(), nullptr);
  EXPECT_TRUE(d.act(show, d.t.get()));
  // Taken although the inspector does not exist yet: it opens only when the loop runs.
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_RENDER_INSPECTOR), d.t.get()));
  MainLoop::runUntilIdle();
  EXPECT_NE(view.inspectorController(), nullptr) << "its inspector opened";
  view.closeInspector();
  EXPECT_FALSE(d.act(show, d.stray().get())) << "no surface";
  // False here means passed on, not lost: actionCallback then offers the action to the view's own
  // handler.
  EXPECT_FALSE(d.act(action(PLINKET_ACTION_RING_BELL), d.t.get())) << "the view's own";
}

TEST(AppDelegateCommands, ColumnsNarrowAndWidenByTenPointsWithinTheCanvasLimits) {
  Desk d;
  d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  // The workspace just added is active and has no pane, so both calls must find no column and
  // leave the canvas as it is.
  d.delegate->paneCommands().resizeColumn(-10);
  d.delegate->paneCommands().resizeColumn(10);
  EXPECT_EQ(d.w->activeCanvasView()->columnCount(), 0u) << "no focused column, nothing to change";
  d.w->selectWorkspace(0);
  d.w->makePaneFirstResponder(*d.t);
  ASSERT_EQ(d.canvas->focusedColumnIndex(), 0u);
  const double width = d.canvas->columnWidth(0);
  // No main loop is needed between command and check. From a width w the three calls give w - 10,
  // w and w + 10.
  d.delegate->paneCommands().resizeColumn(-10);
  EXPECT_EQ(d.canvas->columnWidth(0), width - 10);
  d.delegate->paneCommands().resizeColumn(10);
  d.delegate->paneCommands().resizeColumn(10);
  EXPECT_EQ(d.canvas->columnWidth(0), width + 10);
  // Asking for 0 is the way to learn the lower limit without naming it here.
  d.canvas->setColumnWidth(0, 0);
  const double narrowest = d.canvas->columnWidth(0);
  EXPECT_GT(narrowest, 0) << "clamped";
  d.delegate->paneCommands().resizeColumn(-10);
  EXPECT_EQ(d.canvas->columnWidth(0), narrowest);
  // Widening starts from the limit itself. The refused narrowing is not remembered, or this step
  // would only bring the column back to `narrowest`.
  d.delegate->paneCommands().resizeColumn(10);
  EXPECT_EQ(d.canvas->columnWidth(0), narrowest + 10);
}

TEST(AppDelegateCommands, SplitDownAndCloseActOnTheFocusedPane) {
  Desk d;
  d.delegate->paneCommands().splitDown();
  // Splitting a terminal goes through the engine and finishes on the main queue. The split below
  // the preview further down is checked with no loop run in between.
  MainLoop::runUntilIdle();
  ASSERT_EQ(d.canvas->paneCount(), 2) << "the engine's split below the terminal";
  auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  d.canvas->select(*preview);
  d.delegate->paneCommands().splitDown();
  ASSERT_EQ(d.canvas->paneCount(), 4) << "a terminal below the preview";
  // Index 3 is the last pane, the new terminal; sharing the preview's column shows it went below
  // the preview and not beside it.
  EXPECT_EQ(d.canvas->columnIndexContaining(*d.canvas->paneFaces().at(3)),
            d.canvas->columnIndexContaining(*preview));
  d.canvas->select(*preview);
  d.delegate->paneCommands().closeFocused();
  EXPECT_EQ(d.canvas->paneCount(), 3);
  EXPECT_TRUE(d.w->previews().empty()) << "the preview closed";

  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  // The empty workspace is active and gives Close no pane to act on, so it closes the window,
  // together with the other workspace and its three panes.
  d.delegate->paneCommands().closeFocused();
  MainLoop::runUntilIdle();
  EXPECT_TRUE(d.delegate->terminalWindows().empty()) << "no focused pane: the window closed";
  // A window of another kind (the settings window) as the key window: the
  // desktop gives no terminal window for it, and Close closes it.
  platform::Window settings(platform::Rect{{0, 0}, {400, 300}});
  settings.makeKeyAndOrderFront();
  d.application->key = nullptr;
  d.commands->performMenuCommand("closeFocusedTerminal:");
  EXPECT_FALSE(settings.isVisible());
  EXPECT_EQ(platform::Window::keyWindow(), nullptr);
}

// Move Divider Up and Down move the divider next to the focused pane,
// a preview as well as a terminal.
TEST(AppDelegateCommands, TheDividerCommandsMoveTheFocusedPreviewsDivider) {
  Desk d;
  auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  d.canvas->select(*preview);
  d.delegate->paneCommands().splitDown();
  ASSERT_EQ(d.canvas->paneCount(), 3) << "a terminal below the preview";
  // The commands follow the focus, so the preview is selected again after the split.
  d.canvas->select(*preview);
  // The preview is the upper pane: moving the divider down makes it 10 higher, and moving it up
  // takes the 10 back.
  for (const auto& [selector, grows] : {std::pair{"resizeSplitDown:", 10.0}, {"resizeSplitUp:", -10.0}}) {
    const double before = d.height(*preview);
    MenuItem item;
    item.selector = selector;
    EXPECT_TRUE(d.delegate->performMenuItem(item)) << selector;
    EXPECT_NEAR(d.height(*preview) - before, grows, 0.5) << selector;
  }
}

TEST(AppDelegateCommands, FocusCommandsMoveFromTheFocusedPane) {
  Desk d;
  d.delegate->paneCommands().focus(PLINKET_GOTO_SPLIT_PREVIOUS);
  EXPECT_EQ(d.w->focusedDelegatePane(), d.t) << "no pane found";
  const auto below = d.below(*d.t);
  d.delegate->paneCommands().focus(PLINKET_GOTO_SPLIT_DOWN);
  EXPECT_EQ(d.w->focusedDelegatePane(), below);
  // The pane before the lower one is t, so this returns to the start; from t alone, the same
  // command above found nothing.
  d.delegate->paneCommands().focus(PLINKET_GOTO_SPLIT_PREVIOUS);
  EXPECT_EQ(d.w->focusedDelegatePane(), d.t);
}

TEST(AppDelegateCommands, FocusMovedToAPaneOutOfViewDrawsItAgain) {
  // Declared before the desk, so the test clock is in place when the desk's objects are made and
  // outlives them.
  platform::TestClock clock;
  Desk d;
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_RIGHT);
  const auto right = d.canvas->terminalFaces().at(1);
  // With both columns this wide, the right one begins far outside the view while the left one
  // shows.
  for (int column : {0, 1}) d.canvas->setColumnWidth(column, 4000);
  d.w->makePaneFirstResponder(*d.t);
  d.canvas->layoutNow();
  d.canvas->pan(0);
  // Out of view past its grace, the right terminal stops drawing.
  d.w->updateTerminalOcclusion();
  clock.advance(std::chrono::seconds(5));
  MainLoop::runUntilIdle();
  // Started only after the right terminal has stopped drawing, so it records just the calls that
  // the focus move causes.
  CallRecorder recorder;
  d.delegate->paneCommands().focus(PLINKET_GOTO_SPLIT_RIGHT);
  MainLoop::runUntilIdle();
  ASSERT_EQ(d.w->focusedDelegatePane(), right);
  std::vector<uint32_t> seen;
  for (const Call& call : recorder.named("occlusion")) seen.push_back(call.c);
  // One call with 1, and no other. The clock stands still after the move, so a terminal that
  // leaves the view is still within its grace and gets no 0.
  EXPECT_EQ(seen, std::vector<uint32_t>{1}) << "the pane moved into view is drawn again";
}

// The engine app's action callback, as the engine calls it.
struct EngineDesk : Desk {
  // Unlike `act`, this passes through the delegate's own switch and the fallback to the view. It
  // finds the delegate by the engine app's userdata.
  bool callback(plinket_target_s target, plinket_action_s a) { return runtime.action_cb(app, target, a); }
};

TEST(AppDelegateCallbacks, AppTargetedReloadIsQueuedAndConfigChangeRebuildsWindowSettings) {
  EngineDesk d;
  // The saved override marks where settings come from: an opacity of 0.5 later shows that the
  // saved settings were read. Both 0.5 and 0.75 are exact as doubles, so they can be compared for
  // equality.
  d.defaults->set(SettingsConfig::overridesKey,
                  platform::DefaultsValue{platform::DefaultsDictionary{
                      {"background-opacity", platform::DefaultsValue{std::string("0.5")}}}});
  const plinket_target_s toApp{PLINKET_TARGET_APP, nullptr};
  plinket_action_s reload = action(PLINKET_ACTION_RELOAD_CONFIG);
  reload.action.reload_config_soft = true;
  ASSERT_EQ(d.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_TRUE(d.callback(toApp, reload));
  EXPECT_EQ(d.delegate->engineSettings().currentConfig(), nullptr) << "queued";
  MainLoop::runUntilIdle();
  // Soft, but with no configuration applied yet: the saved settings are
  // read and applied, and the window settings are made from them.
  EXPECT_NE(d.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_EQ(d.commands->windowSettings(nullptr)->opacity, 0.5);

  const auto file = d.home.path / "changed";
  std::ofstream(file) << "background-opacity = 0.75\n";
  // The test owns this handle: it creates, loads and finalizes it, and frees it only after the
  // callback, which reads it before returning. Its 0.75 differs from the saved 0.5, so the check
  // shows that the passed configuration was used.
  plinket_config_t changed = plinket_config_new();
  plinket_config_load_file(changed, file.c_str());
  plinket_config_finalize(changed);
  plinket_action_s change = action(PLINKET_ACTION_CONFIG_CHANGE);
  change.action.config_change = changed;
  EXPECT_TRUE(d.callback(toApp, change));
  EXPECT_EQ(d.commands->windowSettings(nullptr)->opacity, 0.75) << "at once";
  plinket_config_free(changed);
  EXPECT_FALSE(d.callback(toApp, action(PLINKET_ACTION_RING_BELL)));
  // A surface target with no surface is refused before any userdata is asked for.
  EXPECT_FALSE(d.callback({PLINKET_TARGET_SURFACE, nullptr}, action(PLINKET_ACTION_RING_BELL)));
}

TEST(AppDelegateCallbacks, SurfaceActionsReachTheDelegateFirstThenTheView) {
  EngineDesk d;
  auto& view = dynamic_cast<TerminalView&>(*d.t);
  const plinket_target_s toSurface{PLINKET_TARGET_SURFACE, d.t->surface()};
  ASSERT_NE(toSurface.surface, nullptr);
  d.defaults->set(SettingsConfig::overridesKey,
                  platform::DefaultsValue{platform::DefaultsDictionary{
                      {"background-opacity", platform::DefaultsValue{std::string("0.5")}}}});
  // The reload is taken whatever its target, because the callback looks at the action's tag before
  // the target. It is not marked soft, so the saved settings are read.
  EXPECT_TRUE(d.callback(toSurface, action(PLINKET_ACTION_RELOAD_CONFIG)));
  plinket_action_s toggle = action(PLINKET_ACTION_INSPECTOR);
  toggle.action.inspector = PLINKET_INSPECTOR_TOGGLE;
  EXPECT_TRUE(d.callback(toSurface, toggle));
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.commands->windowSettings(nullptr)->opacity, 0.5) << "the reload is the delegate's";
  EXPECT_NE(view.inspectorController(), nullptr) << "the toggle opens the view's own inspector";
  EXPECT_TRUE(d.callback(toSurface, toggle));
  MainLoop::runUntilIdle();
  EXPECT_EQ(view.inspectorController(), nullptr) << "toggled off";

  // What the delegate does not take the view answers.
  plinket_action_s title = action(PLINKET_ACTION_SET_TITLE);
  title.action.set_title = "from the program";
  EXPECT_TRUE(d.callback(toSurface, title));
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.t->paneTitle(), "from the program");

  // The application now answers every question with no, so the close that asks must leave the
  // window open.
  d.application->confirms = false;
  d.runtime.close_surface_cb(d.t->userdata(), true);
  MainLoop::runUntilIdle();
  ASSERT_EQ(d.application->alerts.size(), 1u) << "a close that needs confirming asks";
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u) << "refused";
  // Without the need to confirm there is no second alert, so the count stays at 1. The terminal is
  // the last pane, and its workspace and window go with it.
  d.runtime.close_surface_cb(d.t->userdata(), false);
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.application->alerts.size(), 1u);
  EXPECT_TRUE(d.delegate->terminalWindows().empty()) << "the surface's close closed its terminal and window";
}

// A program in a real terminal writes the clipboard and reads it back with
// OSC 52; the delegate's callbacks serve both from the pasteboard.
TEST(AppDelegateCallbacks, AProgramsClipboardWriteAndReadGoThroughThePasteboard) {
  // A plain RealDesk, because Desk opens its window while it is built, and here the script must be
  // set before the first terminal starts.
  RealDesk d;
  auto board = std::make_shared<MemoryPasteboard>();
  // The pasteboard and the read approval are shared by the whole process, so the earlier ones are
  // kept and put back at the end.
  const auto savedBoard = EngineClipboard::pasteboard();
  const auto savedApproval = EngineClipboard::readApproval();
  EngineClipboard::setPasteboard(board);
  EngineClipboard::readApproval() = [](const std::string&, const std::string&) { return true; };
  const std::filesystem::path received = d.home.path / "received";
  // Raw mode without echo lets the engine's reply reach cat as input, byte by byte. cat -v writes
  // the escape character as ^[, the form the loop below looks for.
  d.runScript(R"(stty raw -echo; printf '\033]52;c;aGVsbG8=\033\\\033]52;c;?\007'; exec cat -v > )" +
              received.string() + "\n");
  auto w = d.window();
  ASSERT_NE(w->terminalViews().at(0)->surface(), nullptr);

  std::string text;
  // The program runs in its own process and at its own pace, so the engine is ticked by hand until
  // the reply shows up. The limit turns a missing reply into a failed check instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (text.find("^[]52;c;aGVsbG8=") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    plinket_app_tick(d.app);
    MainLoop::runUntilIdle();
    // The file is read anew from its start each round, as the reply may arrive in pieces. Before
    // the file exists the text is simply empty.
    std::ifstream in(received, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "hello"}}));
  EXPECT_NE(text.find("^[]52;c;aGVsbG8="), std::string::npos) << text;

  EngineClipboard::setPasteboard(savedBoard);
  EngineClipboard::readApproval() = savedApproval;
}

}  // namespace
}  // namespace orvane
