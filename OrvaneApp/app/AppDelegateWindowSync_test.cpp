/*
 * Drives the delegate's handling of closing, key changes, focus, frames and visibility on real
 * windows, and checks it by the calls the engine receives, the saved defaults, the event log and
 * the window list. Deferred work is let through on purpose: MainLoop::runUntilIdle runs the
 * coalesced passes, while SyncDesk holds delayed frame writes in a list that a test runs by hand.
 * A CallRecorder is created only after the set-up has settled, so its counts cover just the step
 * under test. Pending saves are cancelled for the same reason before a test looks for a new one.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/DesktopWindowChrome.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Calls = std::vector<std::string>;

// A desk whose delayed work waits in a list until the test runs it, with
// one window made key.
struct SyncDesk : RealDesk {
  // Delay in seconds and the work itself, in the order scheduled. Superseded work stays in the
  // list too, so a test can run it and see that it does nothing.
  std::vector<std::pair<double, std::function<void()>>> later;
  std::shared_ptr<TerminalWindow> w = window();
  // Refers to the object w owns, so it must be declared after w. The reference cast throws on a
  // wrong type instead of giving null.
  TerminalWindow& real = dynamic_cast<TerminalWindow&>(*w);
  SyncDesk() {
    // Installed before the window is made key, so that frame writes started by that step land in
    // the list as well. The closure holds this, so the desk must stay where it was built.
    delegate->windowGeometry().frameSaver().scheduleAfter = [this](double s, std::function<void()> work) {
      later.emplace_back(s, std::move(work));
    };
    real.makeKeyAndOrderFront();
  }
  // The frame the window will open at next time.
  std::optional<std::string> savedFrame() const {
    // AppKit's own form of key for a saved window frame: the prefix, then the frame's name. No
    // value means nothing has been written yet.
    return defaults->string(std::string("NSWindow Frame ") + TerminalWindow::kSavedFrameName);
  }
};

// The engine hears each pass as one focus per terminal.
TEST(AppDelegateWindowSync, ManyRequestsInOneTurnGiveOnePass) {
  RealDesk d;
  auto w = d.window();
  d.append(*w->activeCanvasView());
  // Lets the passes asked for by the set-up run now; otherwise they would be counted with the ones
  // below.
  MainLoop::runUntilIdle();
  d.delegate->sessionSaver().cancel();
  CallRecorder engine;
  for (int i = 0; i < 10; ++i) d.delegate->registry().scheduleSynchronize();
  EXPECT_EQ(engine.count("focus"), 0u) << "nothing before the turn ends";
  MainLoop::runUntilIdle();
  // One pass over two terminals gives two calls; ten separate passes would have given twenty.
  EXPECT_EQ(engine.count("focus"), 2u);
  EXPECT_TRUE(d.savePending());
  d.delegate->sessionSaver().cancel();
  const auto listed = d.delegate->terminalWindows();
  for (const auto& w : listed) d.delegate->registry().remove(*w);
  d.delegate->registry().scheduleSynchronize();
  MainLoop::runUntilIdle();
  for (const auto& w : listed) d.delegate->registry().add(w);
  // Still two, as a pass without windows has no terminal to tell.
  EXPECT_EQ(engine.count("focus"), 2u);
  EXPECT_TRUE(d.savePending()) << "a pass with no window still schedules a save";
}

TEST(AppDelegateWindowSync, KeyWindowRegainsTerminalFocusFromHiddenResponders) {
  RealDesk d;
  auto w = d.window();
  auto& window = dynamic_cast<TerminalWindow&>(*w);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(w->isKeyWindow());
  const auto a = w->terminalViews().at(0);
  auto* terminal = dynamic_cast<platform::Responder*>(a.get());
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  auto* hidden = dynamic_cast<platform::Responder*>(w->workspaceList().at(1)->canvas->terminalFaces().at(0).get());
  // Going back to the first workspace hides the second, so its terminal is a responder that is no
  // longer shown.
  w->selectWorkspace(0);
  const auto ended = std::dynamic_pointer_cast<TerminalView>(d.append(*w->activeCanvasView()));
  // Shutting it down leaves a terminal that is still on the canvas but has no surface.
  ended->shutdown();
  platform::Window elsewhere(platform::makeRect(0, 0, 200, 100));
  auto foreign = std::make_shared<platform::View>(platform::makeRect(0, 0, 20, 20));
  elsewhere.contentView()->addSubview(foreign);
  window.makeFirstResponder(terminal);
  a->showSearch("needle", true);
  auto* field = window.firstResponder();
  ASSERT_NE(field, terminal) << "the find bar's field";
  // The window's focused terminal takes the keys back, or the responder
  // keeps them. A terminal without surface took the pane focus as it
  // became the responder, so it is the one given the keys again.
  struct Case {
    const char* what;
    platform::Responder* responder;
    platform::Responder* after;
  } cases[] = {
      {"nothing", nullptr, terminal},
      {"another window's view", foreign.get(), terminal},
      {"in a workspace no longer shown", hidden, terminal},
      {"a terminal without surface", ended.get(), ended.get()},
      {"a working terminal", terminal, terminal},
      {"a visible search field", field, field},
  };
  for (const auto& c : cases) {
    // The cases share one window and run in order, so pane focus carries over from one to the
    // next. After the terminal without surface has taken it, the working terminal gets it back by
    // becoming first responder.
    window.makeFirstResponder(c.responder);
    // Calls the pass directly instead of scheduling it, so the responder can be checked at once.
    d.delegate->registry().synchronizeFocus();
    EXPECT_EQ(window.firstResponder(), c.after) << c.what;
  }
}

TEST(AppDelegateWindowSync, ShouldCloseAsksForBusyWindowsAndRecordsThem) {
  RealDesk d;
  // A busy window the delegate no longer lists closes unasked.
  auto unlisted = d.window();
  d.delegate->registry().remove(*unlisted);
  // Shows that this window would ask if it were listed, so the silent close below is due to the
  // registry lookup alone.
  ASSERT_TRUE(unlisted->terminalViews().at(0)->needsCloseConfirmation());
  EXPECT_TRUE(d.delegate->windowShouldClose(*unlisted));
  EXPECT_TRUE(d.closed().empty());
  EXPECT_TRUE(d.application->alerts.empty());
  d.delegate->registry().add(unlisted);
  // A window whose terminal's program has ended.
  auto idle = d.window();
  std::dynamic_pointer_cast<TerminalView>(idle->terminalViews().at(0))->shutdown();
  ASSERT_FALSE(idle->terminalViews().at(0)->needsCloseConfirmation());
  EXPECT_TRUE(d.delegate->windowShouldClose(*idle));
  // A close that needs no question is recorded all the same.
  EXPECT_EQ(d.closed(), Calls{"window"});
  EXPECT_TRUE(d.application->alerts.empty());
  auto busy = d.window();
  ASSERT_TRUE(busy->terminalViews().at(0)->needsCloseConfirmation());
  d.application->confirms = false;
  EXPECT_FALSE(d.delegate->windowShouldClose(*busy));
  // windowShouldClose returns at the refusal, before it reaches recordWindowClose.
  EXPECT_EQ(d.closed(), Calls{"window"}) << "a refused close records nothing";
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts.at(0).title, "Close this window?");
  EXPECT_EQ(d.application->alerts.at(0).detail, "A process is still running in a terminal.");
}

TEST(AppDelegateWindowSync, WillCloseTearsDownAndRecordsWorkspacesUnlessQuitting) {
  for (bool quitting : {false, true}) {
    RealDesk d;
    d.recordEvents();
    auto a = d.window();
    ASSERT_TRUE(d.delegate->workspaceCommands().add(*a, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
    // A second window keeps the registry at two, so the steps windowWillClose takes for the last
    // window don't come into play.
    auto b = d.window();
    const auto closing = a->terminalViews();
    ASSERT_EQ(closing.size(), 2u);
    d.delegate->setTerminating(quitting);
    // The log already has entries from the set-up; only those past this length are counted below.
    const auto before = d.events();
    d.delegate->windowWillClose(*a);
    for (const auto& t : closing) EXPECT_EQ(t->surface(), nullptr) << "shut down";
    EXPECT_NE(b->terminalViews().at(0)->surface(), nullptr);
    const auto after = d.events();
    // One event for each workspace of the closing window, which has two; none while quitting.
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(before.size()), after.end(), "workspace.closed app"),
              quitting ? 0 : 2);
    EXPECT_EQ(d.delegate->terminalWindows(), (std::vector<std::shared_ptr<TerminalWindow>>{b}));
  }
}

TEST(AppDelegateWindowSync, WillCloseClosesTheWindowsPreviews) {
  RealDesk d;
  auto a = d.window();
  const auto preview = std::dynamic_pointer_cast<PreviewView>(d.preview(*a->activeCanvasView()));
  ASSERT_NE(preview, nullptr);
  d.delegate->windowWillClose(*a);
  // A closed preview shows as failed with this text, which is how the test can tell that close
  // reached it.
  EXPECT_EQ(preview->loadState(), PreviewView::LoadState::failed("The preview was closed."));
  EXPECT_EQ(d.webViews.at(0)->scriptRemovals, 1) << "the page let go";
}

TEST(AppDelegateWindowSync, ClosingTheLastWorkingWindowEndsTheFailedSessionHold) {
  RealDesk d;
  auto w = d.window();
  d.delegate->setPreservingFailedSession(true);
  d.delegate->windowWillClose(*w);
  // The hold ends because this is the last window, a terminal in it still has a surface and the
  // app isn't quitting. windowWillClose looks at the surfaces before it shuts the terminals down,
  // since afterwards none would be left to find.
  EXPECT_FALSE(d.delegate->preservingFailedSession());
}

TEST(AppDelegateWindowSync, BecomingKeyTracksPreferencesOnlyWhenTheyChange) {
  RealDesk d;
  auto w = d.window();
  d.delegate->sessionSaver().cancel();
  d.delegate->windowDidBecomeKey(w);
  EXPECT_FALSE(d.savePending());
  EXPECT_FALSE(d.delegate->lastWindowPreferences().unsaved());
  // Preferences the window holds without having reported them.
  WindowPreferences changed = w->windowPreferences();
  changed.sidebar.isVisible = !changed.sidebar.isVisible;
  // The callback is taken off during the change and put back after it, so the delegate can learn
  // of the new preferences only when the window becomes key.
  auto reporting = std::exchange(w->onPreferencesChange, nullptr);
  w->setWindowPreferences(changed);
  w->onPreferencesChange = std::move(reporting);
  d.delegate->setRestoringSession(true);
  d.delegate->windowDidBecomeKey(w);
  EXPECT_FALSE(d.delegate->lastWindowPreferences().unsaved()) << "not while restoring";
  d.delegate->setRestoringSession(false);
  d.delegate->windowDidBecomeKey(w);
  // The same call that was ignored during restoring now picks up the change, so nothing was lost
  // by waiting.
  EXPECT_TRUE(d.delegate->lastWindowPreferences().unsaved());
  EXPECT_EQ(d.delegate->lastWindowPreferences().value(), changed);
  EXPECT_TRUE(d.savePending());
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), w);
}

TEST(AppDelegateWindowSync, RememberedFrameIsWrittenOnceAfterTheKeyWindowStopsMoving) {
  SyncDesk d;
  ASSERT_TRUE(d.w->isKeyWindow());
  // Drops the writes scheduled when the window was made key, leaving only those of the moves.
  d.later.clear();
  for (int x = 0; x < 5; ++x) {
    d.real.contentOriginDidChange({100.0 + x, 100});
    EXPECT_EQ(d.w->sessionFrame(), d.w->frame()) << "the session frame follows every step";
  }
  ASSERT_EQ(d.later.size(), 5u);
  EXPECT_EQ(d.later[0].first, 0.3);
  // Runs all but the last of the five, indices 0 to 3. Each was followed by a later move, so none
  // may write.
  for (size_t i = 0; i + 1 < d.later.size(); ++i) d.later[i].second();
  EXPECT_EQ(d.savedFrame(), std::nullopt) << "a step followed by another saves nothing";
  d.later.back().second();
  EXPECT_EQ(d.savedFrame(), DesktopWindowChrome::frameText(d.real.savedFrame()));

  d.later.clear();
  // Making another window key takes that state from the first one, whose resize then schedules no
  // write.
  dynamic_cast<TerminalWindow&>(*d.window()).makeKeyAndOrderFront();
  ASSERT_FALSE(d.w->isKeyWindow());
  d.real.contentSizeDidChange({700, 400});
  EXPECT_EQ(d.w->sessionFrame(), d.w->frame());
  EXPECT_TRUE(d.later.empty()) << "a window that is not key keeps its remembered frame";
}

TEST(AppDelegateWindowSync, FullScreenKeepsTheWindowedFrame) {
  SyncDesk d;
  d.w->setFrame({10, 10, 800, 500});
  const auto windowed = d.w->frame();
  d.real.toggleFullScreen();
  ASSERT_TRUE(d.w->isFullScreen());
  EXPECT_FALSE(d.w->isChangingFullscreen);
  EXPECT_EQ(d.w->sessionFrame(), windowed) << "the frame the window was placed at is recorded on entering";
  // A frame set during full screen is the screen's size, not the user's choice, so the session
  // frame stays at the windowed one.
  d.w->setFrame({0, 0, 1920, 1080});
  EXPECT_EQ(d.w->sessionFrame(), windowed);
  // The write the entering step started lands once the window is full
  // screen: the next window still opens at the windowed frame.
  ASSERT_FALSE(d.later.empty());
  d.later.back().second();
  // The window measures 1920 by 1080 by now, yet the text written is that of the 800 by 500 frame.
  EXPECT_EQ(d.savedFrame(), DesktopWindowChrome::frameText({10, 10, 800, 500, d.w->backingScaleFactor()}));
  // Decorations set while in full screen wait for its end.
  WindowSettings settings = d.real.settings();
  settings.decorations = !d.real.isTitled();
  d.real.updateSettings(settings);
  // The flipped setting is stored but the title bar hasn't changed yet; the check after leaving
  // full screen finds it applied.
  EXPECT_NE(d.real.isTitled(), settings.decorations);
  d.w->setFrame({20, 20, 800, 500});
  EXPECT_EQ(d.w->sessionFrame(), windowed);
  d.real.toggleFullScreen();
  EXPECT_FALSE(d.w->isChangingFullscreen);
  // Out of full screen the session frame follows the window again, here the frame set just before
  // leaving.
  EXPECT_EQ(d.w->sessionFrame(), d.w->frame());
  EXPECT_EQ(d.w->frame(), (TerminalSession::Frame{20, 20, 800, 500}));
  EXPECT_EQ(d.real.isTitled(), settings.decorations);
}

// The desktop minimising a window: its terminals stop drawing once the
// grace of a terminal that was on screen has passed, and draw again when
// the window is restored.
TEST(AppDelegateWindowSync, AMinimisedWindowsTerminalsStopDrawing) {
  RealDesk d;
  auto w = d.window();
  auto& window = dynamic_cast<TerminalWindow&>(*w);
  window.makeKeyAndOrderFront();
  const auto terminal = w->terminalViews().at(0);
  window.updateTerminalOcclusion();
  // The grace is for a terminal that has been on screen, so this has to hold before the window is
  // minimised.
  ASSERT_TRUE(terminal->everSeen());
  CallRecorder engine;
  window.miniaturize();
  EXPECT_TRUE(terminal->hasPendingUnseen()) << "still drawn for the grace";
  // Hiding takes effect only when the grace runs out, hence the wait. Showing again needs none and
  // is checked directly.
  ASSERT_TRUE(waitFor([&] { return !terminal->surfaceSeen(); }));
  window.deminiaturize();
  EXPECT_TRUE(terminal->surfaceSeen());
  std::vector<uint32_t> told;
  for (const auto& call : engine.named("occlusion")) told.push_back(call.c);
  // Exactly one call each way: the grace repeats nothing, and restoring the window tells the
  // engine once.
  EXPECT_EQ(told, (std::vector<uint32_t>{0, 1})) << "hidden, then shown";
}

TEST(AppDelegateWindowSync, ScreenChangeResendsSurfaceSizesLater) {
  RealDesk d;
  auto w = d.window();
  d.append(*w->activeCanvasView());
  MainLoop::runUntilIdle();
  CallRecorder engine;
  d.delegate->windowGeometry().screenChanged(*w);
  // Losing key status moves the pointer to (-1, -1), outside the surface, for both terminals. This
  // happens at once, unlike the sizes.
  dynamic_cast<TerminalWindow&>(*w).windowDidResignKey();
  const auto hovers = engine.named("pos");
  ASSERT_EQ(hovers.size(), 2u) << "the pointer leaves every terminal";
  for (const auto& hover : hovers) EXPECT_EQ(std::pair(hover.a, hover.b), std::pair(-1.0, -1.0));
  // screenChanged only schedules the resend, so no size goes out until the main loop runs; then
  // each of the two terminals gets one.
  EXPECT_EQ(engine.count("size"), 0u);
  MainLoop::runUntilIdle();
  EXPECT_EQ(engine.count("size"), 2u) << "the same sizes, sent again";
}

}  // namespace
}  // namespace orvane
