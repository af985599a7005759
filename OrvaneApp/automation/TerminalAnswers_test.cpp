/*
 * Runs the automation verbs against real windows and terminals and checks the replies, the error
 * codes and the state left behind. Most tests build a desk, arrange its panes, then pass a query
 * to perform together with the calling pane's id, or nullopt for a caller outside the panes.
 * Listings are also checked one step earlier, as the records the registry builds. Records are
 * snapshots, so tests fetch them again after each change. Forward queries reply through a callback
 * and need a registered SSH session, so they use their own fixture and a helper that waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "OrvaneApp/automation/AutomationDesk_test_util.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/SSHSession.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads_test_util.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {
namespace {

using namespace testing;
using automation_test::WindowsDesk;
using automation_test::WindowsDeskOverSSH;
using nlohmann::json;
using Verb = TerminalQuery::Verb;

TerminalQuery query(Verb verb, std::optional<std::string> id = std::nullopt) {
  TerminalQuery q;
  q.verb = verb;
  q.id = std::move(id);
  return q;
}

std::string idOf(const DelegatePane& pane) { return TerminalID::string(pane.paneID()); }

// Real windows: the first window's workspace "Build"
// holds terminals 1 and 2 in two columns, its selected second workspace a
// preview 3 and terminal 4; the second window holds terminal 5.
struct RealPanes : WindowsDesk {
  // Members are initialised in this order before the constructor body runs, so terminals 1 and 2
  // are in place while the window still has its first workspace only.
  std::shared_ptr<TerminalWindow> first = window();
  std::shared_ptr<TerminalView> t1 = first->terminalViews().at(0);
  std::shared_ptr<TerminalView> t2 = append(*first->activeCanvasView());
  std::shared_ptr<DelegatePane> p3;
  std::shared_ptr<TerminalView> t4;
  std::shared_ptr<TerminalWindow> second;
  std::shared_ptr<TerminalView> t5;

  RealPanes() {
    // The title goes to the selected workspace, so it must be set before the next line adds and
    // selects another.
    first->setSelectedTitle("Build");
    workspace(*first);
    // The active canvas is now the second workspace's, so the preview and terminal 4 land there.
    p3 = preview(*first->activeCanvasView());
    t4 = append(*first->activeCanvasView());
    second = window();
    t5 = second->terminalViews().at(0);
  }
  json listed(const TerminalQuery& q) {
    auto result = answers->terminalAnswers().perform(q, std::nullopt);
    // A failed query is recorded here and gives a null JSON value, so the calling test goes on to
    // its own checks.
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
    return result ? json::parse(*result) : json();
  }
};

TEST(TerminalAnswersList, RecordsFollowWindowsWorkspacesAndCanvasOrder) {
  RealPanes d;
  const auto records = d.registry->records();
  ASSERT_EQ(records.size(), 5u);
  const std::vector<std::shared_ptr<DelegatePane>> order{d.t1, d.t2, d.p3, d.t4, d.t5};
  // Position in the flat list is the only link between records and panes here, so this loop must
  // hold before the fixed indexes below mean anything.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(records[i].id, order[i]->paneID()) << i;
  EXPECT_EQ(records[0].workspace, "Build");
  EXPECT_EQ(records[0].workspaceId, d.first->workspaces()->at(0).id);
  EXPECT_EQ(records[2].kind, "preview");
  EXPECT_EQ(records[2].url, "https://example.com/");
  EXPECT_EQ(records[2].workingDirectory, std::nullopt);
  // This workspace was given no title, so the record carries its display name.
  EXPECT_EQ(records[2].workspace, "Workspace 2");
  EXPECT_EQ(records[3].kind, "terminal");
  EXPECT_EQ(records[3].workingDirectory, "/");
  EXPECT_EQ(records[4].window, 2);
}

TEST(TerminalAnswersList, ATerminalWithoutASurfaceIsLeftOutAndCannotBeNamed) {
  RealPanes d;
  // Shut down while its pane still stands, as a closing terminal is.
  d.t2->shutdown();
  ASSERT_EQ(d.t2->surface(), nullptr);
  const auto records = d.registry->records();
  // Terminal 2 leaves no gap: the preview moves up from index 2 to index 1.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].id, d.t1->paneID());
  EXPECT_EQ(records[1].id, d.p3->paneID());
  // The id is well formed and its pane object still exists, but an id is looked up among the
  // records, where terminal 2 no longer appears.
  auto missing = d.answers->terminalAnswers().perform(query(Verb::cat, idOf(*d.t2)), std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, -1728);
}

TEST(TerminalAnswersList, OnlyTheKeyWindowsSelectedWorkspaceHasAFocusedPane) {
  RealPanes d;
  d.first->activeCanvasView()->select(*d.t4);
  d.first->makeKeyAndOrderFront();
  d.key = d.first;
  auto records = d.registry->records();
  ASSERT_EQ(records.size(), 5u);
  std::vector<bool> focused;
  for (const auto& r : records) focused.push_back(r.focused);
  EXPECT_EQ(focused, (std::vector<bool>{false, false, false, true, false}));
  // The window stays key, but terminal 4 is now in a workspace that is not selected, and that
  // alone clears its flag.
  d.first->selectWorkspace(0);
  records = d.registry->records();
  EXPECT_FALSE(records[3].focused);
  d.second->makeKeyAndOrderFront();
  d.key = d.second;
  records = d.registry->records();
  EXPECT_TRUE(records[4].focused);
}

TEST(TerminalAnswersList, WithheldPanesKeepTheirPlaceButNotWhatProgramsWrote) {
  RealPanes d;
  ASSERT_TRUE(d.aliases->set("api", *d.t1));
  d.t1->setCustomTitle("deploy");
  auto records = d.registry->records();
  EXPECT_EQ(records[0].title, "deploy");
  EXPECT_TRUE(records[0].workingDirectory);

  // The readable set holds the key from a pane's facts, not its pane id. Only terminal 2 is in it,
  // so the other four are withheld.
  d.registry->setReadable(std::set<Uuid>{d.t2->facts().value().key});
  records = d.registry->records();
  // Withheld panes are still counted, so the indexes match those of the full listing.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(records[0].withheld);
  EXPECT_EQ(records[0].id, d.t1->paneID());
  // Even a title set through setCustomTitle is blanked, while the id and alias below survive.
  EXPECT_EQ(records[0].title, "");
  EXPECT_EQ(records[0].workingDirectory, std::nullopt);
  EXPECT_EQ(records[0].alias, "api");
  EXPECT_FALSE(records[1].withheld);
  EXPECT_EQ(records[1].workingDirectory, "/");
  EXPECT_TRUE(records[2].withheld);
  EXPECT_EQ(records[2].url, std::nullopt);
}

TEST(TerminalAnswersList, WorkspaceRecordsCountFromOne) {
  RealPanes d;
  d.second->setWindowName("Deploy");
  // Terminal 2 is made the focus of "Build" and the other workspace is then selected again, so the
  // first record has to take its focused pane from a canvas in the background.
  d.first->selectWorkspace(0);
  d.first->activeCanvasView()->select(*d.t2);
  d.first->selectWorkspace(1);
  const auto records = d.answers->terminalAnswers().workspaceRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].index, 1);
  EXPECT_EQ(records[0].title, "Build");
  EXPECT_EQ(records[0].columns, 2);
  EXPECT_EQ(records[0].panes, 2);
  EXPECT_EQ(records[0].focusedPane, d.t2->paneID());
  EXPECT_FALSE(records[0].selected);
  EXPECT_EQ(records[1].index, 2);
  EXPECT_TRUE(records[1].selected);
  EXPECT_EQ(records[2].window, 2);
  // The index starts again in each window, while the window number runs on.
  EXPECT_EQ(records[2].index, 1);
  EXPECT_EQ(records[2].windowName, "Deploy");
}

TEST(TerminalAnswersList, ListFilters) {
  RealPanes d;
  // The alias is the same word as the kind filter below but belongs to a terminal, so mixing up
  // the two filters would return the wrong pane.
  ASSERT_TRUE(d.aliases->set("web", *d.t4));
  auto q = query(Verb::list);
  q.kind = "web";
  auto listed = d.listed(q);
  // Terminal lists and workspace lists carry separate version numbers, 3 and 1.
  EXPECT_EQ(listed["version"], 3);
  ASSERT_EQ(listed["terminals"].size(), 1u);
  EXPECT_EQ(listed["terminals"][0]["kind"], "preview");

  q = query(Verb::list);
  q.workspace = "Build";
  EXPECT_EQ(d.listed(q)["terminals"].size(), 2u);
  // A title that matches nothing gives an empty list rather than a failure.
  q.workspace = "Nothing";
  listed = d.listed(q);
  EXPECT_EQ(listed["version"], 3);
  EXPECT_TRUE(listed["terminals"].empty());
  // The workspace filter is still "Nothing" here, so this also shows that it applies to workspace
  // lists.
  q.workspaces = true;
  listed = d.listed(q);
  EXPECT_EQ(listed["version"], 1);
  EXPECT_TRUE(listed["workspaces"].empty());
  // Without the filter all three remain: two in the first window and one in the second.
  q.workspace.reset();
  EXPECT_EQ(d.listed(q)["workspaces"].size(), 3u);

  q = query(Verb::list);
  q.alias = "web";
  EXPECT_EQ(d.listed(q)["terminals"][0]["alias"], "web");
  // With the @ prefix the alias stands in for an id, so this goes through the single-terminal
  // lookup and not the alias filter.
  q = query(Verb::list, "@web");
  EXPECT_EQ(d.listed(q)["terminals"][0]["id"], idOf(*d.t4));

  // Two untitled workspaces named by a display name: not a title.
  q = query(Verb::list);
  q.workspace = "Workspace 2";
  auto refused = d.answers->terminalAnswers().perform(q, std::nullopt);
  ASSERT_FALSE(refused);
  // Unlike "Nothing" above, this reference is refused outright instead of giving an empty list.
  EXPECT_EQ(refused.error().code, -1728);
}

TEST(TerminalAnswersList, MatchingWorkspacesByTitleAndPrefix) {
  RealPanes d;
  // Two workspaces in different windows now share the title, so find reports the ambiguity instead
  // of picking the first.
  d.second->setSelectedTitle("Build");
  auto match = WorkspaceReference::find("Build", *d.registry);
  ASSERT_FALSE(match);
  EXPECT_EQ(match.error().code, -10002);
  const auto id = TerminalID::string(d.first->workspaces()->at(1).id);
  // Only the first 32 characters of the id's text are passed, and they must lead back to the same
  // window.
  auto resolved = WorkspaceReference::resolve(id.substr(0, 32), *d.registry);
  ASSERT_TRUE(resolved) << resolved.error().message;
  EXPECT_EQ(resolved->window, d.first);
  // Where find can succeed with no match, resolve must produce a workspace, so a prefix that fits
  // none is an error.
  auto none = WorkspaceReference::resolve("ffffffff", *d.registry);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, -1728);
}

TEST(TerminalAnswers, CatAndTailReadThroughTheOutputFilter) {
  WindowsDesk d;
  // The script prints nine lines, the last one partly red, then sleeps so that no later output
  // moves the tail.
  d.runScript(
      "printf 'line %s\\n' 1 2 3 4 5 6 7 8\n"
      "printf 'one\\033[31mred\\033[0m\\n'\n"
      "exec sleep 600\n");
  auto t = d.window()->terminalViews().at(0);
  auto q = query(Verb::cat, idOf(*t));
  QueryResult plain;
  // Output reaches the terminal some time after it starts, so the read is repeated until the last
  // line shows up.
  ASSERT_TRUE(waitFor([&] {
    plain = d.answers->terminalAnswers().perform(q, std::nullopt);
    return plain && plain->find("red") != std::string::npos;
  }));
  EXPECT_EQ(plain->find('\x1b'), std::string::npos);
  EXPECT_NE(plain->find("line 1\n"), std::string::npos);
  q.verb = Verb::tail;
  q.lines = 5;
  q.ansi = true;
  q.screen = true;
  auto styled = d.answers->terminalAnswers().perform(q, std::nullopt);
  ASSERT_TRUE(styled) << styled.error().message;
  // Styled with the palette's own colour for red.
  EXPECT_NE(styled->find("\x1b[38;2;"), std::string::npos) << *styled;
  // The m closes the colour sequence, so finding it right before "red" shows that the colour
  // starts exactly at that word.
  EXPECT_NE(styled->find("mred"), std::string::npos) << *styled;
  EXPECT_EQ(styled->find("line 4"), std::string::npos) << *styled;
  EXPECT_EQ(styled->find("line 5"), 0u) << *styled;
}

TEST(TerminalAnswers, AnOutputReadThatFailsIsNoLongerAvailable) {
  WindowsDesk d;
  auto t = d.window()->terminalViews().at(0);
  ReplacedSurfaceReads reads;
  // The surface went between the listing and the read.
  reads.calls().read_styled_screen = [](plinket_surface_t, bool, bool, uintptr_t, plinket_string_s*) {
    return false;
  };
  auto failed = d.answers->terminalAnswers().perform(query(Verb::cat, idOf(*t)), std::nullopt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), (QueryFailure{-10003, "The requested terminal output is no longer available."}));
}

TEST(TerminalAnswers, FocusActivatesOnlyForCallersOutsideThePanes) {
  WindowsDesk d;
  auto first = d.window();
  auto t1 = first->terminalViews().at(0);
  auto second = d.window();
  auto t5 = second->terminalViews().at(0);
  auto& canvas = *second->activeCanvasView();
  auto beside = d.append(canvas);
  // The neighbour is selected and the other window is key, so focusing terminal 5 has to change
  // both the window and the pane.
  canvas.select(*beside);
  first->makeKeyAndOrderFront();
  d.key = first;
  // Counting starts here, which leaves out activations during the setup.
  d.activations = 0;

  ASSERT_TRUE(d.answers->terminalAnswers().perform(query(Verb::focus, idOf(*t5)), std::nullopt));
  EXPECT_TRUE(second->isKeyWindow());
  EXPECT_EQ(canvas.focusedPaneFace(), t5);
  EXPECT_EQ(d.activations, 1);
  // A program in a pane already has Orvane in front.
  ASSERT_TRUE(d.answers->terminalAnswers().perform(query(Verb::focus, idOf(*t1)), idOf(*t5)));
  EXPECT_TRUE(first->isKeyWindow());
  EXPECT_EQ(d.activations, 1);
}

TEST(TerminalAnswers, AliasErrorsCarryTheirCodes) {
  WindowsDesk d;
  auto t1 = d.window()->terminalViews().at(0);
  // Each call to window() opens another window, so the two terminals are distinct.
  auto t2 = d.window()->terminalViews().at(0);
  ASSERT_TRUE(d.aliases->set("db", *t2));
  auto q = query(Verb::alias, TerminalID::string(t1->paneID()));
  q.alias = "db";
  auto taken = d.answers->terminalAnswers().perform(q, std::nullopt);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), (QueryFailure{-1708, "@db is already in use. Aliases are unique."}));
  q.alias = "a/b";
  auto invalid = d.answers->terminalAnswers().perform(q, std::nullopt);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().code, -1700);
  EXPECT_EQ(invalid.error().message, TerminalAlias::rule);
  // Both attempts above failed and left terminal 1 without an alias, so it gets one directly for
  // the next step to remove.
  ASSERT_TRUE(d.aliases->set("old", *t1));
  // An alias query without an alias clears the terminal's present one. The other terminal's "db"
  // must stay.
  q.alias.reset();
  ASSERT_TRUE(d.answers->terminalAnswers().perform(q, std::nullopt));
  EXPECT_EQ(t1->alias(), std::nullopt);
  EXPECT_EQ(t2->alias(), "db");
}

TEST(TerminalAnswers, VerbsAnsweredElsewhere) {
  WindowsDesk d;
  auto preview = d.preview(*d.window()->activeCanvasView());
  // perform returns its answer at once, so it refuses a verb whose reply comes later.
  auto web = d.answers->terminalAnswers().perform(query(Verb::webReload, idOf(*preview)), std::nullopt);
  ASSERT_FALSE(web);
  EXPECT_EQ(web.error(), (QueryFailure{-10003, "Preview queries reply asynchronously."}));
  auto who = d.answers->terminalAnswers().perform(query(Verb::whoami), std::nullopt);
  ASSERT_FALSE(who);
  EXPECT_EQ(who.error(), (QueryFailure{-10003, "Answered from what the caller holds."}));
  // A terminal verb aimed at a preview is refused rather than sent anywhere.
  auto insert = query(Verb::insert, idOf(*preview));
  insert.text = "ls";
  auto refused = d.answers->terminalAnswers().perform(insert, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, -1708);
}

// Runs a query that answers through a callback and waits for the reply. If none comes in time, the
// expectation fails and an empty failure is returned, which stops the caller at its own assertion.
QueryResult replied(WindowsDesk& d, const TerminalQuery& q) {
  std::optional<QueryResult> result;
  d.answers->performTerminalQuery(q, std::nullopt, [&](QueryResult r) { result = std::move(r); });
  EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
  return result.value_or(std::unexpected(QueryFailure{}));
}

using TerminalAnswersForwards = WindowsDeskOverSSH;

TEST_F(TerminalAnswersForwards, ForwardsReplyWithTheirLocalAddress) {
  auto t = d->window()->terminalViews().at(0);
  // The forward is opened through the terminal's session, so one has to be registered first.
  ASSERT_TRUE(registerSession(*t));

  // The host's own sshd is what the forward reaches.
  auto q = query(Verb::forward, idOf(*t));
  q.target = std::to_string(server().port);
  auto opened = replied(*d, q);
  ASSERT_TRUE(opened) << opened.error().message;
  auto reply = json::parse(*opened);
  const int port = reply["localPort"].get<int>();
  EXPECT_EQ(reply["url"], "http://localhost:" + std::to_string(port) + "/");
  EXPECT_TRUE(connects(port));
  // Closing reuses the same query: the terminal and the target identify the forward, so the local
  // port is not passed.
  q.close = true;
  auto closed = replied(*d, q);
  ASSERT_TRUE(closed) << closed.error().message;
  reply = json::parse(*closed);
  // The reply may either leave the port out or write it as null.
  EXPECT_FALSE(reply.contains("localPort") && !reply["localPort"].is_null());
  EXPECT_TRUE(dynamic_cast<TerminalView&>(*t).sshSession()->forwards.empty());
  // The session's list is already empty when the reply arrives, but the port may accept
  // connections a little longer, so this is polled.
  EXPECT_TRUE(waitFor([&] { return !connects(port); }));
}

// The records read the terminal's own session: its live master's forwards
// by local port, its shared connection, and its agent channel, which a
// withheld pane keeps alone.
TEST_F(TerminalAnswersForwards,
       RecordsListTheRemoteShellAndTheSessionsForwardsAndAWithheldPaneKeepsOnlyItsChannel) {
  // The script announces a remote shell in an escape sequence, then waits in read so that the
  // program does not end.
  d->runScript(
      "printf '\\033]3008;start=orvane1-r-0123456789abcdef0123456789abcdef;type=shell;hostname=loop;user=ops;"
      "orvanekind=Server;cwd=/srv/app\\033\\\\'\nread -r line\n");
  auto t = d->append(*d->window()->terminalViews().at(0)->canvasView());
  // Registration waits until the terminal has taken in the announcement.
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<TerminalView&>(*t).hasRemoteShell(); }));
  TerminalQuery registration = query(Verb::sshSession, idOf(*t));
  registration.socket = master_->socket;
  registration.pid = master_->process->pid();
  registration.shared = true;
  ASSERT_TRUE(d->answers->terminalAnswers().perform(registration, std::nullopt));
  std::vector<int> ports;
  // Targets are a bare port or a host with a port. Their local ports are collected in the order of
  // opening.
  for (const std::string target : {"9000", "80", "db.internal:5432"}) {
    auto q = query(Verb::forward, idOf(*t));
    q.target = target;
    auto opened = replied(*d, q);
    ASSERT_TRUE(opened) << target << ": " << opened.error().message;
    ports.push_back(json::parse(*opened)["localPort"].get<int>());
  }
  dynamic_cast<TerminalView&>(*t).sshSession()->setAgentChannel("live");

  auto records = d->registry->records();
  ASSERT_EQ(records.size(), 2u);
  // The window's original terminal comes first and is dropped, so index 0 is the terminal under
  // test until the records are fetched again.
  records.erase(records.begin());
  // The kind was announced as "Server" and is recorded in lower case.
  EXPECT_EQ(records[0].remote, (TerminalRemoteHost{"loop", "ops", "/srv/app", "server"}));
  ASSERT_EQ(records[0].forwards.size(), 3u);
  for (size_t i = 1; i < records[0].forwards.size(); ++i)
    EXPECT_LT(records[0].forwards[i - 1].localPort, records[0].forwards[i].localPort);
  for (const auto& forward : records[0].forwards) {
    EXPECT_EQ(forward.url, "http://localhost:" + std::to_string(forward.localPort) + "/");
    EXPECT_EQ(forward.sharedConnection, true);
    // Records are sorted by local port, which need not be the order of opening. The port's
    // position in ports gives the index of its target, and a port not found gives ports.size(),
    // which the next line catches.
    const size_t at = std::ranges::find(ports, forward.localPort) - ports.begin();
    ASSERT_LT(at, ports.size()) << forward.localPort;
    EXPECT_EQ(forward.remote, (std::array<std::string, 3>{"9000", "80", "db.internal:5432"})[at]);
  }
  EXPECT_EQ(records[0].agentChannel, "live");

  // An empty set makes no pane readable. The records fetched next are left whole, so the terminal
  // is at index 1 this time.
  d->registry->setReadable(std::set<Uuid>{});
  records = d->registry->records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[1].withheld);
  EXPECT_TRUE(records[1].forwards.empty());
  EXPECT_EQ(records[1].remote, std::nullopt);
  EXPECT_EQ(records[1].agentChannel, "live");
}

}  // namespace
}  // namespace orvane
