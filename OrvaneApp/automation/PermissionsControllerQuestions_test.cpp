/*
 * Drives the controller through a fixture's fake host and windows: a test sends requests, clicks a
 * button on the sheet shown or moves a test clock forward, then checks the collected answers, the
 * recorded events and the stored permissions. Showing, answering and moving on to the next
 * question happen inside the calling line; only timeouts and retries need the clock advanced and
 * the main loop run. The last test goes without the controller and checks the alert texts
 * directly.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::controller_test {
namespace {

using namespace std::chrono_literals;
using P = Permissions::Permission;
using D = Permissions::Duration;
using Answer = PermissionQuestion::Answer;

// Without a key this program is known only by its run, so the tests that click Once need the
// fixture to count that run as running; finish would refuse the waiters otherwise.
const CallerIdentity::Program kTool{"tool", {1501, 8501}, std::nullopt, std::nullopt};
// The same run with a key: finish treats it as live without asking whether the run still exists,
// and its alert offers Always.
const CallerIdentity::Program kSigned{"signed", {1501, 8501}, "TEAM:dev.signed", std::nullopt};

struct Waiters {
  std::vector<Answer> answers;
  // The callback holds a pointer to this object, which must stay in place while requests are
  // pending. A waiter called twice would show as an extra entry.
  std::function<void(Answer)> next() {
    return [this](Answer a) { answers.push_back(a); };
  }
};

TEST(PermissionQuestions, RequestsOfOneIdentityShareAQuestionAndDetailsMakeTwo) {
  Fixture f;
  Waiters w;
  f.controller->requestPermission(P::readPanes, kTool, f.pane(1), std::nullopt, w.next());
  f.controller->requestPermission(P::readPanes, kTool, f.pane(2), std::nullopt, w.next());
  f.controller->requestPermission(P::runCommands, kTool, f.pane(1), "In a: ls", w.next());
  f.controller->requestPermission(P::runCommands, kTool, f.pane(1), "In a: rm", w.next());
  // Four requests give three questions: the two for readPanes join although their panes differ,
  // while the details ls and rm keep the other two apart.
  EXPECT_EQ(f.controller->questions().size(), 3u);
  EXPECT_EQ(f.window->sheetsShown, 1);
  EXPECT_EQ(f.window->sheet->informative,
            "It wants to read panes. It runs in " + idText(1).substr(0, 7) +
                ".\n\nOrvane cannot recognize this program once it exits, so it cannot be allowed always.");
  f.window->click("Once");
  EXPECT_EQ(w.answers, (std::vector<Answer>{Answer::allowed(true), Answer::allowed(true)}));
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->informative, "It wants to run commands. It runs in " + idText(1).substr(0, 7) +
                                              ".\n\nIn a: ls\n\nOrvane asks this even in terminals the "
                                              "program opened. Orvane cannot recognize this "
                                              "program once it exits, so it cannot be allowed always.");
  // The refusal is recorded until the run exits, so the next question of
  // the same permission is answered without being shown.
  f.window->click("Never");
  EXPECT_EQ(w.answers, (std::vector<Answer>{Answer::allowed(true), Answer::allowed(true), Answer::refused(),
                                            Answer::refused()}));
  EXPECT_FALSE(f.window->sheet);
  EXPECT_EQ(f.window->sheetsShown, 2);
}

TEST(PermissionQuestions, StoredAnswersAnswerAtOnce) {
  Fixture f;
  Waiters w;
  f.controller->permissions().answer(kSigned, P::readPanes, D::always);
  f.controller->requestPermission(P::readPanes, kSigned, {}, std::nullopt, w.next());
  EXPECT_EQ(w.answers, std::vector<Answer>{Answer::allowed(false)});
  EXPECT_EQ(f.window->sheetsShown, 0);
  // Answers are held per permission, so Always for readPanes leaves this one to be asked. With no
  // pane given, the sheet goes to the host's active window.
  f.controller->requestPermission(P::typeIntoPanes, kSigned, {}, std::nullopt, w.next());
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->buttons,
            (std::vector<std::string>{"Always", "Until It Exits", "Once", "Never"}));
}

TEST(PermissionQuestions, AShownQuestionOutlivesItsWaitersUnlessItIsAboutProtectedSettings) {
  platform::TestClock clock;
  Fixture f;
  Waiters w;
  f.controller->requestPermission(P::readPanes, kSigned, f.pane(1), std::nullopt, w.next());
  // Long enough for the waiter's timer to fire; the sheet stays because its question was already
  // shown.
  clock.advance(120s);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(w.answers, std::vector<Answer>{Answer::unanswered()});
  ASSERT_TRUE(f.window->sheet);
  f.window->click("Always");
  // The waiter is gone, so the late click adds no second answer, yet it is stored and logged as
  // usual.
  EXPECT_EQ(w.answers.size(), 1u);
  EXPECT_EQ(f.controller->permissions().decision(kSigned, P::readPanes), Permissions::Decision::allowed);
  ASSERT_EQ(f.host->events.size(), 1u);
  EXPECT_EQ(f.host->events[0].type, OrvaneEvent::Kind::accessAllowed);
  EXPECT_EQ(f.host->events[0].what, "read-panes");
  EXPECT_EQ(f.host->events[0].state, "always");

  f.controller->requestPermission(P::changeProtectedSettings, kSigned, f.pane(1), "shell.path: a \u2192 b",
                                  w.next());
  ASSERT_TRUE(f.window->sheet);
  // Same wait, other outcome: for protected settings the last waiter's timeout finishes the
  // question and takes the sheet down.
  clock.advance(120s);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(f.window->sheet);
  EXPECT_TRUE(f.controller->questions().empty());
}

TEST(PermissionQuestions, NeverAndOnceAreRecordedAndLoggedAsAnswered) {
  Fixture f;
  Waiters w;
  f.controller->requestPermission(P::typeIntoPanes, kTool, f.pane(2), std::nullopt, w.next());
  f.window->click("Never");
  EXPECT_EQ(w.answers, std::vector<Answer>{Answer::refused()});
  EXPECT_EQ(f.controller->permissions().running.at(kTool.run).refused, std::set<P>{P::typeIntoPanes});
  EXPECT_EQ(f.host->events.back().type, OrvaneEvent::Kind::accessRefused);
  EXPECT_EQ(f.host->events.back().actor, OrvaneEvent::Actor::programIn("tool", idText(2)));

  f.controller->requestPermission(P::readPanes, kTool, {}, std::nullopt, w.next());
  f.window->click("Once");
  EXPECT_EQ(w.answers.back(), Answer::allowed(true));
  // Once is logged but leaves the decision at ask, so the next request would show a sheet again.
  EXPECT_EQ(f.controller->permissions().decision(kTool, P::readPanes), Permissions::Decision::ask);
  EXPECT_EQ(f.host->events.back().state, "once");
}

TEST(PermissionQuestions, ABusyWindowIsRetriedAndNoWindowLeavesItUnanswered) {
  platform::TestClock clock;
  Fixture f;
  Waiters w;
  f.window->otherSheet = true;
  f.controller->requestPermission(P::readPanes, kTool, f.pane(1), std::nullopt, w.next());
  EXPECT_EQ(f.window->sheetsShown, 0);
  // The window is freed before the clock moves, so the retry scheduled by the request finds it
  // ready.
  f.window->otherSheet = false;
  clock.advance(1s);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(f.window->sheetsShown, 1);
  f.controller->dismissQuestion();
  EXPECT_EQ(w.answers, std::vector<Answer>{Answer::unanswered()});

  // With no pane to lead to a window and no active one, the question is finished inside
  // requestPermission; no clock step is needed.
  f.host->windows.clear();
  f.host->active.reset();
  f.window->panes.clear();
  f.controller->requestPermission(P::readPanes, kTool, {}, std::nullopt, w.next());
  EXPECT_EQ(w.answers.back(), Answer::unanswered());
}

// A sheet goes unanswered with its window; the next question is then shown
// on another window rather than waiting behind it for ever.
TEST(PermissionQuestions, AQuestionWhoseWindowClosedGivesWayToTheNext) {
  platform::TestClock clock;
  Fixture f;
  Waiters w;
  f.controller->requestPermission(P::readPanes, kSigned, f.pane(1), std::nullopt, w.next());
  ASSERT_EQ(f.window->sheetsShown, 1);
  auto other = std::make_shared<FakeWindow>();
  // The host has to let go of the first window too, or resetting f.window would not expire the
  // question's weak pointer to it.
  f.host->windows = {other};
  f.host->active = other;
  f.window.reset();
  clock.advance(120s);
  platform::MainLoop::runUntilIdle();
  // The timeout answers the waiter but leaves the question queued, since its alert is still set.
  // The next request makes presentNextQuestion discard it and go on to the new one.
  EXPECT_EQ(w.answers, std::vector<Answer>{Answer::unanswered()});
  f.controller->requestPermission(P::typeIntoPanes, kSigned, {}, std::nullopt, w.next());
  ASSERT_TRUE(other->sheet);
  EXPECT_EQ(f.controller->questions().size(), 1u) << "the question of the gone sheet is over";
  other->click("Once");
  EXPECT_EQ(w.answers.back(), Answer::allowed(true));
}

TEST(PermissionQuestions, AQuestionWhosePaneClosedIsShownWithoutThePane) {
  Fixture f;
  Waiters w;
  std::weak_ptr<AutomationTerminal> gone;
  {
    // The pane dies with this block, leaving an expired pointer; the window then comes from the
    // host and the text omits where the program runs.
    auto pane = std::make_shared<FakePane>(9, std::weak_ptr<FakeWindow>());
    gone = pane;
  }
  f.controller->requestPermission(P::readPanes, kTool, gone, std::nullopt, w.next());
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->informative.find("It runs in"), std::string::npos);
}

TEST(PermissionQuestions, RemovingAProgramLogsItsPermissions) {
  Fixture f;
  f.controller->permissions().answer(kSigned, P::readPanes, D::always);
  f.controller->permissions().answer(kSigned, P::typeIntoPanes, D::always);
  f.controller->permissions().answer(kSigned, P::runCommands, D::never);
  // For an unknown listing the call returns before anything is removed or logged.
  f.controller->removeAutomationProgram("key:none");
  EXPECT_TRUE(f.host->events.empty());
  f.controller->removeAutomationProgram("key:TEAM:dev.signed");
  EXPECT_TRUE(f.controller->permissions().stored.empty());
  ASSERT_EQ(f.host->events.size(), 1u);
  EXPECT_EQ(f.host->events[0].type, OrvaneEvent::Kind::accessRemoved);
  // Allowed permissions come first, then refused ones, joined by commas.
  EXPECT_EQ(f.host->events[0].what, "read-panes,type-into-panes,run-commands");
  EXPECT_EQ(f.host->events[0].untrusted->title, "signed");
  EXPECT_EQ(f.host->events[0].actor, OrvaneEvent::Actor::user());
}

TEST(PermissionQuestions, AlertTextsForARemoteProgramAndForTheUser) {
  auto pane = std::make_shared<FakePane>(1, std::weak_ptr<FakeWindow>());
  pane->aliasText = "build";
  CallerIdentity::Program remote{"programs on box", {5, 5}, std::nullopt, "box"};
  auto [alert, offered] = PermissionQuestion(remote, P::readPanes, std::nullopt, pane).makeAlert();
  EXPECT_EQ(
      alert.informative,
      "It wants to read panes. They reach Orvane through orvane ssh --agent in @build. Every program on box "
      "that "
      "can reach this connection is treated alike, including other users with root there. Your answer lasts "
      "until it disconnects at most.");
  // The order matters: a button's index selects the duration at the same place, so button 1 here
  // means once.
  EXPECT_EQ(offered, (std::vector<D>{D::untilExit, D::once, D::never}));
  auto [user, userOffered] =
      PermissionQuestion(std::nullopt, P::changeProtectedSettings, "k: a \u2192 b", pane).makeAlert();
  EXPECT_EQ(user.buttons, (std::vector<std::string>{"Change", "Don't Change"}));
  EXPECT_EQ(
      user.informative,
      "A orvane settings command you ran would change these settings, which run commands or protect what you "
      "type. It runs in @build.\n\nk: a \u2192 b");
  // Program, permission and detail are joined by bars; a missing detail adds no trailing bar, and
  // a missing program reads as user.
  EXPECT_EQ(PermissionQuestion::identity(kTool, P::runCommands, "x"), "run:1501:8501|run-commands|x");
  EXPECT_EQ(PermissionQuestion::identity(std::nullopt, P::readPanes, std::nullopt), "user|read-panes");
}

}  // namespace
}  // namespace orvane::controller_test
