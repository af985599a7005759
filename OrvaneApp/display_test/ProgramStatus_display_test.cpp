// What programs report about themselves, in the running application: a
// job's states reach the desktop's notifications through a notification
// server of the test's own on the session bus, a failed command under the
// staged shell integration is reported as failed, a bell names the
// program that rang it, and a flood of status reports keeps the window
// drawing with its memory bounded.
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "platform/usernotifications/NotificationTestServer.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/extensions/Xdamage.h>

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
                  R"({"array": [{"string": "task-done"}, {"string": "task-error"}, )"
                  R"({"string": "command-failed"}, {"string": "bell"}]})");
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

// The bell of a terminal out of sight notifies, naming the program that
// rang it: here a script, named after its file, which runs on until the
// notification has come.
TEST_F(ProgramStatusDisplay, ABellOutOfSightNotifiesNamingTheProgramThatRangIt) {
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  runUnfocused("ring.sh", "", "printf '\\a'\nwhile [ ! -e \"$HOME/heard\" ]; do sleep 0.1; done\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  std::ofstream(home / "heard");
  EXPECT_EQ(server.received()[0].body, "ring rang the bell.");
  EXPECT_TRUE(server.received()[0].summary.starts_with("Orvane")) << server.received()[0].summary;
}

// A status report every iteration, for five rounds of 10,000; each round
// prints its number, and one malformed report comes first.
TEST_F(ProgramStatusDisplay, AFloodOfStatusReportsKeepsFramesComingAndMemoryBounded) {
  // The sanitizer's quarantine would hold freed memory and hide the bound.
  App app(home, AppOptions{.output = home / "output.txt",
                           .environment = {{"PLINKET_LOG", "stderr"},
                                           {"ASAN_OPTIONS", "quarantine_size_mb=8:detect_leaks=1"}}});
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "flood.sh")
      << "printf '\\e]7501;state=Working\\a'\n"
         "for r in 1 2 3 4 5; do\n"
         "  i=0; while [ $i -lt 10000 ]; do\n"
         "    printf '\\e]7501;state=working:id=job%d:progress=%d\\a' $((i % 300)) $((i % 100)); i=$((i + 1))\n"
         "  done\n"
         "  printf '\\e[H\\e[2Jround %d\\n' $r; : >\"$HOME/round$r\"\n"
         "done\n"
         "printf '\\e]7501;state=done:id=job7\\a'; : >\"$HOME/flooded\"\n";
  x.type("clear; bash flood.sh\n");

  const auto resident = [&] {
    std::istringstream status(readFile("/proc/" + std::to_string(app.pid()) + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0L;
  };
  // The frames the window drew, as the X server saw them drawn: sampling
  // its pixels would miss frames wherever the test itself is slow.
  int damageEvent = 0, damageError = 0;
  ASSERT_TRUE(XDamageQueryExtension(x.display, &damageEvent, &damageError)) << "no DAMAGE extension";
  const Damage damage = XDamageCreate(x.display, window, XDamageReportNonEmpty);
  size_t frames = 0;
  const auto sample = [&] {
    bool drawn = false;
    for (XEvent event; XCheckTypedWindowEvent(x.display, window, damageEvent + XDamageNotify, &event);) drawn = true;
    if (!drawn) return;
    ++frames;
    XDamageSubtract(x.display, damage, None, None);
    XSync(x.display, False);
  };
  ASSERT_TRUE(pumpUntil([&] { return sample(), fs::exists(home / "round1"); }));
  const long early = resident();
  ASSERT_TRUE(pumpUntil([&] { return sample(), fs::exists(home / "flooded"); }, 180s)) << "the flood never ended";
  const long late = resident();
  XDamageDestroy(x.display, damage);
  EXPECT_GE(frames, 4u) << "the window stopped drawing while the reports came";
  EXPECT_LT(late - early, 48L * 1024) << "kB resident after one round: " << early << ", after five: " << late;

  // Still answering: a command typed now runs.
  x.type("echo alive >$HOME/alive.txt\n");
  EXPECT_TRUE(pumpUntil([&] { return readFile(home / "alive.txt") == "alive\n"; }));
  EXPECT_NE(readFile(home / "output.txt").find("invalid OSC 7501 report err=error.InvalidState"), std::string::npos)
      << "a malformed report is refused with its log line";
  closeIdle(window);
}

}  // namespace
}  // namespace orvane::testing
