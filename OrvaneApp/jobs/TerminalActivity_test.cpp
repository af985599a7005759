/*
 * Drives TerminalActivity through messages, context reports, metadata updates and finished
 * commands, and checks two kinds of result: the effects each call returns and the state read back
 * afterwards. Effect lists are compared as short letter strings, so their order is part of what is
 * tested. Many tests depend on the sequence of calls, since logging, notification and dismissal
 * all compare the new event with what came before. Copies of an activity are used where one
 * history needs two endings.
 */
#include "OrvaneApp/jobs/TerminalActivity.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using Effect = TerminalActivity::Effect;
using State = ProgramStatus::State;

const std::string kActivityNonce = "0123456789abcdef0123456789abcdef";
const std::string kLocalShell = "orvane1-l-" + kActivityNonce;
const std::string kRemoteShell = "orvane1-r-" + kActivityNonce;
// The number tells apart several commands under the same nonce, and the row of such a command has
// this id behind "shell:".
std::string activityCommandID(int n) { return fmt::format("orvane1-c-{}-{}", kActivityNonce, n); }

ProgramStatusMessage message(const std::string& json) { return ProgramStatusMessage::fromJSON(json).value(); }

// Goes around the JSON parser, so a test can pass ids and metadata as they are, a tab in the id
// included.
ProgramStatusMessage contextReport(const std::string& action, const std::string& id, const std::string& metadata) {
  ProgramStatusMessage m;
  m.event = "context";
  m.contextAction = action;
  m.id = id;
  m.contextMetadata = metadata;
  return m;
}

// One letter per effect, so a test reads the whole list at a glance:
// C close forwards, R record, N notify, M metadata changed, F refresh.
std::string shape(const TerminalActivity::Effects& effects) {
  std::string out;
  for (const auto& effect : effects) out += "CRNF"[effect.value.index()];
  return out;
}

// Both the index and the effect kind are checked: a short list or another kind throws and fails
// the test instead of reading a wrong value.
const ActivityLogEvent& eventAt(const TerminalActivity::Effects& effects, size_t i) {
  return std::get<Effect::Record>(effects.at(i).value).event;
}

const Effect::Notify& notifyAt(const TerminalActivity::Effects& effects, size_t i) {
  return std::get<Effect::Notify>(effects.at(i).value);
}

// Each test gets a fresh activity with no contexts, tasks or progress. Messages count as arriving
// in an unfocused terminal unless a test says otherwise.
struct ActivityTest : ::testing::Test {
  TerminalActivity activity;

  TerminalActivity::Effects send(const std::string& json, bool focused = false) {
    return activity.receive(message(json), focused);
  }
  TerminalActivity::Effects report(const std::string& action, const std::string& id, const std::string& metadata) {
    return activity.receive(contextReport(action, id, metadata), false);
  }
  // The shell has to be started first, so that the command belongs to a remote context and not to
  // a local one.
  void openRemoteShellWithCommand(int n, const std::string& line) {
    report("start", kRemoteShell, "type=shell;hostname=box");
    report("start", activityCommandID(n), "type=command;cmdline=" + line);
  }
};

TEST_F(ActivityTest, ATaskEnteringANotifiableStateIsLoggedAndNotifiedOnce) {
  // This status has no id and stands for the program itself. Its app name is what the review task
  // takes over below.
  send(R"({"state":"working","app":"agent"})");
  auto effects = send(R"({"id":"review","state":"blocked","title":"UmV2aWV3","kind":"question"})");
  ASSERT_EQ(shape(effects), "FRN");
  const auto& event = eventAt(effects, 1);
  EXPECT_EQ(event.kind, ActivityLogEvent::Kind::programStatus);
  EXPECT_EQ(event.task, "review");
  EXPECT_EQ(event.state, "blocked");
  EXPECT_EQ(event.untrusted->title, "Review");
  auto task = std::get<TerminalNotificationEvent::Task>(notifyAt(effects, 2).source);
  EXPECT_EQ(task.app, "agent");  // inherited from the program's own status
  EXPECT_FALSE(notifyAt(effects, 2).command);

  // Blocked again with a new percentage is the same state, so only the refresh remains. Passing
  // through working makes the next blocked state a new entry, logged and notified once more.
  EXPECT_EQ(shape(send(R"({"id":"review","state":"blocked","progress":5})")), "F");
  EXPECT_EQ(shape(send(R"({"id":"review","state":"working"})")), "FR");
  EXPECT_EQ(shape(send(R"({"id":"review","state":"blocked"})")), "FRN");
}

TEST_F(ActivityTest, LoggedStatesOfVanishedTasksAreSweptLazily) {
  // 10 live tasks and `dead` cleared ones; a cleared task reported again in
  // the state last logged is logged anew only once the sweep forgot it.
  for (int dead : {31, 32}) {
    TerminalActivity fresh;
    auto sendTo = [&](const std::string& json) { return fresh.receive(message(json), false); };
    for (int i = 0; i < 10; ++i) sendTo(fmt::format(R"({{"id":"t{}","state":"working"}})", i));
    for (int i = 0; i < dead; ++i) sendTo(fmt::format(R"({{"id":"d{}","state":"done"}})", i));
    for (int i = 0; i < dead; ++i) sendTo(fmt::format(R"({{"id":"d{}","state":"clear"}})", i));
    // This change of state is what gives the sweep its chance. With 10 live tasks the limit is 42
    // logged states: 10 + 31 stays below it, 10 + 32 reaches it and forgets d0.
    sendTo(R"({"id":"t0","state":"blocked"})");
    auto again = sendTo(R"({"id":"d0","state":"done"})");
    // After the sweep d0 is unknown, so its done state is logged again. Without it the stored
    // state still matches and no record appears.
    EXPECT_EQ(shape(again).find('R') != std::string::npos, dead == 32) << dead;
  }
}

TEST_F(ActivityTest, ContextReportsEndWithARefreshOrChangeNothing) {
  // An id with a tab in it is refused as a whole: no effects, and the shell does not count as
  // reported.
  EXPECT_TRUE(report("start", "bad\tid", "").empty());
  EXPECT_FALSE(activity.shellReported());
  auto effects = report("start", kLocalShell, "type=shell");
  EXPECT_EQ(shape(effects), "F");
  EXPECT_TRUE(activity.shellReported());
  // A shell start alone says nothing about commands; the second flag needs a command context.
  EXPECT_FALSE(activity.commandStarted());
  report("start", activityCommandID(1), "type=command;cmdline=make");
  EXPECT_TRUE(activity.commandStarted());
  ASSERT_EQ(activity.sidebarTaskRecords().size(), 1u);
  EXPECT_EQ(activity.sidebarTaskRecords()[0].id, "shell:" + activityCommandID(1));
}

TEST_F(ActivityTest, ARemoteShellOwnsItsCommandsLifecycle) {
  openRemoteShellWithCommand(1, "make");
  // With a remote shell open, these local events are ignored, and the snapshot never shows a
  // command as running.
  EXPECT_TRUE(send(R"({"event":"command_start"})").empty());
  EXPECT_TRUE(send(R"({"event":"prompt"})").empty());
  EXPECT_FALSE(activity.sessionSnapshot().commandRunning);

  auto effects = send(R"({"event":"exit"})");
  // The list may hold more than two effects. The check makes sure the two that matter can be
  // indexed, with forwards closed before the refresh.
  ASSERT_GE(effects.size(), 2u);
  EXPECT_EQ(std::get<Effect::CloseForwards>(effects[0].value).command, activityCommandID(1));
  EXPECT_EQ(effects[1], Effect{Effect::Refresh{}});
  // The exit event ends the shell and its command together, without an end report for either.
  EXPECT_TRUE(activity.context().stack().empty());
}

TEST_F(ActivityTest, RemoteCommandsAreLoggedOnceAndNotifiedWhenTheyShould) {
  report("start", kRemoteShell, "type=shell");
  auto started = report("start", activityCommandID(1), "type=command;cmdline=make");
  EXPECT_EQ(shape(started), "RF");
  EXPECT_EQ(eventAt(started, 0).kind, ActivityLogEvent::Kind::commandStarted);

  auto finished = report("end", activityCommandID(1), "status=2");
  // The end of a remote command closes its forwards first, then logs, notifies and refreshes.
  ASSERT_EQ(shape(finished), "CRNF");
  EXPECT_EQ(eventAt(finished, 1).exit, 2);
  EXPECT_EQ(notifyAt(finished, 2).command->text, "make");

  // A command whose task reports speak for it is logged but not notified.
  report("start", activityCommandID(2), "type=command;cmdline=agent");
  // This report arrives while the second command runs, which is what silences the notification at
  // its end.
  send(R"({"id":"t","state":"working"})");
  EXPECT_EQ(shape(report("end", activityCommandID(2), "status=0")), "CRF");
}

TEST_F(ActivityTest, OneCommandStartIsLoggedOnce) {
  EXPECT_EQ(shape(send(R"({"event":"command_start"})")), "RFF");
  // A repeated start with no prompt between belongs to the command already logged. The prompt
  // below ends that command, so the next start is a new one.
  EXPECT_EQ(shape(send(R"({"event":"command_start"})")), "F");
  send(R"({"event":"prompt"})");
  EXPECT_EQ(shape(send(R"({"event":"command_start"})")), "RFF");
}

TEST_F(ActivityTest, FinishingACommand) {
  // The duration is given in nanoseconds and cut down to whole milliseconds: 1'999'999 becomes 1,
  // not 2.
  auto effects = activity.finishCommand(3, 1'999'999, Date{} + 50s);
  ASSERT_EQ(shape(effects), "RNF");
  EXPECT_EQ(eventAt(effects, 0).durationMs, 1u);
  auto source = std::get<TerminalNotificationEvent::CommandFinished>(notifyAt(effects, 1).source);
  EXPECT_EQ(source.exitCode, 3);
  EXPECT_FALSE(source.hadTaskReports);
  EXPECT_EQ(activity.sidebarCommandFailure(), 3);

  openRemoteShellWithCommand(1, "ssh");
  TerminalActivity remote = activity;
  // With a remote shell open the call returns no effects, even though the same call on a plain
  // activity logged and notified above.
  EXPECT_TRUE(remote.finishCommand(0, 1, Date{}).empty());
}

// The remote shell was opened and closed inside the local command, and that history counts as task
// reports only if the command succeeds.
TEST_F(ActivityTest, ASuccessfulLocalCommandThatOpenedARemoteShellHadTaskReports) {
  send(R"({"event":"command_start"})");
  report("start", kRemoteShell, "type=shell");
  report("end", kRemoteShell, "");
  auto hadReports = [](const TerminalActivity::Effects& effects) {
    return std::get<TerminalNotificationEvent::CommandFinished>(notifyAt(effects, 1).source).hadTaskReports;
  };
  // The copy is taken before the first finish, because finishing changes the activity. Both
  // endings thus start from the same history and differ in the exit code alone.
  TerminalActivity failed = activity;
  EXPECT_TRUE(hadReports(activity.finishCommand(0, 1, Date{})));
  EXPECT_FALSE(hadReports(failed.finishCommand(1, 1, Date{})));
}

TEST_F(ActivityTest, TheTimelineListsJobsThenCommandsThenTransfersAndPrunesFolds) {
  activity.receive(message(R"({"id":"job","state":"working"})"), false);
  ProgramStatus transfer;
  transfer.id = "upload/1";
  transfer.state = State::working;
  // Sharing the job's creation time forces a tie, so the order checked below comes from the stable
  // sort and not from the clock.
  transfer.createdAt = activity.programStatus().records().at("job").createdAt;
  activity.setTransferRecords({transfer});
  ASSERT_EQ(activity.sidebarTaskRecords().size(), 2u);
  EXPECT_EQ(activity.sidebarTaskRecords()[0].id, "job");
  EXPECT_EQ(activity.sidebarTaskRecords()[1].id, "upload/1");

  // Four children make the job a group, which a fold needs in order to outlast the next rebuild.
  for (int i = 1; i <= 4; ++i) send(fmt::format(R"({{"id":"job/{}","state":"working"}})", i));
  TerminalActivity::toggleFold("job", activity.activityFolds());
  ActivityStatusLine head{ActivityStatusLine::Record{activity.programStatus().presentation()->rows()[0], "job"}};
  EXPECT_TRUE(activity.toggleReportedTasks(head));
  EXPECT_EQ(activity.collapsedReportedTasks().size(), 1u);
  // Three children remain and the job is no longer a group, so the rebuild behind each getter
  // drops both folds.
  send(R"({"id":"job/4","state":"clear"})");
  EXPECT_TRUE(activity.collapsedReportedTasks().empty());
  EXPECT_TRUE(activity.activityFolds().empty());
}

TEST_F(ActivityTest, TheNavigatorPointsAtWhatIsUnseen) {
  send(R"({"id":"build","state":"error","msg":"ZmFpbGVk"})");
  EXPECT_EQ(activity.navigatorAttention(), "build \u00b7 Error \u00b7 failed");
  activity.updateMetadata([](auto& m) { return m.notify("Agent", "needs you", Date{}); });
  // The notification hides the failed build without acknowledging it. Once it is acknowledged, the
  // build is what the navigator falls back on.
  EXPECT_EQ(activity.navigatorAttention(), "Agent \u00b7 needs you");
  activity.updateMetadata([](auto& m) { return m.acknowledgeNotification(); });
  // The first call marks the build as seen and returns true; the second finds nothing left to mark
  // and returns false.
  EXPECT_TRUE(activity.acknowledgeNavigatorAttention());
  EXPECT_FALSE(activity.navigatorAttention());
  EXPECT_FALSE(activity.acknowledgeNavigatorAttention());
  // The task is still in error, but the new report has its own activity time, so the old
  // acknowledgement no longer covers it.
  send(R"({"id":"build","state":"error","msg":"YWdhaW4="})");
  EXPECT_EQ(activity.navigatorAttention(), "build \u00b7 Error \u00b7 again");
}

TEST_F(ActivityTest, ProgressShowsOnTheNewestActiveCommandRow) {
  report("start", kLocalShell, "type=shell");
  report("start", activityCommandID(1), "type=command;cmdline=make");
  activity.updateMetadata([](auto& m) {
    return m.reportProgress(TerminalSessionMetadataModel::ProgressReport::set, 40, 0, 15);
  });
  auto rows = activity.shellCommandRecords();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].progress, 40);
  // The timeline is built from the same filled-in rows, so it shows the 40 percent too.
  EXPECT_EQ(activity.sidebarTaskRecords()[0].progress, 40);
  // The percentage already stands on the command's row, so the sidebar gets no second copy, while
  // reportedProgress ignores rows and still returns it.
  EXPECT_FALSE(activity.sidebarProgress());
  EXPECT_TRUE(activity.reportedProgress());
  // The first report from the program itself ends the use of the terminal's progress.
  send(R"({"state":"working"})");
  EXPECT_FALSE(activity.reportedProgress());
}

TEST_F(ActivityTest, PlainShellsGetRunningProgressAndFailureRows) {
  send(R"({"event":"command_start"})");
  EXPECT_TRUE(activity.sidebarCommandRunning());
  auto first = activity.plainActivityRecords("vim", Date{} + 10s, 100);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].id, "activity:running");
  EXPECT_EQ(first[0].title, "vim");
  // A minute later the title falls back for lack of a program name, but the start time and uptime
  // are those of the first call.
  auto later = activity.plainActivityRecords(std::nullopt, Date{} + 70s, 160);
  EXPECT_EQ(later[0].title, "Command");
  EXPECT_EQ(later[0].createdAt, Date{} + 10s);
  EXPECT_EQ(later[0].shellStartedAt, 100);

  send(R"({"event":"alternate_screen"})");
  EXPECT_FALSE(activity.sidebarCommandRunning());
  // This empty call matters for what follows: it is where the start of the vanished running row is
  // erased.
  EXPECT_TRUE(activity.plainActivityRecords(std::nullopt, Date{} + 80s, 170).empty());

  activity.updateMetadata([](auto& m) {
    return m.reportProgress(TerminalSessionMetadataModel::ProgressReport::pause, 40, 0, 15);
  });
  auto progress = activity.plainActivityRecords(std::nullopt, Date{} + 90s, 180);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].title, "Progress");
  EXPECT_EQ(progress[0].message, "Paused");
  EXPECT_EQ(progress[0].progress, 40);
  EXPECT_EQ(progress[0].createdAt, Date{} + 90s);  // the running row's start was forgotten

  // Two seconds in nanoseconds, ending at 100 s, put the creation time of the failure row at 98 s.
  activity.finishCommand(1, 2'000'000'000, Date{} + 100s);
  auto failure = activity.plainFailureRecord();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "Exit 1 \u00b7 2s");
  EXPECT_EQ(failure->createdAt, Date{} + 98s);
}

TEST_F(ActivityTest, NeutralExitsThatTheShellJudgedAreNoFailure) {
  report("start", kLocalShell, "type=shell");
  report("start", activityCommandID(1), "type=command;cmdline=sleep 9");
  report("end", activityCommandID(1), "status=130");
  // The shell already ended its command with status 130, so the same code reported here is taken
  // as judged. The second activity has no shell to consult and keeps 130 as a failure.
  activity.finishCommand(130, 1, Date{} + 5s);
  EXPECT_FALSE(activity.sidebarCommandFailure());
  TerminalActivity plain;
  plain.finishCommand(130, 1, Date{} + 5s);
  EXPECT_EQ(plain.sidebarCommandFailure(), 130);
}

TEST_F(ActivityTest, ASecondPromptTakesTheShownFailureAsSeen) {
  report("start", kLocalShell, "type=shell");
  report("start", activityCommandID(1), "type=command;cmdline=false");
  report("end", activityCommandID(1), "status=1");
  activity.finishCommand(1, 1, Date{} + 5s);
  // The first prompt after the command is the one that follows it anyway, so the failure stays up.
  // Only the next prompt, with no command between, counts as the user having seen it.
  report("start", kLocalShell, "type=shell");
  EXPECT_EQ(activity.sidebarTaskRecords().size(), 1u);
  EXPECT_TRUE(activity.sidebarCommandFailure());
  report("start", kLocalShell, "type=shell");  // Return at an empty prompt
  // The command's row and the last command's failure go together; leaving either would keep the
  // failure on screen.
  EXPECT_TRUE(activity.sidebarTaskRecords().empty());
  EXPECT_FALSE(activity.sidebarCommandFailure());
}

TEST_F(ActivityTest, DismissingRows) {
  send(R"({"id":"a","state":"working"})");
  ActivityStatusLine working{ActivityStatusLine::Record{activity.programStatus().records().at("a"), "a"}};
  // A job that still works cannot be dismissed, and dismissing finished jobs reports false when
  // nothing was removed.
  activity.dismiss(working, false);
  EXPECT_EQ(activity.sidebarTaskRecords().size(), 1u);
  EXPECT_FALSE(activity.dismissFinishedJobs());

  send(R"({"id":"a","state":"done"})");
  ProgramStatus forward;
  forward.id = "forward/8080";
  forward.state = State::done;
  ProgramStatus upload;
  upload.id = "upload/1";
  upload.state = State::error;
  activity.setTransferRecords({forward, upload});
  // The done job and the failed upload go, but the forward stays although its state is done, so it
  // is the one row left in the timeline.
  EXPECT_TRUE(activity.dismissFinishedJobs());
  ASSERT_EQ(activity.transferRecords().size(), 1u);
  EXPECT_EQ(activity.transferRecords()[0].id, "forward/8080");
  EXPECT_EQ(activity.sidebarTaskRecords().size(), 1u);

  activity.finishCommand(2, 1, Date{} + 5s);
  activity.dismiss({ActivityStatusLine::Record{*activity.plainFailureRecord(), "Command"}}, false);
  EXPECT_FALSE(activity.sidebarCommandFailure());
  // Same exit code, later finish: the dismissal above was for the command that ended at 5 s, so
  // this failure shows.
  activity.finishCommand(2, 1, Date{} + 9s);
  EXPECT_EQ(activity.sidebarCommandFailure(), 2);
  EXPECT_TRUE(activity.hasUnacknowledgedSidebarError());
}

TEST_F(ActivityTest, AFailedRemoteContextCanBeDismissed) {
  openRemoteShellWithCommand(1, "false");
  report("end", activityCommandID(1), "status=1");
  auto shown = activity.sidebarContext();
  ASSERT_TRUE(shown && shown->failed);
  TerminalContextStore::Presentation stale = *shown;
  // The line being dismissed no longer matches the context on show, so it is left alone.
  // dismissFinishedJobs works on the current one and removes it.
  stale.detail = "old";
  activity.dismiss({stale}, false);
  EXPECT_TRUE(activity.sidebarContext());
  EXPECT_TRUE(activity.dismissFinishedJobs());
  EXPECT_FALSE(activity.sidebarContext());
}

}  // namespace
}  // namespace orvane
