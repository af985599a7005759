#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Calls = std::vector<std::string>;

// A desk whose delayed work waits in a list until the test runs it.
struct SyncDesk : CommandDesk {
  std::vector<std::pair<double, std::function<void()>>> later;
  SyncDesk() {
    delegate->setScheduleAfter(
        [this](double s, std::function<void()> work) { later.emplace_back(s, std::move(work)); });
  }
  void runLater() {
    for (auto& [s, work] : std::exchange(later, {})) work();
  }
};

TEST(AppDelegateWindowSync, ManyRequestsInOneTurnGiveOnePass) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  d.take();
  for (int i = 0; i < 10; ++i) d.delegate->scheduleWindowSync();
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.take(), (Calls{"a updateFocus", "w occlusion"}));
  EXPECT_TRUE(d.savePending());
  d.delegate->sessionSaver().cancel();
  d.delegate->terminalWindows().clear();
  d.delegate->scheduleWindowSync();
  MainLoop::runUntilIdle();
  EXPECT_TRUE(d.savePending()) << "a pass with no window still schedules a save";
}

TEST(AppDelegateWindowSync, KeyWindowRegainsTerminalFocusFromHiddenResponders) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  w->key = true;
  struct Case {
    DelegateWindow::ResponderFacts responder;
    bool refocuses;
  } cases[] = {
      {{}, true},                                  // nothing
      {{true, false, false, false, false}, true},  // another window's view
      {{true, true, true, false, false}, true},    // in a workspace no longer shown
      {{true, true, false, true, false}, true},    // a terminal without surface
      {{true, true, false, true, true}, false},    // a working terminal
      {{true, true, false, false, false}, false},  // a visible search field
  };
  for (const auto& c : cases) {
    w->responder = c.responder;
    d.take();
    d.delegate->synchronizeWindows();
    EXPECT_EQ(d.log.has("w focusTerminal"), c.refocuses);
  }
}

TEST(AppDelegateWindowSync, ShouldCloseAsksForBusyWindowsAndRecordsThem) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  OtherWindow settings(d.log);
  EXPECT_TRUE(d.delegate->windowShouldClose(settings));
  d.take();
  EXPECT_TRUE(d.delegate->windowShouldClose(*w));
  EXPECT_EQ(d.closed(), Calls{"window"});
  EXPECT_TRUE(d.application->alerts.empty());
  d.terminal(*w, 0, 0).running = true;
  d.application->confirms = false;
  EXPECT_FALSE(d.delegate->windowShouldClose(*w));
  EXPECT_EQ(d.closed(), Calls{"window"}) << "a refused close records nothing";
  EXPECT_EQ(d.application->alerts.at(0).title, "Close this window?");
  EXPECT_EQ(d.application->alerts.at(0).detail, "A process is still running in a terminal.");
}

TEST(AppDelegateWindowSync, WillCloseTearsDownAndRecordsWorkspacesUnlessQuitting) {
  for (bool quitting : {false, true}) {
    SyncDesk d;
    auto a = d.window("a", {{"x"}, {"y"}});
    auto preview = std::make_shared<CommandPreview>(d.log);
    a->canvasAt(0)->add(preview, 1);
    auto b = d.window("b", {{"z"}});
    d.delegate->setTerminating(quitting);
    d.take();
    d.delegate->windowWillClose(*a);
    Calls expected{"a endOverview", "shutdown 2", "preview close"};
    if (!quitting) {
      expected.push_back("event workspace.closed a#1 app");
      expected.push_back("event workspace.closed a#2 app");
    }
    expected.push_back("b activityRefresh");
    EXPECT_EQ(d.take(), expected);
    EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
  }
}

TEST(AppDelegateWindowSync, ClosingTheLastWorkingWindowEndsTheFailedSessionHold) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  d.delegate->setPreservingFailedSession(true);
  d.delegate->windowWillClose(*w);
  EXPECT_FALSE(d.delegate->preservingFailedSession());
}

TEST(AppDelegateWindowSync, BecomingKeyTracksPreferencesOnlyWhenTheyChange) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  d.delegate->windowDidBecomeKey(w);
  EXPECT_FALSE(d.savePending());
  EXPECT_FALSE(d.delegate->lastWindowPreferencesUnsaved());
  w->prefs.sidebar.isVisible = false;
  d.delegate->setRestoringSession(true);
  d.delegate->windowDidBecomeKey(w);
  EXPECT_FALSE(d.delegate->lastWindowPreferencesUnsaved()) << "not while restoring";
  d.delegate->setRestoringSession(false);
  d.delegate->windowDidBecomeKey(w);
  EXPECT_TRUE(d.delegate->lastWindowPreferencesUnsaved());
  EXPECT_EQ(d.delegate->lastWindowPreferences(), w->prefs);
  EXPECT_TRUE(d.savePending());
  EXPECT_EQ(d.delegate->activeTerminalWindow(), w);
}

TEST(AppDelegateWindowSync, RememberedFrameIsWrittenOnceAfterTheKeyWindowStopsMoving) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  w->key = true;
  for (int x = 0; x < 5; ++x) {
    w->frameRect.origin.x = x;
    d.delegate->windowDidMove(*w);
    EXPECT_EQ(w->keptFrame->x, x) << "the session frame follows every step";
  }
  ASSERT_EQ(d.later.size(), 5u);
  EXPECT_EQ(d.later[0].first, 0.3);
  d.take();
  d.runLater();
  EXPECT_EQ(d.take(), Calls{"w saveFrame"});

  w->key = false;
  d.delegate->windowDidResize(*w);
  EXPECT_TRUE(d.later.empty()) << "a window that is not key keeps its remembered frame";
}

TEST(AppDelegateWindowSync, FullScreenKeepsTheWindowedFrame) {
  SyncDesk d;
  auto w = d.window("w", {{"a"}});
  w->frameRect = {{10, 10}, {800, 500}};
  d.delegate->windowWillEnterFullScreen(*w);
  EXPECT_TRUE(w->isChangingFullscreen);
  EXPECT_EQ(w->keptFrame, (TerminalSession::Frame{10, 10, 800, 500}));
  w->frameRect = {{0, 0}, {1920, 1080}};
  d.delegate->windowDidResize(*w);
  d.delegate->windowDidEnterFullScreen(*w);
  w->fullScreen = true;
  d.delegate->windowDidMove(*w);
  d.delegate->windowWillExitFullScreen(*w);
  EXPECT_EQ(w->keptFrame, (TerminalSession::Frame{10, 10, 800, 500}));
  w->fullScreen = false;
  w->frameRect = {{20, 20}, {800, 500}};
  d.take();
  d.delegate->windowDidExitFullScreen(*w);
  EXPECT_FALSE(w->isChangingFullscreen);
  EXPECT_EQ(w->keptFrame, (TerminalSession::Frame{20, 20, 800, 500}));
  EXPECT_EQ(d.take(), Calls{"w reapplySettings"});
}

TEST(AppDelegateWindowSync, ScreenChangeResendsSurfaceSizesLater) {
  SyncDesk d;
  auto w = d.window("w", {{"a", "b"}});
  d.take();
  d.delegate->windowDidChangeScreen(*w);
  d.delegate->windowDidResignKey(*w);
  EXPECT_EQ(d.take(), (Calls{"a clearMouseHover", "b clearMouseHover"}));
  MainLoop::runUntilIdle();
  const Calls calls = d.take();
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
            (Calls{"a resizeSurface force", "b resizeSurface force"}));
}

}  // namespace
}  // namespace orvane
