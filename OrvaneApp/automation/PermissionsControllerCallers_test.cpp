#include <gtest/gtest.h>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/PermissionsController_test_util.h"

namespace orvane::controller_test {
namespace {

using Route = QueryCaller::Route;
using Kind = QueryCaller::Kind;

// A tool the walk looks through (a bus tool on the D-Bus route, the
// companion on the socket) stands for the user only when the shell
// integration reports that the pane's prompt runs that tool, as the job in
// the foreground; otherwise it is the program it is.
TEST(PermissionsControllerCallers, ALookedThroughToolIsTheUsersOnlyWhenThePromptRunsIt) {
  const struct Case {
    const char* what;
    int32_t peer;
    Route route;
    std::optional<std::string> command;  // what pane 2 reports running
    int64_t foreground;
    std::optional<std::string> program;  // none: the user
  } cases[] = {
      {"gdbus typed", 1701, Route::appleEvent, "gdbus call --session", 1701, std::nullopt},
      {"gdbus typed through env", 1701, Route::appleEvent, "A=1 env -i gdbus call", 1701, std::nullopt},
      {"gdbus typed by its path", 1701, Route::appleEvent, "/usr/bin/gdbus call", 1701, std::nullopt},
      {"gdbus exec'd by the program typed", 1701, Route::appleEvent, "python3 drive.py", 1701, "gdbus"},
      {"gdbus without the shell integration", 1701, Route::appleEvent, std::nullopt, 1701, "gdbus"},
      {"gdbus as a job in the background", 1701, Route::appleEvent, "gdbus call", 1002, "gdbus"},
      {"gdbus where busctl was typed", 1701, Route::appleEvent, "busctl --user call", 1701, "gdbus"},
      {"gdbus over the socket", 1701, Route::socket, "gdbus call", 1701, "gdbus"},
      {"the companion typed", 1602, Route::socket, "orvane list", 1602, std::nullopt},
      {"the companion exec'd by the program typed", 1602, Route::socket, "./build.sh", 1602, "orvane"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.processes.add(1701, 1002, "/usr/bin/gdbus", {"gdbus", "call"});
    f.pane(2)->command = c.command;
    f.pane(2)->foreground = c.foreground;
    const QueryCaller caller = f.controller->identifyCaller(c.peer, c.route, std::nullopt);
    EXPECT_EQ(caller.livePane(), f.pane(2)) << c.what;
    if (!c.program) {
      EXPECT_EQ(caller.who.kind, Kind::user) << c.what;
      continue;
    }
    ASSERT_EQ(caller.who.kind, Kind::program) << c.what;
    EXPECT_EQ(caller.program()->name, *c.program) << c.what;
  }
}

// The shell reports the line it runs before it starts it, and a busy
// machine's terminal may read that report after the tool typed there has
// called: the tool is still the user's, once the report arrives.
TEST(PermissionsControllerCallers, AToolTypedAtAPromptIsTheUsersWhenTheReportComesLate) {
  Fixture f;
  f.processes.add(1701, 1002, "/usr/bin/gdbus", {"gdbus", "call"});
  f.pane(2)->runs("gdbus call --session", 1701);
  f.pane(2)->reportLate = 3;
  EXPECT_EQ(f.controller->identifyCaller(1701, Route::appleEvent, std::nullopt).who.kind, Kind::user);
}

// A run keeps its process ID and start time across an exec. The tool in
// pane 1, once seen as the program it is, is not looked through once it has
// exec'd a shell in its place; the user's prompt stays the user's.
TEST(PermissionsControllerCallers, AProgramSeenOnceIsNeverLookedThroughAfterAnExec) {
  Fixture f;
  const ProcessFacts facts = f.processes.facts();
  const auto lineage = [&](int32_t pid) { return CallerIdentity::lineage(pid, kApp, facts.table); };
  const auto replaced = [&](const std::vector<CallerIdentity::Process>& read) {
    return f.controller->replacedCaller(read, facts.table(read.front().pid), Route::socket);
  };
  EXPECT_FALSE(replaced(lineage(1601)));
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(replaced(lineage(1602))) << "the user, asking again";

  f.processes.table[1501].executable = "/bin/bash";
  f.processes.table[1501].arguments = {"bash", "-c", "orvane list; true"};
  // Read alone, the exec'd shell is looked through, and the companion then
  // stands for itself: the prompt ran the tool, not it.
  EXPECT_EQ(f.controller->identifyCaller(1601, Route::socket, std::nullopt).program()->name, "orvane");
  const std::optional<QueryFailure> refused = replaced(lineage(1601));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, ReplyCode::notAllowed);
  EXPECT_EQ(
      refused->message,
      "The program that sent this request has been replaced by another since it reached Orvane, so Orvane "
      "does not answer it.");

  // A peer that exec'd between its connection and its request.
  const std::vector<CallerIdentity::Process> connected = lineage(1602);
  f.processes.table[1602].arguments = {"orvane", "insert"};
  EXPECT_TRUE(replaced(connected));
  // Once the tool's run has exited, its ID is another's.
  f.processes.exited.insert(1501);
  f.controller->dropExitedRuns();
  f.processes.exited.clear();
  EXPECT_FALSE(replaced(lineage(1601)));
}

TEST(PermissionsControllerCallers, SendersOutsideEveryPaneKeepTheirHintAndAreNamedForQuestions) {
  Fixture f;
  f.processes.add(3000, 1, "/usr/bin/python3", {"python3", "/home/u/drive.py"});
  QueryCaller caller = f.controller->identifyCaller(3000, Route::appleEvent, idOf(2));
  EXPECT_EQ(caller.who.kind, Kind::outside);
  EXPECT_EQ(caller.hint, idOf(2));
  ASSERT_TRUE(caller.sender);
  EXPECT_EQ(caller.sender->name, "python3 drive.py");
  EXPECT_FALSE(caller.sender->key);
  EXPECT_FALSE(f.controller->identifyCaller(3000, Route::socket, std::nullopt).sender);
}

TEST(PermissionsControllerCallers, APaneIsFoundByItsRootProcessAndRemembered) {
  Fixture f;
  EXPECT_EQ(f.controller->terminal(1002, kApp), f.pane(2));
  EXPECT_EQ(f.pane(2)->rootProcess, 1002);
  EXPECT_EQ(f.pane(1)->rootProcess, 1001);
  f.pane(2)->surface = false;
  EXPECT_EQ(f.controller->terminal(1002, kApp), nullptr);
  f.pane(1)->foreground = 0;
  EXPECT_EQ(f.controller->identifyCaller(1601, Route::socket, std::nullopt).who.kind, Kind::outside);
}

TEST(PermissionsControllerCallers, WhoamiDescribesEachKindOfCaller) {
  Fixture f;
  CallerInfo user = f.controller->callerInfo(f.user());
  EXPECT_EQ(
      user,
      (CallerInfo{2, "user", std::nullopt, std::nullopt, idText(2), std::nullopt, std::nullopt,
                  "A command typed at a terminal's prompt is yours: Orvane asks nothing, except to change "
                  "protected settings."}));

  QueryCaller outside{Route::appleEvent, QueryCaller::Who::outside(), f.pane(1), idOf(1), {}};
  CallerInfo outsideInfo = f.controller->callerInfo(outside);
  EXPECT_EQ(outsideInfo.caller, "outside");
  EXPECT_FALSE(outsideInfo.pane);
  EXPECT_FALSE(outsideInfo.permissions);

  CallerInfo program = f.controller->callerInfo(f.tool());
  ASSERT_TRUE(program.permissions);
  EXPECT_EQ(program.permissions->size(), 6u);
  for (const auto& entry : *program.permissions) {
    EXPECT_EQ(entry.answer, "ask");
    EXPECT_FALSE(entry.until);
  }
  EXPECT_EQ(program.hint,
            "It may read and type into its own terminal and the panes it opened without asking.");

  CallerIdentity::Program remote{"programs on box", {77, 1}, std::nullopt, "box"};
  f.controller->permissions().answer(remote, Permissions::Permission::changeProtectedSettings,
                                     Permissions::Duration::never);
  QueryCaller remoteCaller{Route::socket, QueryCaller::Who::ofRemote(remote), f.pane(1), std::nullopt, {}};
  CallerInfo remoteInfo = f.controller->callerInfo(remoteCaller);
  EXPECT_EQ(remoteInfo.caller, "remote");
  EXPECT_EQ(remoteInfo.host, "box");
  EXPECT_EQ(remoteInfo.remembered, false);
  ASSERT_EQ(remoteInfo.permissions->size(), 5u);
  EXPECT_EQ(remoteInfo.permissions->back().permission, "change-settings");
  EXPECT_EQ(remoteInfo.hint,
            "Every program on box that can reach this connection is treated alike. Answers last until it "
            "disconnects.");

  f.window->panes.clear();  // the pane closed before the reply
  EXPECT_FALSE(f.controller->callerInfo(remoteCaller).pane);
}

}  // namespace
}  // namespace orvane::controller_test
