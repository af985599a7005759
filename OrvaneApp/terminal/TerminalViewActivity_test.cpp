// The foreground program's name: one inspection per turn of the main
// queue, the process table asked again only when the process may have
// been replaced, and a script named after the app it reported; a finished
// command reaching the activity model.
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;
using testing::ViewFixture;

struct FakeProcesses : TerminalProcessInspector {
  mutable int startReads = 0;
  mutable int inspections = 0;
  uint64_t started = 1;
  std::string program = "/bin/sleep";
  Identity answer{"sleep", std::nullopt};
  std::optional<uint64_t> startTime(uint64_t) const override { return ++startReads, started; }
  std::optional<std::string> executable(uint64_t) const override { return program; }
  std::optional<Identity> identity(uint64_t) const override { return ++inspections, answer; }
  bool unstarted = false;
  bool isUnstarted(uint64_t) const override { return unstarted; }
  bool isInterpreter(const std::string& name) const override { return name == "python3"; }
  std::string displayName(const std::string& app) const override { return "App " + app; }
};

// The pane's container, counting the refreshes the view asks of it.
struct ActivityPanel : testing::PlainPanel {
  int refreshes = 0;
  void scheduleControlsRefresh() override { ++refreshes; }
};

struct ActivityFixture : ViewFixture {
  std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
  ActivityFixture() {
    settings->processes = processes;
    enter();
    EXPECT_TRUE(testing::tickUntil([&] { return plinket_surface_foreground_pid(view->surface()) != 0; }));
  }
  void nextTurn(TestClock& clock, platform::DispatchDuration by) {
    clock.advance(by);
    MainLoop::runUntilIdle();
  }
  void status(const char* json) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRAM_STATUS;
    action.action.program_status = json;
    EXPECT_TRUE(view->handle(action));
  }
  void progress(uint32_t state, int8_t percent) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRESS_REPORT;
    action.action.progress_report = {state, percent};
    EXPECT_TRUE(view->handle(action));
  }
};

TEST(TerminalViewActivity, TheProcessTableIsAskedOnlyWhenTheProcessMayHaveChanged) {
  TestClock clock;
  ActivityFixture f;
  EXPECT_EQ(f.view->applicationName(), "sleep");
  EXPECT_EQ(f.view->applicationInterpreter(), std::nullopt);
  EXPECT_EQ(f.processes->inspections, 1);
  EXPECT_EQ(f.processes->startReads, 1) << "the second read of the turn asks nobody";

  f.nextTurn(clock, 500ms);
  f.view->applicationName();
  EXPECT_EQ(f.processes->startReads, 1) << "within a second the last answer stands";

  f.nextTurn(clock, 1s);
  f.view->applicationName();
  EXPECT_EQ(f.processes->startReads, 2);
  EXPECT_EQ(f.processes->inspections, 1) << "same start and executable: the same process";

  f.processes->started = 2;
  f.processes->answer = {"python3", "python3"};
  f.nextTurn(clock, 1500ms);
  EXPECT_EQ(f.view->applicationName(), "python3") << "an interpreter with no reported app";
  EXPECT_EQ(f.processes->inspections, 2) << "a new start time is a new process";
  EXPECT_EQ(f.view->applicationInterpreter(), "python3");

  f.status(R"({"state":"working","app":"build.py"})");
  EXPECT_EQ(f.view->applicationName(), "App build.py") << "the app the program reported of itself";
  f.status(R"({"state":"working","app":""})");
  EXPECT_EQ(f.view->applicationName(), "python3");
}

// The shell's fork still runs this app until the shell starts: no program
// is named meanwhile, and the shell is the turn after it starts, not a
// recheck later.
TEST(TerminalViewActivity, AForkNotYetRunningItsShellNamesNoProgram) {
  TestClock clock;
  ActivityFixture f;
  f.processes->unstarted = true;
  f.processes->program = "/usr/bin/orvane";
  f.processes->answer = {"orvane", std::nullopt};
  EXPECT_EQ(f.view->applicationName(), std::nullopt);
  f.nextTurn(clock, 10ms);
  EXPECT_EQ(f.view->applicationName(), std::nullopt);
  f.processes->unstarted = false;
  f.processes->program = "/bin/bash";
  f.processes->answer = {"bash", std::nullopt};
  f.nextTurn(clock, 10ms);
  EXPECT_EQ(f.view->applicationName(), "bash");
}

TEST(TerminalViewActivity, ClosingNeedsConfirmingWhileSomethingRunsOrInsideARemoteShell) {
  ActivityFixture f;
  EXPECT_TRUE(f.view->needsCloseConfirmation()) << "the engine guards a running program";
  f.view->shutdown();
  EXPECT_FALSE(f.view->needsCloseConfirmation());
  EXPECT_EQ(f.view->applicationName(), std::nullopt);
  f.view->remoteShell = TerminalRemoteShell{"box", std::nullopt};
  EXPECT_TRUE(f.view->needsCloseConfirmation()) << "the remote side is not the engine's to know";
}

TEST(TerminalViewActivity, ARemoteSessionIsAReportedRemoteShellOrARemoteClientInTheForeground) {
  TestClock clock;
  ActivityFixture f;
  struct Case {
    const char* program;
    bool remote;
  };
  for (const Case c : {Case{"sleep", false}, Case{"ssh", true}, Case{"SSH", true}, Case{"mosh-client", true},
                       Case{"et", true}, Case{"sshd", false}}) {
    // Another process each time, so the table is asked again.
    ++f.processes->started;
    f.processes->answer = {c.program, std::nullopt};
    f.nextTurn(clock, 1500ms);
    EXPECT_EQ(f.view->isRemoteSession(), c.remote) << c.program;
  }
  f.processes->answer = {"sleep", std::nullopt};
  ++f.processes->started;
  f.nextTurn(clock, 1500ms);
  // What the terminal's contexts report, whatever runs locally: a remote
  // shell (named host or not) or a program that reached another machine.
  const std::string shell = "orvane1-r-0123456789abcdef0123456789abcdef";
  for (const std::string metadata : {"type=shell;hostname=box", "type=shell", "type=remote;targethost=box"}) {
    const std::string start = R"({"event":"context","contextAction":"start","id":")" + shell +
                              R"(","contextMetadata":")" + metadata + R"("})";
    f.status(start.c_str());
    EXPECT_TRUE(f.view->isRemoteSession()) << metadata;
    const std::string end = R"({"event":"context","contextAction":"end","id":")" + shell +
                            R"(","contextMetadata":")" + metadata + R"("})";
    f.status(end.c_str());
    EXPECT_FALSE(f.view->isRemoteSession()) << metadata << " ended";
  }
}

TEST(TerminalViewActivity, ProgressExpiresAtItsDeadlineAndOnlyChangesAreReported) {
  TestClock clock;
  ActivityFixture f;
  // A change of the metadata refreshes the pane's status; no change does not.
  auto panel = std::make_shared<ActivityPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  const int& reported = panel->refreshes;
  panel->refreshes = 0;
  const auto progress = [&] { return f.view->activity().sessionSnapshot().progress; };

  f.progress(1, 40);
  EXPECT_EQ(progress(), (TerminalSessionMetadata::Progress{TerminalSessionMetadata::Progress::State::normal, 40}));
  EXPECT_TRUE(f.view->hasPendingProgressExpiry());
  EXPECT_EQ(reported, 1);
  f.nextTurn(clock, 10s);
  f.progress(1, 40);
  EXPECT_EQ(reported, 1) << "the same report again changes nothing, but lives longer";
  f.nextTurn(clock, 10s);
  EXPECT_TRUE(progress().has_value()) << "the second report replaced the first expiry";
  f.nextTurn(clock, 6s);
  EXPECT_FALSE(progress().has_value());
  EXPECT_EQ(reported, 2);
  EXPECT_FALSE(f.view->hasPendingProgressExpiry());

  f.progress(7, -1);
  EXPECT_EQ(reported, 2) << "an unknown state clears a report there is none of";
  EXPECT_FALSE(f.view->hasPendingProgressExpiry()) << "no deadline, nothing scheduled";
  f.progress(4, -1);
  EXPECT_EQ(progress(), (TerminalSessionMetadata::Progress{TerminalSessionMetadata::Progress::State::paused, {}}));
}

// A process met before its exec (still its shell's program) is named again
// once the answer can be checked, with nothing else to make the views ask,
// and what watches the programs wakes to it.
TEST(TerminalViewActivity, AProgramNamedBeforeItsExecIsNamedAgainASecondLater) {
  TestClock clock;
  ActivityFixture f;
  auto panel = std::make_shared<ActivityPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  // The first frame wakes the watchers too; on a loaded machine it may come late.
  ASSERT_TRUE(waitFor([&] { return f.view->layer() && f.view->layer()->contents() != nullptr; }));
  f.nextTurn(clock, 3s);
  f.processes->program = "/bin/bash";
  f.processes->answer = {"bash", std::nullopt};
  f.processes->started = 7;
  EXPECT_EQ(f.view->applicationName(), "bash");
  const int before = panel->refreshes;
  // What watches the programs sleeps until told.
  int wakes = 0;
  const auto watch = f.view->observeNewFrames([&] { ++wakes; });

  // The same process, now running the editor.
  f.processes->program = "/usr/bin/vim";
  f.processes->answer = {"vim", std::nullopt};
  f.nextTurn(clock, 500ms);
  EXPECT_EQ(panel->refreshes, before) << "not before the answer can be checked";
  f.nextTurn(clock, 700ms);
  EXPECT_EQ(panel->refreshes, before + 1);
  EXPECT_EQ(wakes, 1) << "the editor drew before it was told from its shell";
  EXPECT_EQ(f.view->applicationName(), "vim");

  // A name that stays asks once more, and then no more.
  f.nextTurn(clock, 1200ms);
  f.view->applicationName();
  f.nextTurn(clock, 5s);
  EXPECT_EQ(panel->refreshes, before + 2);
  EXPECT_EQ(wakes, 1);
}

// A program reporting in a loop: the model holds the latest report, a
// repeat of it asks the views for nothing, and a change does.
TEST(TerminalViewActivity, ARepeatedReportRefreshesNothingAndAChangeDoes) {
  std::vector<std::string> recorded;  // outlives the view, which records its close
  ActivityFixture f;
  auto panel = std::make_shared<ActivityPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  f.settings->onActivity = [&](const TerminalEvent& e, TerminalView&) {
    if (e.kind == "program.status") recorded.push_back(e.state.value_or(""));
  };
  const auto job = [&] { return f.view->activity().programStatus().records().at("job"); };

  f.status(R"({"id":"job","state":"working","progress":40})");
  const int first = panel->refreshes;
  EXPECT_GT(first, 0);
  for (int i = 0; i < 50; ++i) f.status(R"({"id":"job","state":"working","progress":40})");
  EXPECT_EQ(panel->refreshes, first);
  f.status(R"({"id":"job","state":"working","progress":41})");
  EXPECT_GT(panel->refreshes, first) << "new progress is seen";
  EXPECT_EQ(job().progress, 41);
  f.status(R"({"id":"job","state":"done"})");
  EXPECT_EQ(job().state, ProgramStatus::State::done);
  EXPECT_EQ(recorded, (std::vector<std::string>{"working", "done"})) << "each transition recorded once";
}

// The engine's finished command becomes the terminal's last command, with
// its status (none when the shell reported none), as it is handled: in its
// place among the messages of the same tick.
TEST(TerminalViewActivity, AFinishedCommandIsTheLastCommandWithItsStatus) {
  ViewFixture f;
  f.enter();
  auto panel = std::make_shared<ActivityPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  const int& reported = panel->refreshes;
  panel->refreshes = 0;
  TerminalView& terminal = *f.view;
  EXPECT_EQ(terminal.lastCommand(), std::nullopt);

  plinket_action_s finished{};
  finished.tag = PLINKET_ACTION_COMMAND_FINISHED;
  finished.action.command_finished = {3, 2'500'000'000};
  EXPECT_TRUE(f.view->handle(finished));
  ASSERT_TRUE(terminal.lastCommand().has_value()) << "the finish waits for a later turn";
  MainLoop::runUntilIdle();
  EXPECT_EQ(terminal.lastCommand()->exitCode, 3);
  EXPECT_EQ(terminal.lastCommand()->durationMs, 2500u);
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(f.view->activity().commandStarted());

  finished.action.command_finished = {-1, 1'000'000};
  f.view->handle(finished);
  MainLoop::runUntilIdle();
  ASSERT_TRUE(terminal.lastCommand().has_value());
  EXPECT_EQ(terminal.lastCommand()->exitCode, std::nullopt);
  EXPECT_EQ(reported, 2);
}

}  // namespace
}  // namespace orvane
