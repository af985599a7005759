// The jobs list of the full sidebar as a user meets it: the activity card
// under the terminal rows lists what programs report, a job's progress
// moves in its row until the row shows it done, Show Activity's key opens
// the card, and a failed command marks the terminal's row and lists
// itself. The rows are read as a screen reader reads them, through AT-SPI
// on the session's bus.
#include <glib.h>

#include "OrvaneApp/display_test/Automation_test_util.h"

namespace orvane::testing {
namespace {

class JobsSidebarDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    if (!output("/usr/bin/python3 -c 'import pyatspi' && echo ok").starts_with("ok"))
      GTEST_SKIP() << "needs python3-pyatspi";
    output("dbus-update-activation-environment GSETTINGS_BACKEND=memory");
    // New windows take the full sidebar, with its list and activity card.
    const std::string preferences = R"({"sidebar": {"visible": true, "width": 300, "style": "full"}})";
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(preferences.data()), preferences.size());
    presetDefault(home, "lastWindowPreferences", std::string("{\"data\": \"") + encoded + "\"}");
    g_free(encoded);
  }
  void TearDown() override {
    output("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
           "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>'");
    OrvaneDisplay::TearDown();
  }

  static std::string client(const std::string& arguments, const std::string& then = "") {
    return output("/usr/bin/python3 '" + std::string(ORVANE_ATSPI_CLIENT) + "' " + arguments + " 2>/dev/null" + then);
  }
  // Presses the first button with the name, once it is there.
  bool press(const App& app, const std::string& name) {
    return waitFor([&] {
      return client("press " + std::to_string(app.pid()) + " 'push button' '" + name + "'", " && echo done") == "done\n";
    });
  }

  // The names of the accessibles with a role, in tree order.
  std::vector<std::string> named(const App& app, const std::string& role) {
    std::vector<std::string> out;
    std::istringstream lines(client("tree " + std::to_string(app.pid())));
    for (std::string line; std::getline(lines, line);) {
      const std::string rest = line.substr(line.find('\t') + 1);
      if (!rest.starts_with(role + "\t")) continue;
      const std::string name = rest.substr(role.size() + 1);
      out.push_back(name.substr(0, name.find('\t')));
    }
    return out;
  }
  // The job rows of the activity card, as their labels read.
  std::vector<std::string> jobRows(const App& app) { return named(app, "list item"); }
  static bool anyHas(const std::vector<std::string>& rows, const std::vector<std::string>& parts) {
    return std::ranges::any_of(rows, [&](const std::string& row) {
      return std::ranges::all_of(parts, [&](const std::string& part) { return row.find(part) != std::string::npos; });
    });
  }
  static std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) out += row + "\n";
    return out;
  }

  // Opens the folded activity card from its header's disclosure button.
  void showActivity(const App& app) {
    ASSERT_TRUE(press(app, "Show activity")) << "no activity card to open:\n"
                                             << client("tree " + std::to_string(app.pid()));
    ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Hide activity"}); }))
        << "the card did not open";
  }

  inline static const std::map<std::string, std::string> kOnTheBus{{"GTK_A11Y", "atspi"}};
};

TEST_F(JobsSidebarDisplay, AJobsProgressMovesInItsRowUntilTheRowShowsItDone) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                    "step() { while [ ! -e \"$HOME/$1\" ]; do sleep 0.05; done; }\n"
                                    "s 'state=working:id=build:app=make:progress=20'\n"
                                    "step two\n"
                                    "s 'state=working:id=build:app=make:progress=70'\n"
                                    "step three\n"
                                    "s 'state=done:id=build:app=make'\n";
  x.type("bash job.sh\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));

  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Working", "20%"}); }))
      << "the running job is not listed:\n" << joined(rows);
  std::ofstream(home / "two");
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Working", "70%"}); }))
      << "the job's progress did not move:\n" << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build", "20%"})) << "the old progress stayed:\n" << joined(rows);
  std::ofstream(home / "three");
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Done"}); }))
      << "the job does not show done:\n" << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build", "Working"})) << joined(rows);
}

TEST_F(JobsSidebarDisplay, AFailedCommandMarksItsTerminalsRowAndIsListedAsFailed) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  // Show Activity, from its key.
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Show activity"}); })) << "no activity card";
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Hide activity"}); }))
      << "the key did not open the card";
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"Command", "Error", "Exit 1"}); }))
      << "the failed command is not listed:\n" << joined(rows);
  // The folded workspace's header says so, and its open terminal row too.
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Workspace 1: error."}); }))
      << joined(named(app, "push button"));
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = client("tree " + std::to_string(app.pid()));
    return tree.find("Last command failed with exit code 1") != std::string::npos;
  })) << "the terminal's row is not marked:\n" << tree;
}

}  // namespace
}  // namespace orvane::testing
