// The engine's +new-window and +new-tab, run as the staged orvane command,
// reach the running application through its D-Bus method: from outside its
// terminals a window opens, from a terminal's prompt a workspace opens in
// that terminal's window, and with no application running the command
// says so. The desktop entry's New Window opens a window whether or not
// the application runs.
#include <gio/gio.h>

#include <set>
#include <sstream>

#include "OrvaneApp/base/Shell_test_util.h"
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

const std::string kOrvane = std::string(ORVANE_STAGE_DIR) + "/bin/orvane";

// The staged command with `arguments`, each quoted for the shell; its
// standard error joins its output.
shell_test::Ran orvane(const std::vector<std::string>& arguments) {
  std::string command = kOrvane;
  for (const std::string& argument : arguments) {
    command += " '";
    for (char c : argument) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
  }
  return shell_test::run(command + " 2>&1");
}

TEST_F(AutomationDisplay, TheCommandLineOpensAWindowAndATabInTheRunningApplication) {
  const shell_test::Ran alone = orvane({"+new-window"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(
      alone.output,
      "+new-window: no running instance of dev.orvane.Orvane is on the session bus; start Orvane first.\n");

  App app(home, environment());
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);

  // From outside the terminals, as the desktop's New Window runs it.
  const shell_test::Ran window =
      orvane({"+new-window", "-e", "sh", "-c", "echo window >\"$HOME/window.txt\"; exec cat"});
  EXPECT_EQ(window.status, 0) << window.output;
  EXPECT_EQ(window.output, "");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "window.txt") == "window\n"; }))
      << "the window's command did not run";
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "no second window";

  // The keys below go to the first window's shell.
  auto focused = [&] {
    ::Window window = 0;
    int revert = 0;
    XGetInputFocus(x.display, &window, &revert);
    return window;
  };
  x.focus(first);
  ASSERT_TRUE(waitFor([&] { return focused() == first; }));

  // At the first window's prompt, into that window by its surface ID:
  // typed as the command the prompt runs, the command line is the user's.
  x.type(kOrvane +
         " +new-tab --surface-id=$PLINKET_SURFACE_ID -e sh -c '\"$Q\" list >\"$HOME/list.txt\"; exec "
         "cat'; "
         "echo status=$? >$HOME/tab.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "tab.txt") == "status=0\n"; }))
      << readFile(home / "tab.txt");
  const std::vector<json> lines = replies(home / "list.txt", 1);
  ASSERT_EQ(lines.size(), 1u);
  const json list = data(lines[0]);
  ASSERT_TRUE(list.is_object()) << lines[0].dump();
  ASSERT_EQ(list["terminals"].size(), 3u) << list.dump();
  std::map<int64_t, std::set<std::string>> workspaces;
  for (const json& terminal : list["terminals"])
    workspaces[terminal["window"].get<int64_t>()].insert(terminal["workspace"].get<std::string>());
  ASSERT_EQ(workspaces.size(), 2u) << list.dump();
  std::vector<size_t> counts;
  for (const auto& [number, names] : workspaces) counts.push_back(names.size());
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2})) << list.dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the tab opened a window";
}

// The staged command started from the home with `arguments`, its standard
// error alone in errors.txt there and its output in output.txt.
App startRefused(const fs::path& home, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"-c", "cd \"$HOME\" && exec \"$0\" \"$@\" 2>\"$HOME/errors.txt\"", kOrvane};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return App(home, AppOptions{.program = "/bin/sh", .output = home / "output.txt", .arguments = words});
}

// What the command line cannot carry out ends the command with status 1
// and the reason on standard error, whether or not Orvane runs, and opens
// nothing: no window, and no dialog in the running one.
TEST_F(AutomationDisplay, ARefusedCommandLineEndsWithStatusOneAndItsReasonAndOpensNothing) {
  const struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{"/nonexistent/dir"},
       "Orvane: Working directory does not exist or is not a directory: /nonexistent/dir\n"},
      {{"ssh", "devbox"},
       "Orvane: \"ssh\" is neither a folder here nor a command of orvane: orvane --help says what it "
       "takes.\n"},
      {{"--bogus"},
       "Orvane: A new window takes --working-directory, --command, --title and -e, not --bogus.\n"},
      // An action the engine does not have fails its start.
      {{"+bogus"}, "\"+bogus\" is not an action; +help lists the actions\nUnable to initialize libplinket\n"},
  };
  const auto refuse = [&](const Case& c, const std::string& when) {
    App refused = startRefused(home, c.arguments);
    EXPECT_EQ(refused.waitForExit(), 1) << when << c.arguments[0] << ": " << readFile(home / "errors.txt");
    EXPECT_EQ(readFile(home / "errors.txt"), c.reason) << when;
    EXPECT_EQ(readFile(home / "output.txt"), "") << when;
  };
  for (const Case& c : cases) refuse(c, "with no Orvane running: ");

  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const Case& c : cases) refuse(c, "with Orvane running: ");
  // A request that the running one takes comes after the refused ones:
  // once its window is there, any dialog they asked for would be too.
  const shell_test::Ran opened = orvane({"-e", "sh", "-c", "echo opened >\"$HOME/opened.txt\"; exec cat"});
  EXPECT_EQ(opened.status, 0) << opened.output;
  EXPECT_TRUE(waitFor([&] { return readFile(home / "opened.txt") == "opened\n"; }))
      << "the window's command did not run";
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "no second window";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "a dialog opened";
}

// A connection of the test's own to the session bus that sees the moment
// the application's name gets an owner.
class NameWatch {
 public:
  NameWatch() {
    g_main_context_push_thread_default(context_);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (bus_ != nullptr) {
      subscription_ = g_dbus_connection_signal_subscribe(
          bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
          "dev.orvane.Orvane", G_DBUS_SIGNAL_FLAGS_NONE,
          +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
              gpointer self) {
            const gchar* owner = nullptr;
            g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
            if (owner != nullptr && *owner != '\0') static_cast<NameWatch*>(self)->owned_ = true;
          },
          this, nullptr);
      // A round trip after the subscription: the bus has its match rule
      // before anything starts.
      call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr);
    }
    g_main_context_pop_thread_default(context_);
  }
  ~NameWatch() {
    if (bus_ != nullptr) {
      g_dbus_connection_signal_unsubscribe(bus_, subscription_);
      g_object_unref(bus_);
    }
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
  }
  bool connected() const { return bus_ != nullptr; }

  bool waitForOwner() {
    bool late = false;
    GSource* limit = g_timeout_source_new_seconds(60);
    g_source_set_callback(
        limit,
        +[](gpointer late) {
          *static_cast<bool*>(late) = true;
          return G_SOURCE_REMOVE;
        },
        &late, nullptr);
    g_source_attach(limit, context_);
    while (!owned_ && !late) g_main_context_iteration(context_, TRUE);
    g_source_destroy(limit);
    g_source_unref(limit);
    return owned_;
  }

  // The reply's text form, or the D-Bus error's name and message.
  std::string call(const char* destination, const char* path, const char* interface, const char* method,
                   GVariant* parameters) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, destination, path, interface, method, parameters, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 60000, nullptr, &error);
    if (reply == nullptr) {
      gchar* name = g_dbus_error_get_remote_error(error);
      g_dbus_error_strip_remote_error(error);
      std::string said = std::string(name != nullptr ? name : "") + ": " + error->message;
      g_free(name);
      g_error_free(error);
      return said;
    }
    gchar* text = g_variant_print(reply, FALSE);
    std::string said = text;
    g_free(text);
    g_variant_unref(reply);
    return said;
  }

 private:
  GMainContext* context_ = g_main_context_new();
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
  bool owned_ = false;
};

// The application's methods are on the bus before its name is: a call made
// the moment the name has an owner is answered by Orvane, never turned away
// by the bus for want of an object.
TEST_F(AutomationDisplay, ACallMadeAsSoonAsTheNameHasAnOwnerIsAnswered) {
  NameWatch watch;
  ASSERT_TRUE(watch.connected());
  App app(home);
  ASSERT_TRUE(watch.waitForOwner()) << "Orvane never owned its name";
  const std::string window = watch.call("dev.orvane.Orvane", "/dev/orvane/Orvane/Windows",
                                        "dev.orvane.Orvane.Windows", "NewWindow",
                                        g_variant_new_parsed("(['--bogus'],)"));
  const std::string launch =
      watch.call("dev.orvane.Orvane", "/dev/orvane/Orvane/AppleEvents", "dev.orvane.Orvane.AppleEvents", "Send",
                 g_variant_new_parsed("('Orvn', 'OpTr', {'argv': <'echo'>})"));
  EXPECT_EQ(window,
            "dev.orvane.Orvane.Error.Refused: A new window takes --working-directory, --command, --title and -e, "
            "not --bogus.");
  EXPECT_NE(launch.find("'Command must be a list of text.'"), std::string::npos) << launch;
  EXPECT_NE(launch.find("-1700"), std::string::npos) << launch;
}

// The application's version, the one About and the package give, without
// the engine's name; the engine's +version keeps its own.
TEST_F(AutomationDisplay, TheVersionIsTheApplications) {
  const json info =
      json::parse(readFile(fs::path(ORVANE_STAGE_DIR) / "share/orvane/Info.json"), nullptr, false);
  ASSERT_TRUE(info.contains("CFBundleShortVersionString")) << info.dump();
  const shell_test::Ran version = orvane({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "Orvane " + info["CFBundleShortVersionString"].get<std::string>() + "\n");
  const shell_test::Ran engine = orvane({"+version"});
  EXPECT_EQ(engine.status, 0);
  EXPECT_TRUE(engine.output.starts_with("Plinket ")) << engine.output;
}

// Under a window manager, two windows, the second minimized while it has
// the keys: the first takes them, and a new workspace goes into the first,
// whether from its chord or asked from outside the terminals; the
// minimized window stays so.
TEST_F(AutomationDisplay, WithTheOtherWindowMinimizedANewWorkspaceOpensInTheWindowLeft) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home, environment());
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const std::string firstShell = focusedShell();
  ASSERT_FALSE(firstShell.empty());
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(second); })) << "the new window has not the keys";
  const auto minimized = [&] {
    const std::vector<std::string> states = x.statesOf(second);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
  };
  // A request the window manager gets before it manages the new window is
  // lost: it is asked again until the window is minimized.
  ASSERT_TRUE(waitFor([&] {
    XIconifyWindow(x.display, second, DefaultScreen(x.display));
    XSync(x.display, False);
    return waitFor(minimized, 2s);
  })) << "the window was not minimized";
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(first); })) << "the window left has not the keys";

  // The saved window that holds a terminal, counted from 0; -1 for none.
  const auto windowHolding = [&](const std::string& id) {
    const json saved = savedSessionIn(home);
    if (!saved.is_object()) return -1;
    for (size_t i = 0; i < saved["groups"].size(); ++i)
      if (terminalsOf(saved["groups"][i]).contains(id)) return int(i);
    return -1;
  };
  ASSERT_TRUE(waitFor([&] { return windowHolding(firstShell) == 0; })) << "the first window was not saved";

  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string chorded;
  ASSERT_TRUE(waitFor([&] {
    chorded = focusedShell();
    return !chorded.empty() && chorded != firstShell;
  })) << "no new terminal took the keys";
  EXPECT_TRUE(waitFor([&] { return windowHolding(chorded) == 0; }))
      << "the chord's workspace is in window " << windowHolding(chorded);

  const shell_test::Ran tab =
      orvane({"+new-tab", "-e", "sh", "-c", "echo $ORVANE_TERMINAL_ID >\"$HOME/tab.txt\"; exec cat"});
  EXPECT_EQ(tab.status, 0) << tab.output;
  std::string asked;
  ASSERT_TRUE(waitFor([&] { return (asked = readFile(home / "tab.txt")).size() == 33; })) << "the tab did not run";
  asked.pop_back();
  EXPECT_TRUE(waitFor([&] { return windowHolding(asked) == 0; })) << "the asked workspace is in window " << windowHolding(asked);
  EXPECT_TRUE(minimized()) << "the minimized window came back";
}

// The words of the staged desktop entry's New Window command after the
// program.
std::vector<std::string> newWindowAction() {
  std::istringstream entry(readFile(fs::path(ORVANE_STAGE_DIR) / "share/applications/dev.orvane.Orvane.desktop"));
  bool inAction = false;
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with('[')) inAction = line == "[Desktop Action new-window]";
    if (!inAction || !line.starts_with("Exec=")) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> arguments;
    for (std::string word; words >> word;) arguments.push_back(word);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
  }
  return {};
}

TEST_F(AutomationDisplay, TheDesktopsNewWindowStartsTheApplicationAndThenOpensAnotherWindow) {
  const std::vector<std::string> action = newWindowAction();
  ASSERT_FALSE(action.empty()) << "no New Window action";
  App app(home, AppOptions{.arguments = action});
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "no first window";

  const fs::path output = home / "again.txt";
  App again(home, AppOptions{.output = output, .arguments = action});
  EXPECT_EQ(again.waitForExit(), 0) << readFile(output);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "no second window";
}

}  // namespace
}  // namespace orvane::testing
