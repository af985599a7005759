// The view's life with a real engine surface: creation on entering a
// window, geometry, focus, colour scheme, occlusion and shutdown.
#include "OrvaneApp/terminal/TerminalView.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/metal/device_test_util.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;
using testing::CallRecorder;
using testing::TempDir;
using testing::ViewFixture;

// Drives a view through its life on a real engine surface and checks both its own state and the
// calls it sends to the engine. Entering a window makes the surface, which then survives moves
// between windows until shutdown. Tests that count calls create their CallRecorder after entering,
// so the calls made at creation stay out of the counts. Time in the visibility tests comes from a
// test clock, while program output is awaited by ticking the engine.
TEST(TerminalViewSurface, ItsProgramGetsTheEnvironmentAndRunsTheLaunchCommandOnce) {
  struct Case {
    std::optional<std::string> socket;
    std::string expected;
  } cases[] = {{std::nullopt, "unset"}, {"/run/orvane/q.sock", "/run/orvane/q.sock"}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto out = dir.path / "env";
    ViewFixture f(std::nullopt, [&](TerminalView::Options& o) { o.startingDirectory = dir.path.string(); });
    f.settings->querySocket = c.socket;
    // The output is written under a temporary name and then renamed, so the awaited file is
    // complete as soon as it exists. The form ${NAME-unset} prints "unset" for a missing variable
    // but nothing for an empty one, so the "||" expected below means that _ORVANE_LOCAL_ROOT is
    // set and empty.
    f.view->launchCommand = "sh -c 'printf \"%s|%s|%s|\" \"$ORVANE_TERMINAL_ID\" \"${_ORVANE_LOCAL_ROOT-unset}\" "
                            "\"${ORVANE_SOCKET-unset}\" > " + out.string() + ".tmp; pwd >> " + out.string() +
                            ".tmp; mv " + out.string() + ".tmp " + out.string() + "; exec sleep 600'";
    int ready = 0;
    f.view->onSurfaceReady = [&](TerminalView&) { ++ready; };
    f.enter();
    ASSERT_NE(f.view->surface(), nullptr);
    // The view gives up the command when it uses it, so a later surface could not run it again.
    EXPECT_FALSE(f.view->launchCommand.has_value());
    // The engine hands back just a raw pointer, and this checks that it leads to the same view.
    EXPECT_EQ(TerminalView::fromUserdata(plinket_surface_userdata(f.view->surface())),
              static_cast<TerminalView*>(f.view.get()));
    ASSERT_TRUE(testing::tickUntil([&] { return std::filesystem::exists(out); }));
    EXPECT_EQ(testing::readFile(out),
              f.view->terminalID().hex() + "||" + c.expected + "|" + dir.path.string() + "\n");

    // Another window, or leaving and coming back, keeps the one surface.
    plinket_surface_t first = f.view->surface();
    platform::Window other(platform::makeRect(0, 0, 500, 400));
    other.contentView()->addSubview(f.view);
    EXPECT_EQ(f.view->surface(), first);
    // Takes the view out of the other window before that window is destroyed at the end of the
    // pass.
    f.view->removeFromSuperview();
    f.enter();
    EXPECT_EQ(f.view->surface(), first);
    EXPECT_EQ(ready, 1);
  }
}

TEST(TerminalViewSurface, AnUnusableStartingDirectoryFallsBackToTheRememberedOne) {
  TempDir dir;
  ViewFixture f("sleep 600", [&](TerminalView::Options& o) {
    // A relative path is refused, so the remembered directory wins. The choice is made with the
    // view, before it enters a window.
    o.startingDirectory = "relative/path";
    o.rememberedDirectory = dir.path.string();
  });
  EXPECT_EQ(f.view->workingDirectory(), dir.path.string());
}

TEST(TerminalViewSurface, AFailedCreationIsReportedOnceAndNeverRetried) {
  // Without the owner's callback the alert ends the process; here the test's
  // desktop records it instead.
  for (bool withCallback : {true, false}) {
    // Without an app the engine cannot make a surface, which forces the failure.
    ViewFixture f("sleep 600", [](TerminalView::Options& o) { o.app = nullptr; });
    int failures = 0;
    if (withCallback) f.view->onSurfaceFailure = [&](TerminalView&) { ++failures; };
    ::testing::internal::CaptureStderr();
    // Entering twice gives the view a chance to try again; the single line on stderr and the
    // single report show that it does not.
    f.enter();
    f.view->removeFromSuperview();
    f.enter();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(f.view->surfaceFailed());
    EXPECT_EQ(f.view->surface(), nullptr);
    EXPECT_EQ(err, TerminalView::kSurfaceFailureLine);
    EXPECT_EQ(failures, withCallback ? 1 : 0);
    // The callback replaces the alert: one case counts a failure and no alert, the other an alert
    // and no failure.
    EXPECT_EQ(f.environment->alerts.size(), withCallback ? 0u : 1u);
    EXPECT_EQ(f.view->readText(TerminalTextRange::screen()), std::nullopt);
  }
}

TEST(TerminalViewGeometry, OnlyChangesReachTheSurfaceAndABackingChangeAlwaysDoes) {
  ViewFixture f;
  f.environment->scale = 2.0;
  f.environment->screen = 7;
  f.enter();
  CallRecorder r;
  // At scale 2 the width is 401.7 × 2 = 803.4 pixels, sent as 803. The second layout finds nothing
  // new and sends nothing.
  f.view->setFrameSize({401.7, 300});
  f.view->layout();
  f.view->layout();
  ASSERT_EQ(r.count("size"), 1u);
  EXPECT_EQ(r.named("size")[0].a, 803);  // whole pixels, truncated
  EXPECT_EQ(r.named("size")[0].b, 600);
  EXPECT_EQ(r.named("scale")[0].a, 2.0);
  EXPECT_EQ(r.named("display")[0].c, 7u);
  EXPECT_EQ(r.count("refresh"), 1u);

  r.clear();
  // Nothing has changed since the last layout, yet size and scale are sent again.
  f.view->viewDidChangeBackingProperties();
  EXPECT_EQ(r.count("size"), 1u);
  EXPECT_EQ(r.count("scale"), 1u);

  r.clear();
  // Losing the screen makes the view send its geometry again, but there is no display number to
  // pass on.
  f.environment->screen.reset();
  f.view->layout();
  EXPECT_EQ(r.count("size"), 1u) << "a screen that went away is a change";
  EXPECT_EQ(r.count("display"), 0u);

  r.clear();
  // Half a point is one whole pixel at scale 2, but a view this narrow still sends nothing.
  f.view->setFrameSize({0.5, 300});
  f.view->layout();
  EXPECT_TRUE(r.calls.empty());
}

TEST(TerminalViewGeometry, TheCellWidthIsRememberedForTheScaleUnlessZoomed) {
  for (double zoom : {1.0, 1.5}) {
    ViewFixture f;
    f.environment->scale = 2.0;
    // Set before entering, so the surface is created with the zoom and its enlarged cells are not
    // remembered as the normal width.
    f.view->setZoomFactor(zoom);
    f.enter();
    const plinket_surface_metrics_s m = plinket_surface_size(f.view->surface());
    const auto remembered = f.settings->cellWidths.cell(2.0);
    if (zoom != 1.0) {
      EXPECT_FALSE(remembered.has_value());
      continue;
    }
    ASSERT_TRUE(remembered.has_value());
    // The engine measures in pixels and the stored width is in points. A cell of 16 pixels at
    // scale 2 would be stored as 8.
    EXPECT_DOUBLE_EQ(remembered->width, m.cell_width_px / 2.0);
    // The padding is what the columns leave of the 400 points: 49 columns of 8 would leave 8. It
    // does not go below zero.
    EXPECT_DOUBLE_EQ(remembered->padding, std::max(0.0, 400 - remembered->width * m.columns));
  }
}

TEST(TerminalViewFocus, TheSurfaceHasFocusOnlyAsKeyFirstResponderOfTheActiveApp) {
  ViewFixture f;
  f.enter();
  CallRecorder r;
  int focused = 0;
  f.view->onPaneFocus = [&] { ++focused; };
  ASSERT_TRUE(f.window->makeFirstResponder(f.view.get()));
  EXPECT_EQ(focused, 1);
  ASSERT_FALSE(r.named("focus").empty());
  EXPECT_EQ(r.named("focus").back().c, 1u);
  EXPECT_TRUE(f.view->isKeyFirstResponder());

  // The test environment announces no change, so updateFocus has to be called for the view to look
  // again.
  f.environment->active = false;
  f.view->updateFocus();
  EXPECT_EQ(r.named("focus").back().c, 0u);
  f.environment->active = true;
  f.view->updateFocus();
  EXPECT_EQ(r.named("focus").back().c, 1u);

  // Losing first responder needs no such call; the surface hears of it at once.
  f.window->makeFirstResponder(nullptr);
  EXPECT_EQ(r.named("focus").back().c, 0u);
  EXPECT_FALSE(f.view->isKeyFirstResponder());
}

TEST(TerminalViewFocus, TheColourSchemeIsSentWhenItChanges) {
  ViewFixture f;
  f.environment->dark = true;
  f.enter();
  CallRecorder r;
  f.view->viewDidChangeEffectiveAppearance();
  EXPECT_EQ(r.count("scheme"), 0u) << "sent once at creation";
  f.environment->dark = false;
  // The first call sends the light scheme as 0; the second finds it already sent and stays quiet.
  f.view->viewDidChangeEffectiveAppearance();
  f.view->updateColorScheme();
  ASSERT_EQ(r.count("scheme"), 1u);
  EXPECT_EQ(r.named("scheme")[0].c, 0u);
}

// Steps of a visibility script: seen or not with a grace, a wait, a resize.
struct Step {
  enum Kind { seen, unseen, wait, resize } kind;
  // Seconds: the grace for unseen and the time to pass for wait. The other two kinds do not use
  // it.
  double value = 0;
};

struct OcclusionCase {
  const char* name;
  // Whether the view was shown before the script starts. A view that never was is occluded at
  // once, whatever the grace.
  bool seenFirst;
  std::vector<Step> steps;
  std::vector<uint32_t> occlusions;  // what the surface was told, in order
  size_t draws;
};

TEST(TerminalViewOcclusion, ASwitchToNotVisibleWaitsOutItsGrace) {
  // The earliest deadline wins: graces of 2.0 and 0.5 both end after 0.5 seconds, in either order.
  // Being seen again at 1.9 of 2.0 cancels the switch, and the 3 seconds that follow send nothing.
  const OcclusionCase cases[] = {
      {"hidden shortly", true, {{Step::unseen, 2.0}, {Step::wait, 1.9}, {Step::seen}, {Step::wait, 3}}, {}, 0},
      {"hidden for good", true, {{Step::unseen, 2.0}, {Step::wait, 1.9}}, {}, 0},
      {"grace ends", true, {{Step::unseen, 2.0}, {Step::wait, 2.0}}, {0}, 0},
      {"shorter grace brings it forward",
       true,
       {{Step::unseen, 2.0}, {Step::unseen, 0.5}, {Step::wait, 0.5}},
       {0},
       0},
      {"longer grace never postpones", true, {{Step::unseen, 0.5}, {Step::unseen, 2.0}, {Step::wait, 0.5}}, {0}, 0},
      {"never seen: at once", false, {{Step::unseen, 2.0}}, {0}, 0},
      {"no grace: at once", true, {{Step::unseen, 0}}, {0}, 0},
      {"resize while pending occludes and draws on return",
       true,
       {{Step::unseen, 2.0}, {Step::resize}, {Step::seen}},
       {0, 1},
       1},
  };
  for (const OcclusionCase& c : cases) {
    // Declared before the fixture, so it outlives the view and any timer the view still holds.
    TestClock clock;
    ViewFixture f;
    f.enter();
    CallRecorder r;
    // Recorded like the rest, but it tells the surface nothing: the first case expects an empty
    // list after it.
    if (c.seenFirst) f.view->setSeen(true, 0);
    double width = 400;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::seen: f.view->setSeen(true, TerminalView::kUnseenGrace); break;
        case Step::unseen: f.view->setSeen(false, step.value); break;
        case Step::wait:
          // Advancing the clock makes the work due, and draining the main loop runs it. 2.0
          // seconds become 2'000'000'000 nanoseconds.
          clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(step.value)));
          MainLoop::runUntilIdle();
          break;
        case Step::resize:
          // Each resize must give a new width, 400 then 410, because an unchanged size would not
          // reach the surface.
          width += 10;
          f.view->setFrameSize({width, 300});
          f.view->layout();
          break;
      }
    }
    std::vector<uint32_t> told;
    for (const auto& call : r.named("occlusion")) told.push_back(call.c);
    EXPECT_EQ(told, c.occlusions) << c.name;
    EXPECT_EQ(r.count("draw"), c.draws) << c.name;
  }
}

TEST(TerminalViewShutdown, ASecondShutdownReportsAndFreesNothing) {
  // Both lists are declared before the fixture because its destructor shuts the view down once
  // more and the callbacks still write to them.
  std::vector<std::string> events;
  std::vector<std::string> closedPanes;
  ViewFixture f;
  f.settings->onActivity = [&](const TerminalEvent& e, TerminalView&) { events.push_back(e.kind + "/" + e.paneKind); };
  f.settings->onPaneClosed = [&](const std::string& key) { closedPanes.push_back(key); };
  f.enter();
  f.view->setSeen(true, 0);
  f.view->shutdown();
  f.view->shutdown();
  EXPECT_EQ(f.view->surface(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"pane.closed/terminal"});
  EXPECT_EQ(closedPanes.size(), 2u) << "the permissions hear of every close";
  // The key is still readable after shutdown, so a listener can tell which pane closed.
  EXPECT_EQ(closedPanes[0], f.view->paneKey().hex());
  // Installed after shutdown, so it would catch whatever the three calls below let through.
  CallRecorder r;
  f.view->setSeen(false, 0);
  f.view->layout();
  f.view->updateFocus();
  EXPECT_TRUE(r.calls.empty()) << "a shut-down view sends nothing";
}

TEST(TerminalViewShutdown, ManyTerminalsHangUpTheirProgramsAndEndTogether) {
  TempDir dir;
  std::vector<std::unique_ptr<ViewFixture>> fixtures;
  std::vector<std::shared_ptr<TerminalView>> views;
  for (int i = 0; i < 3; ++i) {
    const auto marker = dir.path / std::to_string(i);
    // The script sets its hang-up trap before it touches the .up file, so that file proves the
    // trap is ready. The sleeps are short because a shell runs a trap after the current command
    // ends.
    fixtures.push_back(std::make_unique<ViewFixture>(
        "sh -c 'trap \"touch " + marker.string() + "; exit\" HUP; touch " + marker.string() +
        ".up; while :; do sleep 0.05; done'"));
    fixtures.back()->enter();
    views.push_back(fixtures.back()->view);
  }
  for (int i = 0; i < 3; ++i) {
    const auto up = dir.path / (std::to_string(i) + ".up");
    // Without this wait a program could be hung up before its trap is set, and its marker would
    // never appear.
    ASSERT_TRUE(testing::tickUntil([&] { return std::filesystem::exists(up); }));
  }
  TerminalView::shutdown(views);
  for (const auto& view : views) EXPECT_EQ(view->surface(), nullptr);
  for (int i = 0; i < 3; ++i) {
    const auto marker = dir.path / std::to_string(i);
    // The marker is written by the trap alone, so it shows that the hang-up arrived and the
    // program had time to act on it.
    EXPECT_TRUE(testing::tickUntil([&] { return std::filesystem::exists(marker); })) << i;
  }
  // An empty list is allowed and does nothing.
  TerminalView::shutdown(std::span<const std::shared_ptr<TerminalView>>{});
}

TEST(TerminalViewLauncher, ASuccessfulLauncherClosesOnceAfterItsChildExited) {
  struct Case {
    std::optional<bool> succeeded;
    bool exitFirst;
    int closes;
  } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 0}, {std::nullopt, true, 0}};
  for (const Case& c : cases) {
    ViewFixture f;
    int closes = 0;
    // Starts true so that the check below passes only if the callback really received false.
    bool confirmAsked = true;
    f.view->onCloseRequest = [&](bool confirm) {
      ++closes;
      confirmAsked = confirm;
    };
    // The two facts may arrive in either order. In both branches the first call comes when just
    // one of them is known, and it must not close the pane.
    if (c.exitFirst) {
      f.view->childExited = true;
      f.view->closeSuccessfulLauncherIfExited();
      f.view->launcherSucceeded = c.succeeded;
    } else {
      f.view->launcherSucceeded = c.succeeded;
      f.view->closeSuccessfulLauncherIfExited();
      f.view->childExited = true;
    }
    // Now both facts are known, so the first call may close the pane and the second shows that it
    // happens once. A launcher that failed or has not reported stays open.
    f.view->closeSuccessfulLauncherIfExited();
    f.view->closeSuccessfulLauncherIfExited();
    EXPECT_EQ(closes, c.closes);
    if (closes > 0) {
      EXPECT_FALSE(confirmAsked);
    }
  }
}

// The surface presents its frames in a layer it gives the view; the view
// shows that layer's contents.
TEST(TerminalViewFrame, TheSurfaceGivesTheViewTheLayerItsFramesReach) {
  metal::device_test_environment();
  ViewFixture f("printf shown; exec sleep 600");
  f.enter();
  ASSERT_NE(f.view->surface(), nullptr);
  ASSERT_NE(f.view->layer(), nullptr);
  plinket_surface_draw(f.view->surface());
  // A machine without a usable device produces no frame, which skips the test instead of failing
  // it.
  if (f.view->displayedFrame() == nullptr) GTEST_SKIP() << "no OpenGL device through EGL";
  EXPECT_EQ(f.view->displayedFrame(), f.view->layer()->contents());
  // The renderer takes the view's size on its own thread; its frames then
  // have the view's pixels.
  const auto pixels = uint32_t(f.view->bounds().size.width * f.view->layer()->contentsScale);
  EXPECT_TRUE(testing::waitFor([&] {
    // Asks for the frame anew on each pass, since the renderer may replace it, and checks for null
    // before measuring it.
    return f.view->displayedFrame() != nullptr && iosurface::frame_width(f.view->displayedFrame()) == pixels;
  }));
}

}  // namespace
}  // namespace orvane
