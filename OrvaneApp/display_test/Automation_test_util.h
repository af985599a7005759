// The fixture of the tests that drive the running application's
// automation: the test client on the terminals' path as $Q, its replies
// read back from files, and the permission dialog found and answered by
// clicks.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

// The bytes of base64 text, such as a screenshot's PNG.
inline std::string base64Decoded(const std::string& text) {
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  out.resize(static_cast<size_t>(n) - (text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0));
  return out;
}

using nlohmann::json;

// What a shell command printed.
inline std::string output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
  }
  return out;
}

// One event of class "Orvn" sent through the session bus by gdbus, the
// parameters in GVariant's text form; what it printed.
inline std::string send(const std::string& eventID, const std::string& parameters) {
  return output(
      "gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
      "/dev/orvane/Orvane/AppleEvents "
      "--method dev.orvane.Orvane.AppleEvents.Send Orvn " +
      eventID + " \"" + parameters + "\" 2>&1");
}

class AutomationDisplay : public OrvaneDisplay {
 protected:
  std::map<std::string, std::string> environment() const { return {{"Q", ORVANE_QUERY_CLIENT}}; }

  // The rows and columns of the application's one terminal, as its
  // shell's side of the pty has them.
  static std::pair<int, int> terminalSize(const App& app) {
    for (pid_t shell : childrenOf(app.pid())) {
      const int pty = ::open(("/proc/" + std::to_string(shell) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
      if (pty < 0) continue;
      winsize size{};
      const bool read = ::ioctl(pty, TIOCGWINSZ, &size) == 0;
      ::close(pty);
      if (read) return {size.ws_row, size.ws_col};
    }
    return {0, 0};
  }

  // The reply lines a client wrote to `file`, once there are `count`.
  std::vector<json> replies(const fs::path& file, size_t count, std::chrono::seconds limit = 40s) {
    std::vector<json> lines;
    waitFor(
        [&] {
          lines.clear();
          // A reply still being written has no line break yet.
          const std::string all = readFile(file);
          std::istringstream text(all.substr(0, all.rfind('\n') + 1));
          for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line, nullptr, false));
          return lines.size() >= count;
        },
        limit);
    return lines;
  }

  // Types a follower's command line, whose reading every pane the user
  // allows until it exits when asked; true once its stream has begun in
  // `file`.
  bool follow(const App& app, ::Window window, const std::string& command, const fs::path& file) {
    x.type(command);
    const std::optional<::Window> question = dialog(app.pid(), window);
    if (!question) {
      ADD_FAILURE() << "no question was asked: " << readFile(file);
      return false;
    }
    // Buttons from the left: Never, Once, Until It Exits.
    clickButton(app.pid(), *question, 2, 3);
    const bool started = replies(file, 1).size() == 1;
    EXPECT_TRUE(started) << readFile(file);
    return started;
  }

  // The terminal that had the keys, once a terminal split off beside it
  // has them; empty when none took them.
  std::string splitBesideFocused() {
    const std::string beside = focusedShell();
    if (beside.size() != 32) return {};
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    const bool moved = waitFor([&] {
      const std::string focused = focusedShell();
      return focused.size() == 32 && focused != beside;
    });
    return moved ? beside : std::string();
  }

  // Waits until the application has taken every report of a script that
  // titles its terminal "flooded" after them, then lets the script go on,
  // as it waits for a file "go" to do.
  bool floodTaken() {
    const bool taken =
        waitFor([] { return terminalList().find("\"title\":\"flooded\"") != std::string::npos; }, 180s);
    std::ofstream(home / "go");
    return taken;
  }

  // The result record inside a successful reply.
  static json data(const json& reply) {
    if (!reply.is_object() || !reply.value("ok", false) || !reply.contains("data")) return nullptr;
    return json::parse(reply["data"].get<std::string>(), nullptr, false);
  }

  // A window of the application other than its terminal window.
  std::optional<::Window> dialog(pid_t pid, ::Window main, std::chrono::seconds limit = 30s) {
    std::optional<::Window> found;
    // Until it has drawn itself it takes no clicks: its buttons' row then
    // shows more than the window's fill, and stays so. Each look lists the
    // windows anew: a question just answered or closed may still show when
    // the next one is looked for, and must not be waited on in its place.
    waitFor(
        [&] {
          const std::vector<::Window> shown = x.windowsOf(pid);
          for (auto w = shown.rbegin(); w != shown.rend(); ++w)
            if (*w != main && !underWay(*w) && buttonsDrawn(*w)) {
              found = *w;
              return true;
            }
          return false;
        },
        limit);
    return found;
  }

  // Whether the window shows an update's check or download under way,
  // which asks nothing.
  bool underWay(::Window window) {
    const std::string title = x.titleOf(window);
    return title == "Checking for Updates" || title == "Downloading Update";
  }

  // Whether the bottom row of buttons shows, the same twice in a row.
  bool buttonsDrawn(::Window dialog) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x.display, dialog, &attributes) || attributes.map_state != IsViewable) return false;
    const std::vector<unsigned long> row = x.pixels(dialog, 0, attributes.height - 24, attributes.width, 1);
    if (row.empty() || std::all_of(row.begin(), row.end(), [&](unsigned long p) { return p == row.front(); })) return false;
    // Settled, and still shown: one going away is no question to answer.
    return x.settle(dialog) && XGetWindowAttributes(x.display, dialog, &attributes) &&
           attributes.map_state == IsViewable;
  }

  // Clicks the dialog's button `index` of `count`, counted from the left
  // (the buttons share the bottom row of the dialog equally), once it
  // lights under the pointer, and waits for the dialog to go, so that the
  // next question is not taken for it.
  void clickButton(pid_t pid, ::Window dialog, size_t index, size_t count) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, dialog, &attributes));
    const int width = attributes.width / static_cast<int>(count);
    const int left = width * static_cast<int>(index), top = attributes.height - 40;
    // On a busy machine a press sent straight after the pointer reached a
    // freshly shown dialog's button was now and then lost; once the button
    // lights under the pointer, GTK has taken the motion and the press lands.
    x.pointerAt(dialog, 4, 4);
    x.settle(dialog, left, top, width, 32);
    const std::vector<unsigned long> away = x.pixels(dialog, left, top, width, 32);
    x.pointerAt(dialog, left + width / 2, attributes.height - 24);
    EXPECT_TRUE(waitFor([&] { return x.pixels(dialog, left, top, width, 32) != away; })) << "the button did not light";
    x.click(dialog, left + width / 2, attributes.height - 24);
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(pid);
      return std::find(shown.begin(), shown.end(), dialog) == shown.end();
    }, 20s)) << "the dialog stayed";
  }
};

// The application's windows read and pressed through the accessibility
// bus, as a screen reader does; GTK's bridge joins the bus only when asked
// to.
class AutomationSettingsDisplay : public AutomationDisplay {
 protected:
  void SetUp() override {
    AutomationDisplay::SetUp();
    if (IsSkipped()) return;
    if (!output("/usr/bin/python3 -c 'import pyatspi' && echo ok").starts_with("ok"))
      GTEST_SKIP() << "needs python3-pyatspi";
    // The status the client sets stays in the bus launcher's memory.
    output("dbus-update-activation-environment GSETTINGS_BACKEND=memory");
  }
  void TearDown() override {
    output("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
           "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>'");
    AutomationDisplay::TearDown();
  }
  std::map<std::string, std::string> environment() const {
    auto out = AutomationDisplay::environment();
    out["GTK_A11Y"] = "atspi";
    return out;
  }
  static std::string atspi(const std::string& arguments) {
    return output("/usr/bin/python3 '" + std::string(ORVANE_ATSPI_CLIENT) + "' " + arguments + " 2>/dev/null && echo done");
  }
  // Where the node of `role` named `name` is in its window; none while it
  // is not there.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int midX() const { return x + width / 2; }
    int midY() const { return y + height / 2; }
  };
  static std::optional<Box> extents(const App& app, const std::string& role, const std::string& name) {
    std::istringstream out(atspi("extents " + std::to_string(app.pid()) + " '" + role + "' '" + name + "'"));
    Box box;
    std::string done;
    if (!(out >> box.x >> box.y >> box.width >> box.height >> done) || done != "done") return std::nullopt;
    return box;
  }
  // Whether the application's accessibility tree comes to hold `text`, as
  // the client prints it (a line break in a name as a space).
  static bool treeShows(const App& app, const std::string& text) {
    return waitFor([&] { return atspi("tree " + std::to_string(app.pid())).find(text) != std::string::npos; });
  }
  // A settings file's text option that sets the cursor's style and whether
  // terminals keep their output, a protected setting.
  static std::string cursorAndOutput(const std::string& cursor, const std::string& output) {
    return "$'text=cursor-style = " + cursor + "\\nterminal.restore-output = " + output + "'";
  }
  // The application's accessibility tree once it holds every line wanted
  // ("role\tname"), as the client prints it.
  std::string treeWith(const App& app, const std::vector<std::string>& wanted) {
    std::string tree;
    const bool found = waitFor([&] {
      tree = atspi("tree " + std::to_string(app.pid()));
      return std::all_of(wanted.begin(), wanted.end(),
                         [&](const std::string& line) { return tree.find("\t" + line + "\t") != std::string::npos; });
    });
    EXPECT_TRUE(found) << "the tree read:\n" << tree;
    return tree;
  }
  // Answers the file chooser that came as a window not among `before`
  // with `path`, typed as its location.
  void answerChooser(const App& app, const std::vector<::Window>& before, const fs::path& path) {
    std::optional<::Window> chooser;
    ASSERT_TRUE(waitFor([&] {
      for (::Window window : x.managedWindows(app.pid()))
        if (std::find(before.begin(), before.end(), window) == before.end()) chooser = window;
      return chooser.has_value();
    })) << "no file chooser";
    x.focus(*chooser);
    ASSERT_TRUE(x.settle(*chooser));
    x.chord({XK_Control_L}, XK_l);
    x.chord({XK_Control_L}, XK_a);
    x.type(path.string());
    ASSERT_TRUE(x.settle(*chooser));
    x.key(XK_Return, false);
  }
  // Presses the button named `name`, again until it is there.
  bool press(const App& app, const std::string& name) {
    return waitFor([&] { return atspi("press " + std::to_string(app.pid()) + " 'push button' '" + name + "'") == "done\n"; });
  }
};

}  // namespace orvane::testing
