// The running application among the desktop's services, as a user meets
// them: a program's notification sent to the notification server and its
// click bringing the terminal back, one asked for while the terminal has
// the focus kept off the desktop, one with a blank title headed by its
// terminal alone, those of a closed terminal or of the application that
// quits taken off the desktop, notifications turned on in the settings
// reaching the desktop at once and turned off leaving it, a minimum
// command duration typed in the settings taking effect at once, the
// primary selection filled by the pointer (a whole link at a double click)
// and pasted by the middle button, the pointer's shape over a link, find
// in the scrollback and across all terminals, a theme starting in the
// desktop's dark or light appearance and following it when it changes in
// every terminal of every window, and frames paced by the window's frame
// clock.
#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include "OrvaneApp/base/Shell_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"
#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::testing {
namespace {

class DesktopDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    if (!other.ready()) GTEST_SKIP() << "no GTK display";
    int event = 0, error = 0;
    if (!XFixesQueryExtension(x.display, &event, &error)) GTEST_SKIP() << "no XFIXES extension";
  }

  std::string pointer() { return pointerShape(x); }

  // Notifications on, with their details, delivered even while the
  // application is in front.
  void presetEveryNotificationWithDetails() {
    presetBoolean(home, "notifications.enabled", true);
    presetBoolean(home, "notifications.details", true);
    presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  }

  // The application's window once it has the focus and shows its prompt,
  // waited for while the test serves the bus (a test's notification
  // server answers only then); 0 when it never did.
  // Opens the settings and gives the keyboard to the switch that turns
  // desktop notifications on and off, by keys alone: the search's result
  // takes the keyboard, and the switch is the next stop. The search
  // field's caret is to be still (stillTextCursor), as a blink would pass
  // for the result taking the keyboard, which it does a turn later.
  void reachTheNotificationsSwitch(const App& app, std::optional<::Window>& settings) {
    reachSetting(app, settings, "enable desktop notifications");
  }
  // The same for the control of the setting that a search for `words`
  // finds first.
  void reachSetting(const App& app, std::optional<::Window>& settings, const std::string& words) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    ASSERT_TRUE(other.pumpUntil([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
    x.focus(*settings);
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }, [&] { x.type(words); },
             [&] { x.key(XK_Return, false); }, [&] { x.key(XK_Tab, false); }})
      ASSERT_TRUE(x.shows(*settings, step));
  }
  ::Window focusedWhileServing(const App& app) {
    std::optional<::Window> shown;
    if (!other.pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) return 0;
    x.focus(*shown);
    return other.pumpUntil([&] { return x.markedPixels(*shown) > 50; }) ? *shown : 0;
  }


  // The first notification that `script`, run by bash as `name` in a
  // focused terminal, sends with every notification shown with its
  // details; none when none came. The script waits until it came.
  std::optional<platform::NotificationTestServer::Received> notificationOf(const std::string& name,
                                                                            const std::string& script) {
    platform::NotificationTestServer server({"body"});
    if (!server.start()) {
      ADD_FAILURE() << "the test's session bus has another notification server";
      return std::nullopt;
    }
    presetEveryNotificationWithDetails();
    App app(home);
    if (focusedWhileServing(app) == 0) return std::nullopt;
    std::ofstream(home / name) << script << "while [ ! -e \"$HOME/seen\" ]; do sleep 0.1; done\n";
    x.type("bash " + name + "\n");
    if (!other.pumpUntil([&] { return !server.received().empty(); })) return std::nullopt;
    std::ofstream(home / "seen");
    return server.received()[0];
  }

  std::optional<std::pair<int, int>> settledTopText(::Window window) { return testing::settledTopText(x, window); }
  void moveTo(int rootX, int rootY) { testing::moveTo(x, rootX, rootY); }

  void press(unsigned button) {
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  }

  void holdKey(KeySym sym, bool down) { testing::holdKey(x, sym, down); }

  // Prints `text` alone on the cleared screen and selects its first word,
  // `word`, with two clicks; false when the primary selection never held it.
  bool selectPrintedWord(::Window window, const std::string& text, const std::string& word) {
    if (!pointAtPrinted(x, window, text)) return false;
    press(Button1);
    press(Button1);
    std::optional<std::string> selected;
    const bool held = other.pumpUntil([&] { return (selected = other.readText(true)) == word; });
    EXPECT_TRUE(held) << "the primary selection holds: " << selected.value_or("nothing");
    return held;
  }

  // Text in the frame of the selected-match colour, or of another match's.
  size_t selectedMatchPixels(::Window window, unsigned long colour = 0xf2a57e) {
    const XServer::Size size = x.sizeOf(window);
    size_t count = 0;
    for (unsigned long p : x.pixels(window, 0, 0, size.width, size.height)) count += XServer::distance(p, colour) < 30;
    return count;
  }
  static constexpr unsigned long kMatch = 0xffe082;

  // The sum of the red, green and blue of the terminal's background, below
  // the prompt: under 3 × 128 is a dark background.
  int backgroundBrightness(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> pixel = x.pixels(window, size.width / 2, size.height - 20, 1, 1);
    if (pixel.size() != 1) return -1;
    return int((pixel[0] >> 16) & 0xff) + int((pixel[0] >> 8) & 0xff) + int(pixel[0] & 0xff);
  }

  // The scheme a program asking for it hears: "1" dark, "2" light
  // (CSI ? 997 ; n n); the shell writes it to a new file each time.
  void askScheme(const std::string& file) {
    x.type("printf '\\e[?996n'; IFS= read -rsd n reply; printf '%s' \"${reply#*;}\" >$HOME/" + file + "\n");
  }
  static constexpr int kDark = 3 * 128;

  // A desktop in the given scheme, told by the test's settings portal, and
  // a theme with light and dark variants.
  void presetScheme(SettingsPortal& portal, SettingsPortal::Scheme scheme) {
    ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
    portal.setScheme(scheme);
    presetDefault(home, "importedTerminalSettings",
                  R"({"string": "[\"--theme=light:Autumn Light,dark:Autumn Dark\"]"})");
  }

  // The window once its shell has run, or 0.
  ::Window startShell(App& app) {
    const ::Window window = start(app);
    if (window == 0) return 0;
    x.type("echo ready >$HOME/ready.txt\n");
    return waitFor([&] { return readFile(home / "ready.txt") == "ready\n"; }) ? window : 0;
  }

  // Asks for a notification once the terminal has lost the focus, which
  // the program hears as a focus report.
  void notifyOnceUnfocused() {
    std::ofstream(home / "notify.sh") << "printf '\\e[?1004h\\e[?1004$p'; IFS= read -rs -d y r; : >\"$HOME/waiting\"\n"
                                         "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                                         "printf '\\e[?1004l\\e]9;done\\a'; : >\"$HOME/asked\"\n";
    x.type("bash notify.sh\n");
    ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "waiting"); }));
    XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
    XSync(x.display, False);
  }

  OtherProgram other;
};

TEST_F(DesktopDisplay, AProgramsNotificationReachesTheDesktopAndItsClickBringsTheTerminalBack) {
  platform::NotificationTestServer server({"body", "actions"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetBoolean(home, "notifications.enabled", true);
  presetBoolean(home, "notifications.details", true);
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);

  ASSERT_NO_FATAL_FAILURE(notifyOnceUnfocused());

  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "asked") && !server.received().empty(); }))
      << "no notification";
  ASSERT_EQ(server.received().size(), 1u);
  const platform::NotificationTestServer::Received sent = server.received()[0];
  EXPECT_EQ(sent.body, "done");
  EXPECT_TRUE(sent.summary.starts_with("Orvane")) << sent.summary;
  EXPECT_FALSE(x.focusIsIn(window));

  // The desktop's token for the click: X11's startup id with the time.
  server.click(sent.id, ("_TIME" + std::to_string(x.serverTime())).c_str());
  EXPECT_TRUE(other.pumpUntil([&] { return x.focusIsIn(window); }, 20s)) << "the terminal did not come forward";
  x.type("echo back >$HOME/back.txt\n");
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "back.txt") == "back\n"; }));
  EXPECT_EQ(server.received().size(), 1u) << "one request, one notification";
}

// Off until the user turns them on in the settings window, where the
// switch takes effect at once: the running terminal's next request
// reaches the desktop.
TEST_F(DesktopDisplay, NotificationsTurnedOnInTheSettingsReachTheDesktopAtOnce) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  stillTextCursor();
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);

  std::optional<::Window> settings;
  ASSERT_NO_FATAL_FAILURE(reachTheNotificationsSwitch(app, settings));
  x.key(XK_space, false);
  const std::regex enabled(R"("notifications\.enabled":\s*\{\s*"boolean":\s*true)");
  ASSERT_TRUE(other.pumpUntil([&] { return std::regex_search(readFile(defaultsFile(home)), enabled); }))
      << "the switch did not turn notifications on";
  x.closeWindow(*settings);
  ASSERT_TRUE(other.pumpUntil([&] { return !x.windowTitled(app.pid(), "Settings"); }));

  x.focus(window);
  ASSERT_NO_FATAL_FAILURE(notifyOnceUnfocused());
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "asked") && !server.received().empty(); }))
      << "no notification";
  // Without the details switch, in generic words.
  EXPECT_EQ(server.received()[0].body, "A program sent a notification.");
}

// The minimum command duration typed in the settings takes effect at
// once: from the 30 seconds stored, 3 typed in its field, a failed command
// of a second stays quiet and one of four notifies.
TEST_F(DesktopDisplay, AMinimumCommandDurationTypedInTheSettingsTakesEffectAtOnce) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetEveryNotificationWithDetails();
  presetDefault(home, "notifications.events", R"({"array": [{"string": "command-failed"}]})");
  stillTextCursor();
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);

  std::optional<::Window> settings;
  ASSERT_NO_FATAL_FAILURE(reachSetting(app, settings, "minimum command duration"));
  x.chord({XK_Control_L}, XK_a);
  x.type("3");
  const std::regex three(R"("notifications\.minimumCommandSeconds":\s*\{\s*"integer":\s*3\s*\})");
  ASSERT_TRUE(other.pumpUntil([&] { return std::regex_search(readFile(defaultsFile(home)), three); }))
      << "the field did not store the minimum: " << readFile(defaultsFile(home));
  x.closeWindow(*settings);
  ASSERT_TRUE(other.pumpUntil([&] { return !x.windowTitled(app.pid(), "Settings"); }));

  x.focus(window);
  x.type("sleep 1; false\n");
  x.type("sleep 4; false\n");
  ASSERT_TRUE(other.pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  const std::string body = server.received()[0].body;
  EXPECT_TRUE(body.starts_with("\u201csleep 4; false\u201d failed with exit status 1 after ")) << body;
  EXPECT_EQ(server.received().size(), 1u);
}

// Turned off in the settings, by keys alone, notifications leave the
// desktop: the one shown is taken off.
TEST_F(DesktopDisplay, NotificationsTurnedOffInTheSettingsLeaveTheDesktop) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetEveryNotificationWithDetails();
  stillTextCursor();
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);
  x.type("printf '\\e]9;shown\\a'\n");
  ASSERT_TRUE(other.pumpUntil([&] { return server.received().size() == 1; })) << "no notification";

  std::optional<::Window> settings;
  ASSERT_NO_FATAL_FAILURE(reachTheNotificationsSwitch(app, settings));
  EXPECT_TRUE(server.closed().empty());
  x.key(XK_space, false);
  const std::regex disabled(R"("notifications\.enabled":\s*\{\s*"boolean":\s*false)");
  ASSERT_TRUE(other.pumpUntil([&] { return std::regex_search(readFile(defaultsFile(home)), disabled); }))
      << "the switch did not turn notifications off";
  ASSERT_TRUE(other.pumpUntil([&] { return !server.closed().empty(); })) << "the notification stayed";
  EXPECT_EQ(server.closed(), std::vector<uint32_t>{server.received()[0].id});
}

// A program's request while its terminal has the focus stays off the
// desktop, where the user already sees the terminal; its next request,
// once the window has lost the focus, reaches it.
TEST_F(DesktopDisplay, AProgramsNotificationWhileItsTerminalHasTheFocusStaysOffTheDesktop) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetBoolean(home, "notifications.enabled", true);
  presetBoolean(home, "notifications.details", true);
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);
  // The clipboard written after the request shows that the window has
  // taken it ("YXNrZWQgb25jZQ==" is "asked once"); the engine lets one
  // request a second through, hence the pause before the next.
  std::ofstream(home / "twice.sh") << "printf '\\e]9;kept back\\a\\e]52;c;YXNrZWQgb25jZQ==\\a'\n"
                                      "printf '\\e[?1004h\\e[?1004$p'; IFS= read -rs -d y r; : >\"$HOME/waiting\"\n"
                                      "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                                      "printf '\\e[?1004l'; sleep 1; printf '\\e]9;shown\\a'; : >\"$HOME/asked\"\n";
  other.offer("before");
  x.type("bash twice.sh\n");
  std::optional<std::string> held;
  ASSERT_TRUE(other.pumpUntil([&] {
    return fs::exists(home / "waiting") && (held = other.readText()) == "asked once";
  })) << "the first request was not taken; the clipboard holds " << held.value_or("nothing");
  XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
  XSync(x.display, False);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "asked") && !server.received().empty(); }))
      << "no notification";
  EXPECT_EQ(server.received()[0].body, "shown") << "the request made in sight reached the desktop";
  EXPECT_EQ(server.received().size(), 1u);
}

// Closing a terminal takes its notifications off the desktop; those of
// the terminal beside it stay.
TEST_F(DesktopDisplay, ClosingATerminalTakesItsNotificationsOffTheDesktop) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetEveryNotificationWithDetails();
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);
  const auto idOf = [&](const char* file) {
    x.type(std::string("echo $ORVANE_TERMINAL_ID >$HOME/") + file + "\n");
    other.pumpUntil([&] { return readFile(home / file).ends_with("\n"); });
    return readFile(home / file);
  };
  const std::string kept = idOf("kept.id");
  x.type("printf '\\e]9;kept\\a'\n");
  ASSERT_TRUE(other.pumpUntil([&] { return server.received().size() == 1; })) << "no notification";
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string closing = idOf("closing.id");
  ASSERT_FALSE(closing.empty());
  ASSERT_NE(closing, kept) << "the split did not take the keys";
  // The engine lets one request a second through, for the whole
  // application: asked again until one is.
  x.type("until [ -e \"$HOME/seen\" ]; do printf '\\e]9;closing\\a'; sleep 0.2; done\n");
  ASSERT_TRUE(other.pumpUntil([&] { return server.received().size() == 2; })) << "no second notification";
  std::ofstream(home / "seen");
  ASSERT_EQ(server.received()[1].body, "closing");

  x.type("exit\n");
  ASSERT_TRUE(other.pumpUntil([&] { return !server.closed().empty(); }, 20s)) << "nothing was taken off";
  EXPECT_EQ(server.closed(), std::vector<uint32_t>{server.received()[1].id});
  // The terminal left, which has the keys now, still has its own.
  EXPECT_EQ(idOf("left.id"), kept);
  EXPECT_EQ(server.closed().size(), 1u) << "the other terminal's notification was taken off too";
}

// The application that quits takes its notifications off the desktop: a
// click on one could no longer bring anything back.
TEST_F(DesktopDisplay, QuittingTakesTheNotificationsOffTheDesktop) {
  platform::NotificationTestServer server({"body", "actions"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetEveryNotificationWithDetails();
  App app(home);
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);
  x.type("printf '\\e]9;left behind\\a'\n");
  ASSERT_TRUE(other.pumpUntil([&] { return server.received().size() == 1; })) << "no notification";
  // A call answered by the application's main loop comes after the server's
  // reply that names the notification: one that quits before it has read
  // the name cannot take the notification off.
  ASSERT_TRUE(other.pumpUntil([&] { return !terminalList().empty(); })) << "the application did not answer";

  x.closeWindow(window);
  std::optional<int> status;
  EXPECT_TRUE(other.pumpUntil([&] { return (status = app.waitForExit(0s)).has_value(); })) << "the application stayed";
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(other.pumpUntil([&] { return !server.closed().empty(); }, 20s)) << "the notification stayed";
  EXPECT_EQ(server.closed(), std::vector<uint32_t>{server.received()[0].id});
}

// A program's notification whose title is only spaces has no title of its
// own: its line names the terminal it comes from, with nothing before it.
TEST_F(DesktopDisplay, AProgramsNotificationWithABlankTitleIsHeadedByItsTerminalAlone) {
  // The terminal takes the name of the command it runs.
  const auto sent = notificationOf("blank.sh", "printf '\\e]777;notify; ;spaced out\\a'\n");
  ASSERT_TRUE(sent) << "no notification";
  EXPECT_EQ(sent->summary, "bash blank.sh");
  EXPECT_EQ(sent->body, "spaced out");
}

// A terminal with an alias is named by it, the at sign in front, in its
// notifications; one the user has given a title as well is named by that
// title. The engine lets one notification through a second, so the
// second terminal asks until it is heard.
TEST_F(DesktopDisplay, ANotificationNamesItsTerminalByItsAliasOrTheTitleTheUserGaveIt) {
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetEveryNotificationWithDetails();
  App app(home, AppOptions{.environment = {{"Q", ORVANE_QUERY_CLIENT}}});
  const ::Window window = focusedWhileServing(app);
  ASSERT_NE(window, 0u);
  x.type("$Q alias id=. alias=builder >$HOME/named.txt && printf '\\e]777;notify; ;by alias\\a'\n");
  ASSERT_TRUE(other.pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_EQ(server.received()[0].summary, "@builder");
  EXPECT_EQ(server.received()[0].body, "by alias");

  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("$Q alias id=. alias=tester >$HOME/second.txt\n");
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "second.txt"); })) << "no second terminal";
  x.chord({XK_Control_L, XK_Shift_L}, XK_i);
  // Typed before the question has the keys, the title's first letters go to the terminal.
  ASSERT_TRUE(other.pumpUntil([&] {
    for (::Window shown : x.managedWindows(app.pid()))
      if (shown != window && x.focusIsIn(shown)) return true;
    return false;
  })) << "no Set Title question with the keys";
  x.type("mine\n");
  ASSERT_TRUE(other.pumpUntil([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the question stayed";
  x.type("n=0; until [ -e $HOME/heard ]; do n=$((n+1)); printf '\\e]777;notify; ;by title %s\\a' $n; sleep 0.3; done\n");
  ASSERT_TRUE(other.pumpUntil([&] { return server.received().size() >= 2; })) << "no second notification";
  std::ofstream(home / "heard");
  EXPECT_EQ(server.received()[1].summary, "mine");
  EXPECT_TRUE(server.received()[1].body.starts_with("by title ")) << server.received()[1].body;
}

// The extensions that share OSC 9 with notifications are not shown as
// notifications; a form of theirs that does not fit is shown whole.
TEST_F(DesktopDisplay, TheExtensionsSharingANotificationsSequenceAreNoNotifications) {
  std::string script = "printf '";
  for (const char* form : {"1;50", "2;box", "3;Build", "3;", "4;1;50", "4;0", "5", "6;macro", "7;run", "8;HOME",
                           "9;/tmp", "10;1", "11;comment", "12", "4;9"})
    script += "\\e]9;" + std::string(form) + "\\a";
  const auto sent = notificationOf("conemu.sh", script + "'\n");
  ASSERT_TRUE(sent) << "no notification";
  EXPECT_EQ(sent->body, "4;9");
}

// A program's kitty notification reaches the desktop once its last chunk
// has come: its title in two chunks and its body in base64, joined by
// their id, while a chunk of another id before them is left unfinished.
TEST_F(DesktopDisplay, AKittyNotificationSentInChunksReachesTheDesktopWhole) {
  const auto sent = notificationOf("kitty.sh", "printf '\\e]99;i=other:d=0;dropped\\e\\\\'\n"
                                               "printf '\\e]99;i=build:d=0;Build \\e\\\\'\n"
                                               "printf '\\e]99;i=build:d=0;finished\\e\\\\'\n"
                                               "printf '\\e]99;i=build:p=body:e=1;%s\\e\\\\' "
                                               "$(printf 'all passed' | base64)\n");
  ASSERT_TRUE(sent) << "no notification";
  EXPECT_NE(sent->summary.find("Build finished"), std::string::npos) << sent->summary;
  EXPECT_EQ(sent->summary.find("dropped"), std::string::npos) << sent->summary;
  EXPECT_EQ(sent->body, "all passed");
}

TEST_F(DesktopDisplay, TextSelectedWithThePointerIsThePrimarySelectionAndTheMiddleButtonPastesIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  const std::string line = "echo middle-$((4+3)) >$HOME/primary.txt";
  x.type("clear; printf '\\e[8;1H%s\\n' 'echo middle-$((4+3)) >$HOME/primary.txt'\n");
  const auto first = settledTopText(window);
  ASSERT_TRUE(first);
  // Three clicks select the line.
  moveTo(first->first + 2, first->second + 3);
  std::this_thread::sleep_for(100ms);
  for (int i = 0; i < 3; ++i) press(Button1);

  std::optional<std::string> selected;
  ASSERT_TRUE(other.pumpUntil([&] {
    selected = other.readText(true);
    return selected && selected->find(line) != std::string::npos;
  })) << "the primary selection holds: " << selected.value_or("nothing");

  // The paste arrives when the selection has been read, maybe after a
  // Return typed at once: Return again until the pasted line has run.
  press(Button2);
  bool ran = false;
  for (int i = 0; i < 10 && !ran; ++i) {
    x.key(XK_Return, false);
    ran = other.pumpUntil([&] { return readFile(home / "primary.txt") == "middle-7\n"; }, 3s);
  }
  EXPECT_TRUE(ran) << "primary.txt: " << readFile(home / "primary.txt");
}

// A double click on a link takes the whole link, past the colon and the
// slashes that end a word.
TEST_F(DesktopDisplay, ADoubleClickOnALinkSelectsTheWholeLink) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(selectPrintedWord(window, "https://example.com/a/b", "https://example.com/a/b"));
}

// Shift with an arrow moves the end of a selection to the next or the
// previous cell that holds text; Copy then takes the moved selection.
TEST_F(DesktopDisplay, ShiftWithAnArrowMovesTheEndOfTheSelection) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(selectPrintedWord(window, "'alpha beta'", "alpha"));

  const auto copiedAfter = [&](KeySym arrow, int times, const std::string& expected) {
    for (int i = 0; i < times; ++i) x.key(arrow, true);
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    std::optional<std::string> copied;
    EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) == expected; }))
        << XKeysymToString(arrow) << " x" << times << ": the clipboard holds " << copied.value_or("nothing");
  };
  copiedAfter(XK_Right, 2, "alpha b");
  copiedAfter(XK_Left, 3, "alph");
}

// A selection dragged above the terminal and held there scrolls back
// through the history, taking the lines it passes.
TEST_F(DesktopDisplay, ASelectionHeldAboveTheTerminalScrollsBackThroughTheHistory) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The history's first line, far above the screen: a green bar, and a
  // word at its right end that a selection from the middle column takes.
  static constexpr unsigned long kGreen = 0x00c000;
  x.type("clear; printf '\\e[38;2;0;192;0m\\342\\226\\210\\342\\226\\210\\342\\226\\210\\e[m%*s\\n' "
         "$((COLUMNS - 3)) top-of-history; seq 1 150; : >$HOME/printed\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  const XServer::Size size = x.sizeOf(window);
  const auto greenShown = [&] {
    size_t count = 0;
    for (unsigned long p : x.pixels(window, 0, 0, size.width, size.height)) count += XServer::distance(p, kGreen) < 40;
    return count > 20;
  };
  const auto top = settledTopText(window);
  ASSERT_TRUE(top);
  ASSERT_FALSE(greenShown()) << "the first line is still on the screen";

  const XServer::Place place = x.placeOf(window);
  moveTo(place.x + size.width / 2, place.y + size.height / 2);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XSync(x.display, False);
  moveTo(place.x + size.width / 2, top->second - 20);
  moveTo(place.x + size.width / 2, std::max(0, top->second - 40));
  const bool scrolled = waitFor(greenShown, 30s);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  ASSERT_TRUE(scrolled) << "the view never scrolled back to the first line";

  std::optional<std::string> selected;
  EXPECT_TRUE(other.pumpUntil([&] {
    selected = other.readText(true);
    return selected && selected->find("top-of-history") != std::string::npos;
  })) << "the primary selection holds: " << selected.value_or("nothing");
}

// A drag with Alt held takes a block of columns; a drag that follows a
// double click takes whole words. Each drag starts in the left part of its
// first cell and ends in the right part of its last, so that both cells
// are in by the cells' own rule.
TEST_F(DesktopDisplay, AnAltDragTakesABlockAndADragAfterADoubleClickTakesWords) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; printf '\\e[8;1H'; printf '%s\\n' 'one two three' 12345678 ABCDEFGH\n");
  ASSERT_TRUE(settledTopText(window));
  const auto point = [&](int column, int row, double fraction) {
    return std::pair{int(grid->left + (column + fraction) * grid->width), int(grid->top + (row + 0.5) * grid->height)};
  };
  struct Case {
    const char* what;
    bool alt;
    int clicks;
    std::pair<int, int> from, to;  // (column, row), 0-based
    const char* expected;
  } cases[] = {
      {"alt", true, 1, {4, 8}, {6, 9}, "567\nEFG"},
      {"words", false, 2, {5, 7}, {9, 7}, "two three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [fromX, fromY] = point(c.from.first, c.from.second, 0.2);
    const auto [toX, toY] = point(c.to.first, c.to.second, 0.8);
    if (c.alt) holdKey(XK_Alt_L, true);
    moveTo(fromX, fromY);
    for (int i = 1; i < c.clicks; ++i) press(Button1);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XSync(x.display, False);
    moveTo((fromX + toX) / 2, (fromY + toY) / 2);
    moveTo(toX, toY);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
    if (c.alt) holdKey(XK_Alt_L, false);
    std::optional<std::string> selected;
    EXPECT_TRUE(other.pumpUntil([&] { return (selected = other.readText(true)) == c.expected; }))
        << "the primary selection holds: " << selected.value_or("nothing");
  }
}

// A drag carried out of the window goes on where the pointer is: a
// selection dragged below the window from a line of the history scrolls
// down to the end and takes the lines it passes, and a program that
// reports the mouse hears the release on the press's row at the last
// column.
TEST_F(DesktopDisplay, ADragOutOfTheWindowGoesOnWhereThePointerIs) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const XServer::Place place = x.placeOf(window);
  const XServer::Size size = x.sizeOf(window);
  const int middleX = place.x + size.width / 2;
  const auto pressAt = [&](int rootX, int rootY) {
    moveTo(rootX, rootY);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XSync(x.display, False);
  };
  const auto letGo = [&] {
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
  };

  // A red bar in the right part of the last row, where a selection that
  // ends below the middle of the window does not reach; scrolled out of
  // sight below.
  x.type("clear; seq 1 150; printf 'last-line\\n%*s\\e[48;2;255;0;0m%*s\\e[0m' $((COLUMNS * 6 / 10)) '' "
         "$((COLUMNS * 4 / 10 - 1)) ''; : >$HOME/printed; sleep 600\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed") && x.settle(window) && redBarShown(x, window); }));
  ASSERT_TRUE(waitFor([&] {
    moveTo(middleX, place.y + size.height / 2);
    XTestFakeButtonEvent(x.display, Button4, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button4, False, CurrentTime);
    XSync(x.display, False);
    return x.settle(window) && !redBarShown(x, window);
  })) << "the wheel did not scroll the bar out of sight";
  pressAt(middleX, place.y + size.height / 2);
  moveTo(middleX, place.y + size.height - 2);
  moveTo(middleX, place.y + size.height + 30);
  const bool scrolled = waitFor([&] { return redBarShown(x, window); }, 30s);
  letGo();
  ASSERT_TRUE(scrolled) << "the view never scrolled down to the end";
  x.chord({XK_Control_L}, XK_c);
  std::optional<std::string> selected;
  EXPECT_TRUE(other.pumpUntil([&] {
    selected = other.readText(true);
    return selected && selected->find("last-line") != std::string::npos && selected->find("\n1\n") == std::string::npos;
  })) << "the primary selection holds: " << selected.value_or("nothing");

  // Writes the grid's width, then what it reads, until a q. The width is
  // written once the terminal has answered after the mouse modes, so it has
  // taken them: a press before would select instead of being reported.
  std::ofstream(home / "mouse.py") << R"(import os, sys, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
tty.setraw(fd)
os.write(fd, b'\x1b[2J\x1b[8;1Hpress here\x1b[?1002h\x1b[?1006h\x1b[?1006$p')
answer = b''
while not answer.endswith(b'y'):
    answer += os.read(fd, 1)
out = open(sys.argv[1] + '.part', 'wb', buffering=0)
out.write(b'%d\n' % os.get_terminal_size(fd).columns)
os.rename(sys.argv[1] + '.part', sys.argv[1])
while True:
    data = os.read(fd, 100)
    if b'q' in data: break
    out.write(data)
os.write(fd, b'\x1b[?1002l\x1b[?1006l')
)";
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + "; stty sane\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  ASSERT_TRUE(settledTopText(window));
  const std::string columns = readFile(heard).substr(0, readFile(heard).find('\n'));
  const int onRow = int(grid->top + 7.5 * grid->height);
  pressAt(int(grid->left + 1.2 * grid->width), onRow);
  moveTo(place.x + size.width - 2, onRow);
  moveTo(place.x + size.width + 30, onRow);
  letGo();
  const std::string released = "\x1b[<0;" + columns + ";8m";
  EXPECT_TRUE(waitFor([&] { return readFile(heard).find(released) != std::string::npos; }))
      << "the program heard: " << readFile(heard);
  x.type("q");
}

TEST_F(DesktopDisplay, ALinkUnderThePointerTakesThePointingHandWhileItsModifierIsHeld) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("clear; printf '\\e[8;1H%s\\n' https://example.com/hover\n");
  const auto link = settledTopText(window);
  ASSERT_TRUE(link);
  moveTo(link->first + 2, link->second + 3);
  // The shapes by the names the desktop's cursor theme gives them.
  ASSERT_TRUE(waitFor([&] { return pointer() == "text"; })) << "not the terminal's pointer: " << pointer();

  // Ctrl is the link's modifier, as in terminals on Linux.
  holdKey(XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return pointer() == "pointer"; }, 20s)) << "the pointer is " << pointer();
  holdKey(XK_Control_L, false);
  EXPECT_TRUE(waitFor([&] { return pointer() == "text"; }, 20s)) << "the pointer is " << pointer();
}

// The pointer over the terminal tells what a press would do: Alt held
// takes a block, so the pointer is the crosshair until Alt goes up; under
// a program that reports the mouse it is that program's arrow, and Shift,
// which takes the pointer back for a selection, gives the text beam, and
// the crosshair with Alt.
TEST_F(DesktopDisplay, AltAndShiftHeldOverTheTerminalShowWhatAPressWouldSelect) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(pointAtPrinted(x, window, "over-here"));
  ASSERT_TRUE(waitFor([&] { return pointer() == "text"; })) << "not the terminal's pointer: " << pointer();
  struct Step {
    std::vector<KeySym> held;
    const char* shape;
  };
  const auto expectShapes = [&](const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.shape);
      for (KeySym key : step.held) holdKey(key, true);
      EXPECT_TRUE(waitFor([&] { return pointer() == step.shape; }, 20s)) << "the pointer is " << pointer();
      for (auto key = step.held.rbegin(); key != step.held.rend(); ++key) holdKey(*key, false);
    }
  };
  expectShapes({{{XK_Alt_L}, "crosshair"}, {{}, "text"}});

  // Reports presses and moves; says it is ready once the terminal answered
  // after the mode, so that the mode is in force.
  x.type("stty raw -echo; printf '\\e[?1003h\\e[?1006h\\e[?1003$p'; IFS= read -rs -d y r; : >$HOME/ready; "
         "cat >/dev/null\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  // A move, after which the pointer is the program's.
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  XQueryPointer(x.display, DefaultRootWindow(x.display), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons);
  moveTo(rootX + 10, rootY);
  ASSERT_TRUE(waitFor([&] { return pointer() == "default"; }, 20s)) << "the pointer is " << pointer();
  expectShapes({{{XK_Shift_L}, "text"}, {{XK_Shift_L, XK_Alt_L}, "crosshair"}, {{}, "default"}});
}

TEST_F(DesktopDisplay, FindScrollsToAWordFarUpInTheScrollback) {
  // A still cursor: the frame changes only when the find bar comes.
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // The word is printed, never typed, so that only the output holds it.
  x.type("printf '%s-%s\\n' needle far; seq 1 400; : >$HOME/printed\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  const XServer::Size size = x.sizeOf(window);
  std::vector<unsigned long> shell, now;
  ASSERT_TRUE(waitFor([&] {
    std::this_thread::sleep_for(300ms);
    return !(now = x.pixels(window, 0, 0, size.width, size.height)).empty() && std::exchange(shell, now) == now;
  }));
  EXPECT_EQ(selectedMatchPixels(window), 0u) << "nothing is found before a search";

  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  // Keys typed before the bar is up would reach the shell.
  ASSERT_TRUE(waitFor([&] { return x.pixels(window, 0, 0, size.width, size.height) != shell; }, 20s))
      << "no find bar";
  x.type("needle-far\n");
  EXPECT_TRUE(waitFor([&] { return selectedMatchPixels(window) > 20; }, 20s))
      << "the match was not scrolled into view";
}

// A selected word searched for with its key: every match is marked, the
// next-match key selects one and then the next, the previous-match key
// goes back, and each printed end-of-search chord, Escape among them, ends
// the search.
TEST_F(DesktopDisplay, SearchingTheSelectionMarksItsMatchesAndTheMatchKeysMoveBetweenThem) {
  const std::vector<Chord> previous = printedChords("navigate_search:previous");
  const std::vector<Chord> ends = printedChords("end_search");
  ASSERT_FALSE(previous.empty()) << "nothing printed for navigate_search:previous";
  ASSERT_EQ(ends.size(), 2u) << "end_search is printed for two chords";
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Printed three times, never typed whole.
  ASSERT_TRUE(selectPrintedWord(window, "nee''dle; printf 'nee%sdle\\n' '' ''", "needle"));

  // The top of the pixels of the selected match's colour, or -1.
  const auto selectedTop = [&] {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window, 0, 0, size.width, size.height);
    for (size_t i = 0; i < shown.size(); ++i)
      if (XServer::distance(shown[i], 0xf2a57e) < 30) return int(i / size_t(size.width));
    return -1;
  };
  ASSERT_EQ(selectedMatchPixels(window, kMatch), 0u) << "marked before a search";
  x.chord({XK_Control_L, XK_Shift_L}, XK_e);
  ASSERT_TRUE(waitFor([&] { return selectedMatchPixels(window, kMatch) > 40; }, 20s))
      << "the matches were not marked";
  // The next-match key selects one match, then the one after it.
  int first = -1;
  x.chord({XK_Control_L, XK_Shift_L}, XK_g);
  ASSERT_TRUE(waitFor([&] { return (first = selectedTop()) >= 0; }, 20s)) << "no match was selected";
  x.chord({XK_Control_L, XK_Shift_L}, XK_g);
  EXPECT_TRUE(waitFor([&] {
    const int now = selectedTop();
    return now >= 0 && now != first;
  }, 20s)) << "the selected match stayed";
  x.chord(previous.front().modifiers, previous.front().key);
  EXPECT_TRUE(waitFor([&] { return selectedTop() == first; }, 20s))
      << previous.front().printed << " did not go back to the first match";
  for (const Chord& end : ends) {
    SCOPED_TRACE(end.printed);
    if (selectedMatchPixels(window, kMatch) == 0) {
      x.chord({XK_Control_L, XK_Shift_L}, XK_e);
      ASSERT_TRUE(waitFor([&] { return selectedMatchPixels(window, kMatch) > 40; }, 20s))
          << "the matches were not marked again";
    }
    x.chord(end.modifiers, end.key);
    EXPECT_TRUE(waitFor([&] { return selectedMatchPixels(window) == 0 && selectedMatchPixels(window, kMatch) == 0; },
                        20s))
        << "the matches stayed marked";
  }
}

TEST_F(DesktopDisplay, FindInAllPanesFocusesTheTerminalThatPrintedTheWordAndScrollsToIt) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const auto written = [&](const char* name) { return readFile(home / name).find('\n') != std::string::npos; };
  x.type("printf '%s-%s\\n' zebra stripes; seq 1 400; echo $ORVANE_TERMINAL_ID >$HOME/first.id\n");
  ASSERT_TRUE(waitFor([&] { return written("first.id"); }));

  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  x.focus(second);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/second.id\n");
  ASSERT_TRUE(waitFor([&] { return written("second.id"); }));
  ASSERT_NE(readFile(home / "first.id"), readFile(home / "second.id"));
  EXPECT_EQ(selectedMatchPixels(first, kMatch), 0u) << "nothing is found before a search";

  // Find in All Panes, from the terminal that never printed the word, with
  // the word its find bar holds.
  const XServer::Size size = x.sizeOf(second);
  std::vector<unsigned long> shell, now;
  ASSERT_TRUE(waitFor([&] {
    std::this_thread::sleep_for(300ms);
    return !(now = x.pixels(second, 0, 0, size.width, size.height)).empty() && std::exchange(shell, now) == now;
  }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  ASSERT_TRUE(waitFor([&] { return x.pixels(second, 0, 0, size.width, size.height) != shell; }, 20s))
      << "no find bar";
  x.type("zebra-stripes");
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_h);
  const std::optional<::Window> panel = windowBesides(app.pid(), {first, second});
  ASSERT_TRUE(panel) << "the switcher did not open";
  x.focus(*panel);
  // Return opens the selected result once the search has shown one.
  bool closed = false;
  for (int i = 0; i < 20 && !closed; ++i) {
    x.key(XK_Return, false);
    closed = waitFor(
        [&] {
          const auto shown = x.windowsOf(app.pid());
          return std::find(shown.begin(), shown.end(), *panel) == shown.end();
        },
        2s);
  }
  ASSERT_TRUE(closed) << "no result was opened";
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(first); }, 20s)) << "the first terminal did not come forward";
  EXPECT_TRUE(waitFor([&] { return selectedMatchPixels(first, kMatch) > 20; }, 20s))
      << "the match was not scrolled into view";
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/focused.id\n");
  ASSERT_TRUE(waitFor([&] { return written("focused.id"); }));
  EXPECT_EQ(readFile(home / "focused.id"), readFile(home / "first.id"));
}

TEST_F(DesktopDisplay, AThemeWithLightAndDarkVariantsStartsInTheDesktopsAppearance) {
  SettingsPortal portal;
  ASSERT_NO_FATAL_FAILURE(presetScheme(portal, SettingsPortal::kPreferDark));
  App app(home);
  const ::Window window = startShell(app);
  ASSERT_NE(window, 0u);
  const int brightness = backgroundBrightness(window);
  EXPECT_TRUE(brightness >= 0 && brightness < kDark) << "a dark desktop starts the theme's dark variant";
  askScheme("scheme.txt");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "scheme.txt") == "1"; })) << readFile(home / "scheme.txt");
}

TEST_F(DesktopDisplay, ATerminalFollowsTheDesktopsSchemeChangedWhileItRuns) {
  SettingsPortal portal;
  ASSERT_NO_FATAL_FAILURE(presetScheme(portal, SettingsPortal::kPreferLight));
  App app(home);
  const ::Window window = startShell(app);
  ASSERT_NE(window, 0u);
  ASSERT_GE(backgroundBrightness(window), kDark) << "a light desktop starts the theme's light variant";

  portal.setScheme(SettingsPortal::kPreferDark);
  EXPECT_TRUE(waitFor([&] {
    const int b = backgroundBrightness(window);
    return b >= 0 && b < kDark;
  })) << "the frame kept the light variant";
  askScheme("dark.txt");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "dark.txt") == "1"; })) << readFile(home / "dark.txt");

  portal.setScheme(SettingsPortal::kPreferLight);
  EXPECT_TRUE(waitFor([&] { return backgroundBrightness(window) >= kDark; })) << "the frame kept the dark variant";
  askScheme("light.txt");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "light.txt") == "2"; })) << readFile(home / "light.txt");
}

// Of the user's own pair of themes, a colour only the light one sets is
// gone while the desktop is dark and back once it is light again.
TEST_F(DesktopDisplay, AColourOnlyTheLightThemeSetsLastsOnlyWhileTheDesktopIsLight) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.setScheme(SettingsPortal::kPreferLight);
  const fs::path themes = home / ".config/plinket/themes";
  fs::create_directories(themes);
  std::ofstream(themes / "Day") << "background = #f0f0f0\nforeground = #101010\npalette = 1=#aa0011\n";
  std::ofstream(themes / "Night") << "background = #101010\nforeground = #f0f0f0\n";
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--theme=light:Day,dark:Night\"]"})");
  App app(home);
  const ::Window window = startShell(app);
  ASSERT_NE(window, 0u);
  // The colour a program asking for palette entry 1 hears.
  const auto red = [&](const std::string& file) {
    x.type("printf '\\e]4;1;?\\a'; IFS= read -rsd $'\\a' reply; printf '%s' \"${reply#*rgb:}\" >$HOME/" + file + "\n");
    EXPECT_TRUE(waitFor([&] { return !readFile(home / file).empty(); })) << file;
    return readFile(home / file);
  };
  EXPECT_EQ(red("light.txt"), "aaaa/0000/1111");
  portal.setScheme(SettingsPortal::kPreferDark);
  ASSERT_TRUE(waitFor([&] {
    const int b = backgroundBrightness(window);
    return b >= 0 && b < kDark;
  })) << "the frame kept the light theme";
  const std::string dark = red("dark.txt");
  EXPECT_NE(dark, "aaaa/0000/1111");
  EXPECT_FALSE(dark.empty());
  portal.setScheme(SettingsPortal::kPreferLight);
  ASSERT_TRUE(waitFor([&] { return backgroundBrightness(window) >= kDark; })) << "the frame kept the dark theme";
  EXPECT_EQ(red("light-again.txt"), "aaaa/0000/1111");
}

TEST_F(DesktopDisplay, EveryTerminalOfEveryWindowHearsTheDesktopTurnDark) {
  SettingsPortal portal;
  ASSERT_NO_FATAL_FAILURE(presetScheme(portal, SettingsPortal::kPreferLight));
  // A program that asks to be told of scheme changes, says it listens, and
  // writes "dark" once it hears the dark scheme.
  std::ofstream(home / "listen.sh") << "printf '\\033[?2031h'\n"
                                       ": >\"$HOME/$1.on\"\n"
                                       "while IFS= read -rsd n reply; do [ \"${reply#*;}\" = 1 ] && break; done\n"
                                       "echo dark >\"$HOME/$1.txt\"\n"
                                       "exec cat\n";
  App app(home);
  const ::Window window = startShell(app);
  ASSERT_NE(window, 0u);
  x.type("bash $HOME/listen.sh first\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "first.on"); }));
  const shell_test::Ran second = shell_test::run(std::string(ORVANE_STAGE_DIR) + "/bin/orvane +new-window -e bash '" +
                                                 (home / "listen.sh").string() + "' second 2>&1");
  ASSERT_EQ(second.status, 0) << second.output;
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "second.on"); })) << "the second window's program did not run";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u);

  portal.setScheme(SettingsPortal::kPreferDark);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "first.txt") == "dark\n"; })) << "the first window's terminal";
  EXPECT_TRUE(waitFor([&] { return readFile(home / "second.txt") == "dark\n"; })) << "the second window's terminal";
}

TEST_F(DesktopDisplay, FramesArePacedByTheWindowsFrameClock) {
  const fs::path log = home / "orvane.log";
  App app(home, AppOptions{.output = log, .environment = {{"PLINKET_LOG", "stderr"}}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const size_t before = x.markedPixels(window);
  x.type("seq 1 30\n");
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(window) > before + 200; })) << "the output was not drawn";
  EXPECT_NE(readFile(log).find("created display link"), std::string::npos);
  EXPECT_EQ(readFile(log).find("using fallback rendering"), std::string::npos);
}

}  // namespace
}  // namespace orvane::testing
