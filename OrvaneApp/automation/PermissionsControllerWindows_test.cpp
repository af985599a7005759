#include <gtest/gtest.h>

#include "OrvaneApp/automation/PermissionsController_test_util.h"

namespace orvane::controller_test {
namespace {

constexpr const char* kOrvane = "/opt/orvane/bin/orvane";

// One request from the pinned child, whose ID the table gives to the
// application's own executable below `parent`, or to `executable`.
struct WindowRequestFixture : Fixture {
  PinnedChild sender;
  int opened = 0;
  std::vector<std::optional<std::string>> replies;

  WindowRequestFixture() { processes.add(kApp, 1, kOrvane, {"orvane"}); }
  void from(int32_t parent, const std::string& executable = kOrvane) {
    processes.add(sender.pid, parent, executable, {executable});
  }
  void request(std::optional<std::string> command = std::nullopt) {
    controller->performWindowRequest(
        *sender.pin, std::move(command),
        [this](const QueryCaller&) -> std::expected<void, std::string> {
          ++opened;
          return {};
        },
        [this](std::optional<std::string> refusal) { replies.push_back(std::move(refusal)); });
  }
};

TEST(PermissionsControllerWindows, TheUsersOwnCommandLineOpensUnasked) {
  // Typed at pane 2's prompt, and started by the desktop outside every pane.
  for (int32_t parent : {1002, 1}) {
    WindowRequestFixture f;
    f.from(parent);
    f.pane(2)->runs("orvane +new-window -e top", f.sender.pid);
    f.request("'top'");
    EXPECT_EQ(f.opened, 1) << parent;
    ASSERT_EQ(f.replies.size(), 1u);
    EXPECT_EQ(f.replies[0], std::nullopt);
    EXPECT_FALSE(f.window->sheet) << parent;
  }
}

TEST(PermissionsControllerWindows, AProgramIsAskedAboutWhatTheRequestDoes) {
  WindowRequestFixture f;
  f.from(1501);  // the command line run by the tool in pane 1
  f.request();
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Allow tool to control Orvane?");
  f.window->click("Never");
  EXPECT_EQ(f.opened, 0);
  ASSERT_EQ(f.replies.size(), 1u);
  EXPECT_EQ(
      f.replies[0],
      "The user did not allow tool to open terminals. Ask the user what to do; do not look for another way.");

  // A command asks another question, about running it.
  f.request("'make'");
  ASSERT_TRUE(f.window->sheet);
  f.window->click("Once");
  EXPECT_EQ(f.opened, 1);
  EXPECT_EQ(f.replies.back(), std::nullopt);
}

// At a prompt that ran another program, the command line is in that
// program's place: it is asked about as itself.
TEST(PermissionsControllerWindows, TheCommandLineExecdByAProgramAtAPromptIsAsked) {
  WindowRequestFixture f;
  f.from(1002);
  f.pane(2)->runs("./setup.sh", f.sender.pid);
  f.request();
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Allow orvane to control Orvane?");
  f.window->click("Never");
  EXPECT_EQ(f.opened, 0);
}

TEST(PermissionsControllerWindows, AnotherSenderOutsideThePanesIsAskedAndOneThatExitedIsNobody) {
  WindowRequestFixture f;
  f.from(1, "/usr/bin/gdbus");
  f.request();
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Allow gdbus to control Orvane?");
  f.window->click("Once");
  EXPECT_EQ(f.opened, 1);

  f.sender.exit();
  f.request();
  EXPECT_EQ(f.opened, 1);
  EXPECT_EQ(f.replies.back(),
            "Orvane cannot tell which program sent this request, so it does not answer it.");
}

}  // namespace
}  // namespace orvane::controller_test
