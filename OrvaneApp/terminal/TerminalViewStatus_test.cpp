// What programs report reaching a terminal view through the engine's
// actions: jobs in the activity model, lifecycle and failures in the
// session metadata, and desktop notifications decided by the real policy
// and handed to a recording notification centre.
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::MainLoop;
using testing::ViewFixture;
using ReportState = ProgramStatus::State;

// The tests hand engine actions to a view, let the main loop run dry, and then read what reached
// the view's activity, its attention line and the notifications the centre kept. StatusFixture
// joins the two ends: it builds a notification controller over the recording centre, puts it into
// the shared settings and enters the window, all before the first action. The centre calls its
// callbacks back before it returns, so a test has no reply of its own to wait for.
struct RecordingCentre : TerminalNotificationSink {
  struct Delivered {
    std::string title, body;
    UserInfo userInfo;
  };
  std::vector<Delivered> delivered;
  // The answer comes inside the call, so the refreshAuthorization in the fixture's constructor
  // does not depend on a later turn of the main loop.
  void authorization(std::function<void(PaneNotificationAuthorization)> done) override {
    done(PaneNotificationAuthorization::authorized);
  }
  void requestAuthorization(std::function<void(PaneNotificationAuthorization)> done) override {
    done(PaneNotificationAuthorization::authorized);
  }
  // Keeps just the fields the tests compare. The completion gets an empty optional at once, so
  // each delivery is finished by the time this returns.
  void deliver(const std::string&, const std::string& title, const std::string&, const std::string& body, bool,
               const UserInfo& userInfo, std::function<void(std::optional<std::string>)> completion) override {
    delivered.push_back({title, body, userInfo});
    completion(std::nullopt);
  }
  void remove(const std::vector<std::string>&) override {}
};

struct StatusFixture : ViewFixture {
  std::shared_ptr<RecordingCentre> centre = std::make_shared<RecordingCentre>();
  std::shared_ptr<TerminalNotificationController> controller;
  // Starts false because most tests here expect a notification; a test sets it after construction,
  // before it sends its reports.
  bool appActive = false;

  // The list names the events that may notify. A test that passes its own list replaces the
  // default instead of adding to it.
  explicit StatusFixture(std::vector<std::string> events = {"task-done", "task-error", "command-failed"}) {
    controller = TerminalNotificationController::make(
        centre, {.enabled = true, .events = std::move(events)}, std::make_shared<TerminalNotificationDecider>());
    // Captures the fixture by address and reads the flag at each call, so later changes count; the
    // fixture must stay where it was built.
    controller->isAppActive = [this] { return appActive; };
    controller->refreshAuthorization();
    settings->notifications = controller;
    enter();
  }
  // Sends one JSON report and returns whether the view took the action. The main loop is drained
  // before returning, while the caller's string is still alive, so effects queued by the report
  // are visible to the next line of the test.
  bool status(const char* json) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRAM_STATUS;
    action.action.program_status = json;
    const bool taken = view->handle(action);
    MainLoop::runUntilIdle();
    return taken;
  }
  // The duration is in nanoseconds: 2'000'000'000 is the "2s" that the failure message shows
  // below.
  void finished(int16_t exitCode) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_COMMAND_FINISHED;
    action.action.command_finished = {exitCode, 2'000'000'000};
    view->handle(action);
    MainLoop::runUntilIdle();
  }
  const TerminalActivity& activity() const { return view->activity(); }
  // Finds a record by its exact identifier and returns a copy. The copy does not follow later
  // reports, which is why the tests call this again after each status.
  std::optional<ProgramStatus> job(const std::string& id) const {
    for (const ProgramStatus& record : activity().programStatus().ordered()) {
      if (record.id == id) return record;
    }
    return std::nullopt;
  }
};

// "YnVpbHQgPGI+JiBsaW5rZWQ=" is "built <b>& linked".
TEST(TerminalViewStatus, AJobMovesThroughItsStatesAndItsDoneNotifiesOnce) {
  StatusFixture f;
  ASSERT_TRUE(f.status(R"({"state":"working","id":"build","app":"make"})"));
  ASSERT_TRUE(f.job("build"));
  EXPECT_EQ(f.job("build")->state, ReportState::working);
  // The same identifier updates the existing record, so progress becomes 40 without a second job.
  f.status(R"({"state":"working","id":"build","app":"make","progress":40})");
  EXPECT_EQ(f.job("build")->progress, 40);
  EXPECT_TRUE(f.centre->delivered.empty()) << "work in progress needs nobody";

  f.status(R"({"state":"done","id":"build","app":"make","msg":"YnVpbHQgPGI+JiBsaW5rZWQ="})");
  // Repeats the previous report exactly; the count of one below proves that the repeat is dropped.
  f.status(R"({"state":"done","id":"build","app":"make","msg":"YnVpbHQgPGI+JiBsaW5rZWQ="})");
  EXPECT_EQ(f.job("build")->state, ReportState::done);
  ASSERT_EQ(f.centre->delivered.size(), 1u) << "one notification per task and state";
  EXPECT_EQ(f.centre->delivered[0].title, "make");
  // The bytes c2 b7 are a middle dot in UTF-8. The body joins the identifier and the decoded
  // message, while the app's name goes into the title.
  EXPECT_EQ(f.centre->delivered[0].body, "build \xc2\xb7 built <b>& linked") << "plain text; the centre escapes";
  EXPECT_EQ(f.view->navigatorAttention(), "make \xc2\xb7 build \xc2\xb7 Done \xc2\xb7 built <b>& linked");

  // The click's way back names this terminal.
  EXPECT_EQ(f.centre->delivered[0].userInfo.at("terminal"), f.view->notificationID().text());
  EXPECT_TRUE(f.controller->open(f.centre->delivered[0].userInfo));
}

TEST(TerminalViewStatus, AJobDoneWhileTheUserLooksNotifiesNobody) {
  StatusFixture f;
  // The fixture enables task-done by default, so the event list cannot be what keeps this quiet.
  f.appActive = true;
  f.status(R"({"state":"working","id":"t"})");
  f.status(R"({"state":"done","id":"t"})");
  EXPECT_TRUE(f.centre->delivered.empty());
}

TEST(TerminalViewStatus, MalformedMessagesAreTakenAndForgotten) {
  StatusFixture f;
  // The text around the identifier adds 27 bytes, for 4107 in all. The JSON is well formed, so its
  // length is all that sets it apart from a good report.
  const std::string oversized = R"({"state":"working","id":")" + std::string(4080, 'x') + R"("})";
  // One kind of mistake each: broken syntax, an array for an object, a wrongly cased state, a
  // number for the identifier, a string for the progress, and too much text.
  for (const char* json : {"{not json", "[]", R"({"state":"Working"})", R"({"state":"working","id":7})",
                           R"({"state":"working","progress":"40"})", oversized.c_str()}) {
    EXPECT_TRUE(f.status(json)) << json;
  }
  EXPECT_TRUE(f.activity().programStatus().records().empty());
  // A good report after the bad ones shows that they left nothing behind that blocks the next.
  EXPECT_TRUE(f.status(R"({"state":"working"})"));
  EXPECT_TRUE(f.job("")) << "a report without an identifier is the program's own";
}

TEST(TerminalViewStatus, ALaunchersCompletionIsTheViewsOwnNeverAJob) {
  StatusFixture f;
  f.view->launcherCompletionID = "launch-1";
  // State and identifier both match the launcher's; the event key alone keeps this from counting
  // as its completion.
  f.status(R"({"event":"command_start","state":"done","id":"launch-1"})");
  EXPECT_EQ(f.view->launcherSucceeded, std::nullopt) << "an event is never a report, whatever it carries";
  f.status(R"({"state":"working","id":"launch-1"})");
  EXPECT_TRUE(f.job("launch-1")) << "only its end is the launcher's";
  f.status(R"({"state":"error","id":"launch-1"})");
  EXPECT_EQ(f.view->launcherSucceeded, false);
  // The error went to launcherSucceeded and not to the record, which therefore still says working.
  // That is also why nothing is delivered, though task-error is enabled.
  EXPECT_EQ(f.job("launch-1")->state, ReportState::working);
  EXPECT_TRUE(f.centre->delivered.empty());
}

TEST(TerminalViewStatus, TheShellsMarksAndAFailedCommandReachTheActivity) {
  StatusFixture f;
  f.status(R"({"event":"command_start"})");
  EXPECT_TRUE(f.activity().sessionSnapshot().commandRunning);
  EXPECT_TRUE(f.activity().sidebarCommandRunning());
  // The exit code arrives before the prompt mark, and the failure has to survive that mark.
  f.finished(1);
  f.status(R"({"event":"prompt"})");
  EXPECT_FALSE(f.activity().sessionSnapshot().commandRunning);
  EXPECT_EQ(f.activity().sidebarCommandFailure(), 1);
  ASSERT_TRUE(f.activity().plainFailureRecord());
  EXPECT_EQ(f.activity().plainFailureRecord()->message, "Exit 1 \xc2\xb7 2s");
  ASSERT_EQ(f.centre->delivered.size(), 1u);
  EXPECT_EQ(f.centre->delivered[0].userInfo.at("event"), "command-failed");

  f.status(R"({"event":"command_start"})");
  f.finished(0);
  EXPECT_EQ(f.activity().sidebarCommandFailure(), std::nullopt) << "the next success clears the mark";
}

TEST(TerminalViewStatus, TitlesNotificationsAndTheChildsExitReachTheSessionMetadata) {
  // With this one event enabled, the single delivery counted below can come from the desktop
  // notification request alone.
  StatusFixture f({"program-request"});
  plinket_action_s title{};
  title.tag = PLINKET_ACTION_SET_TITLE;
  title.action.set_title = "vim notes.txt";
  f.view->handle(title);
  // Read without draining the main loop: the title is in the snapshot as soon as handle returns.
  // The same holds for the exit below.
  EXPECT_EQ(f.activity().sessionSnapshot().title, "vim notes.txt");

  plinket_action_s asked{};
  asked.tag = PLINKET_ACTION_DESKTOP_NOTIFICATION;
  asked.action.desktop_notification = {"Tests", "all green"};
  f.view->handle(asked);
  MainLoop::runUntilIdle();
  EXPECT_EQ(f.view->navigatorAttention(), "Tests \xc2\xb7 all green") << "a pending request comes first";
  EXPECT_EQ(f.centre->delivered.size(), 1u);

  f.view->handle(plinket_action_s{.tag = PLINKET_ACTION_SHOW_CHILD_EXITED});
  EXPECT_TRUE(f.activity().sessionSnapshot().exited);
  // The child's exit also drops the pending request, so the attention line goes from "Tests · all
  // green" to nothing.
  EXPECT_EQ(f.view->navigatorAttention(), std::nullopt);
}

TEST(TerminalViewStatus, ARemoteShellsContextNamesTheTerminalsHost) {
  StatusFixture f;
  const std::string shell = "orvane1-r-0123456789abcdef0123456789abcdef";
  // The metadata is a list of key=value pairs split by semicolons; the host comes from hostname,
  // here "box".
  const std::string start = R"({"event":"context","contextAction":"start","id":")" + shell +
                            R"(","contextMetadata":"type=shell;hostname=box;cwd=/srv"})";
  f.status(start.c_str());
  ASSERT_TRUE(f.view->remoteShell);
  EXPECT_EQ(f.view->remoteShell->host, "box");
  EXPECT_TRUE(f.view->needsCloseConfirmation());
  // The end repeats the start's identifier, which ties it to the open context; it carries no cwd.
  const std::string end = R"({"event":"context","contextAction":"end","id":")" + shell +
                          R"(","contextMetadata":"type=shell;hostname=box"})";
  f.status(end.c_str());
  EXPECT_FALSE(f.view->remoteShell);
}

}  // namespace
}  // namespace orvane
