/*
 * Runs the centre against a NotificationTestServer over the real session bus. The fixture connects
 * a centre, writes each reported event as a line of text, and its send() turns the asynchronous
 * notify into a blocking call by running the main loop until the answer is in.
 */
#include "platform/usernotifications/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::platform {
namespace {

class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping inside SetUp also keeps the test body from running, so the tests may use center
    // without a null check.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus";
    auto connected = NotificationCenter::connect(
        {[this](uint32_t id, const std::string& action, const std::optional<std::string>& token) {
           events.push_back("action " + std::to_string(id) + " " + action + " " + token.value_or("-"));
         },
         [this](uint32_t id, uint32_t reason) {
           events.push_back("closed " + std::to_string(id) + " " + std::to_string(reason));
         }});
    ASSERT_TRUE(connected.has_value()) << connected.error();
    center = std::move(*connected);
  }
  // The outer optional tells "not answered yet" from an answer that is an error; the loop runs
  // until it is filled.
  std::expected<uint32_t, std::string> send(const Notification& notification) {
    std::optional<std::expected<uint32_t, std::string>> result;
    center->notify(notification, [&](auto sent) { result = std::move(sent); });
    EXPECT_TRUE(sessionBusTestRunUntil([&] { return result.has_value(); }));
    return result.value_or(std::unexpected("no answer"));
  }

  std::unique_ptr<NotificationCenter> center;
  std::vector<std::string> events;
};

// The same sort of text is sent to servers with and without "body-markup". With it, the ampersand
// of an entity already in the text is escaped again, so the user sees the entity as typed. The
// lone byte ff must arrive as the three bytes of U+FFFD.
TEST_F(NotificationCenterTest, BodiesArePlainTextWhateverTheServerReads) {
  struct Case {
    std::vector<std::string> capabilities;
    std::string body;
    std::string received;
  } cases[] = {
      {{"body", "body-markup", "actions"}, "a <b>&amp;</b> & c", "a &lt;b&gt;&amp;amp;&lt;/b&gt; &amp; c"},
      {{"body", "actions"}, "a <b> & c", "a <b> & c"},
      {{"body"}, "bad \xff byte", "bad \xef\xbf\xbd byte"},
  };
  for (const Case& c : cases) {
    // A new server each time: the centre asks each for what it reads.
    NotificationTestServer server(c.capabilities);
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(send({.summary = "<done>", .body = c.body, .icon = "dev.orvane.Orvane"}).has_value());
    ASSERT_EQ(server.received().size(), 1u);
    const auto& got = server.received()[0];
    EXPECT_EQ(got.body, c.received) << c.body;
    EXPECT_EQ(got.summary, "<done>") << "a summary is never markup";
    EXPECT_EQ(got.application, "Orvane");
    EXPECT_EQ(got.actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(got.hints.at("desktop-entry"), "'dev.orvane.Orvane'");
    EXPECT_EQ(got.hints.at("suppress-sound"), "true");
    server.stop();
    // The loss of the name reaches the centre through the main loop, so sending is repeated until
    // it fails. The next case then starts with no capabilities kept from this server.
    ASSERT_TRUE(sessionBusTestRunUntil([&] { return send({.summary = "x"}).has_value() == false; })) << "the server is gone";
  }
}

TEST_F(NotificationCenterTest, ReplacesClosesAndHearsOnlyTheServer) {
  NotificationTestServer server({"body", "actions"});
  ASSERT_TRUE(server.start());
  const auto first = send({.summary = "one", .sound = "message-new-instant"});
  ASSERT_TRUE(first.has_value()) << first.error();
  const auto again = send({.summary = "one, again", .replaces = *first});
  ASSERT_TRUE(again.has_value());
  // The test server hands back the replaced id, so both sends must report the same number.
  EXPECT_EQ(*again, *first);
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_EQ(server.received()[0].hints.at("sound-name"), "'message-new-instant'");
  EXPECT_EQ(server.received()[1].replaces, *first);

  server.click(*first, "token-1");
  // A click emits three signals but two events: the token is stored and comes out as part of the
  // action's line.
  ASSERT_TRUE(sessionBusTestRunUntil([&] { return events.size() >= 2; }));
  const std::string id = std::to_string(*first);
  EXPECT_EQ(events, (std::vector<std::string>{"action " + id + " default token-1", "closed " + id + " 2"}));

  // Anyone else on the bus saying a notification was clicked is not heard.
  events.clear();
  NotificationTestServer impostor({});
  ASSERT_FALSE(impostor.start()) << "the name is taken";
  impostor.emit("ActionInvoked", g_variant_new("(us)", *first, "default"));
  // A full exchange with the real server gives the impostor's signal time to arrive. Had it been
  // heard, events would hold an "action" line besides the one "closed" line expected below.
  const auto second = send({.summary = "two"});
  ASSERT_TRUE(second.has_value());
  center->close(*second);
  ASSERT_TRUE(sessionBusTestRunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"closed " + std::to_string(*second) + " 3"}));
  EXPECT_EQ(server.closed(), (std::vector<uint32_t>{*second}));
}

}  // namespace
}  // namespace orvane::platform
