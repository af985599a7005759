/*
 * Drives the permissions controller from identified caller to reply, against a fake host, window
 * and process table. A test identifies the caller, sends a query and then looks at three places:
 * the reply slot, the window's sheet and what reached the host's answer. A query that needs a
 * question leaves its slot empty until a button is clicked, the clock runs out or a sweep ends it.
 * Answers and pane ownership last as long as the fixture, so the order of steps within a test
 * matters.
 */
#include "OrvaneApp/automation/PermissionsController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::controller_test {
namespace {

using namespace std::chrono_literals;
using V = TerminalQuery::Verb;
using P = Permissions::Permission;

TerminalQuery query(V verb, std::optional<std::string> id = std::nullopt) {
  TerminalQuery q;
  q.verb = verb;
  q.id = std::move(id);
  return q;
}

TEST(PermissionsControllerIntake, IdentifiesTheProgramBehindTheCompanion) {
  Fixture f;
  // Caller 1601 is the companion, whose parent 1501 is the tool below shell 1001, so the walk up
  // the table names the tool and pane 1.
  QueryCaller tool = f.tool();
  ASSERT_EQ(tool.who.kind, QueryCaller::Kind::program);
  EXPECT_EQ(tool.program()->name, "tool");
  EXPECT_EQ(tool.livePane(), f.pane(1));
  // Caller 1602 has no program between it and shell 1002, and pane 2 reports it as the command
  // typed at the prompt, so it counts as the user. Process 4242 is not in the table and idOf(9)
  // names no pane, which leaves it outside.
  EXPECT_EQ(f.user().who.kind, QueryCaller::Kind::user);
  EXPECT_EQ(f.controller->identifyCaller(4242, QueryCaller::Route::socket, idOf(9)).who.kind,
            QueryCaller::Kind::outside);
}

TEST(PermissionsControllerIntake, WhoamiIsAnsweredWithoutAQuestionEvenWhenEverythingIsRefused) {
  Fixture f;
  QueryCaller tool = f.tool();
  for (P p : Permissions::allCases)
    f.controller->permissions().answer(*tool.program(), p, Permissions::Duration::never);
  auto result = f.run(query(V::whoami), tool);
  // The outer optional says that a reply came before run returned, the inner expected that it was
  // a success. Tests for refusals check the first and negate the second.
  ASSERT_TRUE(result && *result);
  auto info = CallerInfo::fromJSON(*QueryCodec::parse(**result));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->caller, "program");
  EXPECT_EQ(info->program, "tool");
  EXPECT_EQ(info->pane, idText(1));
  EXPECT_EQ(info->remembered, false);
  ASSERT_TRUE(info->permissions);
  ASSERT_EQ(info->permissions->size(), 6u);
  // An answer of never is reported as refused until-exit: for this program it lasts as long as the
  // run.
  EXPECT_EQ((*info->permissions)[0], (CallerInfo::Entry{"read-panes", "refused", "until-exit"}));
  EXPECT_TRUE(f.controller->questions().empty());
  // The controller answers whoami itself, so the host sees no query.
  EXPECT_TRUE(f.host->answered.empty());
}

TEST(PermissionsControllerIntake, RefusesSocketCallersOutsideAndDotWithoutATerminal) {
  Fixture f;
  QueryCaller outside{QueryCaller::Route::socket, QueryCaller::Who::outside(), {}, std::nullopt, {}};
  auto refused = f.run(query(V::list), outside);
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error().code, ReplyCode::outside);

  QueryCaller tool = f.tool();
  // The tool was identified while pane 1 still existed. The dot is resolved when the query runs,
  // so it finds no terminal and fails instead of falling back to another pane.
  f.window->panes.erase(f.window->panes.begin());  // the caller's pane closes
  auto dot = f.run(query(V::cat, "."), tool);
  ASSERT_TRUE(dot && !*dot);
  EXPECT_EQ(dot->error(),
            (QueryFailure{-1700, "'.' means the terminal the command runs in, and this one runs in none."}));
}

TEST(PermissionsControllerIntake, AProgramUsesItsOwnPaneFreelyButRunningCommandsIsAlwaysAsked) {
  Fixture f;
  QueryCaller tool = f.tool();
  TerminalQuery type = query(V::insert, ".");
  type.text = "ls";
  auto typed = f.run(type, tool);
  ASSERT_TRUE(typed && *typed);
  ASSERT_EQ(f.host->answered.size(), 1u);
  // The dot has been replaced by the pane's full ID before the host sees the query.
  EXPECT_EQ(f.host->answered[0].query.id, idText(1));
  EXPECT_EQ(f.host->answered[0].origin, idOf(1));
  EXPECT_EQ(f.host->answered[0].actor, OrvaneEvent::Actor::programIn("tool", idText(1)));
  // With no allowance to read panes, the readable set holds the key of the tool's own pane. An
  // allowance turns it into nullopt, which stands for no limit.
  EXPECT_EQ(f.host->answered[0].readable, (std::set<std::string>{keyOf(1).hex()}));

  // The same text in the same pane now needs an answer, because run executes it instead of just
  // typing it.
  type.run = true;
  auto asked = f.start(type, tool);
  EXPECT_FALSE(*asked);
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Allow tool to control Orvane?");
  EXPECT_NE(f.window->sheet->informative.find("In " + idText(1) + ": ls"), std::string::npos);
  f.window->click("Once");
  ASSERT_TRUE(*asked && **asked);
  // The host is told that the allowance covers this one query.
  EXPECT_TRUE(f.host->answered.back().once);
}

TEST(PermissionsControllerIntake, APaneAnotherProgramOpenedIsAskedAndAnAnswerUntilExitHolds) {
  Fixture f;
  QueryCaller tool = f.tool();
  auto first = f.start(query(V::cat, idText(2)), tool);
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->buttons, (std::vector<std::string>{"Until It Exits", "Once", "Never"}));
  f.window->click("Until It Exits");
  ASSERT_TRUE(*first && **first);
  // The stored answer matches the tool's run, so the reply must be there when run returns. Another
  // question would leave the optional empty.
  auto second = f.run(query(V::cat, idText(2)), tool);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(f.host->answered.back().readable, std::nullopt);  // it may read every pane now
  // Two reads but one event: the answer is logged, its later use is not.
  ASSERT_EQ(f.host->events.size(), 1u);
  EXPECT_EQ(f.host->events[0].type, OrvaneEvent::Kind::accessAllowed);
  EXPECT_EQ(f.host->events[0].state, "until-exit");
}

TEST(PermissionsControllerIntake, RefusedAndUnansweredQuestionsFailWithTheirSentences) {
  // Declared before the fixture, so it is destroyed after the controller that was built under it.
  platform::TestClock clock;
  Fixture f;
  QueryCaller tool = f.tool();
  auto refused = f.start(query(V::focus, idText(2)), tool);
  f.window->click("Never");
  ASSERT_TRUE(*refused && !**refused);
  EXPECT_EQ((*refused)->error(),
            (QueryFailure{ReplyCode::notAllowed,
                          "The user did not allow tool to open terminals and arrange them. Ask "
                          "the user what to do; do not look for another way."}));

  // Reading is a different permission from the one just refused, so it raises a question of its
  // own.
  auto waiting = f.start(query(V::cat, idText(2)), tool);
  // The wait is 120 s: after 119 s the slot is still empty, and one more second fills it with the
  // failure.
  clock.advance(119s);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(*waiting);
  clock.advance(1s);
  platform::MainLoop::runUntilIdle();
  ASSERT_TRUE(*waiting && !**waiting);
  EXPECT_EQ((*waiting)->error().message,
            "The user has not answered whether tool may read panes. The question stays open in Orvane; try "
            "again once "
            "they have.");
  EXPECT_TRUE(f.window->sheet);  // a shown question stays
}

TEST(PermissionsControllerIntake, PanesAProgramOpensBecomeItsOwn) {
  Fixture f;
  QueryCaller tool = f.tool();
  // The fake host adds pane 3 while it answers, so the controller can find a pane that was not
  // there before and credit it to the tool.
  f.host->opensPane = 3;
  TerminalQuery split = query(V::webOpen);
  split.url = "https://example.com";
  split.alias = "docs";
  auto opened = f.start(split, tool);
  f.window->click("Once");
  ASSERT_TRUE(*opened && **opened);
  // Reset so that the answers below do not add another pane 3.
  f.host->opensPane = 0;
  // Ownership is kept by run and pane key. It outlasts the answer that opened the pane, although
  // that answer was given just once.
  EXPECT_TRUE(f.controller->permissions().owns(tool.program()->run, keyOf(3).hex()));
  // The fake host ignores the alias of a query, so the test puts it on the pane by hand for the
  // second webOpen to find.
  f.pane(3)->aliasText = "docs";

  TerminalQuery type = query(V::insert, idText(3));
  type.text = "hello";
  auto typed = f.run(type, tool);
  ASSERT_TRUE(typed && *typed);
  auto reopen = f.run(split, tool);  // its own alias: no question
  ASSERT_TRUE(reopen && *reopen);
  EXPECT_FALSE(f.window->sheet);
}

TEST(PermissionsControllerIntake, ANameThatMatchesNoTerminalFailsBeforeAnyQuestion) {
  Fixture f;
  auto result = f.run(query(V::cat, "ffffff"), f.tool());
  ASSERT_TRUE(result && !*result);
  // Names are resolved before permissions are looked at, so the user is not asked about a terminal
  // that does not exist.
  EXPECT_EQ(result->error().code, ReplyCode::noMatch);
  EXPECT_FALSE(f.window->sheet);
}

TEST(PermissionsControllerIntake, DryRunsNeedNothingAndTheUserIsNeverAsked) {
  Fixture f;
  TerminalQuery layout = query(V::layoutSet);
  layout.text = "{}";
  // With check set nothing is changed, so the query reaches the host although the tool has no
  // allowance.
  layout.check = true;
  auto dry = f.run(layout, f.tool());
  ASSERT_TRUE(dry && *dry);
  // The user at pane 2 reads pane 1, which would raise a question for a program that does not own
  // it.
  auto users = f.run(query(V::cat, idText(1)), f.user());
  ASSERT_TRUE(users && *users);
  EXPECT_EQ(f.host->answered.back().actor, OrvaneEvent::Actor::userIn(idText(2)));
  EXPECT_FALSE(f.window->sheet);
}

TEST(PermissionsControllerIntake, ARemoteProgramOwnsNothingButReadsItsOwnPane) {
  Fixture f;
  CallerIdentity::Program remote{"programs on box", {77, 1}, std::nullopt, "box"};
  QueryCaller caller{
      QueryCaller::Route::socket, QueryCaller::Who::ofRemote(remote), f.pane(1), std::nullopt, {}};
  auto owns = f.controller->ownsEvery(query(V::cat, idText(1)), remote, caller);
  ASSERT_TRUE(owns);
  // Being in the pane is not owning it. Pane 1 is in the caller's readable set, yet a cat that
  // names it still brings up the sheet.
  EXPECT_FALSE(*owns);
  EXPECT_EQ(f.controller->readablePanes(caller), (std::set<std::string>{keyOf(1).hex()}));
  f.start(query(V::cat, idText(1)), caller);
  ASSERT_TRUE(f.window->sheet);
  // A remote program has no local process whose exit could end the answer, so the lasting choice
  // is tied to the connection.
  EXPECT_EQ(f.window->sheet->buttons, (std::vector<std::string>{"Until Disconnected", "Once", "Never"}));
}

TEST(PermissionsControllerDispatch, SettingsImportsAskAboutProtectedKeysOnlyWhenThereAreSome) {
  Fixture f;
  TerminalQuery import = query(V::settingsImport);
  import.text = "font-size = 14\n";
  // Settles the ordinary settings permission first, so that a sheet shown to the tool below can
  // only be about protected keys.
  f.controller->permissions().answer(*f.tool().program(), P::changeSettings,
                                     Permissions::Duration::untilExit);

  auto plain = f.run(import, f.tool());
  ASSERT_TRUE(plain && *plain);
  EXPECT_FALSE(f.host->answered.back().protectedKeys);
  EXPECT_TRUE(f.host->answered.back().changeAllowed);

  // One protected key and one ordinary key. The sheet names shell.path, with its empty old value
  // written as (none).
  f.host->changes = {{"shell.path", "", "/bin/fish"}, {"font-size", "13", "14"}};
  auto asked = f.start(import, f.tool());
  ASSERT_TRUE(f.window->sheet);
  // Protected keys have no lasting choice: each import that touches them asks again.
  EXPECT_EQ(f.window->sheet->buttons, (std::vector<std::string>{"Once", "Never"}));
  EXPECT_NE(f.window->sheet->informative.find("\n\nshell.path: (none) \u2192 /bin/fish\n\nThese settings"),
            std::string::npos);
  f.window->click("Never");
  ASSERT_TRUE(*asked && **asked);  // refusing still imports, without the protected keys
  EXPECT_FALSE(f.host->answered.back().protectedKeys);

  CallerIdentity::Program remote{"programs on box", {77, 1}, std::nullopt, "box"};
  f.controller->permissions().answer(remote, P::changeSettings, Permissions::Duration::untilExit);
  QueryCaller caller{
      QueryCaller::Route::socket, QueryCaller::Who::ofRemote(remote), f.pane(1), std::nullopt, {}};
  // The changes still include shell.path, but a remote program gets no question about it. The
  // import goes through at once with the protected keys withheld.
  auto fromRemote = f.run(import, caller);
  ASSERT_TRUE(fromRemote && *fromRemote);
  EXPECT_FALSE(f.host->answered.back().protectedKeys);

  // Even the user is asked before protected keys change, with a message and a button of its own.
  f.start(import, f.user());
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Change protected settings?");
  f.window->click("Change");
  EXPECT_TRUE(f.host->answered.back().protectedKeys);
}

TEST(PermissionsControllerDispatch, AnAllowanceGivenOnceDoesNotLetAProgramChangeSettings) {
  Fixture f;
  TerminalQuery theme = query(V::themeImport);
  theme.text = "background = #000000\n";
  theme.name = "Night";
  auto result = f.start(theme, f.tool());
  f.window->click("Once");
  ASSERT_TRUE(*result && **result);
  EXPECT_TRUE(f.host->answered.back().once);
  // The host gets both flags and must tell them apart: once is set for this import, while
  // changeAllowed needs an answer that lasts.
  EXPECT_FALSE(f.host->answered.back().changeAllowed);
}

TEST(PermissionsControllerDispatch, AnAgentRegistrationMustComeFromItsOwnTerminal) {
  Fixture f;
  TerminalQuery registration = query(V::sshSession, idText(1));
  registration.socket = "/tmp/ctl";
  // Process 1601 runs below shell 1001, the root of pane 1, so it may register for that pane. The
  // same process naming pane 2 is refused.
  registration.pid = 1601;
  registration.agentToken = std::string(32, 'a');
  registration.host = "box";
  EXPECT_TRUE(f.controller->checkAgentRegistration(registration));
  registration.id = idText(2);
  auto other = f.controller->checkAgentRegistration(registration);
  ASSERT_FALSE(other);
  EXPECT_EQ(
      other.error(),
      (QueryFailure{ReplyCode::notAllowed,
                    "An agent channel is registered by the orvane ssh that runs in its own terminal."}));
  registration.pid.reset();
  EXPECT_TRUE(f.controller->checkAgentRegistration(registration));
}

TEST(PermissionsControllerIntake, TheSweepEndsQuestionsOfProgramsThatExited) {
  Fixture f;
  QueryCaller tool = f.tool();
  auto waiting = f.start(query(V::cat, idText(2)), tool);
  ASSERT_TRUE(f.window->sheet);
  // The fake table now hides 1501 and reports its run as ended, which is what the sweep looks for.
  f.processes.exited.insert(1501);
  f.controller->dropExitedRuns();
  // The waiting query gets its reply from the sweep, without a click, and the sheet is taken down
  // with it.
  ASSERT_TRUE(*waiting && !**waiting);
  // A program without a key that is gone is refused.
  EXPECT_EQ((*waiting)->error().message.rfind("The user did not allow tool", 0), 0u);
  EXPECT_FALSE(f.window->sheet);
}

// The sweep of exited runs reads the process table only while a run's end
// would change something: every 30 s while an answer lasts until its
// program exits, and never while idle, though callers were seen.
TEST(PermissionsControllerIntake, TheSweepRunsOnlyWhileARunCanEnd) {
  platform::TestClock clock;
  Fixture f;
  f.controller->setUp();
  // Returns how many times a run was checked in the given time. Zero means that no sweep read the
  // table.
  const auto sweepFor = [&](std::chrono::seconds time) {
    const int before = f.processes.runLooks;
    clock.advance(time);
    platform::MainLoop::runUntilIdle();
    return f.processes.runLooks - before;
  };
  // A program in pane 1 that opens a window once, and goes on running.
  PinnedChild sender;
  // The real child is listed below the tool, so its request comes from a program in pane 1 and
  // raises a question.
  f.processes.add(sender.pid, 1501, "/opt/tool/opener", {"opener"});
  int opened = 0;
  f.controller->performWindowRequest(
      *sender.pin, std::nullopt,
      [&](const QueryCaller&) -> std::expected<void, std::string> {
        ++opened;
        return {};
      },
      [](std::optional<std::string>) {});
  ASSERT_TRUE(f.window->sheet);
  f.window->click(std::string(Permissions::title(Permissions::Duration::once)));
  ASSERT_EQ(opened, 1);
  // Lets the sweep that the question started run out, so that the ten minutes measured next begin
  // idle.
  sweepFor(PermissionsController::runSweep);  // the sweep its question started
  EXPECT_EQ(sweepFor(10min), 0) << "a caller answered once leaves nothing to sweep";

  const QueryCaller tool = f.tool();
  ASSERT_TRUE(tool.program());

  // Put straight into the settings' store without a question, and the sweep still has to start
  // because this answer ends with the run.
  f.settings->permissions->answer(*tool.program(), P::readPanes, Permissions::Duration::untilExit);
  EXPECT_GT(sweepFor(PermissionsController::runSweep), 0);
  EXPECT_FALSE(f.settings->permissions->running.empty());
  // The next sweep finds the run ended and drops its entry. With the store empty the sweep stops
  // again.
  f.processes.exited.insert(1501);
  sweepFor(PermissionsController::runSweep);
  EXPECT_TRUE(f.settings->permissions->running.empty()) << "the answer ended with its run";
  EXPECT_EQ(sweepFor(10min), 0) << "nothing left to sweep";
}

TEST(PermissionsControllerIntake, AnswersKeptFromAnEarlierLaunchHoldOnlyForRunsStillGoing) {
  Fixture f;
  // A run is a process ID with its start time. The fixture gives 1501 the start 7000 + 1501 =
  // 8501, so this entry matches the live tool.
  const CallerIdentity::Run tool{1501, 7000 + 1501};
  auto& running = f.settings->permissions->running;
  running[tool] = {"tool", {P::readPanes}, {}, std::nullopt};
  // The start 1 differs from 8501, so the entry is dropped although process 1501 exists. The one
  // after it goes because 1777 is not in the table.
  running[{1501, 1}] = {"tool", {P::readPanes}, {}, std::nullopt};  // the ID in use by another process
  running[{1777, 5}] = {"gone", {P::readPanes}, {}, std::nullopt};
  // Has to come after the entries are in place, since this is the call that prunes them.
  f.controller->setUp();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_TRUE(running.contains(tool));
  // The kept answer serves the tool as identified now: pane 2 is read with no sheet.
  auto read = f.run(query(V::cat, idText(2)), f.tool());
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read) << read->error().message;
  EXPECT_FALSE(f.window->sheet);
}

}  // namespace
}  // namespace orvane::controller_test
