/*
 * Drives the sink over a real session bus, with a NotificationTestServer playing the desktop's
 * side. The fixture's helpers run the loop until a callback has answered and return its value, so
 * the tests read as plain calls. They cover a bus without a server, replacing and clicking, and a
 * removal that overtakes the server's answer.
 */
#include "OrvaneApp/terminal/DesktopNotificationSink.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane {
namespace {

using platform::NotificationTestServer;
using platform::sessionBusTestRunUntil;

// The sink connects in SetUp, before a test starts its server, so the tests also rely on it
// reaching a server that appears later.
class DesktopNotificationSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running with a null sink.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus";
    sink = DesktopNotificationSink::make();
    ASSERT_NE(sink, nullptr);
  }
  std::optional<std::string> deliver(const std::string& identifier, const std::string& body,
                                     TerminalNotificationSink::UserInfo userInfo = {}) {
    // The outer optional tells whether the completion ran, the inner one carries its error. If it
    // never ran, the helper returns "no answer", which cannot pass for the nullopt of a success.
    std::optional<std::optional<std::string>> result;
    sink->deliver(identifier, "Command finished", "in ~/src", body, true, userInfo,
                  [&](std::optional<std::string> error) { result = error; });
    EXPECT_TRUE(sessionBusTestRunUntil([&] { return result.has_value(); }));
    return result.value_or("no answer");
  }
  PaneNotificationAuthorization authorization() {
    std::optional<PaneNotificationAuthorization> answer;
    sink->authorization([&](PaneNotificationAuthorization a) { answer = a; });
    EXPECT_TRUE(sessionBusTestRunUntil([&] { return answer.has_value(); }));
    return answer.value_or(PaneNotificationAuthorization::unknown);
  }

  std::shared_ptr<DesktopNotificationSink> sink;
};

// Fails on a bus where some other notification server answers.
TEST_F(DesktopNotificationSinkTest, WithoutAServerNothingCanBeShown) {
  EXPECT_EQ(authorization(), PaneNotificationAuthorization::denied);
  EXPECT_TRUE(deliver("orvane.a.1", "done").has_value()) << "the error reaches the controller";
}

TEST_F(DesktopNotificationSinkTest, DeliversReplacesAndOpensTheTerminalOnAClick) {
  NotificationTestServer server({"body", "body-markup", "actions"});
  ASSERT_TRUE(server.start());
  EXPECT_EQ(authorization(), PaneNotificationAuthorization::authorized);
  std::vector<std::string> opened;
  sink->onOpen = [&](const TerminalNotificationSink::UserInfo& info, const std::optional<std::string>& token) {
    opened.push_back(info.at("terminal") + " " + token.value_or("-"));
  };

  ASSERT_EQ(deliver("orvane.T.1", "make <all> & exit", {{"terminal", "T"}}), std::nullopt);
  ASSERT_EQ(server.received().size(), 1u);
  // Copied, because later deliveries add to the list and this id is needed until the click.
  const NotificationTestServer::Received first = server.received()[0];
  EXPECT_EQ(first.summary, "Command finished \u00b7 in ~/src");
  // The sink hands the body over unchanged; the escaping expected here happens between it and the
  // server.
  EXPECT_EQ(first.body, "make &lt;all&gt; &amp; exit");
  EXPECT_EQ(first.hints.at("sound-name"), "'message-new-instant'");
  ASSERT_EQ(deliver("orvane.T.1", "again", {{"terminal", "T"}}), std::nullopt);
  EXPECT_EQ(server.received().back().replaces, first.id) << "the same identifier replaces";

  server.click(first.id, "token");
  ASSERT_TRUE(sessionBusTestRunUntil([&] { return !opened.empty(); }));
  // "T" comes from the user info and "token" from the click; without a token this would read "T
  // -".
  EXPECT_EQ(opened, (std::vector<std::string>{"T token"}));
  // The server's answer comes after its report of the click's close.
  ASSERT_EQ(deliver("orvane.T.2", "second"), std::nullopt);
  const uint32_t second = server.received().back().id;
  // Closed by the click: nothing is left to take away.
  sink->remove({"orvane.T.1", "orvane.T.2"});
  ASSERT_TRUE(sessionBusTestRunUntil([&] { return !server.closed().empty(); }));
  // An entry left over for orvane.T.1 would have been closed first, putting first.id at the head
  // of this list.
  EXPECT_EQ(server.closed(), (std::vector<uint32_t>{second}));
}

TEST_F(DesktopNotificationSinkTest, OneTakenAwayBeforeTheServerAnsweredIsClosedOnceItIsUp) {
  NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start());
  bool delivered = false;
  sink->deliver("orvane.T.3", "t", "", "b", false, {}, [&](std::optional<std::string>) { delivered = true; });
  // The loop has not run since deliver(), so the entry still has id 0 and this only marks it.
  sink->remove({"orvane.T.3"});
  // Both are awaited: the completion runs once the close is requested, which may be before the
  // server has recorded it.
  ASSERT_TRUE(sessionBusTestRunUntil([&] { return delivered && !server.closed().empty(); }));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.closed(), (std::vector<uint32_t>{server.received()[0].id}));
  // Delivering with sound false leaves the notification's sound unset, and the server sees this
  // hint instead.
  EXPECT_EQ(server.received()[0].hints.at("suppress-sound"), "true");
}

}  // namespace
}  // namespace orvane
