// The fixture of the tests that run a user's programs in the terminal:
// the screen as a screen reader reads it, and the screen's text as the
// automation reads it from the shell.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaneApp/display_test/Automation_test_util.h"

namespace orvane::testing {

class ProgramsDisplay : public AutomationDisplay {
 protected:
  void TearDown() override {
    // Nobody listens for the panes' text after the test.
    (void)output(
        "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
        "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>' 2>/dev/null");
    AutomationDisplay::TearDown();
  }

  // The test's client on the terminals' path, and GTK's bridge to AT-SPI.
  std::map<std::string, std::string> readableEnvironment() const {
    std::map<std::string, std::string> all = environment();
    all["GTK_A11Y"] = "atspi";
    return all;
  }
  static bool screenReadable() {
    return output("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null && echo ok") == "ok\n";
  }


  // The text of the focused terminal's pane as a screen reader reads it,
  // whatever the program running there titled it; empty while it cannot.
  static std::string paneText(const App& app) {
    const std::string client = "/usr/bin/python3 '" + std::string(ORVANE_ATSPI_CLIENT) + "' ";
    const std::string pid = std::to_string(app.pid());
    std::istringstream tree(output(client + "tree " + pid + " 2>/dev/null"));
    for (std::string line; std::getline(tree, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      if (fields.size() < 3 || fields[1] != "text") continue;
      // A title is what the user typed: quoted for the shell whatever it holds.
      std::string name;
      for (char c : fields[2]) name += c == '\'' ? std::string("'\\''") : std::string(1, c);
      const std::string said = output(client + "text " + pid + " text '" + name + "' 2>/dev/null");
      // The caret's offset comes first.
      if (said.find('\n') != std::string::npos) return said.substr(said.find('\n') + 1);
    }
    return {};
  }
  // The screen's text as the automation reads it from the shell, or the
  // history's and the screen's.
  std::string screenText(bool history = false) {
    const fs::path read = home / ("screen" + std::to_string(asked_++));
    x.type(std::string("$Q cat id=. ") + (history ? "" : "screen=true ") + ">" + read.string() + "\n");
    const std::vector<json> reply = replies(read, 1);
    return reply.size() == 1 ? reply[0].value("data", "") : "(no reply)";
  }

 private:
  int asked_ = 0;
};

}  // namespace orvane::testing
