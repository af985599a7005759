// What programs report about themselves, in the running application: a
// job's states reach the desktop's notifications through a notification
// server of the test's own on the session bus, a failed command under the
// staged integration of each shell is reported as failed and named, a bell names the
// program that rang it, and a flood of status reports keeps the window
// drawing with its memory bounded. The notification settings take effect
// as set: a command notifies only once it has run the minimum, in sight
// when delivery is always and silently without sound; with delivery while
// the terminal is unfocused, a terminal beside the focused one notifies;
// terminals notifying together each keep a limit of their own; a task
// waiting for the user notifies once each time it starts to wait; a kind
// of event left out of the events notifies nobody; a command in a
// remote shell is named with its host and folder; and a click on the
// notification of a terminal in another workspace or window brings that
// terminal back. An agent waiting in a minimized window is brought back
// by its notification or by Go to Next Attention from another window, and
// a click on its notification during the overview closes the overview.
#include <unistd.h>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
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
    presetNotifications({"task-done", "task-error", "task-blocked", "command-failed", "command-succeeded", "bell"});
  }

  // Notifications on, with details unless told otherwise, for commands of
  // a second or more and the kinds of event given, in place of the
  // defaults stored so far.
  void presetNotifications(const std::vector<std::string>& events, bool details = true) {
    fs::remove(defaultsFile(home));
    presetBoolean(home, "notifications.enabled", true);
    presetBoolean(home, "notifications.details", details);
    presetDefault(home, "notifications.minimumCommandSeconds", R"({"integer": 1})");
    std::string list;
    for (const std::string& event : events)
      list += std::string(list.empty() ? "" : ", ") + R"({"string": ")" + event + "\"}";
    presetDefault(home, "notifications.events", "{\"array\": [" + list + "]}");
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
                               << beforeBlur << "printf '\\e[?1004h\\e[?1004$p'; IFS= read -rs -d y r; : >\"$HOME/waiting\"\n"
                               << "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                               << "printf '\\e[?1004l'\n"
                               << afterBlur;
    x.type("bash " + name + "\n");
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(home / "waiting"); }));
    XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
    XSync(x.display, False);
  }

  // The whole seconds that a finished command's notification says it ran,
  // -1 when the body is no sentence of `phrase` ending that way in `place`.
  static int ranFor(const std::string& body, const std::string& phrase, const std::string& place) {
    const std::string end = " s in " + place + ".";
    if (!body.starts_with(phrase) || !body.ends_with(end) || body.size() < phrase.size() + end.size()) return -1;
    const std::string seconds = body.substr(phrase.size(), body.size() - phrase.size() - end.size());
    if (seconds.empty() || seconds.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(seconds);
  }

  // Splits the window's terminal, whose id is `first`, and waits for the
  // new terminal to take the keys; false when it did not.
  bool split(const std::string& first) {
    if (first.empty()) return false;
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    return waitFor([&] {
      const std::string now = focusedShell();
      return !now.empty() && now != first;
    });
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

// A failed command under each shell's staged integration is reported as
// failed, and named.
class ShellCommandNotificationDisplay : public ProgramStatusDisplay, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShellCommandNotificationDisplay, AFailedCommandIsNamedInItsNotification) {
  const std::string shell = GetParam();
  if (access(shell.c_str(), X_OK) != 0) GTEST_SKIP() << shell << " is not installed";
  std::ofstream(home / ".zshrc") << "PS1='%% '\n";
  fs::create_directories(home / ".config/fish");
  std::ofstream(home / ".config/fish/config.fish") << "set -g fish_greeting ''\n";
  presetDefault(home, "startupShellPath", "{\"string\": \"" + shell + "\"}");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  runUnfocused("fail.sh", "", "sleep 1\nexit 1\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const std::string body = server.received()[0].body;
  EXPECT_TRUE(body.starts_with("\u201cbash fail.sh\u201d failed with exit status 1 after ")) << body;
  EXPECT_EQ(server.received().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellCommandNotificationDisplay, ::testing::Values("/bin/bash", "/usr/bin/zsh", "/usr/bin/fish"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fs::path(info.param).filename().string();
                         });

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

// Delivery "always" lets a command's end notify while its terminal is in
// sight, but only once the command ran the minimum (one second here), and
// without sound when the sound is off.
TEST_F(ProgramStatusDisplay, ACommandNotifiesInSightWhenSetToAlwaysOnlyPastTheMinimumAndSilentWithoutSound) {
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  presetBoolean(home, "notifications.sound", false);
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  x.type("sleep 2; false\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  // The quick failure ended first: had it notified, it would be first.
  const platform::NotificationTestServer::Received failed = server.received()[0];
  EXPECT_GE(ranFor(failed.body, "\u201csleep 2; false\u201d failed with exit status 1 after ", "~"), 1) << failed.body;
  EXPECT_TRUE(failed.hints.contains("suppress-sound") && failed.hints.at("suppress-sound") == "true")
      << "the notification plays a sound";
  EXPECT_TRUE(x.focusIsIn(window));
  EXPECT_EQ(server.received().size(), 1u);
}

// A kind of event left out of the notification events notifies nobody:
// with finished commands out and failed ones in, of two commands that ran
// past the minimum only the failed one, which ended second, notifies.
TEST_F(ProgramStatusDisplay, AnEventLeftOutOfTheNotificationEventsNotifiesNobody) {
  presetNotifications({"command-failed"});
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  x.type("sleep 2; true\n");
  x.type("sleep 2; false\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const std::string body = server.received()[0].body;
  EXPECT_GE(ranFor(body, "\u201csleep 2; false\u201d failed with exit status 1 after ", "~"), 1) << body;
  EXPECT_EQ(server.received().size(), 1u);
}

// Without details a notification says only that a command failed: no
// command, folder or terminal.
TEST_F(ProgramStatusDisplay, WithoutDetailsAFailedCommandsNotificationNamesNothing) {
  presetNotifications({"command-failed"}, false);
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  x.type("sleep 2; false\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_EQ(server.received()[0].summary, "Orvane");
  EXPECT_EQ(server.received()[0].body, "A long-running command failed.");
}

// Delivered while the terminal is unfocused: of two terminals side by
// side in the active window, the one with the keys stays off the desktop
// and the other reaches it.
TEST_F(ProgramStatusDisplay, WithDeliveryWhileUnfocusedOnlyTheTerminalBesideTheFocusedOneNotifies) {
  presetDefault(home, "notifications.delivery", R"({"string": "terminal-unfocused"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  x.type("while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; printf '\\e]7501;state=done:app=aside\\a'\n");
  ASSERT_TRUE(split(first)) << "no second terminal";
  // The title it sets next shows that the application took the report.
  x.type("printf '\\e]7501;state=done:app=insight\\a\\e]2;reported\\a'; read\n");
  ASSERT_TRUE(waitFor([&] { return terminalList().find("\"title\":\"reported\"") != std::string::npos; }))
      << terminalList();
  std::ofstream(home / "go");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_TRUE(server.received()[0].summary.starts_with("aside")) << server.received()[0].summary;
  EXPECT_EQ(server.received().size(), 1u) << "the focused terminal notified: " << server.received()[0].summary;
  EXPECT_TRUE(x.focusIsIn(window));
}

// Two terminals out of sight that notify at the same moment both reach the
// desktop: the limit on one terminal's notifications holds back only that
// terminal's second one.
TEST_F(ProgramStatusDisplay, TerminalsNotifyingTogetherEachKeepALimitOfTheirOwn) {
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  x.type("while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; "
         "printf '\\e]7501;state=done:id=a:app=first\\a\\e]7501;state=done:id=b:app=first\\a'\n");
  ASSERT_TRUE(split(first)) << "no second terminal";
  std::ofstream(home / "second.sh") << "printf '\\e[?1004h\\e[?1004$p'; IFS= read -rs -d y r; : >\"$HOME/waiting\"\n"
                                       "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                                       "printf '\\e[?1004l'; : >\"$HOME/go\"\n"
                                       "while [ ! -e \"$HOME/go2\" ]; do sleep 0.1; done\n"
                                       "printf '\\e]7501;state=done:id=c:app=second\\a'\n";
  x.type("bash second.sh\n");
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(home / "waiting"); }));
  XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
  XSync(x.display, False);
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_TRUE(server.received()[0].summary.starts_with("first")) << server.received()[0].summary;
  // The first terminal's second report was decided before this one comes.
  std::ofstream(home / "go2");
  ASSERT_TRUE(pumpUntil([&] { return server.received().size() >= 2; })) << "the second terminal did not notify";
  EXPECT_TRUE(server.received()[1].summary.starts_with("second")) << server.received()[1].summary;
  EXPECT_EQ(server.received().size(), 2u);
}

// A task waiting for the user notifies with its program and text; the same
// wait reported again stays quiet, and one that starts anew after work
// notifies again. The script then waits until the test ends.
TEST_F(ProgramStatusDisplay, AWaitingTaskNotifiesOnceEachTimeItStartsToWait) {
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  // "QXNr" is "Ask" and "UGFzc3dvcmQ/" "Password?". Each report waits past
  // the limit of one terminal's notifications after the last one shown.
  std::ofstream(home / "ask.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                    "step() { while [ ! -e \"$HOME/$1\" ]; do sleep 0.05; done; sleep 6; }\n"
                                    "s 'state=blocked:id=ask:app=agent:kind=auth:title=QXNr:msg=UGFzc3dvcmQ/'\n"
                                    "step one\n"
                                    "s 'state=blocked:id=ask:app=agent:kind=auth:title=QXNr:msg=UGFzc3dvcmQ/'\n"
                                    "s 'state=working:id=ask:app=agent'\n"
                                    "s 'state=blocked:id=ask:app=agent:title=QXNr'\n"
                                    "step two\n";
  x.type("bash ask.sh\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_TRUE(server.received()[0].summary.starts_with("agent")) << server.received()[0].summary;
  EXPECT_EQ(server.received()[0].body, "Ask \u00b7 Password?");
  std::ofstream(home / "one");
  ASSERT_TRUE(pumpUntil([&] { return server.received().size() >= 2; })) << "the new wait did not notify";
  EXPECT_EQ(server.received()[1].body, "Ask") << "the repeated wait notified";
}

// A notification from a terminal out of sight, clicked on the desktop,
// brings that terminal back where it is: its workspace shown again in the
// window, or its own window in front of another, with the keys.
class NotificationFromAfarDisplay : public ProgramStatusDisplay, public ::testing::WithParamInterface<bool> {};

TEST_P(NotificationFromAfarDisplay, ItsClickBringsItsTerminalBackInItsWorkspaceOrWindow) {
  const bool otherWindow = GetParam();
  presetDefault(home, "notifications.delivery", R"({"string": "terminal-unfocused"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  x.type("while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; printf '\\e]7501;state=done:app=afar\\a'\n");
  if (otherWindow) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  } else {
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  }
  std::optional<::Window> second;
  if (otherWindow) {
    ASSERT_TRUE((second = windowBesides(app.pid(), {window})).has_value()) << "no second window";
    x.focus(*second);
  }
  ASSERT_TRUE(waitFor([&] {
    const std::string now = focusedShell();
    return !now.empty() && now != first;
  })) << "no second terminal took the keys";
  std::ofstream(home / "go");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const std::string summary = server.received()[0].summary;
  EXPECT_TRUE(summary.starts_with("afar \u00b7 ")) << summary;
  // Its workspace is named where the window has several.
  EXPECT_EQ(summary.ends_with(" \u00b7 Workspace 1"), !otherWindow) << summary;

  server.click(server.received()[0].id, ("_TIME" + std::to_string(x.serverTime())).c_str());
  ASSERT_TRUE(pumpUntil([&] { return x.focusIsIn(window); }, 20s)) << "the terminal's window did not come forward";
  EXPECT_TRUE(pumpUntil([&] { return focusedShell() == first; })) << "the notification's terminal has not the keys";
  // Drawn only when its workspace is the one shown.
  x.type("clear; printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''\n");
  EXPECT_TRUE(pumpUntil([&] { return redBarShown(x, window); })) << "the terminal is not in sight";
}

INSTANTIATE_TEST_SUITE_P(, NotificationFromAfarDisplay, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AnotherWindow" : "AnotherWorkspace"; });

// Under a window manager, an agent in a minimized window asks a question
// while the user works in another window: its notification reaches the
// desktop, and either its click or Go to Next Attention brings the
// minimized window back with the keys in the agent's terminal.
class MinimizedAgentDisplay : public ProgramStatusDisplay, public ::testing::WithParamInterface<bool> {};

TEST_P(MinimizedAgentDisplay, ItsWindowComesBackWithTheKeysInTheAgent) {
  const bool byClick = GetParam();
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  presetDefault(home, "notifications.delivery", R"({"string": "terminal-unfocused"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  const std::string agent = focusedShell();
  ASSERT_FALSE(agent.empty());
  // "RGVwbG95Pw==" is "Deploy?".
  x.type("while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; "
         "printf '\\e]7501;state=blocked:id=ask:app=agent:title=RGVwbG95Pw==\\a'; read answer; echo \"$answer\" >$HOME/answer.txt\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  const std::optional<::Window> other = windowBesides(app.pid(), {window});
  ASSERT_TRUE(other.has_value()) << "no second window";
  // A key typed before the new window has the focus goes to the agent,
  // whose answer it would begin.
  ASSERT_TRUE(pumpUntil([&] { return x.focusIsIn(*other); })) << "the second window has not the keys";
  ASSERT_TRUE(pumpUntil([&] {
    const std::string now = focusedShell();
    return !now.empty() && now != agent;
  })) << "the second window's terminal has not the keys";
  const auto minimized = [&] { return x.hasState(window, "_NET_WM_STATE_HIDDEN"); };
  // A request the window manager gets before it manages the new window is
  // lost: it is asked again until the window is minimized.
  ASSERT_TRUE(pumpUntil([&] {
    XIconifyWindow(x.display, window, DefaultScreen(x.display));
    XSync(x.display, False);
    return pumpUntil(minimized, 2s);
  })) << "the window was not minimized";
  ASSERT_TRUE(pumpUntil([&] { return x.focusIsIn(*other); })) << "the second window has not the keys";

  std::ofstream(home / "go");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_TRUE(server.received()[0].summary.starts_with("agent")) << server.received()[0].summary;
  EXPECT_EQ(server.received()[0].body, "Deploy?");

  if (byClick) {
    server.click(server.received()[0].id, ("_TIME" + std::to_string(x.serverTime())).c_str());
    ASSERT_TRUE(pumpUntil([&] { return !minimized(); }, 20s)) << "the window stayed minimized";
  } else {
    // The sidebars list the wait a moment after its notification, and a
    // key pressed before finds nothing: it is pressed again until the
    // window comes back.
    ASSERT_TRUE(pumpUntil([&] {
      x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_a);
      return pumpUntil([&] { return !minimized(); }, 2s);
    })) << "the window stayed minimized";
  }
  ASSERT_TRUE(pumpUntil([&] { return x.focusIsIn(window); }, 20s)) << "the agent's window has not the keys";
  // The agent reads the answer: the keys are in its terminal.
  x.type("yes\n");
  EXPECT_TRUE(pumpUntil([&] { return readFile(home / "answer.txt") == "yes\n"; })) << "the answer did not reach the agent";
}

INSTANTIATE_TEST_SUITE_P(, MinimizedAgentDisplay, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ByItsNotification" : "ByGoToNextAttention"; });

// A click on the notification of an agent that waits while the user looks
// over the workspaces closes the overview and gives the agent's terminal
// the keys.
TEST_F(ProgramStatusDisplay, AnAgentsNotificationClickedDuringTheOverviewClosesItWithTheKeysInTheAgent) {
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  // A red bar across the terminal: across most of the window only while
  // the terminal fills its pane, not in its tile of the overview.
  const auto paneShown = [&] { return redBarShown(x, window, 0.6); };
  x.type("clear; printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' $COLUMNS ''; "
         "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; "
         "printf '\\e]7501;state=blocked:id=ask:app=agent\\a'; read answer; echo \"$answer\" >$HOME/answer.txt\n");
  ASSERT_TRUE(pumpUntil(paneShown)) << "no red bar across the terminal";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(pumpUntil([&] { return !paneShown(); })) << "the overview did not open";
  std::ofstream(home / "go");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";

  server.click(server.received()[0].id, ("_TIME" + std::to_string(x.serverTime())).c_str());
  ASSERT_TRUE(pumpUntil(paneShown)) << "the overview stayed open";
  x.type("yes\n");
  EXPECT_TRUE(pumpUntil([&] { return readFile(home / "answer.txt") == "yes\n"; })) << "the answer did not reach the agent";
}

// In a shell on another host (sshd on loopback, the session's shell with
// Orvane's integration), a finished command is named in its notification
// with the host and the folder it ran in.
TEST_F(ProgramStatusDisplay, ACommandInARemoteShellIsNamedWithItsHostAndFolder) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  const fs::path folder = home / "remote";
  fs::create_directories(folder);
  const fs::path integration = fs::path(ORVANE_STAGE_DIR) / "share/orvane/ShellIntegration/remote-shell.sh";
  std::ofstream(home / "connect.sh") << "ssh -F \"$HOME/ssh/ssh_config\" -t loop \"cd '" << folder.string()
                                     << "' || exit; SHELL=/bin/bash; $(cat '" << integration.string() << "')\"\n";
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  x.type(". $HOME/connect.sh\n");
  x.type("touch '" + (home / "ready").string() + "'\n");
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(home / "ready"); })) << "the remote shell never ran a command";
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string place = fs::canonical(folder).string();

  x.type("sleep 2; false\n");
  ASSERT_TRUE(pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const platform::NotificationTestServer::Received failed = server.received()[0];
  EXPECT_GE(ranFor(failed.body, "\u201csleep 2; false\u201d failed with exit status 1 after ", place), 1) << failed.body;
  EXPECT_TRUE(failed.summary.starts_with(std::string("Orvane \u00b7 ") + host + " \u00b7 ")) << failed.summary;
  // Past the limit of one terminal's notifications.
  x.type("sleep 5\n");
  ASSERT_TRUE(pumpUntil([&] { return server.received().size() >= 2; })) << "the command's success did not notify";
  const std::string& finished = server.received()[1].body;
  EXPECT_TRUE(finished.starts_with("\u201csleep 5\u201d finished after ") && finished.ends_with(" s in " + place + "."))
      << finished;
}

// A command whose program reported tasks leaves the notifying to its
// tasks: its own failed end, long past the limit of one terminal's
// notifications, notifies nobody, while the next command, which reports
// none, notifies its failure.
TEST_F(ProgramStatusDisplay, ACommandWhoseProgramReportedTasksLeavesTheNotifyingToThem) {
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "printf '\\e]7501;state=done:id=build:app=make\\a'\nsleep 6\nexit 3\n";
  x.type("bash job.sh\n");
  x.type("sleep 1.1; false\n");
  ASSERT_TRUE(pumpUntil([&] { return server.received().size() >= 2; })) << "fewer than two notifications";
  EXPECT_TRUE(server.received()[0].summary.starts_with("make")) << server.received()[0].summary;
  EXPECT_EQ(server.received()[0].body, "build");
  EXPECT_TRUE(server.received()[1].body.starts_with("\u201csleep 1.1; false\u201d failed with exit status 1 after "))
      << "not the plain command's failure: " << server.received()[1].body;
  EXPECT_EQ(server.received().size(), 2u);
}

// A program out of sight that rings the bell and asks for notifications
// in a loop, each asking with a new text: the desktop hears at most one
// notification from the terminal every five seconds and one beep every
// tenth of a second, and the window still takes the keys.
TEST_F(ProgramStatusDisplay, AFloodOfBellsAndNotificationsIsHeldToTheLimits) {
  presetNotifications({"bell", "program-request"});
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  App app(home);
  const ::Window window = startServing(app);
  ASSERT_NE(window, 0u);
  Bells bells;
  const int bellsBefore = bells.count();
  const auto began = std::chrono::steady_clock::now();
  std::ofstream(home / "flood.sh") << "i=0; while [ $i -lt 20000 ]; do\n"
                                      "  printf '\\a\\e]9;note %d\\a\\e]777;notify;Title %d;Body %d\\a' $i $i $i; i=$((i + 1))\n"
                                      "done; : >\"$HOME/flooded\"\n";
  x.type("bash flood.sh\n");
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(home / "flooded"); }, 180s)) << "the flood never ended";
  // Whatever the flood left queued reaches the desktop once the keys do.
  x.type("echo alive >$HOME/alive.txt\n");
  ASSERT_TRUE(pumpUntil([&] { return readFile(home / "alive.txt") == "alive\n"; }));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_GE(server.received().size(), 1u);
  EXPECT_LE(double(server.received().size()), 1 + seconds / 5) << "notifications in " << seconds << " s";
  const int rung = bells.count() - bellsBefore;
  EXPECT_GE(rung, 1);
  EXPECT_LE(double(rung), 1 + seconds * 10) << "beeps in " << seconds << " s";
  closeIdle(window);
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
