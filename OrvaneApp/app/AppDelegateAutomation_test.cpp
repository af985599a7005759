#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/SSHSession.h"

namespace orvane {
namespace {

using namespace testing;
using Verb = TerminalQuery::Verb;

// The one completion of a permitted query of the caller's.
QueryResult answered(AppDelegate& delegate, Verb verb, std::optional<Uuid> origin = std::nullopt,
                     bool once = false, std::optional<std::string> id = std::nullopt) {
  TerminalQuery query;
  query.verb = verb;
  query.id = std::move(id);
  int calls = 0;
  QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
  delegate.queryAnswers()->answer(query, QueryCaller{}, origin, once, true, false, nullptr,
                                  [&](QueryResult r) {
                                    ++calls;
                                    result = std::move(r);
                                  });
  EXPECT_EQ(calls, 1) << TerminalQuery::verbName(verb) << ": exactly one completion";
  return result;
}

TEST(AppDelegateAutomation, EachVerbGoesToItsHandlerAndAMissingHandlerRefuses) {
  RealDesk d;
  auto w = d.window();
  auto one = w->terminalViews().at(0);
  auto two = d.append(*w->activeCanvasView());
  // The settings verbs are the delegate's own, with the permission's flags.
  const auto keys = answered(*d.delegate, Verb::settingsKeys);
  ASSERT_TRUE(keys) << keys.error().message;
  EXPECT_NE(keys->find("font-family"), std::string::npos);
  EXPECT_EQ(answered(*d.delegate, Verb::layoutSchema), std::string(LayoutDocument::schema));

  // The events have no handler until the event log runs.
  const auto refused = answered(*d.delegate, Verb::events);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ReplyCode::unavailable);
  d.recordEvents();
  const auto events = answered(*d.delegate, Verb::events, std::nullopt, true);
  ASSERT_TRUE(events) << events.error().message;
  EXPECT_TRUE(nlohmann::json::parse(*events).at("events").is_array()) << *events;

  // A terminal verb names its origin as the caller: a program in one of
  // the panes focusing another leaves Orvane's activation alone.
  d.application->activations = 0;
  ASSERT_TRUE(answered(*d.delegate, Verb::focus, one->paneID(), false, TerminalID::string(two->paneID())));
  EXPECT_EQ(w->activeCanvasView()->focusedPaneFace(), two);
  EXPECT_EQ(d.application->activations, 0);
  ASSERT_TRUE(answered(*d.delegate, Verb::focus, std::nullopt, false, TerminalID::string(one->paneID())));
  EXPECT_EQ(d.application->activations, 1);
}

// The session a terminal's `orvane ssh` registers, as that query gives it,
// with an agent's token and host when both are given.
TerminalQuery sessionQuery(const TerminalView& t, const std::string& socket,
                           std::optional<std::string> token = std::nullopt,
                           std::optional<std::string> host = std::nullopt) {
  TerminalQuery q;
  q.verb = Verb::sshSession;
  q.id = TerminalID::string(t.paneID());
  q.socket = socket;
  q.pid = getpid();
  q.agentToken = std::move(token);
  q.host = std::move(host);
  return q;
}

// The delegate hands the terminal answers' agent channels to automation's
// controller, which the launch starts.
TEST(AppDelegateAutomation, SSHSessionsOpenAnAgentChannelOnlyWithTokenAndHost) {
  RealDesk d;
  d.recordEvents();
  auto t = d.window()->terminalViews().at(0);
  auto& terminals = d.delegate->queryAnswers()->terminalAnswers();
  const auto socket = (d.home.path / "ssh.sock").string();
  // This process stands as the master, so that the session stays.
  ASSERT_TRUE(terminals.perform(sessionQuery(*t, socket), std::nullopt));
  auto session = t->sshSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->pid(), getpid());
  EXPECT_EQ(session->socket(), socket);
  EXPECT_FALSE(session->shared());
  EXPECT_EQ(session->sshPath(), "/usr/bin/ssh");
  EXPECT_EQ(session->agentChannel(), std::nullopt);

  ASSERT_TRUE(
      terminals.perform(sessionQuery(*t, socket, std::string(32, 'a'), "build.example.com"), std::nullopt));
  EXPECT_EQ(t->sshSession()->agentChannel(), "pending");
  // Its first step asks ssh, which finds no master at the socket; that run
  // ends here, not as the test binary exits.
  EXPECT_TRUE(waitFor([] { return RemoteTransfer::pendingRuns() == 0; }));
}

}  // namespace
}  // namespace orvane
