// What programs report about themselves, in the running application: a
// job's states reach the desktop's notifications through a notification
// server of the test's own on the session bus, and a failed command under
// the staged shell integration is reported as failed.
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::testing {
namespace {

class ProgramStatusDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
    presetBoolean(home, "notifications.enabled", true);
    presetBoolean(home, "notifications.details", true);
    presetDefault(home, "notifications.minimumCommandSeconds", R"({"integer": 1})");
    presetDefault(home, "notifications.events",
                  R"({"array": [{"string": "task-done"}, {"string": "task-error"}, {"string": "command-failed"}]})");
  }

  // Waits while answering the application's calls to the server.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return pumpMainContextUntil(done, limit);
  }

  ::Window startServing(App& app) {
    std::optional<::Window> shown;
    EXPECT_TRUE(pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
    if (!shown) return 0;
    x.focus(*shown);
    EXPECT_TRUE(pumpUntil([&] { return x.markedPixels(*shown) > 50; })) << "nothing was drawn in the window";
    return *shown;
  }

  // Runs a script that waits for the terminal to lose the focus (it hears
  // a focus report), then takes the focus away from the window.
  void runUnfocused(const std::string& name, const std::string& beforeBlur, const std::string& afterBlur) {
    std::ofstream(home / name) << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                               << beforeBlur << "printf '\\e[?1004h'; : >\"$HOME/waiting\"\n"
                               << "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                               << "printf '\\e[?1004l'\n"
                               << afterBlur;
    x.type("bash " + name + "\n");
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(home / "waiting"); }));
    XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
    XSync(x.display, False);
  }

  platform::NotificationTestServer server{{"body", "body-markup", "actions"}};
};

TEST_F(ProgramStatusDisplay, AJobsDoneSendsOneNotificationWithItsTextEscapedAndItsClickBringsTheTerminalBack) {
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  // "YnVpbHQgPGI+JiBsaW5rZWQ=" is "built <b>& linked".
  runUnfocused("status.sh", "s 'state=working:app=make'\ns 'state=working:app=make:progress=40'\n",
               "s 'state=done:app=make:msg=YnVpbHQgPGI+JiBsaW5rZWQ='\n"
               "s 'state=done:app=make:msg=YnVpbHQgPGI+JiBsaW5rZWQ='\n");

  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const platform::NotificationTestServer::Received done = server.received()[0];
  EXPECT_EQ(done.body, "built &lt;b&gt;&amp; linked") << "a program's text is never markup";
  EXPECT_TRUE(done.summary.starts_with("make")) << done.summary;
  EXPECT_FALSE(x.focusIsIn(window));

  server.click(done.id, ("_TIME" + std::to_string(x.serverTime())).c_str());
  EXPECT_TRUE(pumpUntil([&] { return x.focusIsIn(window); }, 20s)) << "the terminal did not come forward";
  x.type("echo back >$HOME/back.txt\n");
  EXPECT_TRUE(pumpUntil([&] { return readFile(home / "back.txt") == "back\n"; }));
  EXPECT_EQ(server.received().size(), 1u) << "the repeated done and the script's end notify nobody";
}

TEST_F(ProgramStatusDisplay, AFailedCommandUnderTheShellIntegrationIsReportedAsFailed) {
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  runUnfocused("fail.sh", "", "sleep 1\nexit 1\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const std::string body = server.received()[0].body;
  EXPECT_NE(body.find("failed with exit status 1"), std::string::npos) << body;
  EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
}  // namespace orvane::testing
