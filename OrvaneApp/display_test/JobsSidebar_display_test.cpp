// The jobs list of the full sidebar as a user meets it: the activity card
// under the terminal rows lists what programs report, a job's progress
// moves in its row until the row shows it done, Show Activity's key opens
// the card, a failed command marks the terminal's row and lists itself,
// a folded workspace's status dots are spelt out under the pointer, a
// job's line tells its headline in a tool tip of its own and is dismissed
// from its button, and a program's notification opened from the desktop
// is no longer told as unread. A stalled upload's line cancels it. The
// list scrolls under the wheel with the heading of the workspace under its
// top pinned there, and scrolls under a row dragged to its bottom edge. A
// job's row follows its states while
// reports the application cannot read change nothing; a row dropped on a
// row of another workspace moves its terminal there; and a restart shows
// each workspace unfolded or folded as it was. In the minimal style
// the same list opens in a popover beside the rail's activity count, and
// the rail's workspace and count buttons are buttons a screen reader
// presses, as is each terminal row's and job row's way to its terminal in
// the full sidebar. The list that Show Activity's key opens beside the rail
// is walked with the arrows and chosen from with Return. In a dark window
// the rows' words and the card's Show More are light on their dark cards,
// also once the desktop turned dark with the card open. An agent is named
// on its row after its package or script when node runs it, and after the
// link that started it when its own file is named by its version.
// The rows are read as a screen reader reads them, through AT-SPI on the
// session's bus.
#include <glib.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"
#include "platform/iokit/PowerTestService.h"
#include "platform/usernotifications/NotificationTestServer.h"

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
    const std::string preferences =
        R"({"sidebar": {"visible": true, "width": )" + std::to_string(kSidebarWidth) + R"(, "style": ")" +
        sidebarStyle() + R"("}})";
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(preferences.data()), preferences.size());
    presetDefault(home, "lastWindowPreferences", std::string("{\"data\": \"") + encoded + "\"}");
    g_free(encoded);
  }
  void TearDown() override {
    output("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
           "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>'");
    OrvaneDisplay::TearDown();
  }

  virtual std::string sidebarStyle() const { return "full"; }
  static constexpr int kSidebarWidth = 300;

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
  // The last push button whose name starts with `prefix`; empty when none.
  std::string buttonStarting(const App& app, const std::string& prefix) {
    std::string found;
    for (const std::string& name : named(app, "push button"))
      if (name.starts_with(prefix)) found = name;
    return found;
  }
  // A job "build" of make, done, reported in the first terminal, whose
  // workspace is then expanded; the name of the terminal row's button that
  // shows its status, empty when it never showed.
  std::string reportABuild(App& app) {
    x.type("printf '\\e]7501;state=done:id=build:app=make\\a'; read line\n");
    if (!press(app, "Expand Workspace 1")) return {};
    std::string unfold;
    waitFor([&] { return !(unfold = buttonStarting(app, "Show status for ")).empty(); });
    return unfold;
  }
  // Chooses an item of the menu bar's Workspace menu, as a screen reader
  // presses it once the menu is open.
  void chooseFromWorkspaceMenu(const App& app, ::Window window, const std::string& item) {
    std::vector<int> titles;
    ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(window)).size() >= 6; })) << titles.size();
    // A click the busy menu bar lost is made again once no menu has come.
    ASSERT_TRUE(waitFor([&] {
      if (x.popUpWindows(app.pid()).empty()) {
        x.click(window, titles[5], 11);
        waitFor([&] { return !x.popUpWindows(app.pid()).empty(); }, 10s);
      }
      return client("press " + std::to_string(app.pid()) + " 'menu item' '" + item + "'", " && echo done") == "done\n";
    })) << "no " << item << " in the Workspace menu";
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the menu stayed";
  }
  // Waits until push buttons of every name show; says which there were
  // when they do not.
  // WCAG's relative luminance of a pixel.
  static double luminance(unsigned long pixel) {
    const auto linear = [](unsigned long byte) {
      const double c = double(byte & 0xff) / 255;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel >> 16) + 0.7152 * linear(pixel >> 8) + 0.0722 * linear(pixel);
  }
  // Opens workspaces up to `count` and unfolds them all, so that the list
  // outgrows the window.
  void unfoldWorkspaces(const App& app, ::Window window, int count) {
    for (int i = 2; i <= count; ++i) x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_TRUE(showsButtons(app, {"Expand Workspace " + std::to_string(count)}));
    ASSERT_NO_FATAL_FAILURE(chooseFromWorkspaceMenu(app, window, "Expand All Workspaces"));
    ASSERT_TRUE(showsButtons(app, {"Collapse Workspace 1", "Collapse Workspace " + std::to_string(count)}));
  }
  bool showsButtons(const App& app, const std::vector<std::string>& wanted) {
    std::vector<std::string> buttons;
    const bool all = waitFor([&] {
      buttons = named(app, "push button");
      return std::ranges::all_of(wanted, [&](const std::string& name) {
        return std::ranges::find(buttons, name) != buttons.end();
      });
    });
    EXPECT_TRUE(all) << joined(buttons);
    return all;
  }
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

  // The middle of an element as a screen reader finds it, in the window
  // (the toolkit insets a button's extents by its padding, evenly).
  struct Spot {
    int x = 0, y = 0;
  };
  std::optional<Spot> spot(const App& app, const std::string& role, const std::string& name) {
    std::istringstream out(client("extents " + std::to_string(app.pid()) + " '" + role + "' '" + name + "'"));
    int left = 0, top = 0, width = 0, height = 0;
    if (!(out >> left >> top >> width >> height)) return std::nullopt;
    return Spot{left + width / 2, top + height / 2};
  }
  // The pixels of a box of the window that stand out from its commonest
  // colour by more than `contrast`, as marks and text do from a row's
  // ground.
  struct Ink {
    size_t count = 0;
    int longestRun = 0;  // of marked pixels side by side in one line
  };
  Ink inkIn(::Window window, int left, int top, int width, int height, int contrast = 120) {
    const std::vector<unsigned long> shown = x.pixels(window, left, top, width, height);
    Ink ink;
    if (shown.size() != size_t(width) * size_t(height)) return ink;
    std::map<unsigned long, size_t> seen;
    for (unsigned long pixel : shown) ++seen[pixel];
    const unsigned long ground = std::ranges::max_element(seen, {}, [](const auto& e) { return e.second; })->first;
    for (int y = 0; y < height; ++y) {
      int run = 0;
      for (int column = 0; column < width; ++column) {
        const bool marked = XServer::distance(shown[size_t(y * width + column)], ground) > contrast;
        run = marked ? run + 1 : 0;
        ink.longestRun = std::max(ink.longestRun, run);
        if (marked) ++ink.count;
      }
    }
    return ink;
  }

  // Runs a job, the script `name`.sh, in the terminal with the keys that
  // reports `report` and then writes the next line typed into its terminal
  // to the file `into` of the home folder.
  void runReadingJob(const std::string& report, const std::string& name = "job", const std::string& into = "typed") {
    std::ofstream(home / (name + ".sh")) << "printf '\\e]7501;" << report << "\\a'\n"
                                         << "read line; echo \"$line\" >\"$HOME/" << into << "\"\n";
    x.type("bash " + name + ".sh\n");
  }

  // Opens the folded activity card from its header's disclosure button.
  // The connect script in home/connect.sh: the terminal's shell logs in to
  // the host standing in home/remote, and `then` runs beside it once a
  // download of home/remote/ready.txt works, that is once the remote shell
  // is at its prompt.
  void connectThen(const std::string& then) {
    fs::create_directories(home / "remote");
    fs::create_directories(home / "got");
    std::ofstream(home / "remote" / "ready.txt") << "ready\n";
    std::ofstream(home / "connect.sh")
        << connectScript("") << "(for i in $(seq 300); do\n"
        << "  \"$Q\" download id=. files=ready.txt destination=\"$HOME/got\" >\"$HOME/ready.json\"\n"
        << "  grep -q '\"ok\":true' \"$HOME/ready.json\" && break; sleep 0.2\ndone\n"
        << then << ") &\n"
        << remoteShell(home / "remote");
  }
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

// A job goes from working to waiting to done, each state its row's; a
// second job cleared by its program leaves the list; and reports the
// application cannot read, of status or of context, change no row and add
// none. A report read after them shows that they were taken: the list is
// built whole from the jobs as they then are.
TEST_F(JobsSidebarDisplay, AJobsRowFollowsEachOfItsStatesAndAnUnreadableReportChangesNothing) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh")
      << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
         "step() { while [ ! -e \"$HOME/$1\" ]; do sleep 0.05; done; }\n"
         "s 'state=working:id=build:app=make:progress=20'\n"
         "s 'state=working:id=lint:app=lint'\n"
         "step bad\n"
         // A state word in capitals, a message too long, a title and a
         // message that are no text, and an identifier with an empty part.
         "s 'state=Done:id=build:app=make'\n"
         "s \"state=done:id=build:app=make:msg=$(head -c 6000 /dev/zero | tr '\\0' A)\"\n"
         "s 'state=done:id=build:title=A'\n"
         "s 'state=working:id=bad:msg=AAECAw=='\n"
         "s 'state=working:id=bad/'\n"
         "printf '\\e]3008;start=;cwd=/\\a\\e]3008;end\\a\\e]3008;start=x\\001y\\a'\n"
         "s 'state=working:id=seen:app=mark'\n"
         "step wait\n"
         "s 'state=blocked:id=build:app=make:kind=question'\n"
         "s 'state=clear:id=lint'\n"
         "step done\n"
         "s 'state=done:id=build:app=make'\n"
         "read line\n";
  x.type("bash job.sh\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));

  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: build", "Working", "20%"}) && anyHas(rows, {"ID: lint", "Working"});
  })) << "the running jobs are not listed:\n" << joined(rows);
  std::ofstream(home / "bad");
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: seen"}); }))
      << "the report after the unreadable ones is not listed:\n" << joined(rows);
  EXPECT_TRUE(anyHas(rows, {"ID: build", "Working", "20%"})) << "an unreadable report changed the job:\n"
                                                               << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build", "Done"})) << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: bad"})) << "an unreadable report added a job:\n" << joined(rows);

  std::ofstream(home / "wait");
  EXPECT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: build", "Blocked"}) && !anyHas(rows, {"ID: lint"});
  })) << "the job does not wait, or the cleared one stays:\n" << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build", "Working"})) << joined(rows);
  std::ofstream(home / "done");
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Done"}); }))
      << "the job does not show done:\n" << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build", "Blocked"})) << joined(rows);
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
  // The shell integration names the command.
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"false · Error · Exit 1 · "}); }))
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

// Return at an empty prompt after a failed command takes the failure as
// seen: the terminal's row and the activity list no longer show it.
TEST_F(JobsSidebarDisplay, ReturnAtAnEmptyPromptAfterAFailureTakesItAsSeen) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  const auto marked = [&] {
    return client("tree " + std::to_string(app.pid())).find("Last command failed with exit code 1") != std::string::npos;
  };
  ASSERT_TRUE(waitFor(marked)) << "the terminal's row is not marked:\n" << client("tree " + std::to_string(app.pid()));
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"false · Error"}); })) << joined(rows);
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return !marked(); })) << "the failure is still shown";
  EXPECT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"false · Error"}); })) << joined(rows);
}

// A running job cleared from the list stays away while it only reports
// the same state again, and comes back once it changes state; a cleared
// job comes back too when a new task of it starts.
TEST_F(JobsSidebarDisplay, AClearedJobComesBackOnceItChangesStateOrATaskStartsBeneathIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                    "step() { while [ ! -e \"$HOME/$1\" ]; do sleep 0.05; done; }\n"
                                    "s 'state=working:id=build:app=make:progress=30'\n"
                                    "s 'state=working:id=agent:app=agent'\n"
                                    "step again\n"
                                    "s 'state=working:id=build:app=make:progress=60'\n"
                                    "s 'state=working:id=seen:app=mark'\n"
                                    "step change\n"
                                    "s 'state=blocked:id=build:app=make:kind=question'\n"
                                    "s 'state=working:id=agent/plan:app=agent'\n"
                                    "read line\n";
  x.type("bash job.sh\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: build", "30%"}) && anyHas(rows, {"ID: agent"});
  })) << joined(rows);
  ASSERT_TRUE(press(app, "Clear from Activity build")) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"ID: build"}); }))
      << "the cleared job stayed:\n" << joined(rows);
  ASSERT_TRUE(press(app, "Clear from Activity agent")) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"ID: agent"}); }))
      << "the cleared job stayed:\n" << joined(rows);

  std::ofstream(home / "again");
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: seen"}); })) << joined(rows);
  EXPECT_FALSE(anyHas(rows, {"ID: build"})) << "the job came back still working:\n" << joined(rows);

  std::ofstream(home / "change");
  EXPECT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: build", "Blocked"}) && anyHas(rows, {"ID: agent/plan"}) && anyHas(rows, {"ID: agent Workspace"});
  })) << "the job that changed state, or the one with a new task, stayed away:\n" << joined(rows);
}

// A program that ends with a job still working leaves a stale row only
// until the shell's prompt takes it away, while its finished job stays;
// a full reset of the terminal takes the finished job too.
TEST_F(JobsSidebarDisplay, ThePromptTakesAnEndedProgramsWorkingJobAndAResetTakesEveryJob) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                    "s 'state=done:id=fetch:app=make'\n"
                                    "s 'state=working:id=build:app=make'\n"
                                    "read line\n";
  x.type("bash job.sh\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: fetch", "Done"}) && anyHas(rows, {"ID: build", "Working"});
  })) << "the jobs are not listed:\n" << joined(rows);
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"ID: build"}); }))
      << "the ended program's working job stayed past the prompt:\n" << joined(rows);
  EXPECT_TRUE(anyHas(rows, {"ID: fetch", "Done"})) << "the prompt took the finished job:\n" << joined(rows);
  x.type("printf '\\ec'\n");
  EXPECT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"ID: fetch"}); }))
      << "the finished job stayed after a full reset:\n" << joined(rows);
}

// A command ended by an interrupt or a broken pipe is no failure: after
// running a while it is listed as done and says how it ended, a quick one
// leaves nothing, and the terminal's row is never marked failed.
TEST_F(JobsSidebarDisplay, AnInterruptedCommandIsListedAsDoneOnlyOnceItRanAWhile) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Plain commands: the shell's integration follows them as commands.
  x.type("sh -c 'exit 130'\n");
  x.type("sleep 5.2; sh -c 'exit 141'\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  x.type("sleep 5.2; sh -c 'exit 130'\n");
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"sleep 5.2; sh -c 'exit 141' · Done · Broken pipe · exit 141 · 5s"}) &&
           anyHas(rows, {"sleep 5.2; sh -c 'exit 130' · Done · Interrupted · exit 130 · 5s"});
  })) << "the long commands are not listed as ended so:\n" << joined(rows);
  EXPECT_EQ(std::ranges::count_if(rows, [](const std::string& row) { return row.find("exit 1") != std::string::npos; }), 2)
      << "the quick interrupt is listed:\n" << joined(rows);
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::string tree;
  ASSERT_TRUE(waitFor([&] { return (tree = client("tree " + std::to_string(app.pid()))).find("Show status for ") != std::string::npos; }))
      << tree;
  EXPECT_EQ(tree.find("Last command failed"), std::string::npos) << "the terminal's row is marked failed:\n" << tree;
}

// A terminal that closes while its failure is listed takes it out of the
// activity list and off its workspace's header; the terminal left keeps
// the window.
TEST_F(JobsSidebarDisplay, ATerminalClosedWithItsFailureListedTakesItAlong) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("touch ~/second; false\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "second"); })) << "the second terminal took no keys";
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"false · Error"}); })) << joined(rows);
  ASSERT_TRUE(waitFor([&] { return !buttonStarting(app, "Workspace 1: error").empty(); }))
      << joined(named(app, "push button"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"false · Error"}); })) << joined(rows);
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Workspace 1: error").empty(); }))
      << joined(named(app, "push button"));
  x.type("echo left >~/left.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left.txt") == "left\n"; })) << "the terminal left took no keys";
}

// In a dark window a terminal's row tells its title and, in grey, its
// program in light letters on its dark card.
TEST_F(JobsSidebarDisplay, InADarkWindowARowsWordsStandOutLightFromItsCard) {
  presetSettings(home, {"--window-theme=dark"});
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::create_directories(home / "shade");
  x.type("cd ~/shade\n");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::string row;
  ASSERT_TRUE(waitFor([&] {
    for (const std::string& name : named(app, "label"))
      if (name.find("shade") != std::string::npos) row = name;
    return !row.empty() && x.settle(window, 0, 0, kSidebarWidth, x.sizeOf(window).height);
  })) << "no row in its folder:\n" << joined(named(app, "label"));
  int left = 0, top = 0, width = 0, height = 0;
  std::istringstream(client("extents " + std::to_string(app.pid()) + " 'label' '" + row + "'")) >> left >> top >> width >>
      height;
  ASSERT_GT(width, 80) << row;
  ASSERT_GT(height, 20) << row;
  // Right of the tile and inside the card's edge.
  const int from = left + 50, across = width - 60, down = height - 12;
  const std::vector<unsigned long> box = x.pixels(window, from, top + 6, across, down);
  ASSERT_EQ(box.size(), size_t(across) * size_t(down));
  std::map<unsigned long, size_t> seen;
  for (unsigned long p : box) ++seen[p & 0xffffff];
  const unsigned long card = std::ranges::max_element(seen, {}, [](const auto& e) { return e.second; })->first;
  EXPECT_LT(luminance(card), 0.05) << std::hex << "a light card 0x" << card;
  // The columns that hold light letters, and the runs of them that gaps
  // part: the title, then the grey dot and program.
  std::vector<bool> lit(size_t(across), false);
  for (int column = 0; column < across; ++column)
    for (int line = 0; line < down; ++line)
      lit[size_t(column)] = lit[size_t(column)] || luminance(box[size_t(line * across + column)]) > 0.3;
  int words = 0;
  for (int column = 0, gap = 3; column < across; ++column) {
    if (lit[size_t(column)] && gap >= 3) ++words;
    gap = lit[size_t(column)] ? 0 : gap + 1;
  }
  EXPECT_GE(words, 3) << "the row's title, dot and program do not all stand out light";
}

// A screen reader reads the sidebar's list as it shows: each workspace's
// heading, then its terminals, also once a terminal's row has changed.
TEST_F(JobsSidebarDisplay, AScreenReaderReadsEachTerminalUnderItsWorkspaceAfterItsRowChanges) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("sh -c 'while [ ! -e ~/go ]; do sleep 0.05; done; exit 3'\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second workspace";
  for (const std::string workspace : {"Workspace 1", "Workspace 2"})
    ASSERT_TRUE(waitFor([&] {
      return press(app, "Expand " + workspace) || !buttonStarting(app, "Collapse " + workspace).empty();
    })) << "no " << workspace << " to unfold";
  // The list's rows as read: a workspace's name for its heading,
  // "terminal" for a terminal's row and "failed" for the failed one's.
  const auto read = [&] {
    std::vector<std::string> rows;
    std::istringstream lines(client("tree " + std::to_string(app.pid())));
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
      if (fields.size() < 3) continue;
      if (fields[1] == "table") inList = fields[2] == "Terminals grouped by workspace";
      else if (inList && fields[0] == "4") inList = false;
      if (!inList || fields[0] != "5") continue;
      const size_t workspace = fields[2].find("Workspace ");
      if (fields[1] == "push button" && workspace != std::string::npos) rows.push_back(fields[2].substr(workspace));
      // A row with status lines is a panel, one without a label.
      if ((fields[1] == "panel" || fields[1] == "label") && workspace == std::string::npos)
        rows.push_back(fields[2].find("exit code 3") != std::string::npos ? "failed" : "terminal");
    }
    return rows;
  };
  const std::vector<std::string> unfolded{"Workspace 1", "terminal", "Workspace 2", "terminal"};
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] { return (rows = read()) == unfolded; })) << joined(rows);

  std::ofstream(home / "go").flush();
  const std::vector<std::string> failed{"Workspace 1", "failed", "Workspace 2", "terminal"};
  EXPECT_TRUE(waitFor([&] { return (rows = read()) == failed; }))
      << "the list reads:\n" << joined(rows) << client("tree " + std::to_string(app.pid()));
}

// A folded workspace's status dots are spelt out in a panel below them
// while the pointer rests on them, one line a dot, each led by a dot of
// its colour; the panel goes when the pointer leaves.
TEST_F(JobsSidebarDisplay, AFoldedWorkspacesStatusDotsAreSpeltOutUnderThePointer) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  const std::string status = "Workspace 1: error. Show terminal";
  std::optional<Spot> dots;
  ASSERT_TRUE(waitFor([&] { return (dots = spot(app, "push button", status)).has_value(); }))
      << "the folded header shows no error:\n"
      << joined(named(app, "push button"));
  // The header may still be laid out anew as its status comes in: the
  // dots are pointed at where two reads of a settled window agree.
  ASSERT_TRUE(waitFor([&] {
    const std::optional<Spot> before = dots;
    dots = x.settle(window) ? spot(app, "push button", status) : std::nullopt;
    return before && dots && before->x == dots->x && before->y == dots->y;
  })) << "the dots did not keep their place";
  // The panel, told from a tool tip by the red of the error's dot.
  const auto panel = [&]() -> std::optional<::Window> {
    for (::Window shown : x.popUpWindows(app.pid())) {
      const XServer::Size size = x.sizeOf(shown);
      for (unsigned long p : x.pixels(shown, 0, 0, size.width, size.height)) {
        const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r > 200 && g < 110 && b < 110) return shown;
      }
    }
    return std::nullopt;
  };
  const XServer::Size size = x.sizeOf(window);
  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  EXPECT_FALSE(panel()) << "a panel shows before the pointer rests on the dots";

  x.pointerAt(window, dots->x, dots->y);
  std::optional<::Window> shown;
  ASSERT_TRUE(waitFor([&] { return (shown = panel()).has_value(); }, 20s)) << "no panel spells the dots out";
  const XServer::Place at = x.placeOf(*shown), origin = x.placeOf(window);
  EXPECT_GT(at.y, origin.y + dots->y) << "the panel is not below the dots";
  EXPECT_LT(std::abs(at.x + x.sizeOf(*shown).width / 2 - (origin.x + dots->x)), 12)
      << "the panel is not centred on the dots";

  x.pointerAt(window, size.width * 3 / 4, size.height / 2);
  EXPECT_TRUE(waitFor([&] { return !panel(); }, 20s)) << "the panel stayed after the pointer left";
}

// A click on a folded workspace's status dots opens the workspace on the
// terminal whose command failed, though another terminal had the focus.
TEST_F(JobsSidebarDisplay, AFoldedWorkspacesStatusDotsOpenItOnItsFailedTerminal) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("while [ ! -e ~/go ]; do sleep 0.05; done; false\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  // The new terminal has the keys once what it is typed lands in its file.
  x.type("cat >~/second\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "second"); })) << "the second terminal took no keys";
  std::ofstream(home / "go");
  std::string status;
  ASSERT_TRUE(waitFor([&] { return !(status = buttonStarting(app, "Workspace 1: error")).empty(); }))
      << "the folded header shows no error:\n" << joined(named(app, "push button"));
  const std::optional<Spot> dots = spot(app, "push button", status);
  ASSERT_TRUE(dots) << "the status dots have no place";
  x.click(window, dots->x, dots->y);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Collapse Workspace 1"}); }))
      << "the workspace did not open:\n" << joined(named(app, "push button"));
  x.type("touch ~/picked\n");
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "picked"); }))
      << "the failed terminal did not take the keys; the other got: " << readFile(home / "second");
}

// Clear Activity in a terminal row's menu takes the terminal's finished
// job off its row and out of the activity list.
TEST_F(JobsSidebarDisplay, ClearActivityInARowsMenuTakesItsFinishedJobAway) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string unfold = reportABuild(app);
  ASSERT_FALSE(unfold.empty()) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(waitFor([&] { return !buttonStarting(app, "Activity: 1 done").empty(); }))
      << joined(named(app, "push button"));
  const std::optional<Spot> fold = spot(app, "push button", unfold);
  ASSERT_TRUE(fold) << "the row's fold button has no place";

  x.click(window, fold->x - 60, fold->y, 3);
  std::vector<int> lines;
  std::optional<::Window> menu = x.menuOfLines(app.pid(), 5, lines, 250);
  if (menu && x.settle(*menu)) menu = x.menuOfLines(app.pid(), 5, lines, 250);
  ASSERT_TRUE(menu) << "no menu of Clear Activity, Set Title, Set Alias, Copy Terminal ID and Close Terminal";
  x.click(*menu, x.sizeOf(*menu).width / 3, lines[0]);
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, unfold).empty(); }))
      << "the row still has its job:\n" << joined(named(app, "push button"));
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Activity: 1 done").empty(); }))
      << "the activity list still has the job:\n" << joined(named(app, "push button"));
}

// The places a program reports itself in name the terminal's status line,
// outermost first: a container, a host reached inside it, and the command
// running there.
TEST_F(JobsSidebarDisplay, TheContextsAProgramReportsNameTheTerminalsStatusLine) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "contexts.sh") << "c() { printf '\\e]3008;%s\\e\\\\' \"$1\"; }\n"
                                         "c 'start=box;type=container;container=web'\n"
                                         "c 'start=in;type=ssh;user=ada;hostname=far'\n"
                                         "c 'start=job;type=command;cmdline=make all'\n"
                                         "read line\n";
  x.type("bash contexts.sh\n");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] {
    return anyHas(rows = named(app, "panel"), {"Reported context: container: web \u2192 ada@far \u2014 make all"});
  })) << joined(rows);
}

// A command tracked from its line's eye keeps a finished line when it
// succeeds; an untracked one that succeeds leaves none. The commands are
// announced as the shell integration announces them.
TEST_F(JobsSidebarDisplay, ATrackedCommandKeepsItsLineAfterItSucceeds) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "N=0123456789abcdef0123456789abcdef\n"
                                    "c() { printf '\\e]3008;%s\\e\\\\' \"$1\"; }\n"
                                    "step() { while [ ! -e \"$HOME/$1\" ]; do sleep 0.05; done; }\n"
                                    "c \"start=orvane1-l-$N;type=shell\"\n"
                                    "c \"start=orvane1-c-$N-1;type=command;cmdline=make all\"\n"
                                    "step one\n"
                                    "c \"end=orvane1-c-$N-1;status=0\"\n"
                                    "c \"start=orvane1-c-$N-2;type=command;cmdline=make check\"\n"
                                    "step two\n"
                                    "c \"end=orvane1-c-$N-2;status=0\"\n"
                                    "read line\n";
  x.type("bash job.sh\n");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::string unfold;
  ASSERT_TRUE(waitFor([&] { return !(unfold = buttonStarting(app, "Show status for ")).empty(); }))
      << "the running command gives its row no line:\n" << joined(named(app, "push button"));
  ASSERT_TRUE(press(app, unfold));
  ASSERT_TRUE(press(app, "Track completion make all")) << joined(named(app, "push button"));
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Stop tracking completion make all"}); }))
      << "the eye does not show the command tracked:\n" << joined(named(app, "push button"));

  std::ofstream(home / "one");
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Track completion make check"}); }))
      << "the second command shows no line:\n" << joined(named(app, "push button"));
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = named(app, "panel"), {"make all · Done · Finished"}); }))
      << "the tracked command left no finished line:\n" << joined(rows);
  EXPECT_TRUE(anyHas(named(app, "push button"), {"Dismiss make all"})) << joined(named(app, "push button"));

  std::ofstream(home / "two");
  EXPECT_TRUE(waitFor([&] { return !anyHas(named(app, "push button"), {"make check"}); }))
      << "the untracked command left a line:\n" << joined(named(app, "push button"));
  EXPECT_TRUE(anyHas(rows = named(app, "panel"), {"make all · Done · Finished"})) << joined(rows);
}

// A terminal row's menu sets the terminal's title, which the row then
// shows, and only then offers Reset Title, which gives the row back its
// folder.
TEST_F(JobsSidebarDisplay, ARowsMenuOffersResetTitleOnlyOnceItsTitleIsSet) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  // The terminal's row, as a screen reader reads it: title, then details.
  const auto row = [&]() -> std::string {
    for (const std::string& name : named(app, "label"))
      if (name.starts_with("bash · ~, ")) return name;
    return {};
  };
  // Its menu, opened on the row, and the item on `line` of `count` chosen.
  const auto choose = [&](size_t count, size_t line) {
    const std::optional<Spot> at = spot(app, "label", row());
    ASSERT_TRUE(at) << "the row has no place:\n" << client("tree " + std::to_string(app.pid()));
    x.click(window, at->x, at->y, 3);
    std::vector<int> lines;
    std::optional<::Window> menu = x.menuOfLines(app.pid(), count, lines, 250);
    if (menu && x.settle(*menu)) menu = x.menuOfLines(app.pid(), count, lines, 250);
    ASSERT_TRUE(menu) << "no menu of " << count << " items";
    x.click(*menu, x.sizeOf(*menu).width / 3, lines[line]);
  };
  ASSERT_TRUE(waitFor([&] { return row() == "bash · ~, ~"; })) << joined(named(app, "label"));

  // Clear Activity, Set Title…, Set Alias…, Copy Terminal ID, Close Terminal.
  ASSERT_NO_FATAL_FAILURE(choose(5, 1));
  std::optional<::Window> prompt;
  ASSERT_TRUE(waitFor([&] {
    for (::Window shown : x.windowsOf(app.pid()))
      if (shown != window) prompt = shown;
    return prompt && x.settle(*prompt) && x.markedPixels(*prompt) > 50;
  })) << "Set Title asked nothing";
  x.type("build\n");
  EXPECT_TRUE(waitFor([&] { return row() == "bash · ~, build"; })) << joined(named(app, "label"));

  // Reset Title now stands after Set Title….
  ASSERT_NO_FATAL_FAILURE(choose(6, 2));
  EXPECT_TRUE(waitFor([&] { return row() == "bash · ~, ~"; })) << joined(named(app, "label"));
}

// Copy Terminal ID in a row's menu puts the terminal's identifier, the one
// its shell has in ORVANE_TERMINAL_ID, on the clipboard, where a paste
// finds it.
TEST_F(JobsSidebarDisplay, ARowsMenuCopiesItsTerminalsIdentifierToTheClipboard) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("echo $ORVANE_TERMINAL_ID >~/id\n");
  std::string id;
  ASSERT_TRUE(waitFor([&] { return (id = readFile(home / "id")).ends_with('\n'); })) << "the shell took no keys";
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::optional<Spot> at;
  ASSERT_TRUE(waitFor([&] {
    for (const std::string& name : named(app, "label"))
      if (name.starts_with("bash \u00b7 ~, ")) at = spot(app, "label", name);
    return at.has_value();
  })) << joined(named(app, "label"));

  // Clear Activity, Set Title…, Set Alias…, Copy Terminal ID, Close Terminal.
  x.click(window, at->x, at->y, 3);
  std::vector<int> lines;
  std::optional<::Window> menu = x.menuOfLines(app.pid(), 5, lines, 250);
  if (menu && x.settle(*menu)) menu = x.menuOfLines(app.pid(), 5, lines, 250);
  ASSERT_TRUE(menu) << "no menu of five items";
  x.click(*menu, x.sizeOf(*menu).width / 3, lines[3]);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s))
      << "the menu stayed";

  x.focus(window);
  // The cursor report's answer comes once the terminal has read the
  // shell's end of bracketed pastes, which it sends before running the line.
  x.type("printf '\\e[6n'; read -rs -d R; cat >~/pasted\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "pasted"); })) << "the shell took no keys";
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "pasted") == id; }))
      << "pasted '" << readFile(home / "pasted") << "', the terminal is " << id;
}

// A terminal whose program asked for a notification out of sight says so
// in its row; a click on the row gives it the keys and takes the
// notification as read, in the row and in the activity count alike.
TEST_F(JobsSidebarDisplay, AClickOnARowWithANotificationFocusesItAndTakesItAsRead) {
  // No row slides and no cursor blinks: the window comes to rest where the
  // click is aimed.
  fs::create_directories(home / ".config/gtk-4.0");
  std::ofstream(home / ".config/gtk-4.0/settings.ini")
      << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("while [ ! -e ~/go ]; do sleep 0.05; done; printf '\\e]9;Tea is ready\\a'\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("cat >~/second\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "second"); })) << "the second terminal took no keys";
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return !buttonStarting(app, "Activity: notification").empty(); }))
      << joined(named(app, "push button"));
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  const std::string row = "bash · ~, ~, Notification: Tea is ready";
  std::optional<Spot> at;
  ASSERT_TRUE(waitFor([&] { return (at = spot(app, "panel", row)).has_value(); }))
      << "the row does not tell the notification:\n" << client("tree " + std::to_string(app.pid()));
  // Where it rests, once it has slid into place.
  ASSERT_TRUE(waitFor([&] {
    const std::optional<Spot> before = at;
    return x.settle(window) && (at = spot(app, "panel", row)) && at->x == before->x && at->y == before->y;
  })) << "the row does not come to rest";

  // On the row's title, clear of its fold button.
  x.click(window, at->x - 40, at->y - 8);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "label"), {"bash · ~, ~"}); }))
      << "the row still tells the notification:\n" << client("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Activity: notification").empty(); }))
      << "the activity count still has it:\n" << joined(named(app, "push button"));
  x.type("touch ~/picked\n");
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "picked"); }))
      << "the row's terminal did not take the keys; the other got: " << readFile(home / "second");
}

// A screen reader has no click: a terminal's row offers a "Go to" button
// that does what the click does. Pressed from another workspace, it brings
// the row's workspace back with its terminal taking the keys and takes the
// terminal's notification as read.
TEST_F(JobsSidebarDisplay, ARowsGoToButtonBringsItsTerminalBackFromAnotherWorkspaceAndReadsIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("mkdir -p ~/one && cd ~/one"));
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  x.type("while [ ! -e ~/go ]; do sleep 0.05; done; printf '\\e]9;Tea is ready\\a'\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second workspace";
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return !buttonStarting(app, "Activity: notification").empty(); }))
      << joined(named(app, "push button"));

  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  ASSERT_TRUE(press(app, "Go to bash \u00b7 ~/one")) << client("tree " + std::to_string(app.pid()));
  // Read once the press has run, so that nothing is typed halfway through.
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Activity: notification").empty(); }))
      << "the activity count still has it:\n" << joined(named(app, "push button"));
  EXPECT_TRUE(waitFor([&] { return focusedShell() == first; })) << "the row's terminal did not take the keys";
}

// A program's notification opened from the desktop is read: the terminal
// comes forward and neither its workspace nor the activity count tells of
// it any more.
TEST_F(JobsSidebarDisplay, AProgramsNotificationOpenedFromTheDesktopIsTakenAsRead) {
  platform::NotificationTestServer server{{"body", "actions"}};
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetBoolean(home, "notifications.enabled", true);
  App app(home, kOnTheBus);
  std::optional<::Window> window;
  ASSERT_TRUE(pumpMainContextUntil([&] { return (window = x.windowOf(app.pid())).has_value(); }));
  x.focus(*window);
  ASSERT_TRUE(pumpMainContextUntil([&] { return x.markedPixels(*window) > 50; }));
  // The program asks once it hears that its terminal lost the focus.
  std::ofstream(home / "notify.sh") << "printf '\\e[?1004h\\e[?1004$p'; IFS= read -rs -d y r; : >\"$HOME/waiting\"\n"
                                       "while IFS= read -rsn1 c; do [ \"$c\" = O ] && break; done\n"
                                       "printf '\\e[?1004l\\e]9;Tea is ready\\a'; cat\n";
  x.type("bash notify.sh\n");
  ASSERT_TRUE(pumpMainContextUntil([&] { return fs::exists(home / "waiting"); }));
  XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
  XSync(x.display, False);
  ASSERT_TRUE(pumpMainContextUntil([&] { return !server.received().empty(); })) << "no notification";
  ASSERT_TRUE(pumpMainContextUntil([&] { return !buttonStarting(app, "Activity: notification").empty(); }))
      << joined(named(app, "push button"));

  server.click(server.received()[0].id, ("_TIME" + std::to_string(x.serverTime())).c_str());
  ASSERT_TRUE(pumpMainContextUntil([&] { return x.focusIsIn(*window); }, 20s)) << "the terminal did not come forward";
  EXPECT_TRUE(pumpMainContextUntil([&] {
    const std::vector<std::string> buttons = named(app, "push button");
    return !anyHas(buttons, {"Activity: notification"}) && !anyHas(buttons, {"Workspace 1: notification"});
  })) << "the notification is still unread:\n" << joined(named(app, "push button"));
}

// A double click on a workspace's header unfolds the workspace, and one on
// a terminal's row shows or hides the row's job lines.
TEST_F(JobsSidebarDisplay, DoubleClicksUnfoldAWorkspaceAndShowATerminalsJobs) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("printf '\\e]7501;state=done:id=build:app=make\\a'; read line\n");
  std::optional<Spot> disclosure;
  ASSERT_TRUE(waitFor([&] { return (disclosure = spot(app, "push button", "Expand Workspace 1")).has_value(); }))
      << joined(named(app, "push button"));
  const auto doubleClick = [&](int left, int top) {
    x.click(window, left, top);
    x.click(window, left, top);
  };
  // On the header's title, right of its disclosure button.
  doubleClick(disclosure->x + 70, disclosure->y);
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Collapse Workspace 1"}); }))
      << "the workspace did not unfold:\n" << joined(named(app, "push button"));

  const std::string fold = "Show status for bash · ~";
  std::optional<Spot> at;
  ASSERT_TRUE(waitFor([&] { return (at = spot(app, "push button", fold)).has_value(); }))
      << "the row's jobs are not folded:\n" << joined(named(app, "push button"));
  // The sidebar alone: the terminal's bar beside it can keep changing
  // while its command waits.
  const int height = x.sizeOf(window).height;
  ASSERT_TRUE(waitFor([&] {
    const std::optional<Spot> before = at;
    return x.settle(window, 0, 0, kSidebarWidth, height) && (at = spot(app, "push button", fold)) &&
           at->x == before->x && at->y == before->y;
  })) << "the row does not come to rest";
  // On the row's title, left of its fold button.
  doubleClick(at->x - 60, at->y);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Dismiss build"}); }))
      << "the row's job line does not show:\n" << joined(named(app, "push button"));
  EXPECT_TRUE(anyHas(named(app, "push button"), {"Hide status for bash · ~"})) << joined(named(app, "push button"));
}

// A status line's headline tells itself in its own tool tip, one line,
// where the rest of the terminal's row tells the row's lines.
TEST_F(JobsSidebarDisplay, AStatusLinesHeadlineHasItsOwnToolTip) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string unfold = reportABuild(app);
  ASSERT_FALSE(unfold.empty()) << client("tree " + std::to_string(app.pid()));
  const std::optional<Spot> title = spot(app, "push button", unfold);
  ASSERT_TRUE(press(app, unfold));
  std::optional<Spot> line;
  ASSERT_TRUE(waitFor([&] { return (line = spot(app, "push button", "Dismiss build")).has_value(); }))
      << "the job's line does not show";
  ASSERT_TRUE(title) << "the row's fold button has no place";

  // The headline's letters: the first dark ones along the line.
  const XServer::Size size = x.sizeOf(window);
  const auto away = [&] {
    x.pointerAt(window, size.width * 3 / 4, size.height / 2);
    return waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s);
  };
  ASSERT_TRUE(away()) << "a pop-up shows before the pointer rests on the row";
  // Looked for again at each look: the line may still be sliding into
  // place when its button first shows.
  std::optional<int> headline;
  ASSERT_TRUE(waitFor([&] {
    if (!(line = spot(app, "push button", "Dismiss build"))) return false;
    const std::vector<unsigned long> along = x.pixels(window, 20, line->y, line->x - 20, 1);
    for (size_t i = 0; i < along.size() && !headline; ++i)
      if (XServer::distance(along[i], 0) < 200) headline = int(i) + 20;
    return headline.has_value();
  })) << "no headline along the line at " << (line ? line->y : -1) << ": " << [&] {
    std::map<unsigned long, int> seen;
    if (line) for (unsigned long p : x.pixels(window, 20, line->y, line->x - 20, 1)) ++seen[p];
    std::ostringstream out;
    for (const auto& [p, n] : seen) out << std::hex << p << std::dec << "x" << n << " ";
    return out.str();
  }() << "\n" << client("tree " + std::to_string(app.pid()));
  const auto tipAt = [&](int left, int top) { return x.restingToolTip(app.pid(), window, left, top); };
  const std::optional<XServer::Size> own = tipAt(*headline + 6, line->y);
  ASSERT_TRUE(own) << "no tool tip over the headline";
  ASSERT_TRUE(away()) << "the headline's tool tip stayed";
  const std::optional<XServer::Size> row = tipAt(title->x - 30, title->y);
  ASSERT_TRUE(row) << "no tool tip over the row's title";
  EXPECT_LT(own->height, row->height) << "the headline shows the row's tool tip";
}

// A command running in a plain shell, which reports no jobs, is listed
// under its program's name while it runs and leaves the list when it ends;
// so is a command line that is one subshell, before which bash runs no
// hook of its own.
TEST_F(JobsSidebarDisplay, ACommandRunningInAPlainShellIsListedUnderItsProgramsName) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const std::string line : {"cat", "(cat)"}) {
    x.type(line + "\n");
    if (line == "cat") showActivity(app);
    std::vector<std::string> rows;
    ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {line}); }))
        << line << " is not listed while it runs:\n" << joined(rows);
    // It succeeds: an interrupted one that ran a while would stay listed.
    x.chord({XK_Control_L}, XK_d);
    EXPECT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {line}); }))
        << line << " is still listed once it ended:\n" << joined(rows);
  }
}

// A running command's row in the activity card tells how long it has run
// as it goes on running, not the time it had when the row was made.
TEST_F(JobsSidebarDisplay, ARunningCommandsRowTellsItsTimeAsItRuns) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("cat\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  // The seconds the row of cat tells; none before it shows.
  const std::regex told(" \u00b7 ([0-9]+)s( |$)");
  const auto seconds = [&]() -> std::optional<int> {
    for (const std::string& row : jobRows(app)) {
      std::smatch found;
      if (row.starts_with("cat") && std::regex_search(row, found, told)) return std::stoi(found[1]);
    }
    return std::nullopt;
  };
  std::optional<int> first;
  ASSERT_TRUE(waitFor([&] { return (first = seconds()).has_value(); })) << joined(jobRows(app));
  std::optional<int> later;
  EXPECT_TRUE(waitFor([&] { return (later = seconds()) && *later >= *first + 2; }, 20s))
      << "the row still tells " << later.value_or(-1) << "s, " << *first << "s at first:\n" << joined(jobRows(app));
}

// A progress bar that a plain shell's program reports, with no job to
// carry it, is listed as Progress with its state and percent: paused at
// 40, then failed keeping the 40 it had. A report nobody renews lapses
// after its lifetime of 15 seconds and takes the row along.
TEST_F(JobsSidebarDisplay, AShellsBareProgressIsListedWithItsStateUntilItsReportLapses) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("printf '\\e]9;4;4;40\\a'\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"Progress", "Paused", "40%"}); }))
      << "the paused progress is not listed:\n" << joined(rows);
  const auto reported = std::chrono::steady_clock::now();
  x.type("printf '\\e]9;4;2\\a'\n");
  ASSERT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"Progress", "Error", "40%"}); }))
      << "the failed progress does not keep its percent:\n" << joined(rows);
  ASSERT_TRUE(waitFor([&] { return !anyHas(rows = jobRows(app), {"Progress"}); }, 40s))
      << "the unrenewed progress stayed:\n" << joined(rows);
  EXPECT_GE(std::chrono::steady_clock::now() - reported, 14s) << "the progress lapsed before its lifetime";
}

// A job's line in the terminal's row offers its dismiss button to a
// screen reader, named after the job, and pressing it clears the line.
TEST_F(JobsSidebarDisplay, AJobsLineIsDismissedFromItsButtonByAScreenReader) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string unfold = reportABuild(app);
  ASSERT_FALSE(unfold.empty()) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(press(app, unfold));
  std::string dismiss;
  ASSERT_TRUE(waitFor([&] { return !(dismiss = buttonStarting(app, "Dismiss ")).empty(); }))
      << "the line's button is no button:\n" << client("tree " + std::to_string(app.pid()));
  EXPECT_EQ(dismiss, "Dismiss build");
  ASSERT_TRUE(press(app, dismiss));
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Dismiss ").empty(); })) << "the line stayed";
  EXPECT_FALSE(anyHas(named(app, "panel"), {"make · build"})) << joined(named(app, "panel"));
}

// A job's row in the activity card offers a screen reader a way to the
// job's terminal: pressed from another workspace, it brings the job's
// terminal back with the keys.
TEST_F(JobsSidebarDisplay, AJobsRowInTheCardGoesToItsTerminalForAScreenReader) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  runReadingJob("state=blocked:id=ask:app=agent");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second workspace";
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  ASSERT_TRUE(press(app, "Go to ask")) << client("tree " + std::to_string(app.pid()));
  // Typed once the press has run, so that no line is split between shells.
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "label"), {"Current workspace: Workspace 1"}); }))
      << client("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] {
    x.type("first\n");
    return waitFor([&] { return readFile(home / "typed") == "first\n"; }, 2s);
  }, 20s)) << "pressing the job's row did not bring its terminal back";
}

// A job's row in the activity card draws its progress as a bar that grows
// with the job, and shows its clear button while the pointer is over the
// row, whose click clears it.
TEST_F(JobsSidebarDisplay, AJobsRowDrawsItsProgressAndShowsItsClearButtonUnderThePointer) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                    "s 'state=working:id=build:app=make:progress=30'\n"
                                    "while [ ! -e \"$HOME/more\" ]; do sleep 0.05; done\n"
                                    "s 'state=working:id=build:app=make:progress=90'\n"
                                    "read line\n";
  x.type("bash job.sh\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  const std::string clear = "Clear from Activity build";
  std::optional<Spot> button;
  ASSERT_TRUE(waitFor([&] { return anyHas(jobRows(app), {"ID: build", "30%"}) && (button = spot(app, "push button", clear)); }))
      << client("tree " + std::to_string(app.pid()));
  // The bar lies under the job's texts, left of its button; its faint
  // track does not count.
  const auto bar = [&] { return inkIn(window, 50, button->y - 8, button->x - 60, 60, 300).longestRun; };
  const auto away = [&] { x.pointerAt(window, x.sizeOf(window).width - 40, x.sizeOf(window).height / 2); };
  away();
  int third = 0;
  ASSERT_TRUE(waitFor([&] { return (third = bar()) >= 20; })) << "no bar at 30%: the longest mark is " << third;
  std::ofstream(home / "more");
  ASSERT_TRUE(waitFor([&] { return anyHas(jobRows(app), {"ID: build", "90%"}); }));
  int most = 0;
  EXPECT_TRUE(waitFor([&] { return (most = bar()) >= third * 2.5; }))
      << "the bar did not grow from " << third << " to three times that: " << most;

  // The button stands out only while the pointer is over its row.
  const auto buttonInk = [&] { return inkIn(window, button->x - 7, button->y - 7, 14, 14); };
  EXPECT_TRUE(waitFor([&] { return buttonInk().count == 0; })) << "the clear button shows away from its row";
  x.pointerAt(window, button->x - 120, button->y + 4);
  ASSERT_TRUE(waitFor([&] { return buttonInk().count >= 4; })) << "no clear button under the pointer";
  x.click(window, button->x, button->y);
  EXPECT_TRUE(waitFor([&] { return !anyHas(jobRows(app), {"ID: build"}); }))
      << "the click left the job listed:\n" << joined(jobRows(app));
}

// More jobs than the card lists at first: the card, opened with a click,
// lists five and ends in "Show 1 More", whose click turns it into "Show
// Less", whose click folds the list back. (The card grows to the sixth row
// only where half the sidebar's height holds six, which this window's
// does not.)
TEST_F(JobsSidebarDisplay, TheCardsShowMoreButtonTurnsIntoShowLessAndBack) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("for n in 1 2 3 4 5 6; do printf '\\e]7501;state=working:id=job%s:app=make\\a' $n; done; read line\n");
  // A button's place once the sidebar holds still: the card comes in
  // while the jobs arrive, and a click at its first place can miss it.
  const auto settled = [&](const std::string& button) {
    std::optional<Spot> place;
    waitFor([&] {
      const std::optional<Spot> before = place;
      place = x.settle(window) ? spot(app, "push button", button) : std::nullopt;
      return before && place && before->y == place->y;
    });
    return place;
  };
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Activity: 6 working"}); }))
      << "the six jobs are not counted:\n" << joined(named(app, "push button"));
  const std::optional<Spot> at = settled("Show activity");
  ASSERT_TRUE(at) << "no activity card:\n" << joined(named(app, "push button"));
  x.click(window, at->x, at->y);
  std::optional<Spot> more = settled("Show 1 More");
  ASSERT_TRUE(more) << client("tree " + std::to_string(app.pid()));
  // The sixth job's row lies beyond the card's foot, where the button is.
  const std::optional<Spot> last = spot(app, "push button", "Go to job6");
  ASSERT_TRUE(last);
  EXPECT_GT(last->y, more->y) << "the folded card lists the sixth job";

  x.click(window, more->x, more->y);
  const std::optional<Spot> less = settled("Show Less");
  ASSERT_TRUE(less) << "the click did not unfold the list:\n" << joined(named(app, "push button"));
  x.click(window, less->x, less->y);
  EXPECT_TRUE(settled("Show 1 More")) << "the click did not fold the list:\n" << joined(named(app, "push button"));
}

// In a dark window the card's Show More button says so in light letters.
TEST_F(JobsSidebarDisplay, InADarkWindowTheCardsShowMoreButtonIsLight) {
  presetSettings(home, {"--window-theme=dark"});
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("for n in 1 2 3 4 5 6; do printf '\\e]7501;state=working:id=job%s:app=make\\a' $n; done; read line\n");
  std::optional<Spot> at;
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (at = spot(app, "push button", "Show activity")); }))
      << "no activity card:\n" << joined(named(app, "push button"));
  x.click(window, at->x, at->y);
  std::optional<Spot> more;
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (more = spot(app, "push button", "Show 1 More")); }))
      << joined(named(app, "push button"));
  // Its words, across the card.
  const std::vector<unsigned long> words = x.pixels(window, 0, more->y - 7, kSidebarWidth, 14);
  ASSERT_FALSE(words.empty());
  EXPECT_GT(std::ranges::count_if(words, [](unsigned long p) { return luminance(p) > 0.3; }), 20)
      << "Show 1 More is not written light";
}

// The open card on a light desktop that turns dark and light again: the
// card follows, and its rows' second lines, its fold and its Show More
// turn with it, readable on the card as the terminal rows' words are.
TEST_F(JobsSidebarDisplay, TheOpenCardFollowsTheDesktopToDarkAndBack) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.setScheme(SettingsPortal::kPreferLight);
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("for n in 1 2 3 4 5 6; do printf '\\e]7501;state=working:id=job%s:app=make\\a' $n; done; read line\n");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::optional<Spot> more, first;
  ASSERT_TRUE(waitFor([&] {
    return x.settle(window) && (more = spot(app, "push button", "Show 1 More")) &&
           (first = spot(app, "push button", "Go to job1"));
  })) << joined(named(app, "push button"));
  std::optional<Spot> fold;
  ASSERT_TRUE(fold = spot(app, "push button", "Hide activity"));
  // Boxes of the card that hold words or marks drawn in the secondary
  // colour: the first row's second line, the Show More button, the fold's
  // triangle.
  struct Box {
    const char* name;
    int left, top, width, height;
    long least;  // readable pixels
  };
  const Box boxes[] = {{"the first row's second line", 50, first->y + 2, 180, 10, 20},
                       {"Show 1 More", 12, more->y - 7, kSidebarWidth - 24, 14, 20},
                       {"the card's fold", fold->x - 8, fold->y - 8, 16, 16, 3}};
  const auto ground = [&](const Box& b) {
    std::map<unsigned long, size_t> seen;
    for (unsigned long p : x.pixels(window, b.left, b.top, b.width, b.height)) ++seen[p & 0xffffff];
    return seen.empty() ? 0ul : std::ranges::max_element(seen, {}, [](const auto& e) { return e.second; })->first;
  };
  // Pixels that stand out from the card as readable text does.
  const auto readable = [&](const Box& b) {
    const double card = luminance(ground(b));
    return std::ranges::count_if(x.pixels(window, b.left, b.top, b.width, b.height), [&](unsigned long p) {
      const double l = luminance(p);
      return (std::max(l, card) + 0.05) / (std::min(l, card) + 0.05) >= 3;
    });
  };
  // The desktop as it turns, and whether the card is then light.
  const struct Turn {
    SettingsPortal::Scheme scheme;
    bool light;
  } turns[] = {{SettingsPortal::kPreferLight, true}, {SettingsPortal::kPreferDark, false},
               {SettingsPortal::kPreferLight, true}};
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.light ? "light" : "dark");
    portal.setScheme(turn.scheme);
    for (const Box& b : boxes) {
      EXPECT_TRUE(waitFor([&] {
        const double card = luminance(ground(b));
        return turn.light ? card > 0.6 : card < 0.05;
      })) << b.name << " is not on a card of the desktop's appearance";
      long read = 0;
      EXPECT_TRUE(waitFor([&] { return (read = readable(b)) >= b.least; }))
          << b.name << " is not readable on its card: " << read << " pixels";
    }
  }
}

// A job whose tasks fold shows its disclosure triangle on its line in the
// terminal's row, and a click on it folds them.
TEST_F(JobsSidebarDisplay, AJobsTasksFoldFromTheTriangleOnItsLine) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "tasks.sh") << "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                      "s 'state=working:id=agent'\n"
                                      "for i in 1 2 3 4 5; do s \"state=working:id=agent/t$i\"; done\n"
                                      "read line\n";
  x.type("bash tasks.sh\n");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  std::string unfold;
  ASSERT_TRUE(waitFor([&] {
    for (const std::string& name : named(app, "push button"))
      if (name.starts_with("Show status for ")) unfold = name;
    return !unfold.empty();
  })) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(press(app, unfold));
  std::optional<Spot> triangle;
  ASSERT_TRUE(waitFor([&] { return (triangle = spot(app, "push button", "Collapse tasks for agent")).has_value(); }))
      << client("tree " + std::to_string(app.pid()));
  x.pointerAt(window, x.sizeOf(window).width - 40, x.sizeOf(window).height / 2);
  const auto box = [&] { return x.pixels(window, triangle->x - 8, triangle->y - 8, 16, 16); };
  ASSERT_TRUE(x.settle(window));
  // The unfolded row may still have been moving into place when its
  // button first appeared: the triangle is where two reads agree.
  ASSERT_TRUE(waitFor([&] {
    const std::optional<Spot> now = spot(app, "push button", "Collapse tasks for agent");
    const bool same = now && now->x == triangle->x && now->y == triangle->y;
    if (now) triangle = now;
    return same;
  }));
  // The job's ring turns beside it: only the triangle's box settles.
  ASSERT_TRUE(x.settle(window, triangle->x - 8, triangle->y - 8, 16, 16));
  const std::vector<unsigned long> open = box();
  EXPECT_GE(inkIn(window, triangle->x - 8, triangle->y - 8, 16, 16).count, 6u) << "no triangle on the job's line";
  x.click(window, triangle->x, triangle->y);
  ASSERT_TRUE(waitFor([&] { return spot(app, "push button", "Expand tasks for agent").has_value(); }))
      << "the click did not fold the tasks";
  EXPECT_TRUE(waitFor([&] { return box() != open; })) << "the folded triangle looks as the open one did";
  // The folded job says its tasks still work, and that button unfolds them.
  ASSERT_TRUE(press(app, "Expand agent: Children working")) << joined(named(app, "push button"));
  EXPECT_TRUE(waitFor([&] { return spot(app, "push button", "Collapse tasks for agent").has_value(); }))
      << "the children's button did not unfold the tasks";
}

// In Low Power Mode (the power-saver profile of a stand-in
// power-profiles-daemon) the full sidebar shows a card row that a screen
// reader finds as a button with the mode's detail, and that opens and
// closes its explanation under its title, saying so.
TEST_F(JobsSidebarDisplay, TheLowPowerCardOpensItsExplanationAndSaysItIsOpen) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("power-saver");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["DBUS_SYSTEM_BUS_ADDRESS"] = bus;
  App app(home, environment);
  const std::string pid = std::to_string(app.pid());
  std::string line;
  ASSERT_TRUE(pumpMainContextUntil([&] {
    std::istringstream lines(client("tree " + pid));
    while (std::getline(lines, line))
      if (line.find("\tpush button\tLow Power\t") != std::string::npos) return true;
    return false;
  })) << "no Low Power button:\n" << client("tree " + pid);
  EXPECT_NE(line.find("Status animations and Background blur are paused."), std::string::npos) << line;
  const auto states = [&] { return client("states " + pid + " 'push button' 'Low Power'"); };
  const auto height = [&] {
    std::istringstream out(client("extents " + pid + " 'push button' 'Low Power'"));
    int left = 0, top = 0, width = 0, tall = 0;
    return out >> left >> top >> width >> tall ? tall : 0;
  };
  const auto has = [](const std::string& listed, const std::string& state) {
    return std::regex_search(listed, std::regex("(^|\n)" + state + "\n"));
  };
  int closed = 0;
  ASSERT_TRUE(pumpMainContextUntil([&] { return (closed = height()) > 0; }));
  ASSERT_TRUE(pumpMainContextUntil([&] {
    return client("press " + pid + " 'push button' 'Low Power'", " && echo done") == "done\n";
  }));
  EXPECT_TRUE(pumpMainContextUntil([&] { return has(states(), "expanded"); })) << states();
  EXPECT_TRUE(pumpMainContextUntil([&] { return height() > closed + 20; })) << "the card did not grow: " << height();
  ASSERT_TRUE(pumpMainContextUntil([&] {
    return client("press " + pid + " 'push button' 'Low Power'", " && echo done") == "done\n";
  }));
  EXPECT_TRUE(pumpMainContextUntil([&] { return has(states(), "expandable") && !has(states(), "expanded"); })) << states();
  EXPECT_TRUE(pumpMainContextUntil([&] { return height() == closed; })) << height();
}

// In Low Power Mode the sidebar's power card shows the charge of the
// system's batteries once there is one, and follows it as they drain: the
// card's pixels change at each report.
TEST_F(JobsSidebarDisplay, TheLowPowerCardFollowsTheBatterysCharge) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("power-saver");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  platform::PowerService battery("org.freedesktop.UPower", "/org/freedesktop/UPower/devices/DisplayDevice",
                                 "org.freedesktop.UPower.Device",
                                 {{"Type", g_variant_new_uint32(2)},
                                  {"IsPresent", g_variant_new_boolean(FALSE)},
                                  {"Percentage", g_variant_new_double(80)}});
  ASSERT_TRUE(battery.start()) << "the test's bus has another UPower";
  // No row slides and no cursor blinks beside the card.
  fs::create_directories(home / ".config/gtk-4.0");
  std::ofstream(home / ".config/gtk-4.0/settings.ini")
      << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["DBUS_SYSTEM_BUS_ADDRESS"] = bus;
  App app(home, environment);
  std::optional<::Window> window;
  ASSERT_TRUE(pumpMainContextUntil([&] { return (window = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  const std::string pid = std::to_string(app.pid());
  struct Box {
    int left = 0, top = 0, width = 0, height = 0;
  } box;
  ASSERT_TRUE(pumpMainContextUntil([&] {
    std::istringstream out(client("extents " + pid + " 'push button' 'Low Power'"));
    return out >> box.left >> box.top >> box.width >> box.height && box.width > 0 && box.height > 0;
  })) << "no Low Power card:\n" << client("tree " + pid);
  const auto card = [&] { return x.pixels(*window, box.left, box.top, box.width, box.height); };
  // The card as it rests.
  const auto resting = [&] {
    EXPECT_TRUE(x.settle(*window, box.left, box.top, box.width, box.height)) << "the card does not come to rest";
    return card();
  };
  const std::vector<unsigned long> without = resting();

  battery.set("IsPresent", g_variant_new_boolean(TRUE));
  EXPECT_TRUE(pumpMainContextUntil([&] { return card() != without; })) << "the card shows no charge";
  const std::vector<unsigned long> full = resting();
  battery.set("Percentage", g_variant_new_double(35));
  EXPECT_TRUE(pumpMainContextUntil([&] { return card() != full && card() != without; })) << "the card kept its charge";
}

// While the power profiles' daemon holds performance back for the heat,
// the sidebar's power card says the computer runs hot and that its status
// animations are paused; it goes once the machine has cooled.
TEST_F(JobsSidebarDisplay, ARunningHotCardShowsWhileTheMachineIsHotAndGoesOnceItCools) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("balanced", "high-operating-temperature");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["DBUS_SYSTEM_BUS_ADDRESS"] = bus;
  App app(home, environment);
  const std::string pid = std::to_string(app.pid());
  const auto card = [&] {
    std::istringstream lines(client("tree " + pid));
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tpush button\tRunning Hot\t") != std::string::npos) return line;
    return std::string();
  };
  std::string line;
  ASSERT_TRUE(pumpMainContextUntil([&] { return !(line = card()).empty(); })) << "no Running Hot card:\n" << client("tree " + pid);
  EXPECT_NE(line.find("This computer is running hot. Status animations and Background blur are paused."),
            std::string::npos)
      << line;

  // A lap on the sensor holds performance back too, and is no heat.
  profiles.set("PerformanceDegraded", g_variant_new_string("lap-detected"));
  EXPECT_TRUE(pumpMainContextUntil([&] { return card().empty(); })) << "the card stayed once the machine had cooled";
}

// A forward's row offers its dismiss button, and dismissing it closes the
// forward rather than leaving the port open without a row.
TEST_F(JobsSidebarDisplay, DismissingAForwardsRowClosesTheForward) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  GreetingService service;
  ASSERT_TRUE(service.listening());
  std::ofstream(home / "connect.sh") << forwardScript(service.port);
  MasterExit masterExit{home};
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, environment);
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");
  int localPort = 0;
  ASSERT_TRUE(waitFor([&] {
    std::istringstream text(readFile(home / "forward.txt"));
    for (std::string line; std::getline(text, line);) {
      const json reply = json::parse(line, nullptr, false);
      if (!reply.is_object() || !reply.contains("data")) continue;
      const json data = json::parse(reply["data"].get<std::string>(), nullptr, false);
      if (data.is_object()) localPort = data.value("localPort", 0);
    }
    return localPort > 0;
  })) << readFile(home / "forward.txt");
  ASSERT_EQ(greeting(localPort), "pong\n") << "the forward does not reach the host's port";

  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  const auto forwardButton = [&] {
    for (const std::string& name : named(app, "push button"))
      if (name.starts_with("Dismiss Forward ")) return name;
    return std::string();
  };
  std::string clear;
  ASSERT_TRUE(waitFor([&] { return !(clear = forwardButton()).empty(); }))
      << "the forward has no row:\n" << joined(jobRows(app));
  // It names the host's port and says where it listens here.
  EXPECT_TRUE(anyHas(jobRows(app), {"Forward ", ":" + std::to_string(service.port),
                                    "localhost:" + std::to_string(localPort) + " on this computer \u00b7 dismiss to close"}))
      << joined(jobRows(app));
  ASSERT_TRUE(press(app, clear));
  EXPECT_TRUE(waitFor([&] { return !greeting(localPort); }, 30s)) << "the dismissed forward still answers";
  EXPECT_TRUE(waitFor([&] { return forwardButton().empty(); })) << "the forward's row stayed:\n" << joined(jobRows(app));
}

// An upload that cannot get through shows a Cancel button on its line,
// and the button stops it: the upload's caller hears it was cancelled and
// the line no longer offers to cancel. The host stays out of reach while
// the session's master is stopped, so the upload waits for as long as the
// test needs.
TEST_F(JobsSidebarDisplay, AStalledUploadIsCancelledFromItsLine) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  std::ofstream(home / "big.bin", std::ios::binary) << std::string(4 << 20, 'x');
  fs::create_directories(home / "inbox");
  // Beside the remote shell, once it is at its prompt, the script names
  // the master and waits for the word to upload.
  connectThen("echo \"$pid\" >\"$HOME/master.pid\"\n"
              "while [ ! -e \"$HOME/go\" ]; do sleep 0.05; done\n"
              "\"$Q\" upload id=. files=\"$HOME/big.bin\" destination=\"$HOME/inbox\" >\"$HOME/upload.txt\"\n");
  MasterExit masterExit{home};
  // The master goes on again whatever happens, so that it can be ended.
  struct Stopped {
    pid_t pid = 0;
    ~Stopped() {
      if (pid > 0) ::kill(pid, SIGCONT);
    }
  } master;
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, environment);
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "master.pid").find('\n') != std::string::npos; }, 60s))
      << "the session's master did not start";
  const pid_t pid = std::stoi(readFile(home / "master.pid"));
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  master.pid = pid;
  std::ofstream(home / "go") << "";

  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::string cancel;
  ASSERT_TRUE(waitFor([&] { return !(cancel = buttonStarting(app, "Cancel ")).empty(); }))
      << "the upload's line offers no Cancel:\n" << joined(named(app, "push button"));
  // Named after the line: the upload and the host it goes to.
  EXPECT_TRUE(cancel.starts_with("Cancel Upload big.bin to ")) << cancel;
  ASSERT_TRUE(press(app, cancel));
  EXPECT_TRUE(waitFor([&] { return readFile(home / "upload.txt").find("Upload cancelled.") != std::string::npos; }))
      << "the upload was not cancelled: " << readFile(home / "upload.txt");
  EXPECT_TRUE(waitFor([&] { return buttonStarting(app, "Cancel ").empty(); }))
      << "the cancelled upload still offers Cancel:\n" << joined(named(app, "push button"));
  EXPECT_FALSE(fs::exists(home / "inbox" / "big.bin"));
}

// A finished upload's row names what went where: the file, the host, its
// size and the path it took there; a finished download's names the host
// it came from and its size. Neither offers to cancel any more.
TEST_F(JobsSidebarDisplay, FinishedTransfersRowsSayWhatWentWhere) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  std::ofstream(home / "up.txt") << std::string(3000, 'u');
  fs::create_directories(home / "inbox");
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "down.txt") << std::string(5000, 'd');
  connectThen("\"$Q\" upload id=. files=\"$HOME/up.txt\" destination=\"$HOME/inbox\" >\"$HOME/upload.txt\"\n"
              "\"$Q\" download id=. files=down.txt destination=\"$HOME/got\" >\"$HOME/download.txt\"\n");
  MasterExit masterExit{home};
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, environment);
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "download.txt").find("\"ok\":true") != std::string::npos; }, 60s))
      << readFile(home / "upload.txt") << readFile(home / "download.txt");

  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] {
    return anyHas(rows = jobRows(app),
                  {"Upload up.txt to ", "3 KB \u00b7 " + (fs::canonical(home / "inbox") / "up.txt").string()});
  })) << joined(rows);
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"Download down.txt from ", "5 KB"}); }))
      << joined(rows);
  EXPECT_EQ(buttonStarting(app, "Cancel "), "") << joined(named(app, "push button"));
}

// The session's master ending on its own, with nothing asking the
// terminal anything, takes the forward's row away; a new master registered
// in the same terminal forwards again and shows a row of its own.
TEST_F(JobsSidebarDisplay, AnEndedMastersForwardRowGoesAndANewMasterForwardsAgain) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  GreetingService service;
  ASSERT_TRUE(service.listening());
  std::ofstream(home / "connect.sh") << forwardScript(service.port);
  MasterExit masterExit{home};
  std::map<std::string, std::string> environment = kOnTheBus;
  environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, environment);
  ASSERT_NE(start(app), 0u);
  // The local port of the last forward reply in forward.txt.
  const auto forwardedPort = [&] {
    int port = 0;
    std::istringstream text(readFile(home / "forward.txt"));
    for (std::string line; std::getline(text, line);) {
      const json reply = json::parse(line, nullptr, false);
      if (!reply.is_object() || !reply.contains("data")) continue;
      const json data = json::parse(reply["data"].get<std::string>(), nullptr, false);
      if (data.is_object()) port = data.value("localPort", 0);
    }
    return port;
  };
  const auto forwardRows = [&] {
    std::vector<std::string> rows;
    for (const std::string& name : named(app, "push button"))
      if (name.starts_with("Dismiss Forward ")) rows.push_back(name);
    return rows;
  };

  x.type(". $HOME/connect.sh\n");
  int first = 0;
  ASSERT_TRUE(waitFor([&] { return (first = forwardedPort()) > 0; }, 40s)) << readFile(home / "forward.txt");
  ASSERT_NO_FATAL_FAILURE(showActivity(app));
  ASSERT_TRUE(waitFor([&] { return forwardRows().size() == 1; })) << joined(jobRows(app));

  x.type("ssh -F \"$HOME/ssh/ssh_config\" -S \"$HOME/cm\" -O exit loop 2>/dev/null; rm -f \"$HOME/forward.txt\"\n");
  EXPECT_TRUE(waitFor([&] { return forwardRows().empty(); }, 30s))
      << "the ended master's forward keeps its row:\n" << joined(jobRows(app));
  EXPECT_FALSE(greeting(first)) << "the ended master's forward still answers";

  x.type(". $HOME/connect.sh\n");
  int second = 0;
  ASSERT_TRUE(waitFor([&] { return (second = forwardedPort()) > 0; }, 40s)) << readFile(home / "forward.txt");
  EXPECT_EQ(greeting(second), "pong\n") << "the new master's forward does not reach the host's port";
  EXPECT_TRUE(waitFor([&] { return forwardRows().size() == 1; })) << joined(jobRows(app));
}

// Show Activity's key while the sidebar is hidden brings the sidebar back
// with its activity card open.
TEST_F(JobsSidebarDisplay, ShowActivitysKeyBringsAHiddenSidebarBackWithItsCard) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Show activity"}); })) << "no activity card";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return !anyHas(named(app, "push button"), {"Show activity"}); }))
      << "the sidebar's key left it shown";
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Hide activity"}); }, 20s))
      << "the key left the sidebar hidden or its card closed:\n" << joined(named(app, "push button"));
}

// Resting the pointer on the activity card's header shows what the card
// lists, not the drag hint of a workspace's header.
TEST_F(JobsSidebarDisplay, TheActivityHeadersToolTipSaysWhatTheCardLists) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("false\n");
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Show activity"}); })) << "no activity card";
  std::optional<Spot> title;
  ASSERT_TRUE(waitFor([&] { return (title = spot(app, "label", "Activity")).has_value(); }))
      << client("tree " + std::to_string(app.pid()));
  x.pointerAt(window, title->x, title->y);
  ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app.pid()).empty(); })) << "no tool tip";
  std::vector<std::string> labels;
  EXPECT_TRUE(waitFor([&] {
    labels = named(app, "label");
    return anyHas(labels, {"Activity reported across all windows and workspaces"});
  })) << joined(labels);
  EXPECT_FALSE(anyHas(labels, {"Drag to reorder"})) << joined(labels);
}

// Pulling the sidebar's edge past its least width towards the rail fades
// the terminal list as the rail comes in, and outlines the rail's width in
// the accent colour; letting go short of the switch brings the list back
// whole, and the rail and the outline go again.
TEST_F(JobsSidebarDisplay, PullingTheEdgeTowardsTheRailFadesTheListAndOutlinesTheRail) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto extents = [&](const std::string& role, const std::string& name) {
    std::istringstream out(client("extents " + std::to_string(app.pid()) + " '" + role + "' '" + name + "'"));
    std::array<int, 4> box{};
    return out >> box[0] >> box[1] >> box[2] >> box[3] ? std::optional(box) : std::nullopt;
  };
  std::optional<std::array<int, 4>> edge, title;
  ASSERT_TRUE(waitFor([&] {
    return (edge = extents("separator", "Resize sidebar")) &&
           (title = extents("label", "Current workspace: Workspace 1"));
  })) << client("tree " + std::to_string(app.pid()));
  // How far the title's letters stand out from their ground.
  const int width = std::min((*title)[2], 60), height = (*title)[3];
  const auto contrast = [&] {
    const std::vector<unsigned long> shown = x.pixels(window, (*title)[0], (*title)[1], width, height);
    std::map<unsigned long, size_t> seen;
    for (unsigned long pixel : shown) ++seen[pixel];
    if (seen.empty()) return 0;
    const unsigned long ground = std::ranges::max_element(seen, {}, [](const auto& e) { return e.second; })->first;
    int most = 0;
    for (unsigned long pixel : shown) most = std::max(most, XServer::distance(pixel, ground));
    return most;
  };
  int whole = 0;
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (whole = contrast()) > 150; })) << whole;
  // The columns left of the edge that the accent's blue runs down for most
  // of the window's height: an outline's sides.
  const int edgeX = (*edge)[0];
  const auto outlineSides = [&] {
    const int height = x.sizeOf(window).height;
    const std::vector<unsigned long> area = x.pixels(window, 0, 0, edgeX, height);
    if (area.size() != size_t(edgeX) * size_t(height)) return 0;
    int sides = 0;
    for (int column = 0; column < edgeX; ++column) {
      int blue = 0;
      for (int y = 0; y < height; ++y) {
        const unsigned long p = area[size_t(y * edgeX + column)];
        const unsigned long r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
        blue += b > 190 && r < 90 && g > 70 && g < 170;
      }
      sides += blue > height * 3 / 4;
    }
    return sides;
  };
  ASSERT_EQ(outlineSides(), 0) << "an outline before the pull";

  // From 300 points wide to 160: half of the pull past the least width.
  const int fromX = (*edge)[0] + (*edge)[2] / 2, fromY = (*edge)[1] + (*edge)[3] / 2;
  x.pointerAt(window, fromX, fromY);
  x.button(1, true);
  for (int step = 1; step <= 14; ++step) x.pointerAt(window, fromX - 10 * step, fromY);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "panel"), {"Workspaces"}); }))
      << "no rail while pulled:\n" << client("tree " + std::to_string(app.pid()));
  int pulled = 0;
  EXPECT_TRUE(waitFor([&] { return (pulled = contrast()) < whole * 3 / 4; }))
      << "the list did not fade: " << pulled << " against " << whole;
  EXPECT_TRUE(waitFor([&] { return outlineSides() >= 2; })) << "no outline while pulled";

  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return !anyHas(named(app, "panel"), {"Workspaces"}); }))
      << "the rail stayed:\n" << client("tree " + std::to_string(app.pid()));
  int back = 0;
  EXPECT_TRUE(waitFor([&] { return (back = contrast()) >= whole * 9 / 10; }))
      << "the list stayed faded: " << back << " against " << whole;
  EXPECT_TRUE(waitFor([&] { return outlineSides() == 0; })) << "the outline stayed";
}

// The sidebar as the rail, whose activity count opens the list beside it.
class ActivityPopoverDisplay : public JobsSidebarDisplay {
 protected:
  std::string sidebarStyle() const override { return "minimal"; }

  // The rail's activity count, at the foot of its column.
  void pointAtCount() { x.pointerAt(window, 22, x.sizeOf(window).height - 12 - 13); }
  void pointAway() { x.pointerAt(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2); }
  std::optional<::Window> popover(const App& app) {
    std::optional<::Window> shown;
    waitFor([&] {
      const std::vector<::Window> open = x.popUpWindows(app.pid());
      if (!open.empty()) shown = open.front();
      return shown.has_value();
    }, 20s);
    return shown;
  }
  bool closed(const App& app) {
    return waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s);
  }
  // Starts `app`, runs `job` in its terminal until the rail counts what it
  // reported, and opens the list beside the rail with Show Activity's key.
  void openListOfJob(App& app, const std::string& job) {
    window = start(app);
    ASSERT_NE(window, 0u);
    std::ofstream(home / "job.sh") << job;
    x.type("bash job.sh\n");
    ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Activity"}); }))
        << joined(named(app, "push button"));
    x.chord({XK_Control_L, XK_Alt_L}, XK_l);
    ASSERT_TRUE(popover(app)) << "the key did not open the popover";
  }

  // A click in the middle of the popover's one row, once it is drawn and
  // still; false when it never was.
  bool clickTheRow(::Window shown) {
    const bool drawn = waitFor([&] {
      const std::vector<unsigned long> pixels = x.pixels(shown);
      return std::ranges::any_of(pixels, [&](unsigned long pixel) { return XServer::distance(pixel, pixels.front()) > 200; });
    }, 20s) && x.settle(shown);
    if (!drawn) return false;
    x.pointerAt(shown, x.sizeOf(shown).width / 2, x.sizeOf(shown).height / 2);
    x.click(shown, x.sizeOf(shown).width / 2, x.sizeOf(shown).height / 2);
    return true;
  }

  ::Window window = 0;
};

TEST_F(ActivityPopoverDisplay, TheRailsCountOpensTheListBesideTheRailWhoseRowFocusesItsTerminal) {
  App app(home, kOnTheBus);
  window = start(app);
  ASSERT_NE(window, 0u);
  // A job that, once reported, reads a line from its terminal.
  runReadingJob("state=working:id=build:app=make:progress=40");
  // A second terminal beside it takes the keys.
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second terminal";

  // The pointer on the count opens the list beside the rail, as wide as
  // the popover's least width, with the job's row.
  std::optional<::Window> shown;
  ASSERT_TRUE(waitFor([&] {
    pointAtCount();
    const bool open = (shown = popover(app)).has_value();
    if (!open) pointAway();
    return open;
  })) << "no popover from the count";
  // Its width follows its rows' text: measured once the job's row is
  // there as the program last reported it.
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Working", "40%"}); }))
      << "the popover does not list the job:\n" << joined(rows);
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, *shown, window, 0, 0, &left, &top, &child);
  EXPECT_GE(left, 30);
  EXPECT_LT(left, 80);
  // The popup's surface adds a pixel's edge on each side.
  EXPECT_TRUE(waitFor([&] { return std::abs(x.sizeOf(*shown).width - 320) <= 4; }, 10s))
      << "the list is " << x.sizeOf(*shown).width << " wide, not the popover's least width\n" << joined(jobRows(app));
  EXPECT_LE(top + x.sizeOf(*shown).height, x.sizeOf(window).height);
  pointAway();
  EXPECT_TRUE(closed(app)) << "the popover stayed after the pointer left";

  // Show Activity's key opens it to stay, until Escape, and the key again
  // closes it.
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(popover(app)) << "the key did not open the popover";
  // Longer than the grace before a pointer-opened popover closes.
  std::this_thread::sleep_for(600ms);
  EXPECT_FALSE(x.popUpWindows(app.pid()).empty()) << "the key's popover closed by itself";
  x.key(XK_Escape, false);
  EXPECT_TRUE(closed(app)) << "Escape left the popover open";
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(popover(app)) << "the key did not open the popover again";
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  EXPECT_TRUE(closed(app)) << "the key again left the popover open";

  // A click on the row focuses the job's terminal. The pointer stays on the
  // count, which keeps the list open, until the list has drawn its row.
  pointAtCount();
  ASSERT_TRUE(shown = popover(app)) << "no popover from the count again";
  ASSERT_TRUE(clickTheRow(*shown)) << "the popover drew no row";
  x.type("first\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed") == "first\n"; }, 20s))
      << "the row's terminal did not take the keys";
}


// Under a window manager, the list beside the second window's rail holds
// the job of the first window's terminal, and a click on its row brings
// the first window forward with the keys in that terminal.
TEST_F(ActivityPopoverDisplay, ARowOfTheOtherWindowsJobBringsThatWindowForwardWithTheKeys) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home, kOnTheBus);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  runReadingJob("state=working:id=build:app=make:progress=40");
  ASSERT_TRUE(waitFor([&] { return anyHas(named(app, "push button"), {"Activity"}); }))
      << joined(named(app, "push button"));
  window = openWindow(app, 20s);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); })) << "the new window has not the keys";

  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  std::optional<::Window> shown = popover(app);
  ASSERT_TRUE(shown) << "the key did not open the popover";
  std::vector<std::string> rows;
  EXPECT_TRUE(waitFor([&] { return anyHas(rows = jobRows(app), {"ID: build", "Working", "40%"}); }))
      << "the popover does not list the other window's job:\n" << joined(rows);
  ASSERT_TRUE(clickTheRow(*shown)) << "the popover drew no row";
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(first); }, 20s)) << "the first window did not take the keys";
  x.type("first\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed") == "first\n"; }, 20s))
      << "the row's terminal did not take the keys";
}

// The list beside the rail groups its rows by what they need, the most
// urgent first, each group's first row with its heading, read by a screen
// reader: a task that waits for the user comes before one reported earlier
// that works.
TEST_F(ActivityPopoverDisplay, TheRailsListGroupsItsRowsUnderHeadingsMostUrgentFirst) {
  App app(home, kOnTheBus);
  ASSERT_NO_FATAL_FAILURE(openListOfJob(app,
                                        "printf '\\e]7501;state=working:id=build:app=make\\a'\n"
                                        "sleep 0.2\n"
                                        "printf '\\e]7501;state=blocked:id=ask:app=agent\\a'\n"
                                        "exec sleep 600\n"));
  // The list's rows and headings in the order a screen reader meets them.
  const auto order = [&] {
    std::vector<std::string> seen;
    std::istringstream lines(client("tree " + std::to_string(app.pid())));
    for (std::string line; std::getline(lines, line);) {
      for (const std::string mark : {"\tlabel\tNEEDS YOU", "\tlabel\tRUNNING", "ID: ask", "ID: build"})
        if (line.find(mark) != std::string::npos) seen.push_back(mark.substr(mark.rfind('\t') + 1));
    }
    return seen;
  };
  std::vector<std::string> seen;
  EXPECT_TRUE(waitFor([&] {
    seen = order();
    return seen == std::vector<std::string>{"ID: ask", "NEEDS YOU", "ID: build", "RUNNING"};
  })) << joined(seen) << client("tree " + std::to_string(app.pid()));
}

// The done group's Clear All, in the list beside the rail, takes every
// done row away and leaves the rows that still work.
TEST_F(ActivityPopoverDisplay, TheDoneGroupsClearAllTakesTheDoneRowsAway) {
  App app(home, kOnTheBus);
  ASSERT_NO_FATAL_FAILURE(openListOfJob(app,
                                        "s() { printf '\\e]7501;%s\\a' \"$1\"; }\n"
                                        "s 'state=done:id=build:app=make'\n"
                                        "s 'state=done:id=test:app=make'\n"
                                        "s 'state=working:id=deploy:app=make'\n"
                                        "exec sleep 600\n"));
  std::vector<std::string> rows;
  ASSERT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return anyHas(rows, {"ID: build"}) && anyHas(rows, {"ID: test"}) && anyHas(rows, {"ID: deploy"});
  })) << joined(rows);

  ASSERT_TRUE(press(app, "Clear all done items")) << client("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] {
    rows = jobRows(app);
    return !anyHas(rows, {"ID: build"}) && !anyHas(rows, {"ID: test"});
  })) << "the done rows stayed:\n" << joined(rows);
  EXPECT_TRUE(anyHas(rows, {"ID: deploy"})) << "the working row went too:\n" << joined(rows);
}

// Escape in a list opened from the keyboard gives the keys back to the
// terminal that had them.
TEST_F(ActivityPopoverDisplay, EscapeInTheKeyboardsListGivesTheKeysBackToTheTerminal) {
  App app(home, kOnTheBus);
  ASSERT_NO_FATAL_FAILURE(openListOfJob(app,
                                        "printf '\\e]7501;state=working:id=build:app=make\\a'\n"
                                        "read line; echo \"$line\" >\"$HOME/typed\"\n"));
  x.key(XK_Escape, false);
  ASSERT_TRUE(closed(app)) << "Escape left the popover open";
  x.type("back\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed") == "back\n"; }, 20s))
      << "the terminal did not take the keys after Escape";
}

// The list that Show Activity's key opens is the keyboard's: it stands on
// the most urgent job, the arrows move through the jobs, and Return goes
// to the chosen job's terminal with the keys, closing the list.
TEST_F(ActivityPopoverDisplay, TheKeyboardsListGoesToTheJobItsArrowsChose) {
  App app(home, kOnTheBus);
  window = start(app);
  ASSERT_NE(window, 0u);
  runReadingJob("state=working:id=build:app=make", "build", "built");
  // A second terminal beside it takes the keys, and asks for the user.
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second terminal";
  runReadingJob("state=blocked:id=ask:app=agent", "ask", "asked");
  // Whether the job's row is the one the keyboard stands on.
  const auto keyed = [&](const std::string& job) {
    std::istringstream lines(client("tree " + std::to_string(app.pid())));
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tlist item\t") != std::string::npos && line.find("ID: " + job) != std::string::npos)
        return line.ends_with("\tselected");
    return false;
  };
  // The rail's count tells both jobs.
  const auto counted = [&](const std::string& items) {
    return waitFor([&] {
      return client("tree " + std::to_string(app.pid())).find("\tpush button\tActivity\t" + items) != std::string::npos;
    });
  };
  ASSERT_TRUE(counted("2 items")) << client("tree " + std::to_string(app.pid()));

  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(popover(app)) << "the key did not open the popover";
  EXPECT_TRUE(waitFor([&] { return keyed("ask"); })) << "the list does not stand on the waiting job:\n"
                                                     << client("tree " + std::to_string(app.pid()));
  x.key(XK_Down, false);
  ASSERT_TRUE(waitFor([&] { return keyed("build"); })) << "Down did not move to the next job:\n"
                                                       << client("tree " + std::to_string(app.pid()));
  x.key(XK_Return, false);
  EXPECT_TRUE(closed(app)) << "Return left the list open";
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); })) << "the window did not take the keys back";
  x.type("one\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "built") == "one\n"; }))
      << "the chosen job's terminal did not take the keys; the other got: " << readFile(home / "asked");

  // Its job ended, the waiting one is left, and Return at once goes to it.
  ASSERT_TRUE(counted("1 item")) << client("tree " + std::to_string(app.pid()));
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(popover(app)) << "the key did not open the popover again";
  ASSERT_TRUE(waitFor([&] { return keyed("ask"); })) << client("tree " + std::to_string(app.pid()));
  x.key(XK_Return, false);
  EXPECT_TRUE(closed(app)) << "Return left the list open";
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); })) << "the window did not take the keys back";
  x.type("two\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "asked") == "two\n"; }))
      << "the waiting job's terminal did not take the keys";
}

// A screen reader finds the rail's workspace buttons and its activity
// count as buttons, hears what the count says, and pressing them does
// what a click does.
TEST_F(ActivityPopoverDisplay, TheRailsWorkspaceAndCountButtonsAreButtonsAScreenReaderPresses) {
  App app(home, kOnTheBus);
  window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "printf '\\e]7501;state=blocked:id=ask:app=agent\\a'\n"
                                    "read line; echo \"$line\" >\"$HOME/typed\"\n";
  x.type("bash job.sh\n");
  // A second workspace takes the keys.
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second workspace";

  std::vector<std::string> buttons;
  ASSERT_TRUE(waitFor([&] {
    buttons = named(app, "push button");
    return anyHas(buttons, {"Workspace 1"}) && anyHas(buttons, {"Workspace 2"}) && anyHas(buttons, {"Activity"});
  })) << "the rail's buttons are not buttons:\n" << client("tree " + std::to_string(app.pid()));

  ASSERT_TRUE(press(app, "Workspace 1"));
  // The press has run once the workspace's terminal takes the keys.
  EXPECT_TRUE(waitFor([&] {
    x.type("first\n");
    return waitFor([&] { return readFile(home / "typed") == "first\n"; }, 2s);
  }, 20s)) << "pressing the first workspace's button did not bring it back";

  // The count tells its number, and how many need the user, after its name.
  EXPECT_TRUE(waitFor([&] {
    return client("tree " + std::to_string(app.pid())).find("\tpush button\tActivity\t1 item, 1 need you") !=
           std::string::npos;
  })) << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(press(app, "Activity"));
  EXPECT_TRUE(popover(app)) << "pressing the count opened no list";
}

// A workspace's button in the rail offers a screen reader a way to each of
// its panes: pressing "Go to" a pane of the workspace in the background
// brings that pane back to take the keys.
TEST_F(ActivityPopoverDisplay, TheRailsWorkspaceButtonGoesToEachOfItsPanesForAScreenReader) {
  App app(home, kOnTheBus);
  window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh") << "read line; echo \"$line\" >\"$HOME/typed\"\n";
  x.type("bash job.sh\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return runTyped("echo second >$HOME/second"); })) << "no second workspace";

  // The first workspace's button comes first, and its way to its pane is
  // the first of its name, which a press takes.
  std::string goTo;
  ASSERT_TRUE(waitFor([&] {
    const std::vector<std::string> buttons = named(app, "push button");
    const auto first = std::ranges::find(buttons, "Workspace 1");
    const auto next = std::find_if(buttons.begin(), buttons.end(),
                                   [](const std::string& name) { return name.starts_with("Go to "); });
    if (first == buttons.end() || next == buttons.end() || next != first + 1) return false;
    goTo = *next;
    return true;
  })) << "no way to the first workspace's pane:\n" << client("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(press(app, goTo));
  EXPECT_TRUE(waitFor([&] {
    x.type("first\n");
    return waitFor([&] { return readFile(home / "typed") == "first\n"; }, 2s);
  }, 20s)) << "pressing " << goTo << " did not bring its pane back";
}

// Go to Next Attention takes the keys to each terminal whose program waits
// for the user in turn, passing over the one that waits for nothing, and
// comes round to the first again, at its own default key.
TEST_F(JobsSidebarDisplay, GoToNextAttentionVisitsEachWaitingTerminalInTurn) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Each terminal types into a file of its own folder. A new terminal
  // takes the keys a moment after its split: keys typed before that go to
  // the one before, so its line is typed again until its file is there.
  const auto open = [&](const std::string& name, bool waits) {
    fs::create_directories(home / name);
    const fs::path typed = home / name / "typed";
    ASSERT_TRUE(waitFor([&] {
      x.type("cd ~/" + name + (waits ? "; printf '\\e]7501;state=blocked:id=ask:app=make\\a'" : "") +
             "; cat >typed\n");
      return waitFor([&] { return fs::exists(typed); }, 5s);
    })) << name << " took no keys";
    x.type("-\n");
    ASSERT_TRUE(waitFor([&] { return readFile(typed).ends_with("-\n"); })) << name << " took no keys";
  };
  ASSERT_NO_FATAL_FAILURE(open("a", true));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_NO_FATAL_FAILURE(open("b", true));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_NO_FATAL_FAILURE(open("c", false));
  // The two waits and the running cat, all heard.
  std::string tree;
  ASSERT_TRUE(waitFor([&] {
    return (tree = client("tree " + std::to_string(app.pid()))).find("label\tActivity\t3 items") != std::string::npos;
  })) << tree;

  // The terminal that has the keys after the command, told by the letter
  // it is then typed, one that no line typed before holds.
  const auto next = [&](const std::string& letter) -> std::string {
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_a);
    x.type(letter + "\n");
    std::string found;
    waitFor([&] {
      for (const char* name : {"a", "b", "c"})
        if (readFile(home / name / "typed").find(letter) != std::string::npos) found = name;
      return !found.empty();
    });
    return found;
  };
  const std::string first = next("Q");
  EXPECT_TRUE(first == "a" || first == "b") << "the keys went to " << first;
  const std::string second = next("V");
  EXPECT_TRUE(second == "a" || second == "b") << "the keys went to " << second;
  EXPECT_NE(second, first) << "the command stayed on the same terminal";
  EXPECT_EQ(next("Z"), first) << "the command did not come round to the first";
}

// An Alt-click on a workspace's disclosure button folds or unfolds every
// workspace with it; a plain click, that workspace alone.
TEST_F(JobsSidebarDisplay, AnAltClickOnADisclosureFoldsOrUnfoldsEveryWorkspace) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  const auto shows = [&](const std::vector<std::string>& wanted) { return showsButtons(app, wanted); };
  const auto click = [&](const std::string& name, bool alt) {
    std::optional<Spot> at;
    ASSERT_TRUE(waitFor([&] { return (at = spot(app, "push button", name)).has_value(); })) << name;
    const KeyCode code = XKeysymToKeycode(x.display, XK_Alt_L);
    if (alt) XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    x.click(window, at->x, at->y);
    if (alt) XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    XSync(x.display, False);
  };
  ASSERT_TRUE(shows({"Expand Workspace 1", "Expand Workspace 2"}));

  ASSERT_NO_FATAL_FAILURE(click("Expand Workspace 1", true));
  EXPECT_TRUE(shows({"Collapse Workspace 1", "Collapse Workspace 2"})) << "the Alt-click did not unfold both";
  ASSERT_NO_FATAL_FAILURE(click("Collapse Workspace 2", true));
  EXPECT_TRUE(shows({"Expand Workspace 1", "Expand Workspace 2"})) << "the Alt-click did not fold both";
  ASSERT_NO_FATAL_FAILURE(click("Expand Workspace 2", false));
  EXPECT_TRUE(shows({"Expand Workspace 1", "Collapse Workspace 2"})) << "the plain click did not unfold one alone";
}


// Expand All Workspaces and Collapse All Workspaces, chosen from the
// Workspace menu or pressed at the keys it shows, unfold and fold every
// workspace of the list at once.
TEST_F(JobsSidebarDisplay, TheCommandsForAllWorkspacesUnfoldAndFoldThemAll) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  const auto shows = [&](const std::vector<std::string>& wanted) { return showsButtons(app, wanted); };
  const auto choose = [&](const std::string& item) { chooseFromWorkspaceMenu(app, window, item); };
  ASSERT_TRUE(shows({"Expand Workspace 1", "Expand Workspace 2"}));
  ASSERT_NO_FATAL_FAILURE(choose("Expand All Workspaces"));
  EXPECT_TRUE(shows({"Collapse Workspace 1", "Collapse Workspace 2"})) << "Expand All Workspaces unfolded not both";
  ASSERT_NO_FATAL_FAILURE(choose("Collapse All Workspaces"));
  EXPECT_TRUE(shows({"Expand Workspace 1", "Expand Workspace 2"})) << "Collapse All Workspaces folded not both";

  // And at the keys the menu shows beside them.
  std::vector<int> titles;
  ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(window)).size() >= 6; })) << titles.size();
  x.click(window, titles[5], 11);
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = client("tree " + std::to_string(app.pid()));
    return menuItemChord(tree, "Collapse All Workspaces") == "Shift+Ctrl+Alt+C" &&
           menuItemChord(tree, "Expand All Workspaces") == "Shift+Ctrl+Alt+E";
  })) << tree;
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s)) << "the menu stayed";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_e);
  EXPECT_TRUE(shows({"Collapse Workspace 1", "Collapse Workspace 2"})) << "Ctrl+Alt+Shift+E unfolded not both";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_c);
  EXPECT_TRUE(shows({"Expand Workspace 1", "Expand Workspace 2"})) << "Ctrl+Alt+Shift+C folded not both";
}

// The list scrolls under the wheel, and the heading of the workspace whose
// rows pass under the list's top stays pinned there.
TEST_F(JobsSidebarDisplay, TheListScrollsAndPinsTheHeadingOfTheWorkspaceUnderItsTop) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr int kWorkspaces = 8;
  ASSERT_NO_FATAL_FAILURE(unfoldWorkspaces(app, window, kWorkspaces));
  std::optional<Spot> top, last;
  ASSERT_TRUE(waitFor([&] { return (top = spot(app, "push button", "Collapse Workspace 1")).has_value(); }));
  ASSERT_TRUE(waitFor([&] {
    return (last = spot(app, "push button", "Collapse Workspace " + std::to_string(kWorkspaces))).has_value();
  }));
  const XServer::Size size = x.sizeOf(window);
  ASSERT_GT(last->y, size.height) << "the list fits the window: nothing to scroll";

  // A notch of the wheel over the list scrolls it by less than the first
  // workspace's terminal row: the last heading moves up, the first stays
  // where it stood while its row passes under it.
  const auto at = [&](int workspace) { return spot(app, "push button", "Collapse Workspace " + std::to_string(workspace)); };
  for (int notch = 1; notch <= 2; ++notch) {
    SCOPED_TRACE(notch);
    const int before = last->y;
    x.click(window, 130, size.height / 2, 5);
    ASSERT_TRUE(waitFor([&] { return (last = at(kWorkspaces)) && last->y < before; }))
        << "the wheel did not scroll the list";
    const std::optional<Spot> first = at(1);
    ASSERT_TRUE(first) << "the first workspace's heading went";
    EXPECT_EQ(first->y, top->y) << "the first workspace's heading scrolled away with its row";
  }
}

// A row dragged to the list's bottom edge scrolls the list on towards the
// rows below, step by step as the pointer moves there.
TEST_F(JobsSidebarDisplay, ARowDraggedToTheListsBottomEdgeScrollsTheList) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr int kWorkspaces = 8;
  ASSERT_NO_FATAL_FAILURE(unfoldWorkspaces(app, window, kWorkspaces));
  const std::string lastHeading = "Collapse Workspace " + std::to_string(kWorkspaces);
  const XServer::Size size = x.sizeOf(window);
  std::optional<Spot> top, last;
  ASSERT_TRUE(waitFor([&] {
    return x.settle(window, 0, 0, kSidebarWidth, size.height) &&
           (top = spot(app, "push button", "Collapse Workspace 1")) && (last = spot(app, "push button", lastHeading));
  })) << "no headings of the first and last workspaces";
  ASSERT_GT(last->y, size.height) << "the list fits the window: nothing to scroll";
  // The first workspace's terminal row, under its heading.
  std::optional<Spot> row;
  for (const std::string& name : named(app, "label")) {
    const std::optional<Spot> at = spot(app, "label", name);
    if (at && at->y > top->y + 8 && (!row || at->y < row->y)) row = at;
  }
  ASSERT_TRUE(row) << "no terminal row under the first heading:\n" << joined(named(app, "label"));

  // Down past the list's foot, then back up until a move scrolls the list:
  // that is its bottom edge.
  const auto lastY = [&] {
    const std::optional<Spot> at = spot(app, "push button", lastHeading);
    return at ? at->y : last->y;
  };
  x.pointerAt(window, row->x, row->y);
  x.button(1, true);
  for (int y = row->y; y < size.height; y += 16) x.pointerAt(window, row->x, y);
  // What scrolled on the way down has shown before the way up starts.
  ASSERT_TRUE(x.settle(window, 0, 0, kSidebarWidth, size.height));
  std::optional<int> edge;
  int seen = lastY();
  for (int y = size.height - 1; y > row->y && !edge; y -= 3) {
    x.pointerAt(window, row->x, y);
    const int now = lastY();
    if (now < seen) edge = y;
    seen = now;
  }
  ASSERT_TRUE(edge) << "no move of the dragged row scrolled the list";
  // Each further move there scrolls it on.
  EXPECT_TRUE(waitFor([&] {
    x.pointerAt(window, row->x + 1, *edge);
    x.pointerAt(window, row->x, *edge);
    return lastY() < seen - 48;
  }, 30s)) << "the list stopped scrolling at the edge";
  x.key(XK_Escape, false);
  x.button(1, false);
}

// A terminal's row dragged onto another workspace's header moves the
// terminal into that workspace.
TEST_F(JobsSidebarDisplay, ARowDroppedOnAnotherWorkspacesHeaderMovesItsTerminalThere) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::create_directories(home / "moving");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("cd ~/moving; echo $ORVANE_TERMINAL_ID >~/moving/id\n");
  std::string moved;
  ASSERT_TRUE(waitFor([&] { return (moved = readFile(home / "moving/id")).ends_with('\n'); })) << "no second terminal";
  moved.pop_back();
  std::erase(moved, '-');
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  // The terminals of each workspace, as the saved session holds them.
  const auto inWorkspace = [&](size_t index) {
    const nlohmann::json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return std::set<std::string>{};
    const nlohmann::json& workspaces = session["groups"][0]["workspaces"];
    return index < workspaces.size() ? terminalsOf(workspaces[index]) : std::set<std::string>{};
  };
  ASSERT_TRUE(waitFor([&] { return inWorkspace(0).contains(moved) && inWorkspace(1).size() == 1; }))
      << "not two workspaces, the first with the terminal to move";
  ASSERT_TRUE(press(app, "Expand Workspace 1"));

  // Its row, told by its folder, and the second workspace's header.
  const auto labelled = [&](const std::function<bool(const std::string&)>& wanted) -> std::optional<Spot> {
    for (const std::string& name : named(app, "label"))
      if (wanted(name)) return spot(app, "label", name);
    return std::nullopt;
  };
  std::optional<Spot> row, header;
  ASSERT_TRUE(waitFor([&] {
    row = labelled([](const std::string& name) { return name.find("moving") != std::string::npos; });
    header = labelled([](const std::string& name) { return name.ends_with("Workspace 2"); });
    return row && header && x.settle(window, 0, 0, kSidebarWidth, x.sizeOf(window).height);
  })) << "no row in its folder, or no second header:\n" << joined(named(app, "label"));
  ASSERT_TRUE(row = labelled([](const std::string& name) { return name.find("moving") != std::string::npos; }));

  x.pointerAt(window, row->x, row->y);
  x.button(1, true);
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step)
    x.pointerAt(window, row->x, row->y + (header->y - row->y) * step / kSteps);
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return inWorkspace(1).contains(moved) && !inWorkspace(0).contains(moved); }))
      << "the terminal did not move to the second workspace";
  EXPECT_EQ(inWorkspace(1).size(), 2u);
}

// A terminal's row dropped on a row of another workspace moves the
// terminal into that workspace: onto the lower of two stacked rows, it
// becomes a column of its own before their column, in the canvas and in
// the sidebar.
TEST_F(JobsSidebarDisplay, ARowDroppedOnAStackedRowOfAnotherWorkspaceMovesItsTerminalThereAsAColumn) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const char* folder : {"alpha", "beta", "gamma", "delta"}) fs::create_directories(home / folder);
  // The folders of each workspace's terminals, in canvas order, as the
  // saved session holds them.
  const auto folders = [&](size_t index) {
    std::vector<std::string> out;
    const nlohmann::json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return out;
    const nlohmann::json& workspaces = session["groups"][0]["workspaces"];
    if (index >= workspaces.size()) return out;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
      if (node.contains("terminal")) {
        out.push_back(fs::path(node["terminal"].value("directory", "")).filename().string());
      } else if (node.contains("split")) {
        walk(node["split"]["first"]);
        walk(node["split"]["second"]);
      }
    };
    for (const nlohmann::json& column : workspaces[index]["canvas"]["columns"]) walk(column["layout"]);
    return out;
  };
  using Folders = std::vector<std::string>;
  x.type("cd ~/alpha\n");
  ASSERT_TRUE(waitFor([&] { return folders(0) == Folders{"alpha"}; }));
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return folders(0).size() == 2; })) << "no split";
  x.type("cd ~/beta\n");
  ASSERT_TRUE(waitFor([&] { return folders(0) == Folders{"alpha", "beta"}; }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return folders(1).size() == 1; })) << "no second workspace";
  x.type("cd ~/gamma\n");
  ASSERT_TRUE(waitFor([&] { return folders(1) == Folders{"gamma"}; }));
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return folders(1).size() == 2; })) << "no split";
  x.type("cd ~/delta\n");
  ASSERT_TRUE(waitFor([&] { return folders(1) == Folders{"gamma", "delta"}; }));
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  ASSERT_TRUE(press(app, "Expand Workspace 2"));

  const auto rowOf = [&](const std::string& folder) -> std::optional<Spot> {
    for (const std::string& name : named(app, "label"))
      if (name.ends_with("/" + folder)) return spot(app, "label", name);
    return std::nullopt;
  };
  std::optional<Spot> from, onto;
  ASSERT_TRUE(waitFor([&] {
    from = rowOf("alpha");
    onto = rowOf("delta");
    return from && onto && x.settle(window, 0, 0, kSidebarWidth, x.sizeOf(window).height);
  })) << "no rows of both workspaces:\n" << joined(named(app, "label"));
  ASSERT_TRUE((from = rowOf("alpha")) && (onto = rowOf("delta")));
  ASSERT_GT(onto->y, from->y);

  // The upper half of delta's row: above its title's middle.
  const int toY = onto->y - 3;
  x.pointerAt(window, from->x, from->y);
  x.button(1, true);
  constexpr int kSteps = 30;
  for (int step = 1; step <= kSteps; ++step) x.pointerAt(window, from->x, from->y + (toY - from->y) * step / kSteps);
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return folders(1) == Folders{"alpha", "gamma", "delta"}; }))
      << "the second workspace holds: " << ::testing::PrintToString(folders(1));
  EXPECT_EQ(folders(0), Folders{"beta"});
  // The sidebar lists it there too, above gamma's and delta's rows and
  // below beta's.
  EXPECT_TRUE(waitFor([&] {
    const auto beta = rowOf("beta"), alpha = rowOf("alpha"), gamma = rowOf("gamma");
    return beta && alpha && gamma && beta->y < alpha->y && alpha->y < gamma->y;
  })) << joined(named(app, "label"));
}

// After a restart the sidebar shows each workspace unfolded or folded as
// the user left it: the first unfolded with its terminal's row, the
// second, the one in front at the quit, folded.
TEST_F(JobsSidebarDisplay, AfterARestartEachWorkspaceIsUnfoldedOrFoldedAsItWas) {
  const auto collapsed = [&](size_t index) -> std::optional<bool> {
    const nlohmann::json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups") || session["groups"].empty()) return std::nullopt;
    const nlohmann::json& workspaces = session["groups"][0]["workspaces"];
    if (index >= workspaces.size()) return std::nullopt;
    return workspaces[index].value("sidebarCollapsed", true);
  };
  {
    App app(home, kOnTheBus);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_TRUE(waitFor([&] { return collapsed(1).has_value(); })) << "no second workspace";
    ASSERT_TRUE(press(app, "Expand Workspace 1"));
    ASSERT_TRUE(waitFor([&] { return collapsed(0) == false && collapsed(1) == true; }))
        << "the session did not take the unfolded workspace";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  App app(home, kOnTheBus);
  ASSERT_NE(start(app), 0u);
  std::vector<std::string> buttons;
  EXPECT_TRUE(waitFor([&] {
    buttons = named(app, "push button");
    return anyHas(buttons, {"Collapse Workspace 1"}) && anyHas(buttons, {"Expand Workspace 2"});
  })) << joined(buttons);
  EXPECT_TRUE(waitFor([&] { return anyHas(named(app, "label"), {"bash"}); }))
      << "the unfolded workspace lists no terminal:\n" << joined(named(app, "label"));
}

// An agent that node runs is named on its terminal's row after the
// package or the script node runs, not after node: a package given by its
// full path or by one inside the project's folder, and a script without
// an extension. An agent installed as a file named by its version is
// named after the link it was started by.
TEST_F(JobsSidebarDisplay, AnAgentIsNamedAfterItsPackageScriptOrTheLinkThatStartedIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const char* script : {"node_modules/@anthropic-ai/claude-code/cli.js",
                             "node_modules/@google/gemini-cli/dist/index.js", "bin/codex"}) {
    fs::create_directories((home / script).parent_path());
    std::ofstream(home / script) << "setTimeout(() => {}, 600000);\n";
  }
  // A native install: a file named by its version, started by a link.
  fs::create_directories(home / ".local/share/claude/versions");
  fs::create_directories(home / ".local/bin");
  fs::copy_file("/bin/sleep", home / ".local/share/claude/versions/2.0.14");
  fs::create_symlink(home / ".local/share/claude/versions/2.0.14", home / ".local/bin/claude");
  ASSERT_TRUE(press(app, "Expand Workspace 1"));
  // The first line of the row's label, as a screen reader reads the row.
  const auto row = [&] {
    std::istringstream lines(client("tree " + std::to_string(app.pid())));
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tGo to ") != std::string::npos) return line.substr(line.find("\tGo to ") + 7);
    return std::string();
  };
  struct Case {
    std::string command, name;
  };
  for (const Case& c : {Case{"node $HOME/node_modules/@anthropic-ai/claude-code/cli.js", "Claude"},
                        Case{"node node_modules/@google/gemini-cli/dist/index.js", "Gemini"},
                        Case{"node bin/codex", "Codex"}, Case{".local/bin/claude 600", "Claude"}}) {
    x.type(c.command + "\n");
    std::string shown;
    EXPECT_TRUE(waitFor([&] { return (shown = row()).starts_with(c.name + " \u00b7 "); }))
        << c.command << " is named " << shown;
    x.chord({XK_Control_L}, XK_c);
    ASSERT_TRUE(waitFor([&] { return (shown = row()).starts_with("bash \u00b7 "); }))
        << "the shell did not come back after " << c.command << ": " << shown;
  }
}

}  // namespace
}  // namespace orvane::testing
