// The saved session as a user meets it: windows, workspaces, splits,
// working directories and output come back after a quit; a kill in the
// middle of saving never leaves a session that cannot be read; a damaged
// session is kept aside and the application starts afresh; a closed pane
// comes back beside its neighbour. Every shell writes the folder it starts
// in to a file named by its terminal's identifier.
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

class SessionDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (home.empty()) return;
    fs::create_directories(home / "started");
    std::ofstream(home / ".bashrc") << "echo \"$PWD\" >\"$HOME/started/$ORVANE_TERMINAL_ID\"\n";
    std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  }

  std::map<std::string, std::string> environment() const { return {{"Q", ORVANE_QUERY_CLIENT}}; }

  // Terminal identifier -> the folder its shell started in.
  std::map<std::string, std::string> shells() const {
    std::map<std::string, std::string> started;
    for (const auto& entry : fs::directory_iterator(home / "started")) {
      std::string folder = readFile(entry.path());
      if (folder.empty() || folder.back() != '\n') continue;
      folder.pop_back();
      started[entry.path().filename().string()] = folder;
    }
    return started;
  }
  bool waitForShells(size_t count) {
    return waitFor([&] { return shells().size() >= count; });
  }
  // The terminal that started since `known`, or empty.
  std::string newShell(const std::map<std::string, std::string>& known) const {
    for (const auto& [id, folder] : shells())
      if (!known.contains(id)) return id;
    return {};
  }
  void forgetShells() {
    fs::remove_all(home / "started");
    fs::create_directories(home / "started");
  }

  // Runs a command line in the focused terminal and waits until it ended,
  // the terminal has taken in all it printed and the application knows
  // the command is over and its shell at the prompt (a close before then
  // would ask first). The shell asks the terminal where its cursor is and
  // reads the answer, which the terminal gives only once it has read what
  // came before.
  void run(const std::string& command) {
    static int serial = 0;
    const std::string mark = "ran-" + std::to_string(++serial);
    const fs::path done = home / ("done-" + std::to_string(serial));
    x.type(markPrompts(mark) + command + "; printf '\\e[6n'; read -rs -d R; : >" + done.string() + "\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(done); })) << command;
    EXPECT_TRUE(commandEnded(mark)) << command;
  }

  // Gives the keyboard to a window until what is typed reaches the
  // terminal `id` there: a window that has just appeared may not take it
  // yet. Typed again only when the last try has not run in a long while,
  // as its keys were lost: a try that a busy shell runs late would run
  // after the next one, and a close meanwhile would ask first.
  bool typeInto(::Window window, const std::string& id) {
    return waitFor([&] {
      fs::remove(home / "who");
      x.focus(window);
      x.type("echo $ORVANE_TERMINAL_ID >$HOME/who\n");
      waitFor([&] { return fs::exists(home / "who"); }, 20s);
      return readFile(home / "who") == id + "\n";
    });
  }

  // Opens a second column beside the window's one terminal and gives the
  // identifier of its terminal once that has the keys, or empty.
  std::string secondColumn(::Window window) {
    if (!waitForShells(1)) return {};
    const auto first = shells();
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    if (!waitForShells(2)) return {};
    const std::string second = newShell(first);
    return typeInto(window, second) ? second : std::string();
  }

  // Whether the saved session comes to hold the text.
  bool savedHas(const std::string& text) {
    return waitFor([&] { return savedSession().dump().find(text) != std::string::npos; });
  }

  // The session the application saved, or null when there is none to read.
  json savedSession() const { return savedSessionIn(home); }
  // The columns of the saved session's first workspace.
  size_t savedColumns() const {
    const json saved = savedSession();
    return saved.is_object() ? saved["groups"][0]["workspaces"][0]["canvas"]["columns"].size() : 0;
  }

  void quit(App& app) {
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  }

  // The windows' workspaces as the session keeps them, without what the
  // desktop decides (frames, scroll positions).
  static json layout(const json& session) {
    json windows = json::array();
    if (!session.is_object()) return windows;
    for (const json& group : session["groups"]) {
      json workspaces = json::array();
      for (const json& workspace : group["workspaces"]) {
        json columns = json::array();
        for (const json& column : workspace["canvas"]["columns"]) columns.push_back(column["layout"]);
        workspaces.push_back({{"columns", columns}, {"id", workspace.value("id", "")}});
      }
      windows.push_back({{"workspaces", workspaces}, {"selected", group["selectedWorkspace"]}});
    }
    return windows;
  }
};

void chord(XServer& x, std::initializer_list<KeySym> modifiers, KeySym key) {
  x.chord(modifiers, key);
  std::this_thread::sleep_for(200ms);
}

TEST_F(SessionDisplay, AfterAQuitTheWindowsWorkspacesSplitsFoldersAndOutputComeBack) {
  for (const char* folder : {"one", "two", "three", "four"}) fs::create_directories(home / folder);
  {
    App app(home, environment());
    const ::Window first = start(app);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitForShells(1));
    run("cd $HOME/one && printf '\\033[31mout-%s\\033[0m\\n' one");

    // A second workspace, split into two terminals.
    chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_TRUE(waitForShells(2)) << "no second workspace";
    run("cd $HOME/two && printf '\\033[31mout-%s\\033[0m\\n' two");
    chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    ASSERT_TRUE(waitForShells(3)) << "no split";
    run("cd $HOME/three && printf '\\033[31mout-%s\\033[0m\\n' three");

    // A second window.
    const auto three = shells();
    const ::Window second = openWindow(app);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(waitForShells(4)) << "no second window";
    const std::string fourth = newShell(three);
    ASSERT_TRUE(typeInto(second, fourth));
    run("cd $HOME/four && printf '\\033[31mout-%s\\033[0m\\n' four");
    // The saver's schedule has the last folder.
    EXPECT_TRUE(savedHas("/four\""));
    quit(app);
  }
  const json saved = savedSession();
  ASSERT_TRUE(saved.is_object()) << readFile(defaultsFile(home));
  const json before = layout(saved);
  ASSERT_EQ(before.size(), 2u) << saved.dump();
  // What holds terminal content is the user's alone.
  const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  const fs::path outputFolder = home / ".local/share/Orvane/Output";
  EXPECT_EQ(mode(defaultsFile(home).parent_path()), fs::perms::owner_all);
  EXPECT_EQ(mode(defaultsFile(home)), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(outputFolder), fs::perms::owner_all);
  size_t kept = 0;
  for (const auto& file : fs::directory_iterator(outputFolder)) {
    EXPECT_EQ(mode(file.path()), fs::perms::owner_read | fs::perms::owner_write) << file.path();
    ++kept;
  }
  EXPECT_EQ(kept, 4u) << "one file of kept output per terminal";
  ASSERT_EQ(before[0]["workspaces"].size(), 2u) << saved.dump();
  EXPECT_TRUE(before[0]["workspaces"][1]["columns"][0].contains("split")) << saved.dump();

  const std::map<std::string, std::string> firstShells = shells();
  forgetShells();
  App again(home, AppOptions{.output = home / "again.log", .environment = environment()});
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(again.pid()).size() == 2; })) << "the second window is missing";
  // Each terminal is back, with its identifier, in its folder.
  ASSERT_TRUE(waitForShells(4));
  const std::map<std::string, std::string> restored = shells();
  for (const auto& [id, folder] : restored) {
    EXPECT_TRUE(firstShells.contains(id)) << id << " is a new terminal in " << folder;
  }
  std::set<std::string> folders;
  for (const auto& [id, folder] : restored) folders.insert(fs::path(folder).filename().string());
  EXPECT_EQ(folders, (std::set<std::string>{"one", "two", "three", "four"}));

  // Above the new prompt, the output the terminal had, with its colours.
  x.focus(window);
  run("$Q tail id=. lines=40 ansi=true >$HOME/tail.json; basename $PWD >$HOME/where.txt");
  std::string where = readFile(home / "where.txt");
  ASSERT_FALSE(where.empty());
  where.pop_back();
  const json tail = json::parse(readFile(home / "tail.json"), nullptr, false);
  ASSERT_TRUE(tail.is_object()) << readFile(home / "tail.json");
  const std::string text = tail.value("data", "");
  const size_t output = text.find("out-" + where);
  const size_t bar = text.find("Restored output");
  EXPECT_NE(output, std::string::npos) << text;
  EXPECT_NE(bar, std::string::npos) << text;
  EXPECT_LT(output, bar) << text;

  quit(again);
  EXPECT_EQ(layout(savedSession()), before);
  EXPECT_EQ(readFile(home / "again.log").find("Orvane: could not"), std::string::npos) << readFile(home / "again.log");
}

TEST_F(SessionDisplay, KilledWhileItSavesEveryStartFindsAReadableSession) {
  std::mt19937 random(std::random_device{}());
  size_t worstLoss = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("start " + std::to_string(kill + 1));
    const json before = savedSession();
    const std::set<std::string> saved = terminalsOf(before);
    forgetShells();
    const fs::path log = home / ("start-" + std::to_string(kill) + ".log");
    App app(home, AppOptions{.output = log, .environment = environment()});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForShells(std::max<size_t>(saved.size(), 1))) << readFile(log);
    size_t panes = shells().size();
    if (!saved.empty()) {
      size_t restored = 0;
      for (const auto& [id, folder] : shells()) restored += saved.contains(id);
      EXPECT_GT(restored, 0u) << "nothing of the saved session came back: " << before.dump();
    }
    // A stream of output and pane changes, killed at a moment of chance.
    x.focus(window);
    x.type("for n in $(seq 1 200); do echo line-$n; done; cd /tmp; cd $HOME\n");
    if (panes < 3) {
      chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
      ++panes;
    } else {
      chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
      --panes;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<>(0, 1500)(random)));
    ::kill(app.pid(), SIGKILL);
    EXPECT_EQ(app.waitForExit(), 128 + SIGKILL);
    // What the last save holds is whole.
    const json after = savedSession();
    if (fs::exists(defaultsFile(home))) {
      ASSERT_TRUE(json::parse(readFile(defaultsFile(home)), nullptr, false).is_object()) << readFile(defaultsFile(home));
      if (!after.is_null()) {
        ASSERT_TRUE(after.is_object() && after.value("version", 0) == 2) << after.dump();
        const size_t kept = terminalsOf(after).size();
        worstLoss = std::max(worstLoss, kept > panes ? kept - panes : panes - kept);
      }
    }
    const std::string said = readFile(log);
    EXPECT_EQ(said.find("Orvane: could not"), std::string::npos) << said;
    EXPECT_EQ(said.find("kept it as"), std::string::npos) << said;
  }
  std::cout << "The worst kill lost " << worstLoss << " of the pane changes it followed." << std::endl;
  RecordProperty("worstLoss", static_cast<int>(worstLoss));
}

std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = text;
  g_free(text);
  return out;
}

// A home whose saved session is the text given.
void writeSession(const fs::path& home, const std::string& session) {
  fs::create_directories(defaultsFile(home).parent_path());
  std::ofstream(defaultsFile(home)) << "{\"terminalSession\": {\"data\": \"" + base64(session) + "\"}}";
}

// A session as the user made it: without the preferences each window was
// given and, unless asked for, the frames that the desktop decides.
json asTheUserMadeIt(json session, bool frames) {
  for (json& group : session["groups"]) {
    group.erase("preferences");
    if (!frames) group.erase("frame");
  }
  return session;
}

// A window of one workspace whose one column holds one terminal, its frame
// taken at the test display's scale.
json windowOfOne(const json& terminal, double x, double y) {
  const json column = {{"width", 500.0}, {"layout", {{"terminal", terminal}}}};
  const json canvas = {{"viewportX", 0.0}, {"swipeToPan", false}, {"columns", json::array({column})}};
  return {{"workspaces", json::array({{{"canvas", canvas}, {"focusedPane", 0}}})},
          {"selectedWorkspace", 0},
          {"frame", {{"x", x}, {"y", y}, {"width", 700.0}, {"height", 500.0}, {"scale", 1.0}}}};
}

// A session of one window whose one workspace, its sidebar collapsed,
// holds `columns`.
json sessionOfColumns(const json& columns, const std::string& workspaceID) {
  const json canvas = {{"viewportX", 0.0}, {"swipeToPan", false}, {"columns", columns}};
  const json workspace = {{"canvas", canvas}, {"focusedPane", 0}, {"sidebarCollapsed", true}, {"id", workspaceID}};
  const json window = {{"workspaces", json::array({workspace})}, {"selectedWorkspace", 0}};
  return {{"version", 2}, {"groups", json::array({window})}, {"activeGroup", 0}};
}

TEST_F(SessionDisplay, ADamagedSessionIsKeptAsideAndTheApplicationStartsAfresh) {
  const std::string valid =
      R"({"version":2,"groups":[{"workspaces":[{"canvas":{"viewportX":0,"swipeToPan":false,"columns":[{"width":600,)"
      R"("layout":{"terminal":{"directory":"/tmp"}}}]},"focusedPane":0}],"selectedWorkspace":0}],"activeGroup":0})";
  std::string newer = valid;
  newer.replace(newer.find("\"version\":2"), 11, "\"version\":3");
  const struct Case {
    const char* what;
    std::string file;         // the defaults file as the application finds it
    std::string kept;         // what must be kept aside
    const char* keptAs;       // how its name starts
  } cases[] = {
      {"a session cut short", "", valid.substr(0, valid.size() / 2), "dev.orvane.Orvane.json.terminalSession.unreadable-"},
      {"random bytes", "", std::string("\x8f\x02\xff\x10garbage\x00\x7f", 13), "dev.orvane.Orvane.json.terminalSession.unreadable-"},
      {"a newer version", "", newer, "dev.orvane.Orvane.json.terminalSession.unreadable-"},
      {"an unreadable file", "{\"terminalSession\": {\"data\": \"", "", "dev.orvane.Orvane.json.unreadable-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / ".config");
    forgetShells();
    const std::string file =
        c.file.empty() ? "{\"terminalSession\": {\"data\": \"" + base64(c.kept) + "\"}}" : c.file;
    fs::create_directories(defaultsFile(home).parent_path());
    std::ofstream(defaultsFile(home)) << file;
    App app(home, AppOptions{.firstStart = !c.file.empty(), .output = home / "damaged.log", .environment = environment()});
    ASSERT_TRUE(waitForShells(1)) << "no default terminal";
    EXPECT_EQ(shells().begin()->second, home.string());
    std::optional<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(defaultsFile(home).parent_path()))
      if (entry.path().filename().string().starts_with(c.keptAs)) aside = entry.path();
    ASSERT_TRUE(aside) << readFile(home / "damaged.log");
    EXPECT_EQ(readFile(*aside), c.kept.empty() ? file : c.kept);
    EXPECT_NE(readFile(home / "damaged.log").find(aside->string()), std::string::npos) << readFile(home / "damaged.log");
    quit(app);
    EXPECT_EQ(readFile(*aside), c.kept.empty() ? file : c.kept) << "the kept file was written over";
    EXPECT_TRUE(savedSession().is_object()) << "the fresh session was not saved";
    fs::remove(home / "damaged.log");
  }
}

// A settings file cut short in the middle of the session keeps what stood
// whole before the cut: the new terminal starts in the folder worked in
// last, and the file written afterwards still holds it.
TEST_F(SessionDisplay, ASettingsFileCutInTheSessionKeepsWhatStoodBeforeTheCut) {
  fs::create_directories(home / "work");
  const std::string file =
      "{\n\t\"OrvaneWelcomeDontShowAgain\": {\"boolean\":true},\n\t\"lastWorkingDirectory\": {\"string\":\"" +
      (home / "work").string() + "\"},\n\t\"terminalSession\": {\"data\":\"eyJ2ZXJzaW9u";
  fs::create_directories(defaultsFile(home).parent_path());
  std::ofstream(defaultsFile(home)) << file;
  App app(home, AppOptions{.firstStart = true, .output = home / "cut.log", .environment = environment()});
  ASSERT_TRUE(waitForShells(1)) << "no default terminal";
  EXPECT_EQ(shells().begin()->second, (home / "work").string());
  EXPECT_NE(readFile(home / "cut.log").find("kept the 2 values before the damage"), std::string::npos)
      << readFile(home / "cut.log");
  quit(app);
  EXPECT_NE(readFile(defaultsFile(home)).find((home / "work").string()), std::string::npos)
      << readFile(defaultsFile(home));
  EXPECT_TRUE(savedSession().is_object()) << "the fresh session was not saved";
}

// A settings folder that cannot be written, as a read-only file system or
// a full disk leaves it: the window opens all the same, a question says
// once that the settings could not be saved and why, standard error says
// it too, the file read at the start stays as it was, and the terminal
// works on; the next change once the folder can be written saves the
// session beside what the file held.
TEST_F(SessionDisplay, AFolderThatCannotBeWrittenIsSaidOnceAndTheNextChangeSavesThere) {
  const fs::path folder = defaultsFile(home).parent_path();
  const fs::path filler = folder / "filler";
  const struct Case {
    const char* what;
    const char* reason;
    std::function<bool(SmallVolume&)> block;
    std::function<bool(SmallVolume&)> unblock;
  } cases[] = {
      {"read-only", "Read-only file system", [](SmallVolume& volume) { return volume.setReadOnly(true); },
       [](SmallVolume& volume) { return volume.setReadOnly(false); }},
      {"full", "No space left on device",
       [&](SmallVolume&) {
         std::ofstream out(filler, std::ios::binary);
         const std::string block(4096, 'x');
         while (out.write(block.data(), block.size()) && out.flush()) {
         }
         return fs::file_size(filler) > 0;
       },
       [&](SmallVolume&) { return fs::remove(filler); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetShells();
    SmallVolume volume(folder);
    if (!volume.mounted) GTEST_SKIP() << "needs root to mount a file system of its own";
    presetBoolean(home, "OrvaneWelcomeDontShowAgain", true);
    presetDefault(home, "keptByTheUser", R"({"string": "mine"})");
    const std::string before = readFile(defaultsFile(home));
    ASSERT_TRUE(c.block(volume));
    const fs::path log = home / (std::string(c.what) + ".log");
    App app(home, AppOptions{.output = log, .environment = environment()});

    const std::string title = "Orvane could not save its settings";
    std::optional<::Window> question;
    ASSERT_TRUE(waitFor([&] { return (question = x.windowTitled(app.pid(), title)).has_value(); }))
        << "no question said so: " << readFile(log);
    const std::string said = "could not save the settings in " + defaultsFile(home).string() + " (" + c.reason + ")";
    EXPECT_NE(readFile(log).find(said), std::string::npos) << readFile(log);
    x.focus(*question);
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), title); })) << "the question stays";

    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    const fs::path blocked = freshFolder();
    run("cd " + blocked.string());
    EXPECT_TRUE(commandEndedIn(blocked));
    EXPECT_EQ(readFile(defaultsFile(home)), before) << "the file read at the start was written over";

    ASSERT_TRUE(c.unblock(volume));
    const fs::path open = freshFolder();
    run("cd " + open.string());
    EXPECT_TRUE(savedHas(open.string())) << "the change once the folder could be written was not saved";
    EXPECT_NE(readFile(defaultsFile(home)).find("\"keptByTheUser\""), std::string::npos) << readFile(defaultsFile(home));
    EXPECT_NE(readFile(log).find("saved the settings in " + defaultsFile(home).string() + " again"), std::string::npos)
        << readFile(log);
    // The failed save after the cd was told no second time.
    EXPECT_EQ(readFile(log).find("could not save the settings", readFile(log).find(said) + 1), std::string::npos)
        << readFile(log);
    EXPECT_FALSE(x.windowTitled(app.pid(), title).has_value()) << "the question came again";
    quit(app);
  }
}

// A settings file that cannot be read, in a folder where it cannot be moved
// aside: a terminal starts without it, a question says at once that
// nothing is saved there, and the quit leaves the file as it was.
TEST_F(SessionDisplay, ASettingsFileThatCanNeitherBeReadNorMovedAsideIsShownAndLeftAsItIs) {
  SmallVolume volume(defaultsFile(home).parent_path());
  if (!volume.mounted) GTEST_SKIP() << "needs root to mount a file system of its own";
  const std::string damaged = "{\"OrvaneWelcomeDontShowAgain\": {\"boolean\": true}, \"cut";
  std::ofstream(defaultsFile(home)) << damaged;
  ASSERT_TRUE(volume.setReadOnly(true));
  const fs::path log = home / "unreadable.log";
  App app(home, AppOptions{.firstStart = true, .output = log, .environment = environment()});
  std::optional<::Window> question;
  ASSERT_TRUE(waitFor([&] { return (question = x.windowTitled(app.pid(), "Orvane could not save its settings")).has_value(); }))
      << "no question said so: " << readFile(log);
  EXPECT_NE(readFile(log).find("nor move it aside; it is left as it is and not written to"), std::string::npos)
      << readFile(log);
  ASSERT_TRUE(waitForShells(1)) << "no terminal started";
  quit(app);
  EXPECT_EQ(readFile(defaultsFile(home)), damaged);
}

// A read-only folder for kept output: the quit says on standard error
// that the terminal's output could not be kept, and why; the session is
// saved all the same.
TEST_F(SessionDisplay, OutputThatCannotBeKeptIsSaidAtTheQuit) {
  SmallVolume volume(home / ".local/share");
  if (!volume.mounted) GTEST_SKIP() << "needs root to mount a file system of its own";
  ASSERT_TRUE(volume.setReadOnly(true));
  const fs::path log = home / "kept.log";
  App app(home, AppOptions{.output = log, .environment = environment()});
  ASSERT_NE(start(app), 0u);
  run("echo kept-$((6 * 7))");
  quit(app);
  EXPECT_NE(readFile(log).find("could not keep terminal output in " + (home / ".local/share/Orvane/Output").string() +
                               " (Read-only file system)"),
            std::string::npos)
      << readFile(log);
  EXPECT_TRUE(savedSession().is_object()) << "the session was not saved";
}

// Files that stopped every start: read at start-up on the main thread, each
// once overflowed its stack, blocked it for ever or made gigabytes of it.
TEST_F(SessionDisplay, AFileThatWouldStopTheStartIsSetAsideAndTheWindowOpens) {
  const std::string id = "0a1b2c3d-0000-4000-8000-00000000a0b1";
  const std::string session =
      R"({"version":2,"groups":[{"workspaces":[{"canvas":{"viewportX":0,"swipeToPan":false,"columns":[{"width":600,)"
      R"("layout":{"terminal":{"directory":"/tmp","id":")" +
      id + R"("}}}]},"focusedPane":0}],"selectedWorkspace":0}],"activeGroup":0})";
  const fs::path output = home / ".local/share/Orvane/Output";
  const fs::path kept = output / (id + ".output");
  const fs::path pipe = home / "pipe";
  // Named as the harness would add it, so that the file stays as written.
  std::string deep = R"({"OrvaneWelcomeDontShowAgain": {"boolean": true}, "deep": )";
  for (int i = 0; i < 20000; ++i) deep += R"({"array": [)";
  deep += R"({"integer": 1})";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  deep += "}";
  std::string moves = "orvane-output 2\n";
  while (moves.size() < 4 * 1024 * 1024) moves += "\x1b[32767C";
  const struct Case {
    const char* what;
    std::function<void()> place;
    fs::path setAside;  // the file that must be moved aside
  } cases[] = {
      {"defaults nested 20,000 arrays deep", [&] { std::ofstream(defaultsFile(home)) << deep; }, defaultsFile(home)},
      {"a pipe in place of kept output", [&] { ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0); }, kept},
      {"a link to a pipe in place of kept output", [&] { fs::create_symlink(pipe, kept); }, kept},
      {"kept output of cursor moves", [&] { std::ofstream(kept, std::ios::binary) << moves; }, kept},
  };
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / ".config");
    fs::remove_all(output);
    forgetShells();
    fs::create_directories(defaultsFile(home).parent_path());
    fs::create_directories(output);
    fs::permissions(output, fs::perms::owner_all);
    std::ofstream(defaultsFile(home)) << "{\"terminalSession\": {\"data\": \"" + base64(session) + "\"}}";
    c.place();
    const fs::file_type placed = fs::symlink_status(c.setAside).type();
    const std::string bytes = placed == fs::file_type::regular ? readFile(c.setAside) : "";
    const fs::path log = home / "damaged.log";
    fs::remove(log);
    const auto started = std::chrono::steady_clock::now();
    App app(home, AppOptions{.output = log, .environment = environment()});
    ASSERT_NE(start(app), 0u) << readFile(log);
    std::cout << c.what << ": a window in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s" << std::endl;
    std::optional<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(c.setAside.parent_path()))
      if (entry.path().filename().string().starts_with(c.setAside.filename().string() + ".unreadable-"))
        aside = entry.path();
    ASSERT_TRUE(aside) << readFile(log);
    EXPECT_EQ(fs::symlink_status(*aside).type(), placed);
    if (placed == fs::file_type::regular) {
      EXPECT_EQ(readFile(*aside), bytes);
    }
    const std::string said = readFile(log);
    EXPECT_NE(said.find("Orvane: could not read "), std::string::npos) << said;
    EXPECT_NE(said.find(aside->string()), std::string::npos) << said;
    EXPECT_TRUE(waitForShells(1)) << "the terminal's shell did not start";
    quit(app);
    EXPECT_TRUE(fs::exists(fs::symlink_status(*aside))) << "the file set aside is gone";
  }
}

// A session of more terminals than a start opens, each canvas within its
// own limit: it is kept aside, said so, and one fresh window opens; a
// defaults file of 600,000 values is read, not set aside, and the window
// opens all the same.
TEST_F(SessionDisplay, ASessionOfTooManyTerminalsIsKeptAsideAndOneWindowOpens) {
  std::string workspaces;
  for (int w = 0; w < 3; ++w) {
    std::string columns;
    for (int c = 0; c < 100; ++c)
      columns += std::string(c ? "," : "") + R"({"width":600,"layout":{"terminal":{"directory":"/tmp"}}})";
    workspaces += std::string(w ? "," : "") + R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[)" +
                  columns + R"(]},"focusedPane":0})";
  }
  const std::string session =
      R"({"version":2,"groups":[{"workspaces":[)" + workspaces + R"(],"selectedWorkspace":0}],"activeGroup":0})";
  // As many values as the largest file the defaults read holds.
  std::string values = R"({"array":[)";
  for (int i = 0; i < 598000; ++i) values += std::string(i ? "," : "") + R"({"integer":1})";
  values += "]}";
  const struct Case {
    const char* what;
    std::string file;
    const char* keptAs;  // how the copy kept aside is named; none for no copy
  } cases[] = {
      {"300 terminals", "{\"terminalSession\": {\"data\": \"" + base64(session) + "\"}}",
       "dev.orvane.Orvane.json.terminalSession.unreadable-"},
      {"598,000 values", R"({"OrvaneWelcomeDontShowAgain": {"boolean": true}, "values": )" + values + "}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / ".config");
    forgetShells();
    fs::create_directories(defaultsFile(home).parent_path());
    std::ofstream(defaultsFile(home)) << c.file;
    const fs::path log = home / "start.log";
    fs::remove(log);
    const auto started = std::chrono::steady_clock::now();
    App app(home, AppOptions{.output = log, .environment = environment()});
    ASSERT_NE(start(app), 0u) << readFile(log);
    std::cout << c.what << ": a window in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s" << std::endl;
    ASSERT_TRUE(waitForShells(1));
    const std::string list = send("LsTr", "{}");
    EXPECT_EQ(list.find(R"("id":")"), list.rfind(R"("id":")")) << "more than one terminal: " << list;
    EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
    std::optional<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(defaultsFile(home).parent_path()))
      if (c.keptAs && entry.path().filename().string().starts_with(c.keptAs)) aside = entry.path();
    const std::string said = readFile(log);
    if (c.keptAs) {
      ASSERT_TRUE(aside) << said;
      EXPECT_EQ(readFile(*aside), session);
      EXPECT_NE(said.find("Orvane: the saved terminal session holds 300 terminals, more than the 256 a start opens; "
                          "kept it as " + aside->string()),
                std::string::npos)
          << said;
    } else {
      EXPECT_EQ(said.find("could not read"), std::string::npos) << said;
    }
    quit(app);
    if (!c.keptAs) {
      EXPECT_NE(readFile(defaultsFile(home)).find(R"("values")"), std::string::npos) << "the values went";
    }
  }
}

TEST_F(SessionDisplay, AClosedSplitPaneComesBackBesideItsNeighbour) {
  for (const char* folder : {"upper", "lower"}) fs::create_directories(home / folder);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));
  const std::string upper = shells().begin()->first;
  run("cd $HOME/upper");
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitForShells(2)) << "no split";
  const std::string lower = newShell({{upper, ""}});
  ASSERT_TRUE(typeInto(window, lower));
  run("cd $HOME/lower && echo kept-lower");
  const auto split = [&] {
    const json windows = layout(savedSession());
    return windows.size() == 1 && windows[0]["workspaces"].size() == 1 &&
           windows[0]["workspaces"][0]["columns"].size() == 1 &&
           windows[0]["workspaces"][0]["columns"][0].contains("split");
  };
  ASSERT_TRUE(waitFor(split) && savedHas("/lower\"")) << savedSession().dump();
  const json before = layout(savedSession());

  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return !split() && terminalsOf(savedSession()).size() == 1; })) << savedSession().dump();
  fs::remove(home / "started" / lower);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  // The same terminal, in its folder, below its neighbour again.
  ASSERT_TRUE(waitFor([&] { return readFile(home / "started" / lower) == (home / "lower").string() + "\n"; }))
      << "the closed pane did not come back";
  ASSERT_TRUE(waitFor(split)) << savedSession().dump();
  EXPECT_EQ(layout(savedSession()), before);
  // With the output it had.
  ASSERT_TRUE(typeInto(window, lower));
  run("$Q tail id=. lines=40 >$HOME/tail.json");
  const json tail = json::parse(readFile(home / "tail.json"), nullptr, false);
  EXPECT_NE(tail.value("data", "").find("kept-lower"), std::string::npos) << readFile(home / "tail.json");
}

// A closed pane whose neighbours have all gone, their workspace with them,
// comes back as a new last column of the workspace the user is in, as wide
// as its column was and not pinned.
TEST_F(SessionDisplay, AClosedPaneWithNoNeighbourLeftComesBackAsALastColumn) {
  const auto shell = [&](const char* id) { return json{{"terminal", {{"directory", home.string()}, {"id", id}}}}; };
  const std::string closed = "0a1b2c3d0000400080000000000000b1", ended = "0a1b2c3d0000400080000000000000b2",
                    other = "0a1b2c3d0000400080000000000000b3";
  json written = sessionOfColumns(
      json::array({{{"width", 640.0},
                    {"pinned", true},
                    {"layout",
                     {{"split",
                       {{"ratio", 0.5},
                        {"first", shell("0A1B2C3D-0000-4000-8000-0000000000B1")},
                        {"second", shell("0A1B2C3D-0000-4000-8000-0000000000B2")}}}}}}}),
      "0A1B2C3D-0000-4000-8000-00000000AAAA");
  json second = sessionOfColumns(json::array({{{"width", 450.0}, {"layout", shell("0A1B2C3D-0000-4000-8000-0000000000B3")}}}),
                                 "0A1B2C3D-0000-4000-8000-00000000BBBB")["groups"][0]["workspaces"][0];
  written["groups"][0]["workspaces"].push_back(second);
  writeSession(home, written.dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(3));

  ASSERT_TRUE(typeInto(window, closed));
  run(":");
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalsOf(savedSession()).size() == 2; })) << savedSession().dump();
  // Its neighbour's shell ends, which takes the workspace with it and
  // leaves nothing to undo of its own.
  ASSERT_TRUE(typeInto(window, ended));
  x.type("exit\n");
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"][0]["workspaces"].size() == 1; })) << savedSession().dump();

  forgetShells();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitForShells(1)) << "the closed pane did not come back";
  EXPECT_EQ(shells().begin()->first, closed);
  ASSERT_TRUE(waitFor([&] { return savedColumns() == 2; })) << savedSession().dump();
  const json columns = savedSession()["groups"][0]["workspaces"][0]["canvas"]["columns"];
  EXPECT_EQ(terminalsOf(columns[0]), std::set<std::string>{other}) << columns.dump();
  EXPECT_EQ(terminalsOf(columns[1]), std::set<std::string>{closed}) << columns.dump();
  EXPECT_DOUBLE_EQ(columns[1].value("width", 0.0), 640.0) << columns.dump();
  EXPECT_FALSE(columns[1].value("pinned", false)) << columns.dump();
}

// A pane closed in a workspace the user has since left comes back there,
// and its workspace comes forward with it: it takes the keys typed next.
TEST_F(SessionDisplay, AClosedPaneComesBackInItsOwnWorkspaceWhichComesForward) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));
  const std::string first = shells().begin()->first;
  auto known = shells();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitForShells(2));
  const std::string second = newShell(known);
  known = shells();
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitForShells(3));
  const std::string closed = newShell(known);
  ASSERT_TRUE(typeInto(window, closed));
  run(":");
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalsOf(savedSession()).size() == 2; })) << savedSession().dump();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_Tab);
  ASSERT_TRUE(typeInto(window, first)) << "the first workspace did not come forward";
  ASSERT_TRUE(waitFor([&] { return layout(savedSession())[0]["selected"] == 0; })) << savedSession().dump();

  fs::remove(home / "started" / closed);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "started" / closed); })) << "the closed pane did not come back";
  EXPECT_TRUE(waitFor([&] { return layout(savedSession())[0]["selected"] == 1; })) << savedSession().dump();
  const json workspaces = savedSession()["groups"][0]["workspaces"];
  ASSERT_EQ(workspaces.size(), 2u) << workspaces.dump();
  EXPECT_EQ(terminalsOf(workspaces[1]), (std::set<std::string>{second, closed})) << workspaces.dump();
  EXPECT_TRUE(typeInto(window, closed)) << "the pane that came back does not take the keys";
}

// A saved folder that has become a file by the next start: that terminal's
// shell starts in the home folder, the one beside it where it was.
TEST_F(SessionDisplay, ASavedFolderThatIsNowAFileStartsItsShellAtHome) {
  fs::create_directories(home / "there");
  std::ofstream(home / "was-a-folder") << "now a file\n";
  const std::string inFile = "0a1b2c3d0000400080000000000000c1", inFolder = "0a1b2c3d0000400080000000000000c2";
  const auto shell = [](const fs::path& folder, const char* id) {
    return json{{"terminal", {{"directory", folder.string()}, {"id", id}}}};
  };
  writeSession(home, sessionOfColumns(json::array({{{"width", 640.0},
                                                    {"layout",
                                                     {{"split",
                                                       {{"ratio", 0.5},
                                                        {"first", shell(home / "was-a-folder",
                                                                        "0A1B2C3D-0000-4000-8000-0000000000C1")},
                                                        {"second", shell(home / "there",
                                                                         "0A1B2C3D-0000-4000-8000-0000000000C2")}}}}}}}),
                                      "0A1B2C3D-0000-4000-8000-00000000CCCC")
                         .dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(2));
  const auto started = shells();
  ASSERT_TRUE(started.contains(inFile) && started.contains(inFolder)) << "the saved terminals did not come back";
  EXPECT_EQ(started.at(inFile), home.string());
  EXPECT_EQ(started.at(inFolder), (home / "there").string());
  EXPECT_TRUE(fs::is_regular_file(home / "was-a-folder"));
}

// A start in which no terminal can get a pseudo-terminal says so for each
// and leaves the saved session and its kept output as they were: the next
// start that can open terminals brings the saved workspaces back, their
// terminals with the output they showed.
TEST_F(SessionDisplay, AStartWhereNoTerminalCanOpenKeepsTheSavedSessionForTheNext) {
  if (std::system("/usr/bin/unshare --mount /bin/sh -c 'mount --bind /dev/null /dev/ptmx' 2>/dev/null") != 0)
    GTEST_SKIP() << "needs a mount namespace of its own";
  const std::string first = "0a1b2c3d0000400080000000000000d1", second = "0a1b2c3d0000400080000000000000d2";
  const auto workspace = [&](const char* id, const char* title) {
    const json column = {{"width", 500.0}, {"layout", {{"terminal", {{"directory", home.string()}, {"id", id}}}}}};
    return json{{"canvas", {{"viewportX", 0.0}, {"swipeToPan", false}, {"columns", json::array({column})}}},
                {"focusedPane", 0},
                {"title", title}};
  };
  const json written = {
      {"version", 2},
      {"groups", json::array({{{"workspaces", json::array({workspace("0A1B2C3D-0000-4000-8000-0000000000D1", "Build"),
                                                           workspace("0A1B2C3D-0000-4000-8000-0000000000D2", "Logs")})},
                               {"selectedWorkspace", 1}}})},
      {"activeGroup", 0}};
  writeSession(home, written.dump());
  const fs::path kept = home / ".local/share/Orvane/Output/0a1b2c3d-0000-4000-8000-0000000000d2.output";
  {
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitForShells(2));
    run("echo kept-$((6 * 7))");
    quit(app);
  }
  ASSERT_NE(readFile(kept).find("kept-42"), std::string::npos) << "no output was kept";
  forgetShells();
  const json stored = savedSession();
  ASSERT_TRUE(stored.is_object());

  // The application in a mount namespace of its own whose /dev/ptmx opens
  // but hands out no pseudo-terminal.
  const fs::path program = home / "without-ptys";
  std::ofstream(program) << "#!/bin/sh\nexec /usr/bin/unshare --mount /bin/sh -c "
                            "'mount --bind /dev/null /dev/ptmx && exec \"$0\" \"$@\"' "
                         << ORVANE_STAGE_DIR << "/bin/orvane \"$@\"\n";
  fs::permissions(program, fs::perms::owner_all);
  {
    App app(home, AppOptions{.program = program, .output = home / "failed.log", .environment = environment()});
    // Each terminal's failure is told; once they are all told, no window
    // is left.
    size_t told = 0;
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(app.pid());
      for (::Window window : shown) {
        if (x.titleOf(window) != "Unable to create terminal" || !x.settle(window)) continue;
        x.focus(window);
        x.key(XK_Return, false);
        if (waitFor([&] {
              const std::vector<::Window> now = x.windowsOf(app.pid());
              return std::find(now.begin(), now.end(), window) == now.end();
            }, 10s))
          ++told;
      }
      return told > 0 && x.windowsOf(app.pid()).empty();
    }, 60s)) << told << " told; " << readFile(home / "failed.log");
    EXPECT_TRUE(shells().empty()) << "a shell started without a pseudo-terminal";
    // With no window left, nothing is left to use it by: it ends.
    EXPECT_EQ(app.waitForExit(20s), 0) << "the application stayed without a window";
  }
  EXPECT_EQ(savedSession().dump(2), stored.dump(2)) << "the failed start wrote over the saved session";
  EXPECT_NE(readFile(kept).find("kept-42"), std::string::npos) << "the failed start deleted the kept output";

  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(2));
  EXPECT_TRUE(shells().contains(first) && shells().contains(second)) << "the saved terminals did not come back";
  // The selected workspace's, with the output it had before the failed start.
  x.focus(window);
  run("$Q tail id=. lines=40 >$HOME/tail.json");
  const json tail = json::parse(readFile(home / "tail.json"), nullptr, false);
  ASSERT_TRUE(tail.is_object()) << readFile(home / "tail.json");
  EXPECT_NE(tail.value("data", "").find("kept-42"), std::string::npos) << tail.dump();
  quit(again);
  const json saved = layout(savedSession());
  ASSERT_EQ(saved.size(), 1u) << savedSession().dump();
  ASSERT_EQ(saved[0]["workspaces"].size(), 2u) << savedSession().dump();
  EXPECT_EQ(saved[0]["selected"], 1);
  EXPECT_EQ(saved[0]["workspaces"][0]["columns"][0]["terminal"].value("id", ""), "0A1B2C3D-0000-4000-8000-0000000000D1");
  EXPECT_EQ(saved[0]["workspaces"][1]["columns"][0]["terminal"].value("id", ""), "0A1B2C3D-0000-4000-8000-0000000000D2");
}

// A terminal with secure input on keeps none of its output, neither when
// it closes for Undo Close nor at a quit; the terminal beside it keeps its.
TEST_F(SessionDisplay, ATerminalWithSecureInputOnKeepsNoOutput) {
  App app(home, environment());
  ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));
  const std::string plain = shells().begin()->first;
  run("echo plain-$((6*7))");
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitForShells(2)) << "no split";
  const std::string secure = newShell({{plain, ""}});
  const auto tail = [&](const std::string& id) {
    EXPECT_TRUE(typeInto(window, id));
    fs::remove(home / "tail.json");
    run("$Q tail id=. lines=40 >$HOME/tail.json");
    return json::parse(readFile(home / "tail.json"), nullptr, false).value("data", "");
  };

  ASSERT_TRUE(typeInto(window, secure));
  run("echo closed-$((6*7))");
  chord(x, {XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalsOf(savedSession()).size() == 1; })) << savedSession().dump();
  fs::remove(home / "started" / secure);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "started" / secure); })) << "the closed pane did not come back";
  EXPECT_EQ(tail(secure).find("closed-42"), std::string::npos) << "a secure terminal's output was kept for Undo Close";

  run("echo quit-$((6*7))");
  chord(x, {XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  quit(app);
  forgetShells();
  App again(home, environment());
  window = start(again);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(2));
  EXPECT_EQ(tail(secure).find("quit-42"), std::string::npos) << "a secure terminal's output was kept at the quit";
  chord(x, {XK_Control_L, XK_Alt_L}, XK_Up);
  EXPECT_NE(tail(plain).find("plain-42"), std::string::npos) << "the plain terminal's output was not kept";
}

TEST_F(SessionDisplay, AClosedWorkspaceAndAClosedWindowComeBackWhereTheyWere) {
  for (const char* folder : {"two", "three"}) fs::create_directories(home / folder);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));

  // The middle one of three workspaces.
  auto known = shells();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitForShells(2));
  const std::string middle = newShell(known);
  ASSERT_TRUE(typeInto(window, middle));
  run("cd $HOME/two");
  known = shells();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitForShells(3));
  chord(x, {XK_Control_L, XK_Shift_L}, XK_Tab);
  ASSERT_TRUE(typeInto(window, middle)) << "the previous workspace did not come forward";
  // Closed at its prompt, so that the close does not ask first.
  run(":");
  ASSERT_TRUE(savedHas("/two\""));
  const auto workspaces = [&] {
    const json windows = layout(savedSession());
    return windows.empty() ? 0 : windows[0]["workspaces"].size();
  };
  ASSERT_TRUE(waitFor([&] { return workspaces() == 3 && layout(savedSession())[0]["selected"] == 1; }));
  const json three = layout(savedSession());
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return workspaces() == 2; }))
      << "the workspace did not close" << (x.windowsOf(app.pid()).size() > 1 ? ": it asked first" : "");
  fs::remove(home / "started" / middle);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "started" / middle) == (home / "two").string() + "\n"; }))
      << "the closed workspace did not come back";
  EXPECT_TRUE(waitFor([&] { return layout(savedSession()) == three; })) << layout(savedSession()) << "\n" << three;

  // A second window, closed by the desktop's close button.
  known = shells();
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitForShells(4));
  const std::string inSecond = newShell(known);
  ASSERT_TRUE(typeInto(second, inSecond));
  run("cd $HOME/three");
  ASSERT_TRUE(savedHas("/three\""));
  const json both = layout(savedSession());
  ASSERT_EQ(both.size(), 2u);
  x.closeWindow(second);
  ASSERT_TRUE(waitFor([&] { return layout(savedSession()).size() == 1; })) << "the window did not close";
  fs::remove(home / "started" / inSecond);
  ASSERT_TRUE(typeInto(window, middle));
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "started" / inSecond) == (home / "three").string() + "\n"; }))
      << "the closed window did not come back";
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }));
  EXPECT_TRUE(waitFor([&] { return layout(savedSession()) == both; })) << layout(savedSession()) << "\n" << both;
}

// With nothing closed, Undo Close's key sounds the beep (its menu item is
// disabled then); a closed workspace comes back without one, and once the
// history is empty again the key beeps again.
TEST_F(SessionDisplay, UndoCloseWithNothingClosedBeeps) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));
  Bells bells;
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  EXPECT_TRUE(waitFor([&] { return bells.count() == 1; })) << bells.count() << " beeps";

  const auto workspaces = [&] {
    const json windows = layout(savedSession());
    return windows.empty() ? 0 : windows[0]["workspaces"].size();
  };
  chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitForShells(2));
  ASSERT_TRUE(waitFor([&] { return workspaces() == 2; }));
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return workspaces() == 1; })) << "the workspace did not close";
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return workspaces() == 2; })) << "the closed workspace did not come back";
  EXPECT_EQ(bells.count(), 1) << "a successful Undo Close beeped";
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  EXPECT_TRUE(waitFor([&] { return bells.count() == 2; })) << bells.count() << " beeps";
  EXPECT_EQ(workspaces(), 2u);
}

// A pane, a workspace and a window closed one after another come back
// newest first, each where it was, one per Undo Close; the pane whose
// folder was removed meanwhile starts in the home folder.
TEST_F(SessionDisplay, ClosedPaneWorkspaceAndWindowComeBackNewestFirst) {
  for (const char* folder : {"gone", "two", "three"}) fs::create_directories(home / folder);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(1));
  const std::string first = shells().begin()->first;
  const auto workspaces = [&] {
    const json windows = layout(savedSession());
    return windows.empty() ? 0 : windows[0]["workspaces"].size();
  };
  const auto split = [&] {
    const json windows = layout(savedSession());
    return windows.size() == 1 && windows[0]["workspaces"][0]["columns"].size() == 1 &&
           windows[0]["workspaces"][0]["columns"][0].contains("split");
  };

  auto known = shells();
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitForShells(2)) << "no split";
  const std::string pane = newShell(known);
  ASSERT_TRUE(typeInto(window, pane));
  run("cd $HOME/gone");
  ASSERT_TRUE(waitFor(split) && savedHas("/gone\""));
  const json withPane = layout(savedSession());
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return !split() && terminalsOf(savedSession()).size() == 1; })) << savedSession().dump();

  known = shells();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitForShells(3));
  const std::string inWorkspace = newShell(known);
  ASSERT_TRUE(typeInto(window, inWorkspace));
  run("cd $HOME/two");
  ASSERT_TRUE(waitFor([&] { return workspaces() == 2; }) && savedHas("/two\""));
  const json withWorkspace = layout(savedSession());
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return workspaces() == 1; })) << "the workspace did not close";

  known = shells();
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitForShells(4));
  const std::string inWindow = newShell(known);
  ASSERT_TRUE(typeInto(second, inWindow));
  run("cd $HOME/three");
  ASSERT_TRUE(savedHas("/three\""));
  x.closeWindow(second);
  ASSERT_TRUE(waitFor([&] { return layout(savedSession()).size() == 1; })) << "the window did not close";
  fs::remove(home / "gone");

  const struct Undo {
    const char* what;
    const std::string& shell;  // the terminal that comes back
    fs::path folder;           // where its shell starts
    const std::string& typing;  // the terminal the keys go to first
  } undos[] = {{"the window", inWindow, home / "three", first},
               {"the workspace", inWorkspace, home / "two", first},
               {"the pane", pane, home, inWorkspace}};
  for (const Undo& undo : undos) {
    SCOPED_TRACE(undo.what);
    fs::remove(home / "started" / undo.shell);
    ASSERT_TRUE(typeInto(window, undo.typing));
    chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
    ASSERT_TRUE(waitFor([&] { return readFile(home / "started" / undo.shell) == undo.folder.string() + "\n"; }))
        << "did not come back (an undo before may have taken it too)";
  }
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }));
  // The first window as it was, the pane in its split again.
  json restored;
  EXPECT_TRUE(waitFor([&] {
    for (const json& group : layout(savedSession()))
      if (terminalsOf(group).contains(first)) restored = group;
    return restored.is_object() && restored["workspaces"].size() == 2 &&
           restored["workspaces"][0]["columns"].size() == 1 &&
           restored["workspaces"][0]["columns"][0].contains("split");
  })) << layout(savedSession());
  std::set<std::string> all = terminalsOf(withWorkspace[0]);
  all.insert(pane);
  EXPECT_EQ(terminalsOf(restored), all) << restored;
  EXPECT_EQ(terminalsOf(restored["workspaces"][0]), terminalsOf(withPane[0]["workspaces"][0])) << restored;
}

// A session written as a user left it: a named window at its place, two
// workspaces with titles, columns of their own widths (one pinned), a split
// of its own ratio, aliases, a custom title and a zoom, a page scrolled
// into view beside them, the second
// workspace selected with its lower terminal focused. The next start
// shows it all, types into that terminal, and saves it again as it was.
TEST_F(SessionDisplay, EveryDetailOfASavedSessionComesBackAsItWas) {
  for (const char* folder : {"a", "b", "c", "d"}) fs::create_directories(home / folder);
  const auto terminal = [&](const char* folder, const char* id) {
    return json{{"terminal", {{"directory", (home / folder).string()}, {"id", id}}}};
  };
  json upper = terminal("b", "0A1B2C3D-0000-4000-8000-0000000000B0");
  upper["terminal"]["name"] = "builder";
  upper["terminal"]["title"] = "Build logs";
  json lower = terminal("c", "0A1B2C3D-0000-4000-8000-0000000000C0");
  lower["terminal"]["zoom"] = 1.5;
  std::ofstream(home / "page.html") << "<p>notes</p>";
  const json page = {{"web",
                      {{"url", "file://" + (home / "page.html").string()},
                       {"name", "page"},
                       {"id", "0A1B2C3D-0000-4000-8000-0000000000F0"},
                       {"zoom", 1.25},
                       {"background", "orvane"}}}};
  const json written = {
      {"version", 2},
      {"groups",
       json::array({{{"workspaces",
                      json::array(
                          {{{"canvas",
                             {{"viewportX", 0.0},
                              {"swipeToPan", false},
                              {"columns", json::array({{{"width", 500.0}, {"layout", terminal("a", "0A1B2C3D-0000-4000-8000-0000000000A0")}}})}}},
                            {"focusedPane", 0},
                            {"title", "Notes"},
                            {"sidebarCollapsed", false},
                            {"id", "0A1B2C3D-0000-4000-8000-00000000AAAA"}},
                           {{"canvas",
                             {{"viewportX", 300.0},
                              {"swipeToPan", true},
                              {"columns",
                               json::array({{{"width", 640.0},
                                             {"layout", {{"split", {{"ratio", 0.25}, {"first", upper}, {"second", lower}}}}},
                                             {"pinned", true}},
                                            {{"width", 420.0}, {"layout", terminal("d", "0A1B2C3D-0000-4000-8000-0000000000D0")}},
                                            {{"width", 900.0}, {"layout", page}}})}}},
                            {"focusedPane", 1},
                            {"title", "Build"},
                            {"sidebarCollapsed", true},
                            {"id", "0A1B2C3D-0000-4000-8000-00000000BBBB"}}})},
                     {"selectedWorkspace", 1},
                     {"frame", {{"x", 40}, {"y", 60}, {"width", 1200}, {"height", 700}}},
                     {"preferences",
                      {{"navigation", {{"icons", "all"}, {"position", "bottom"}, {"style", "line"}, {"visible", false}}},
                       {"sidebar", {{"style", "full"}, {"visible", false}, {"width", 320}}}}},
                     {"name", "Main"}}})},
      {"activeGroup", 0}};
  writeSession(home, written.dump());

  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(4));
  EXPECT_EQ(readFile(home / "started" / "0a1b2c3d0000400080000000000000c0"), (home / "c").string() + "\n")
      << "the folders: " << json(shells()).dump();
  // The keyboard goes to the terminal that had it.
  x.focus(window);
  run("echo $ORVANE_TERMINAL_ID >$HOME/focused");
  EXPECT_EQ(readFile(home / "focused"), "0a1b2c3d0000400080000000000000c0\n");
  quit(app);

  EXPECT_EQ(asTheUserMadeIt(savedSession(), false).dump(2), asTheUserMadeIt(written, false).dump(2));
  EXPECT_EQ(savedSession()["groups"][0]["preferences"], written["groups"][0]["preferences"]);
  const json frame = savedSession()["groups"][0]["frame"];
  EXPECT_EQ(frame.value("width", 0.0), 1200.0) << frame.dump();
  EXPECT_EQ(frame.value("height", 0.0), 700.0) << frame.dump();
}

// Two windows at their own places: the one that was active last comes
// back in front with the keyboard, and each keeps its frame and name.
TEST_F(SessionDisplay, TheWindowThatWasActiveComesBackInFrontAtItsPlace) {
  const auto group = [&](const char* id, const char* workspace, const char* name, double x0) {
    json window = windowOfOne({{"directory", home.string()}, {"id", id}}, x0, 30.0);
    window["workspaces"][0]["sidebarCollapsed"] = true;
    window["workspaces"][0]["id"] = workspace;
    window["name"] = name;
    return window;
  };
  const json written = {{"version", 2},
                        {"groups",
                         json::array({group("0A1B2C3D-0000-4000-8000-000000000001", "0A1B2C3D-0000-4000-8000-00000000000A", "Left", 10.0),
                                      group("0A1B2C3D-0000-4000-8000-000000000002", "0A1B2C3D-0000-4000-8000-00000000000B", "Right", 600.0)})},
                        {"activeGroup", 1}};
  writeSession(home, written.dump());
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(2));
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }));
  std::this_thread::sleep_for(1s);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/who\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "who") == "0a1b2c3d000040008000000000000002\n"; }))
      << "the keyboard went to " << readFile(home / "who");
  quit(app);
  EXPECT_EQ(asTheUserMadeIt(savedSession(), true).dump(2), asTheUserMadeIt(written, true).dump(2));

  // Closed and brought back, the window that was not active comes back
  // at its place, with its name, after the other.
  forgetShells();
  App again(home, environment());
  ASSERT_NE(start(again), 0u);
  ASSERT_TRUE(waitForShells(2));
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(again.pid()).size() == 2; }));
  std::optional<::Window> left, right;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(again.pid())) (x.titleOf(w).find("Left") != std::string::npos ? left : right) = w;
    return left && right;
  }));
  x.closeWindow(*left);
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"].size() == 1; })) << "the window did not close";
  ASSERT_TRUE(typeInto(*right, "0a1b2c3d000040008000000000000002"));
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"].size() == 2; })) << "the window did not come back";
  quit(again);
  const json back = asTheUserMadeIt(savedSession(), true);
  EXPECT_EQ(back["groups"][1].dump(2), asTheUserMadeIt(written, true)["groups"][0].dump(2));
}

// A page closed beside a terminal comes back where it stood, with its
// alias, zoom and background.
TEST_F(SessionDisplay, AClosedPageComesBackWithItsNameZoomAndBackground) {
  std::ofstream(home / "page.html") << "<p>notes</p>";
  const json page = {{"web",
                      {{"url", "file://" + (home / "page.html").string()},
                       {"name", "page"},
                       {"id", "0A1B2C3D-0000-4000-8000-0000000000F1"},
                       {"zoom", 1.25},
                       {"background", "orvane"}}}};
  const json shell = {{"terminal", {{"directory", home.string()}, {"id", "0A1B2C3D-0000-4000-8000-0000000000F2"}}}};
  const json written = sessionOfColumns(
      json::array({{{"width", 600.0}, {"layout", page}}, {{"width", 500.0}, {"layout", shell}}}),
      "0A1B2C3D-0000-4000-8000-00000000DDDD");
  writeSession(home, written.dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(typeInto(window, "0a1b2c3d0000400080000000000000f2"));
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_Left);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return savedColumns() == 1; })) << savedSession().dump();
  ASSERT_TRUE(typeInto(window, "0a1b2c3d0000400080000000000000f2"));
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return savedColumns() == 2; })) << "the closed page did not come back";
  quit(app);
  json saved = asTheUserMadeIt(savedSession(), false);
  EXPECT_EQ(saved.dump(2), asTheUserMadeIt(written, false).dump(2));
}

// A title counts the characters a reader sees: 200 accented letters, each
// a letter and a combining accent, are within the limit and come back whole.
TEST_F(SessionDisplay, ATitleOfAccentedLettersComesBackWhole) {
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "e\xcc\x81";
  const json shell = {{"terminal",
                       {{"directory", home.string()},
                        {"title", accented},
                        {"id", "0A1B2C3D-0000-4000-8000-0000000000E1"}}}};
  const json written =
      sessionOfColumns(json::array({{{"width", 600.0}, {"layout", shell}}}), "0A1B2C3D-0000-4000-8000-00000000EEEE");
  writeSession(home, written.dump());
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(1));
  quit(app);
  const json saved = savedSession();
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["groups"][0]["workspaces"][0]["canvas"]["columns"][0]["layout"]["terminal"].value("title", ""),
            accented);
}

// With its last terminal closed, the next start opens a terminal in the
// folder the user worked in last, with the sidebar as the user left it.
TEST_F(SessionDisplay, AfterTheLastTerminalClosedTheNextStartsWhereTheUserWorkedLast) {
  fs::create_directories(home / "projects/deep");
  {
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForShells(1));
    run("cd $HOME/projects/deep");
    EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("projects/deep") != std::string::npos; }));
    // The sidebar hidden just before the end.
    chord(x, {XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_l);
    ASSERT_TRUE(shellsPastQuickExit(app.pid()));
    x.type("exit\n");
    app.waitForExit();
  }
  forgetShells();
  App again(home, environment());
  ASSERT_NE(start(again), 0u);
  ASSERT_TRUE(waitForShells(1));
  EXPECT_EQ(shells().begin()->second, (home / "projects/deep").string());
  quit(again);
  // The new window opened with the sidebar as the user left it.
  const json preferences = savedSession()["groups"][0]["preferences"];
  EXPECT_EQ(preferences["sidebar"].value("visible", true), false) << preferences.dump();
}

// A session from another desk: a window placed below every screen comes
// back centred on one, a folder that is gone starts the shell at home, a
// name with a tab and a line break is cleaned, and of two terminals with
// one identifier and one alias the later gets its own and none.
TEST_F(SessionDisplay, ASessionFromAnotherDeskComesBackOnThisOne) {
  const auto group = [&](const std::string& folder, double x0, double y0) {
    json window =
        windowOfOne({{"directory", folder}, {"name", "twin"}, {"id", "0A1B2C3D-0000-4000-8000-000000000007"}}, x0, y0);
    window["name"] = "  Far\tAway\n";
    return window;
  };
  const json written = {
      {"version", 2},
      {"groups", json::array({group("/gone/folder", 9000.0, -9000.0), group(home.string(), 10.0, 10.0)})},
      {"activeGroup", 0}};
  writeSession(home, written.dump());
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(2));
  EXPECT_EQ(shells()["0a1b2c3d000040008000000000000007"], home.string()) << json(shells()).dump();
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }));
  const int width = DisplayWidth(x.display, DefaultScreen(x.display));
  const int height = DisplayHeight(x.display, DefaultScreen(x.display));
  for (::Window w : x.windowsOf(app.pid())) {
    EXPECT_EQ(x.titleOf(w), "FarAway");
    const XServer::Place place = x.placeOf(w);
    EXPECT_TRUE(place.x >= 0 && place.x < width && place.y >= 0 && place.y < height)
        << "a window at " << place.x << ", " << place.y << " on a screen of " << width << " x " << height;
  }
  quit(app);
  const json saved = savedSession();
  ASSERT_EQ(saved["groups"].size(), 2u) << saved.dump();
  const json first = saved["groups"][0]["workspaces"][0]["canvas"]["columns"][0]["layout"]["terminal"];
  const json second = saved["groups"][1]["workspaces"][0]["canvas"]["columns"][0]["layout"]["terminal"];
  EXPECT_EQ(first.value("id", ""), "0A1B2C3D-0000-4000-8000-000000000007");
  EXPECT_EQ(first.value("name", ""), "twin");
  EXPECT_NE(second.value("id", ""), first.value("id", "")) << saved.dump();
  EXPECT_FALSE(second.contains("name")) << saved.dump();
  const json frame = saved["groups"][0]["frame"];
  EXPECT_TRUE(frame["x"].get<double>() >= 0 && frame["x"].get<double>() < width) << frame.dump();
}

// A workspace whose window has gone since it closed comes back in the
// window the user is in, after its workspaces.
TEST_F(SessionDisplay, AClosedWorkspaceWhoseWindowWentComesBackInTheActiveWindow) {
  const auto terminal = [&](const char* id) { return json{{"directory", home.string()}, {"id", id}}; };
  json gone = windowOfOne(terminal("0A1B2C3D-0000-4000-8000-0000000000A1"), 10.0, 10.0);
  gone["workspaces"].push_back(
      windowOfOne(terminal("0A1B2C3D-0000-4000-8000-0000000000A2"), 0.0, 0.0)["workspaces"][0]);
  gone["workspaces"][1]["title"] = "Closed";
  gone["selectedWorkspace"] = 1;
  const json stays = windowOfOne(terminal("0A1B2C3D-0000-4000-8000-0000000000B1"), 600.0, 10.0);
  writeSession(home, json{{"version", 2}, {"groups", json::array({gone, stays})}, {"activeGroup", 0}}.dump());
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(3));
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }));
  std::optional<::Window> first, second;
  for (::Window w : x.windowsOf(app.pid())) (x.titleOf(w).find("Closed") != std::string::npos ? first : second) = w;
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(typeInto(*first, "0a1b2c3d0000400080000000000000a2"));
  // Closed before its shell is back at the prompt, the workspace would ask
  // whether to end the command that wrote the file.
  run(":");
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"][0]["workspaces"].size() == 1; })) << savedSession().dump();
  // The window's last terminal ends, and the window with it.
  ASSERT_TRUE(typeInto(*first, "0a1b2c3d0000400080000000000000a1"));
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.type("exit\n");
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"].size() == 1; })) << savedSession().dump();
  fs::remove(home / "started" / "0a1b2c3d0000400080000000000000a2");
  ASSERT_TRUE(typeInto(*second, "0a1b2c3d0000400080000000000000b1"));
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "started" / "0a1b2c3d0000400080000000000000a2"); }))
      << "the workspace did not come back";
  quit(app);
  const json saved = asTheUserMadeIt(savedSession(), false);
  ASSERT_EQ(saved["groups"].size(), 1u) << saved.dump();
  const json workspaces = saved["groups"][0]["workspaces"];
  ASSERT_EQ(workspaces.size(), 2u) << saved.dump();
  EXPECT_EQ(workspaces[1].value("title", ""), "Closed");
  EXPECT_EQ(saved["groups"][0]["selectedWorkspace"], 1);
}

// What the "keep terminal output" setting keeps over a quit, and what a
// terminal closed meanwhile leaves for Undo Close.
TEST_F(SessionDisplay, TheOutputSettingDecidesWhatAQuitKeeps) {
  const fs::path outputFolder = home / ".local/share/Orvane/Output";
  const struct Case {
    const char* mode;    // the stored setting, or none for the default
    bool answer;         // the quit question's remembered answer
    bool keptOverQuit;   // the output is above the prompt after the quit
    bool keptForUndo;    // a closed terminal's output is on disk
  } cases[] = {
      {"never", true, false, false},
      {"until-quit", true, false, true},
      {"ask", false, false, true},
      {nullptr, true, true, true},
      {"always", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "the default");
    fs::remove_all(home / ".config");
    fs::remove_all(home / ".local");
    forgetShells();
    if (c.mode) presetDefault(home, "restoreOutput", std::string("{\"string\": \"") + c.mode + "\"}");
    presetBoolean(home, "restoreOutputAtQuit", c.answer);
    {
      App app(home, environment());
      const ::Window window = start(app);
      ASSERT_NE(window, 0u);
      ASSERT_TRUE(waitForShells(1));
      const std::string first = shells().begin()->first;
      run("echo kept-$((6 * 7))");
      // A second terminal beside it, closed.
      chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
      ASSERT_TRUE(waitForShells(2));
      const std::string closed = newShell({{first, ""}});
      ASSERT_TRUE(typeInto(window, closed));
      run("echo closed-$((6 * 7))");
      chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
      ASSERT_TRUE(waitFor([&] { return terminalsOf(savedSession()).size() == 1; })) << savedSession().dump();
      bool onDisk = false;
      if (fs::exists(outputFolder)) {
        for (const auto& file : fs::directory_iterator(outputFolder)) {
          onDisk |= readFile(file.path()).find("closed-42") != std::string::npos;
        }
      }
      EXPECT_EQ(onDisk, c.keptForUndo);
      quit(app);
    }
    forgetShells();
    App again(home, environment());
    const ::Window window = start(again);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForShells(1));
    x.focus(window);
    run("$Q tail id=. lines=40 >$HOME/tail.json");
    const std::string text = json::parse(readFile(home / "tail.json"), nullptr, false).value("data", "");
    EXPECT_EQ(text.find("kept-42") != std::string::npos, c.keptOverQuit) << text;
    quit(again);
  }
}

// Every kept output file of a home, one after another; empty when none.
std::string keptOutputIn(const fs::path& home) {
  const fs::path folder = home / ".local/share/Orvane/Output";
  std::string all;
  if (fs::exists(folder))
    for (const auto& file : fs::directory_iterator(folder)) all += readFile(file.path());
  return all;
}

// A canvas scrolled away from its focused terminal comes back where it was
// scrolled to, with the keyboard still in that terminal: focusing it at
// the start does not glide the canvas over to it.
TEST_F(SessionDisplay, ACanvasScrolledAwayFromItsFocusedTerminalComesBackWhereItWasScrolled) {
  const auto terminal = [&](const char* id) { return json{{"terminal", {{"directory", home.string()}, {"id", id}}}}; };
  json written = sessionOfColumns(json::array({{{"width", 500.0}, {"layout", terminal("0A1B2C3D-0000-4000-8000-0000000000A1")}},
                                                {{"width", 500.0}, {"layout", terminal("0A1B2C3D-0000-4000-8000-0000000000A2")}},
                                                {{"width", 500.0}, {"layout", terminal("0A1B2C3D-0000-4000-8000-0000000000A3")}}}),
                                  "0A1B2C3D-0000-4000-8000-00000000BBBB");
  written["groups"][0]["frame"] = {{"x", 40}, {"y", 60}, {"width", 1000}, {"height", 600}};
  written["groups"][0]["workspaces"][0]["focusedPane"] = 2;
  writeSession(home, written.dump());
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(3));
  EXPECT_TRUE(waitFor([&] {
    const std::string list = terminalList(), start = "{\"id\":\"";
    const size_t at = list.find(start + "0a1b2c3d0000400080000000000000a3");
    return at != std::string::npos &&
           list.substr(at, list.find(start, at + 1) - at).find("\"focused\":true") != std::string::npos;
  })) << "the third terminal lost the keyboard: " << terminalList();
  quit(app);
  EXPECT_EQ(asTheUserMadeIt(savedSession(), false).dump(2), asTheUserMadeIt(written, false).dump(2));
}

// Over restart after restart the kept output grows by what was done in
// between: a restored terminal in which nothing ran keeps its file as it
// was, bar and date included, and one that ran a command keeps the old
// output, its bar, the new output and one new bar.
TEST_F(SessionDisplay, EachRestartAddsOneBarOnlyAfterNewOutput) {
  const auto kept = [&] { return keptOutputIn(home); };
  const auto bars = [](const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("Restored output"); at != std::string::npos; at = text.find("Restored output", at + 1))
      ++count;
    return count;
  };
  {
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitForShells(1));
    run("echo first-$((6 * 7))");
    quit(app);
  }
  const std::string first = kept();
  ASSERT_NE(first.find("first-42"), std::string::npos) << first;
  ASSERT_EQ(bars(first), 1u) << first;
  {
    // The shell starts and waits at its prompt; nothing is typed. The
    // folder its first prompt reports tells that it has reported in.
    fs::create_directories(home / "reported");
    std::ofstream(home / ".bashrc", std::ios::app) << "cd \"$HOME/reported\"\n";
    forgetShells();
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitForShells(1));
    ASSERT_TRUE(waitFor([&] { return terminalList().find("/reported\"") != std::string::npos; })) << terminalList();
    quit(app);
  }
  EXPECT_EQ(kept(), first) << "a restart in which nothing ran changed the kept output";
  {
    forgetShells();
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitForShells(1));
    run("echo second-$((6 * 7))");
    quit(app);
  }
  const std::string third = kept();
  const size_t older = third.find("first-42"), bar = third.find("Restored output"), newer = third.find("second-42");
  ASSERT_NE(older, std::string::npos) << third;
  ASSERT_NE(newer, std::string::npos) << third;
  EXPECT_LT(older, bar) << third;
  EXPECT_LT(bar, newer) << third;
  EXPECT_EQ(bars(third), 2u) << third;
  EXPECT_NE(third.find("Restored output", newer), std::string::npos) << "no bar after the new output: " << third;
}

// The lines the setting keeps are the newest ones, as many as it says.
TEST_F(SessionDisplay, TheOutputKeptIsTheNewestLinesTheSettingAllows) {
  presetDefault(home, "restoreOutputLines", "{\"integer\": 1000}");
  std::ofstream(home / ".bashrc", std::ios::app) << "PS1='waiting> '\n";
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(waitForShells(1));
  run("seq -f 'row-%g.' 1 3000");
  quit(app);
  const fs::path outputFolder = home / ".local/share/Orvane/Output";
  std::string kept;
  for (const auto& file : fs::directory_iterator(outputFolder)) kept += readFile(file.path());
  EXPECT_NE(kept.find("row-3000."), std::string::npos);
  EXPECT_NE(kept.find("row-2100."), std::string::npos);
  EXPECT_EQ(kept.find("row-1900."), std::string::npos) << "more than 1000 lines were kept";
  // The prompt the shell waited at is not kept: it would stand above the
  // new one.
  EXPECT_EQ(kept.find("waiting>"), std::string::npos) << kept.substr(kept.find("row-3000."));
}

// Undo Close remembers twenty closes: the twenty-first lets the oldest go,
// and its kept output with it.
TEST_F(SessionDisplay, TheTwentyFirstCloseLetsTheOldestAndItsOutputGo) {
  json columns = json::array();
  for (int i = 0; i < 22; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "0A1B2C3D-0000-4000-8000-0000000001%02d", i);
    columns.push_back({{"width", 300.0}, {"layout", {{"terminal", {{"directory", home.string()}, {"id", id}}}}}});
  }
  json window = windowOfOne({{"directory", home.string()}}, 10.0, 10.0);
  window["workspaces"][0]["canvas"]["columns"] = columns;
  writeSession(home, json{{"version", 2}, {"groups", json::array({window})}, {"activeGroup", 0}}.dump());
  App app(home, environment());
  const ::Window shown = start(app);
  ASSERT_NE(shown, 0u);
  ASSERT_TRUE(waitForShells(22));
  const fs::path outputFolder = home / ".local/share/Orvane/Output";
  const auto files = [&] {
    return fs::exists(outputFolder) ? std::distance(fs::directory_iterator(outputFolder), fs::directory_iterator()) : 0;
  };
  for (size_t open = 22; open > 1; --open) {
    x.focus(shown);
    run("echo kept-$((6 * 7))");
    x.chord({XK_Control_L, XK_Shift_L}, XK_w);
    ASSERT_TRUE(waitFor([&] { return terminalsOf(savedSession()).size() == open - 1; })) << open;
    // Every closed terminal's output is on disk, as far as twenty of them.
    EXPECT_TRUE(waitFor([&] { return files() == std::ptrdiff_t(std::min<size_t>(22 - open + 1, 20)); }, 10s))
        << files() << " files after " << 22 - open + 1 << " closes";
  }
}

// A closed pinned column, with its alias, title, zoom and width, comes back
// where it stood.
TEST_F(SessionDisplay, AClosedColumnComesBackWithItsNameTitleZoomAndWidth) {
  json pinned = {{"terminal",
                 {{"directory", home.string()},
                  {"id", "0A1B2C3D-0000-4000-8000-0000000000E0"},
                  {"name", "logs"},
                  {"title", "Logs"},
                  {"zoom", 1.5}}}};
  const json shell = {{"terminal", {{"directory", home.string()}, {"id", "0A1B2C3D-0000-4000-8000-0000000000F0"}}}};
  const json written = sessionOfColumns(
      json::array({{{"width", 420.0}, {"layout", pinned}, {"pinned", true}}, {{"width", 500.0}, {"layout", shell}}}),
      "0A1B2C3D-0000-4000-8000-00000000CCCC");
  writeSession(home, written.dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(2));
  ASSERT_TRUE(typeInto(window, "0a1b2c3d0000400080000000000000e0"));
  const size_t windows = x.windowsOf(app.pid()).size();
  chord(x, {XK_Control_L, XK_Shift_L}, XK_w);
  // Closed straight after the command that found it, in the moment before
  // its prompt is back, the terminal rightly asks first, and is allowed.
  bool asked = false;
  auto answered = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] {
    // Return goes on until the question has the keyboard and is gone.
    if (x.windowsOf(app.pid()).size() > windows && std::chrono::steady_clock::now() >= answered) {
      asked = true;
      x.key(XK_Return, false);
      answered = std::chrono::steady_clock::now() + 500ms;
    }
    return savedColumns() == 1;
  })) << savedSession().dump() << (asked ? " after its question was allowed" : "");
  if (asked) x.focus(window);
  chord(x, {XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return savedColumns() == 2; })) << "the closed column did not come back";
  quit(app);
  EXPECT_EQ(asTheUserMadeIt(savedSession(), false).dump(2), asTheUserMadeIt(written, false).dump(2));
}

// A terminal made larger with the font-size keys is saved at its zoom
// without waiting for a quit, and the next start shows its grid as large.
TEST_F(SessionDisplay, ATerminalZoomedByItsKeysComesBackAtItsZoom) {
  const auto grid = [&](::Window window) {
    fs::remove(home / "size.txt");
    x.focus(window);
    x.type("stty size >$HOME/size.tmp; mv $HOME/size.tmp $HOME/size.txt\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); })) << "the shell did not answer";
    return readFile(home / "size.txt");
  };
  std::string zoomed;
  {
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForShells(1));
    const std::string plain = grid(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
    ASSERT_TRUE(waitFor([&] { return (zoomed = grid(window)) != plain; })) << "the grid stayed " << plain;
    const auto savedZoom = [&] {
      const json saved = savedSession();
      if (!saved.is_object()) return 1.0;
      return saved["groups"][0]["workspaces"][0]["canvas"]["columns"][0]["layout"]["terminal"].value("zoom", 1.0);
    };
    EXPECT_TRUE(waitFor([&] { return savedZoom() > 1.0; })) << savedSession().dump();
    quit(app);
  }
  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(grid(window), zoomed);
}

// "Never" chosen in the settings deletes the output kept for Undo Close at
// once, and the terminal then comes back without it.
using KeptOutputSettingDisplay = AutomationSettingsDisplay;

TEST_F(KeptOutputSettingDisplay, NeverChosenInTheSettingsDeletesTheKeptOutputAtOnce) {
  const auto kept = [&] { return keptOutputIn(home); };
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // A second terminal beside the first prints and is closed.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] {
    const std::string list = terminalList();
    return list.find("{\"id\":\"") != list.rfind("{\"id\":\"");
  })) << terminalList();
  x.type(markPrompts("closing") + "echo closed-$((6 * 7))\n");
  ASSERT_TRUE(commandEnded("closing"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return kept().find("closed-42") != std::string::npos; })) << "nothing kept for Undo Close";

  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "Terminal"));
  // The pop-up opens from its inner button, named by the mode chosen.
  ASSERT_TRUE(press(app, "Ask When Quitting"));
  const std::string never = "press " + std::to_string(app.pid()) + " 'menu item' 'Never'";
  ASSERT_TRUE(waitFor([&] { return atspi(never) == "done\n"; })) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_TRUE(waitFor([&] { return kept().empty(); })) << kept();
  // The settings file is written in the background, after the change.
  const std::regex stored(R"("restoreOutput":\s*\{\s*"string":\s*"never")");
  EXPECT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), stored); }))
      << readFile(defaultsFile(home));

  // Undo Close brings the terminal back with a new shell and nothing above.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] {
    const std::string list = terminalList();
    return list.find("{\"id\":\"") != list.rfind("{\"id\":\"");
  })) << "the closed terminal did not come back: " << terminalList();
  x.type(markPrompts("back") + "$Q tail id=. lines=40 >$HOME/tail.json\n");
  ASSERT_TRUE(commandEnded("back"));
  const std::string text = json::parse(readFile(home / "tail.json"), nullptr, false).value("data", "");
  EXPECT_EQ(text.find("closed-42"), std::string::npos) << text;
  EXPECT_EQ(text.find("Restored output"), std::string::npos) << text;
}

// The quit question's check box decides whether the output comes back,
// and the next quit asks with the answer given last: each quit here turns
// the box over.
using QuitDisplay = AutomationDisplay;

TEST_F(QuitDisplay, TheQuitQuestionsCheckBoxDecidesWhetherOutputComesBack) {
  const struct Step {
    const char* printed;  // what the terminal shows before the quit
    bool kept;            // whether the box is checked when Quit is clicked
  } steps[] = {{"first-", false}, {"second-", true}};
  std::string shownBefore;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.printed);
    App app(home, AppOptions{.environment = {{"Q", ORVANE_QUERY_CLIENT}}});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.focus(window);
    // The step before left its own answer there.
    fs::remove(home / "tail.json");
    x.type("$Q tail id=. lines=40 >$HOME/tail.json; echo " + std::string(step.printed) + "$((6 * 7))\n");
    ASSERT_TRUE(waitFor([&] { return json::parse(readFile(home / "tail.json"), nullptr, false).is_object(); }));
    const std::string shown = json::parse(readFile(home / "tail.json")).value("data", "");
    if (!shownBefore.empty()) {
      EXPECT_EQ(shown.find(shownBefore) != std::string::npos, steps[0].kept) << shown;
    }
    shownBefore = std::string(step.printed) + "42";
    std::this_thread::sleep_for(500ms);
    x.chord({XK_Control_L, XK_Shift_L}, XK_q);
    const std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question) << "quitting asked nothing";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, *question, &attributes));
    // The box stands on the line above the buttons, at its left.
    x.click(*question, attributes.width / 8, attributes.height * 4 / 7);
    std::this_thread::sleep_for(300ms);
    clickButton(app.pid(), *question, 1, 2);
    EXPECT_EQ(app.waitForExit(), 0);
    EXPECT_NE(readFile(defaultsFile(home)).find(std::string("\"restoreOutputAtQuit\": {\"boolean\":") +
                                                (step.kept ? "true" : "false")),
              std::string::npos)
        << readFile(defaultsFile(home));
  }
  App last(home, AppOptions{.environment = {{"Q", ORVANE_QUERY_CLIENT}}});
  const ::Window window = start(last);
  ASSERT_NE(window, 0u);
  x.focus(window);
  x.type("$Q tail id=. lines=40 >$HOME/last.json\n");
  ASSERT_TRUE(waitFor([&] { return json::parse(readFile(home / "last.json"), nullptr, false).is_object(); }));
  EXPECT_NE(json::parse(readFile(home / "last.json")).value("data", "").find(shownBefore), std::string::npos)
      << readFile(home / "last.json");
  ASSERT_EQ(kill(last.pid(), SIGTERM), 0);
  EXPECT_EQ(last.waitForExit(), 0);
}

// Layout documents through the query socket, from a program in one of the
// application's terminals.
class LayoutDisplay : public AutomationDisplay {
 protected:
  // Splits the focused terminal and gives the layout document of its
  // workspace once it shows both panes, or null.
  json splitLayout() {
    chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    json got;
    waitFor([&] {
      fs::remove(home / "get.json");
      x.type("$Q layoutGet >$HOME/get.json\n");
      const std::vector<json> lines = replies(home / "get.json", 1, 10s);
      got = lines.empty() ? json() : data(lines[0]);
      return got.is_object() && got["workspace"]["columns"][0]["panes"].size() == 2;
    });
    return got.is_object() && got["workspace"]["columns"][0]["panes"].size() == 2 ? got : json();
  }
  // Runs the queries, one run of the test client in the background, allows
  // its program Until It Exits when asked, and gives its `count` replies.
  std::vector<json> layoutRun(const App& app, ::Window window, const std::string& queries, size_t count) {
    x.type("$Q --delay=1 " + queries + " >$HOME/set.json &\n");
    const std::optional<::Window> question = dialog(app.pid(), window);
    if (!question) {
      ADD_FAILURE() << "arranging panes was not asked";
      return {};
    }
    clickButton(app.pid(), *question, 2, 3);
    return replies(home / "set.json", count);
  }
};

TEST_F(LayoutDisplay, ALayoutDocumentDescribesTheCanvasAndRearrangesItsPanes) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  const auto terminals = [&] {
    x.type("$Q list >$HOME/list.json\n");
    const std::vector<json> lines = replies(home / "list.json", 1);
    const json list = lines.empty() ? json() : data(lines[0]);
    return list.is_object() ? list["terminals"].size() : 0;
  };
  ASSERT_TRUE(waitFor([&] { return terminals() == 2; })) << "no split";

  // One column of two terminals, with their ids; the schema of the
  // document says what it holds.
  x.type("$Q layoutGet -- layoutSchema >$HOME/get.json\n");
  std::vector<json> got = replies(home / "get.json", 2);
  ASSERT_EQ(got.size(), 2u);
  const json schema = data(got[1]);
  ASSERT_TRUE(schema.is_object()) << got[1].dump();
  EXPECT_EQ(schema["title"], "Orvane layout");
  EXPECT_EQ(schema["required"], json::array({"version", "workspace"}));
  const json document = data(got[0]);
  ASSERT_TRUE(document.is_object()) << got[0].dump();
  ASSERT_EQ(document["workspace"]["columns"].size(), 1u) << document.dump();
  const json panes = document["workspace"]["columns"][0]["panes"];
  ASSERT_EQ(panes.size(), 2u) << document.dump();

  // Side by side, the lower one first; a bad document first, which
  // changes nothing.
  json sideBySide = {{"version", 1}, {"workspace", {{"columns", json::array()}}}};
  for (const json& pane : {panes[1], panes[0]}) {
    sideBySide["workspace"]["columns"].push_back(
        {{"width", 60}, {"panes", json::array({{{"kind", "terminal"}, {"id", pane["id"]}}})}});
  }
  json bad = sideBySide;
  bad["workspace"]["columns"][0]["width"] = 0;
  std::ofstream(home / "bad.json") << bad.dump();
  std::ofstream(home / "good.json") << sideBySide.dump();
  // Allowed until it exits, the run's later documents are not asked about again.
  const std::vector<json> set = layoutRun(app, window,
                                          "layoutSet \"text=$(cat $HOME/bad.json)\" -- layoutGet -- layoutSet "
                                          "\"text=$(cat $HOME/good.json)\" -- layoutGet",
                                          4);
  ASSERT_EQ(set.size(), 4u) << readFile(home / "set.json");
  EXPECT_EQ(set[0]["ok"], false) << set[0].dump();
  EXPECT_EQ(set[0]["code"], -1708) << set[0].dump();
  EXPECT_FALSE(set[0].value("message", "").empty());
  EXPECT_EQ(data(set[1]), document) << "the bad document changed the layout";
  const json result = data(set[2]);
  ASSERT_TRUE(result.is_object()) << set[2].dump();
  EXPECT_EQ(result["applied"], true) << result.dump();
  const json after = data(set[3]);
  ASSERT_EQ(after["workspace"]["columns"].size(), 2u) << after.dump();
  EXPECT_EQ(after["workspace"]["columns"][0]["panes"][0]["id"], panes[1]["id"]);
  EXPECT_EQ(after["workspace"]["columns"][1]["panes"][0]["id"], panes[0]["id"]);
  EXPECT_EQ(after["workspace"]["columns"][0]["width"], 60);
  // Only the document applied is logged, as the program's doing.
  x.type("$Q events types=layout.changed >$HOME/log.json\n");
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "reading the events was not asked";
  clickButton(app.pid(), *question, 2, 3);
  const std::vector<json> read = replies(home / "log.json", 1);
  ASSERT_EQ(read.size(), 1u) << readFile(home / "log.json");
  const json log = data(read[0]);
  ASSERT_TRUE(log.is_object()) << read[0].dump();
  ASSERT_EQ(log["events"].size(), 1u) << log.dump();
  const json changed = log["events"][0];
  EXPECT_EQ(changed["what"], "set") << changed.dump();
  EXPECT_FALSE(changed.value("workspace", "").empty()) << changed.dump();
  EXPECT_EQ(changed["actor"]["kind"], "program") << changed.dump();
}

// One document names, stacks, zooms and retitles at once: the panes of a
// split change places and shares, the lower one is zoomed and both get an
// alias, one a title, and the workspace and window take names.
TEST_F(LayoutDisplay, ALayoutDocumentStacksZoomsAndNamesThePanesItArranges) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const json document = splitLayout();
  ASSERT_TRUE(document.is_object()) << "no split";
  const json panes = document["workspace"]["columns"][0]["panes"];

  json arranged = {{"version", 1},
                   {"window", {{"name", "Main"}}},
                   {"workspace",
                    {{"name", "Build"},
                     {"columns",
                      json::array({{{"width", 70},
                                    {"panes",
                                     json::array({{{"kind", "terminal"},
                                                   {"id", panes[1]["id"]},
                                                   {"alias", "logs"},
                                                   {"share", 3},
                                                   {"zoom", 1.5},
                                                   {"title", "Logs"}},
                                                  {{"kind", "terminal"}, {"id", panes[0]["id"]}, {"alias", "shell"}}})}}})}}}};
  std::ofstream(home / "arranged.json") << arranged.dump();
  const std::vector<json> set = layoutRun(app, window,
                                          "layoutSet check=true \"text=$(cat $HOME/arranged.json)\" -- layoutSet "
                                          "\"text=$(cat $HOME/arranged.json)\" -- layoutGet",
                                          3);
  ASSERT_EQ(set.size(), 3u) << readFile(home / "set.json");
  const json checked = data(set[0]);
  ASSERT_TRUE(checked.is_object()) << set[0].dump();
  EXPECT_EQ(checked["applied"], false);
  EXPECT_GE(checked["changes"].size(), 5u) << checked.dump();
  const json result = data(set[1]);
  ASSERT_TRUE(result.is_object()) << set[1].dump();
  EXPECT_EQ(result["applied"], true) << result.dump();
  EXPECT_EQ(result["workspace"], "Build") << "the name the document gave";
  EXPECT_EQ(result["changes"], checked["changes"]);

  const json after = data(set[2]);
  ASSERT_EQ(after["workspace"]["columns"].size(), 1u) << after.dump();
  EXPECT_EQ(after["workspace"]["name"], "Build");
  EXPECT_EQ(after["window"]["name"], "Main");
  const json column = after["workspace"]["columns"][0];
  EXPECT_EQ(column["width"], 70) << "the width in characters of the zoomed top pane";
  ASSERT_EQ(column["panes"].size(), 2u) << after.dump();
  const json top = column["panes"][0], bottom = column["panes"][1];
  EXPECT_EQ(top["id"], panes[1]["id"]);
  EXPECT_EQ(top["alias"], "logs");
  EXPECT_EQ(top["title"], "Logs");
  EXPECT_DOUBLE_EQ(top.value("zoom", 1.0), 1.5);
  EXPECT_EQ(bottom["id"], panes[0]["id"]);
  EXPECT_EQ(bottom["alias"], "shell");
  EXPECT_DOUBLE_EQ(top.value("share", 1.0) / bottom.value("share", 1.0), 3.0) << column.dump();
}


// Documents that cannot be applied each say why, in the words the caller
// reads, and leave the panes as they were: a newer format, an unknown key,
// an alias nothing has, a pane left out, more columns than the panes fill,
// a folder other than the one the running shell is in, a workspace id cut
// one digit short, and panes of which none is open.
TEST_F(LayoutDisplay, ADocumentThatCannotBeAppliedSaysWhyAndChangesNothing) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const json document = splitLayout();
  ASSERT_TRUE(document.is_object()) << "no split";
  const json panes = document["workspace"]["columns"][0]["panes"];
  const std::string second = panes[1]["id"];
  const auto byId = [](const json& pane) { return json{{"kind", "terminal"}, {"id", pane["id"]}}; };
  const auto columnOf = [](json pane) { return json{{"width", 60}, {"panes", json::array({std::move(pane)})}}; };
  const auto of = [](json columns) { return json{{"version", 1}, {"workspace", {{"columns", std::move(columns)}}}}; };

  json newer = of(json::array({columnOf(byId(panes[0])), columnOf(byId(panes[1]))}));
  newer["version"] = 2;
  json unknown = of(json::array({columnOf(byId(panes[0])), columnOf(byId(panes[1]))}));
  unknown["workspace"]["columns"][0]["panes"][0]["extra"] = true;
  const json nameless =
      of(json::array({columnOf(byId(panes[0])), columnOf({{"kind", "terminal"}, {"alias", "nosuch"}})}));
  const json wider =
      of(json::array({columnOf(byId(panes[0])), columnOf(byId(panes[1])), columnOf({{"kind", "terminal"}})}));
  json elsewhere = of(json::array({columnOf(byId(panes[0])), columnOf(byId(panes[1]))}));
  elsewhere["workspace"]["columns"][1]["panes"][0]["directory"] = "/nowhere";
  const std::string workspaceID = document["workspace"].value("id", "");
  ASSERT_EQ(workspaceID.size(), 32u) << document.dump();
  json shortened = of(json::array({columnOf(byId(panes[0])), columnOf(byId(panes[1]))}));
  shortened["workspace"]["id"] = workspaceID.substr(0, 31);
  const json ghosts = of(json::array({columnOf({{"kind", "terminal"}, {"alias", "ghost"}})}));
  const struct {
    const char* file;
    json document;
    std::string message;
  } cases[] = {
      {"newer.json", newer, "This is a version 2 layout; this Orvane reads version 1."},
      {"unknown.json", unknown,
       "workspace.columns[0].panes[0]: unknown key \"extra\". 'orvane layout schema' lists the keys."},
      {"nameless.json", nameless,
       "@nosuch matches no pane in the workspace. Open it with 'orvane new --alias NAME'.\n" +
           second.substr(0, 7) +
           " is in the workspace but not in the document; set never closes a pane. Close it first, or add "
           "it to the document."},
      {"wider.json", wider,
       "a terminal with no ID or alias matches no pane in the workspace. Open it with 'orvane new --alias "
       "NAME'."},
      {"elsewhere.json", elsewhere,
       second.substr(0, 7) + " is in " + panes[1].value("directory", "") +
           ", not /nowhere; set cannot move a running shell. Change directory in the shell, or open a new "
           "terminal there."},
      {"shortened.json", shortened,
       "No open workspace has the id \"" + workspaceID.substr(0, 31) +
           "\". Leave id out to find the workspace by its panes."},
      {"ghosts.json", ghosts,
       "The layout matches no open pane by ID or alias: 'orvane layout get' gives a workspace's."},
  };
  std::string run;
  for (const auto& c : cases) {
    std::ofstream(home / c.file) << c.document.dump();
    run += std::string("layoutSet \"text=$(cat $HOME/") + c.file + ")\" -- ";
  }
  const size_t count = std::size(cases) + 1;
  const std::vector<json> set = layoutRun(app, window, run + " layoutGet", count);
  ASSERT_EQ(set.size(), count) << readFile(home / "set.json");
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(set[i]["ok"], false) << cases[i].file << ": " << set[i].dump();
    EXPECT_EQ(set[i].value("message", ""), cases[i].message) << cases[i].file;
  }
  EXPECT_EQ(data(set.back()), document) << "a refused document changed the layout";
}

// Once the panes have aliases, a document that names them by alias alone
// finds them, without ids, and arranges them.
TEST_F(LayoutDisplay, ADocumentNamingPanesByAliasAloneArrangesThem) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const json document = splitLayout();
  ASSERT_TRUE(document.is_object()) << "no split";
  const json panes = document["workspace"]["columns"][0]["panes"];
  const json named = {{"version", 1},
                      {"workspace",
                       {{"columns", json::array({{{"width", 60},
                                                  {"panes", json::array({{{"kind", "terminal"},
                                                                           {"id", panes[0]["id"]},
                                                                           {"alias", "upper"}},
                                                                          {{"kind", "terminal"},
                                                                           {"id", panes[1]["id"]},
                                                                           {"alias", "lower"}}})}}})}}}};
  json byAlias = {{"version", 1}, {"workspace", {{"columns", json::array()}}}};
  for (const char* alias : {"lower", "upper"}) {
    byAlias["workspace"]["columns"].push_back(
        {{"width", 50}, {"panes", json::array({{{"kind", "terminal"}, {"alias", alias}}})}});
  }
  std::ofstream(home / "named.json") << named.dump();
  std::ofstream(home / "alias.json") << byAlias.dump();
  const std::vector<json> set = layoutRun(
      app, window, "layoutSet \"text=$(cat $HOME/named.json)\" -- layoutSet \"text=$(cat $HOME/alias.json)\" -- layoutGet",
      3);
  ASSERT_EQ(set.size(), 3u) << readFile(home / "set.json");
  EXPECT_EQ(data(set[0])["applied"], true) << set[0].dump();
  const json result = data(set[1]);
  EXPECT_EQ(result["applied"], true) << set[1].dump();
  EXPECT_NE(result.dump().find("Arrange the panes as the document has them: @lower | @upper."), std::string::npos)
      << result.dump();
  const json columns = data(set[2])["workspace"]["columns"];
  ASSERT_EQ(columns.size(), 2u) << set[2].dump();
  EXPECT_EQ(columns[0]["panes"][0]["id"], panes[1]["id"]);
  EXPECT_EQ(columns[0]["panes"][0]["alias"], "lower");
  EXPECT_EQ(columns[1]["panes"][0]["id"], panes[0]["id"]);
  EXPECT_EQ(columns[1]["width"], 50);
}

// A closed terminal whose alias another terminal took meanwhile comes back
// under its own identifier, without the alias, which stays where it went.
using ClosedAliasDisplay = AutomationDisplay;

TEST_F(ClosedAliasDisplay, AClosedTerminalWhoseAliasWasTakenComesBackWithoutIt) {
  const auto shell = [&](const char* id) { return json{{"terminal", {{"directory", home.string()}, {"id", id}}}}; };
  json aliased = shell("0A1B2C3D-0000-4000-8000-0000000000A1");
  aliased["terminal"]["name"] = "api";
  writeSession(home, sessionOfColumns(json::array({{{"width", 500.0}, {"layout", aliased}},
                                                   {{"width", 500.0}, {"layout", shell("0A1B2C3D-0000-4000-8000-0000000000A2")}}}),
                                      "0A1B2C3D-0000-4000-8000-00000000EEEE")
                         .dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto terminals = [&] {
    fs::remove(home / "list.json");
    x.focus(window);
    x.type("$Q list >$HOME/list.json\n");
    const std::vector<json> lines = replies(home / "list.json", 1, 10s);
    const json list = lines.empty() ? json() : data(lines[0]);
    std::map<std::string, std::string> aliases;
    if (list.is_object())
      for (const json& t : list["terminals"]) aliases[t.value("id", "")] = t.value("alias", "");
    return aliases;
  };
  const std::string closed = "0a1b2c3d0000400080000000000000a1", kept = "0a1b2c3d0000400080000000000000a2";
  ASSERT_TRUE(waitFor([&] { return terminals().size() == 2; }));

  // The aliased terminal has the keys; closed at its prompt, the other one
  // takes them and the alias.
  x.type(markPrompts("closing") + ":\n");
  ASSERT_TRUE(commandEnded("closing"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminals().size() == 1; })) << "the terminal did not close";
  x.type("$Q --delay=1 alias id=. alias=api >$HOME/alias.json &\n");
  ASSERT_TRUE(waitFor([&] { return !readFile(home / "alias.json").empty() || x.windowsOf(app.pid()).size() > 1; }));
  if (x.windowsOf(app.pid()).size() > 1) {
    const std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question);
    clickButton(app.pid(), *question, 1, 3);
  }
  const std::vector<json> set = replies(home / "alias.json", 1);
  ASSERT_EQ(set.size(), 1u);
  ASSERT_EQ(set[0]["ok"], true) << set[0].dump();

  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  std::map<std::string, std::string> back;
  EXPECT_TRUE(waitFor([&] { return (back = terminals()).size() == 2; })) << "the closed terminal did not come back";
  EXPECT_EQ(back, (std::map<std::string, std::string>{{closed, ""}, {kept, "api"}})) << json(back).dump();
}

// A window quit while full screen comes back at the size it had before,
// not at the screen's.
TEST_F(SessionDisplay, AWindowQuitInFullScreenComesBackAtItsSizeFromBefore) {
  const std::vector<Chord> fullScreen = printedChords("toggle_fullscreen");
  ASSERT_FALSE(fullScreen.empty()) << "nothing printed for toggle_fullscreen";
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  const std::string id = "0A1B2C3D-0000-4000-8000-0000000000C1";
  json written = sessionOfColumns(
      json::array(
          {{{"width", 500.0}, {"layout", {{"terminal", {{"directory", home.string()}, {"id", id}}}}}}}),
      "0A1B2C3D-0000-4000-8000-00000000CCCC");
  written["groups"][0]["frame"] = {{"x", 40}, {"y", 60}, {"width", 900}, {"height", 600}};
  writeSession(home, written.dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(typeInto(window, "0a1b2c3d0000400080000000000000c1"));
  // The shell hears when its terminal has taken the screen's size.
  run("trap 'stty size >$HOME/size' WINCH");
  x.chord(fullScreen.front().modifiers, fullScreen.front().key);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size"); })) << "the window did not go full screen";
  quit(app);
  const json frame = savedSession()["groups"][0]["frame"];
  EXPECT_EQ(frame.value("width", 0.0), 900.0) << frame.dump();
  EXPECT_EQ(frame.value("height", 0.0), 600.0) << frame.dump();
}

// Kept output brings back wide characters whole, in their colours, and
// links; a workspace the user never named comes back unnamed.
TEST_F(SessionDisplay, KeptWideCharactersAndLinksAndAnUnnamedWorkspaceComeBack) {
  const std::string wide = "\xe6\xbc\xa2\xe5\xad\x97";  // two double-width characters
  {
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitForShells(1));
    chord(x, {XK_Control_L, XK_Shift_L}, XK_t);
    ASSERT_TRUE(waitForShells(2)) << "no second workspace";
    run("printf '\\033[1;32m\\346\\274\\242\\345\\255\\227\\033[0m|wide\\n"
        "\\033]8;;https://example.com/kept\\033\\\\link\\033]8;;\\033\\\\\\n'");
    ASSERT_TRUE(waitFor([&] {
      const json saved = savedSession();
      return saved.is_object() && saved["groups"][0]["workspaces"].size() == 2;
    }));
    quit(app);
  }
  const auto titles = [&] {
    std::vector<bool> named;
    const json saved = savedSession();
    for (const json& workspace : saved["groups"][0]["workspaces"])
      named.push_back(workspace.contains("title"));
    return named;
  };
  EXPECT_EQ(titles(), (std::vector<bool>{false, false})) << savedSession().dump();

  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForShells(2));
  x.focus(window);
  run("$Q tail id=. lines=40 ansi=true >$HOME/tail.json");
  const json tail = json::parse(readFile(home / "tail.json"), nullptr, false);
  ASSERT_TRUE(tail.is_object()) << readFile(home / "tail.json");
  const std::string text = tail.value("data", "");
  EXPECT_TRUE(std::regex_search(text, std::regex("\x1b\\[1m\x1b\\[38;[0-9;]+m" + wide + "\x1b\\[0m\\|wide")))
      << json(text).dump();
  EXPECT_NE(text.find("\x1b]8;;https://example.com/kept\x1b\\link"), std::string::npos) << json(text).dump();
  quit(again);
  EXPECT_EQ(titles(), (std::vector<bool>{false, false})) << savedSession().dump();
}

// A workspace that held only a page comes back with the page alone, with
// no terminal made for it, beside a second workspace's terminal.
TEST_F(SessionDisplay, AWorkspaceOfOnlyAPageComesBackWithoutATerminal) {
  std::ofstream(home / "page.html") << "<p>notes</p>";
  const json page = {
      {"web",
       {{"url", "file://" + (home / "page.html").string()}, {"id", "0A1B2C3D-0000-4000-8000-0000000000F3"}}}};
  const json shell = {
      {"terminal", {{"directory", home.string()}, {"id", "0A1B2C3D-0000-4000-8000-0000000000F4"}}}};
  json written = sessionOfColumns(json::array({{{"width", 600.0}, {"layout", page}}}),
                                  "0A1B2C3D-0000-4000-8000-00000000EEE1");
  json second = sessionOfColumns(json::array({{{"width", 500.0}, {"layout", shell}}}),
                                 "0A1B2C3D-0000-4000-8000-00000000EEE2")["groups"][0]["workspaces"][0];
  written["groups"][0]["workspaces"].push_back(second);
  writeSession(home, written.dump());
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The page's workspace is in front, so a shell that starts is the other's.
  ASSERT_TRUE(waitForShells(1));
  quit(app);
  EXPECT_EQ(shells().size(), 1u) << json(shells()).dump();
  EXPECT_EQ(asTheUserMadeIt(savedSession(), false).dump(2), asTheUserMadeIt(written, false).dump(2));
}

// Under a window manager that frames windows, a window comes back where it
// was: restart after restart it does not creep by its frame's size.
TEST_F(SessionDisplay, UnderAWindowManagerAWindowComesBackWhereItWas) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  json written = sessionOfColumns(
      json::array({{{"width", 500.0},
                    {"layout",
                     {{"terminal",
                       {{"directory", home.string()}, {"id", "0A1B2C3D-0000-4000-8000-0000000000C2"}}}}}}}),
      "0A1B2C3D-0000-4000-8000-00000000CCC2");
  written["groups"][0]["frame"] = {{"x", 100}, {"y", 120}, {"width", 900}, {"height", 600}};
  writeSession(home, written.dump());
  std::optional<XServer::Place> first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    forgetShells();
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(typeInto(window, "0a1b2c3d0000400080000000000000c2"));
    const XServer::Place place = x.placeOf(window);
    if (!first) first = place;
    EXPECT_EQ(place.x, 100);
    EXPECT_EQ(place.y, first->y);
    quit(app);
    const json frame = savedSession()["groups"][0]["frame"];
    EXPECT_EQ(frame.value("x", 0.0), 100.0) << frame.dump();
    EXPECT_EQ(frame.value("y", 0.0), 120.0) << frame.dump();
  }
}

// A session the user set up by hand, through the command palette: a
// second column made wider and pinned, an alias, a workspace's and the
// window's names, the sidebar hidden, the workspace's row unfolded. Each
// change reaches the saved session on its own, before any quit, and the
// next start shows it all.
TEST_F(SessionDisplay, WhatTheUserSetUpByHandIsSavedAsItChangesAndComesBack) {
  stillTextCursor();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string second = secondColumn(window);
  ASSERT_FALSE(second.empty()) << "no second column with the keys";

  // Runs a command of the palette over the window and, when it asks, gives
  // the answer.
  const auto command = [&](const std::string& name, const std::string& answer) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p);
    std::optional<::Window> panel;
    ASSERT_TRUE(waitFor([&] {
      for (::Window shown : x.windowsOf(app.pid()))
        if (shown != window && x.focusIsIn(shown)) panel = shown;
      return panel.has_value();
    })) << "the palette never took the keyboard";
    ASSERT_TRUE(x.settle(*panel));
    x.type(name);
    ASSERT_TRUE(x.settle(*panel));
    x.type("\n");
    if (answer.empty()) {
      ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << name << ": the palette stayed";
      x.focus(window);
      return;
    }
    std::optional<::Window> question;
    ASSERT_TRUE(waitFor([&] {
      question.reset();
      for (::Window shown : x.windowsOf(app.pid()))
        if (shown != window && shown != *panel) question = shown;
      return question && x.settle(*question);
    }, 20s)) << name << " asked nothing";
    x.focus(*question);
    x.chord({XK_Control_L}, XK_a);
    x.type(answer + "\n");
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << name << ": the question stayed";
    x.focus(window);
  };
  const auto columns = [&] { return savedSession()["groups"][0]["workspaces"][0]["canvas"]["columns"]; };
  ASSERT_TRUE(waitFor([&] { return savedColumns() == 2; })) << savedSession().dump();
  const double width = columns()[1].value("width", 0.0);
  ASSERT_NO_FATAL_FAILURE(command("Make Column Wider", ""));
  EXPECT_TRUE(waitFor([&] { return columns()[1].value("width", 0.0) > width; })) << second << columns().dump();
  // A pinned column moves to the left, before the columns that pan.
  ASSERT_NO_FATAL_FAILURE(command("Pin Column", ""));
  const auto terminalOf = [](const json& column) {
    std::string id = column["layout"]["terminal"].value("id", "");
    std::erase(id, '-');
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id;
  };
  EXPECT_TRUE(waitFor([&] { return columns()[0].value("pinned", false) && terminalOf(columns()[0]) == second; }))
      << second << " " << columns().dump();
  ASSERT_NO_FATAL_FAILURE(command("Set Alias", "builder"));
  EXPECT_TRUE(savedHas("\"name\":\"builder\"")) << savedSession().dump();
  ASSERT_NO_FATAL_FAILURE(command("Rename Workspace", "Tools"));
  EXPECT_TRUE(savedHas("\"title\":\"Tools\"")) << savedSession().dump();
  ASSERT_NO_FATAL_FAILURE(command("Name Window", "Main"));
  EXPECT_TRUE(savedHas("\"name\":\"Main\"")) << savedSession().dump();
  const bool shown = savedSession()["groups"][0]["preferences"]["sidebar"].value("visible", true);
  chord(x, {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_l);
  EXPECT_TRUE(waitFor([&] {
    return savedSession()["groups"][0]["preferences"]["sidebar"].value("visible", true) != shown;
  })) << savedSession()["groups"][0].dump();
  // A new workspace's row starts folded in the sidebar.
  const auto folded = [&] { return savedSession()["groups"][0]["workspaces"][0].value("sidebarCollapsed", true); };
  ASSERT_TRUE(folded()) << savedSession().dump();
  ASSERT_NO_FATAL_FAILURE(command("Expand All Workspaces", ""));
  EXPECT_TRUE(waitFor([&] { return !folded(); })) << savedSession().dump();
  const json before = savedSession();
  quit(app);

  App again(home, environment());
  const ::Window restored = start(again);
  ASSERT_NE(restored, 0u);
  ASSERT_TRUE(typeInto(restored, second)) << "the keyboard is not with the terminal that had it";
  EXPECT_TRUE(waitFor([&] { return x.titleOf(restored) == "Main"; })) << x.titleOf(restored);
  run("$Q layoutGet >$HOME/get.json");
  const json reply = json::parse(readFile(home / "get.json"), nullptr, false);
  ASSERT_TRUE(reply.is_object() && reply.value("ok", false)) << readFile(home / "get.json");
  const json document = json::parse(reply["data"].get<std::string>(), nullptr, false);
  const json live = document["workspace"]["columns"];
  ASSERT_EQ(live.size(), 2u) << document.dump();
  EXPECT_EQ(document["workspace"].value("name", ""), "Tools") << document.dump();
  EXPECT_EQ(document["window"].value("name", ""), "Main") << document.dump();
  EXPECT_EQ(live[0]["panes"][0].value("id", ""), second) << document.dump();
  EXPECT_TRUE(live[0].value("pinned", false)) << document.dump();
  EXPECT_FALSE(live[1].value("pinned", false)) << document.dump();
  EXPECT_GT(live[0].value("width", 0), live[1].value("width", 0)) << document.dump();
  EXPECT_EQ(live[0]["panes"][0].value("alias", ""), "builder") << document.dump();
  quit(again);
  EXPECT_EQ(layout(savedSession()), layout(before));
  EXPECT_EQ(savedSession()["groups"][0]["preferences"], before["groups"][0]["preferences"]);
  EXPECT_FALSE(folded());
  for (size_t column = 0; column < 2; ++column)
    EXPECT_EQ(savedSession()["groups"][0]["workspaces"][0]["canvas"]["columns"][column].value("width", 0.0),
              before["groups"][0]["workspaces"][0]["canvas"]["columns"][column].value("width", 0.0));
}

// A quit while a preview has the keys: the preview comes back with its
// page, and the keyboard goes to the terminal beside it, not to the first.
TEST_F(SessionDisplay, APreviewThatHadTheKeysComesBackAndTheTerminalBesideItTakesThem) {
  stillTextCursor();
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html") << "<!doctype html><title>Garden Notes</title><body>Alpha beta";
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string second = secondColumn(window);
  ASSERT_FALSE(second.empty()) << "no second column with the keys";
  openPreview(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); }, "site/index.html");
  ASSERT_TRUE(savedHas("index.html")) << "the session holds no preview";
  ASSERT_TRUE(waitFor([&] { return savedSession()["groups"][0]["workspaces"][0].value("focusedPane", -1) == 1; }))
      << savedSession().dump();
  quit(app);

  App again(home, environment());
  const ::Window restored = start(again);
  ASSERT_NE(restored, 0u);
  ASSERT_TRUE(waitForShells(2));
  EXPECT_TRUE(typeInto(restored, second)) << "the keys went to another pane: " << readFile(home / "who");
  quit(again);
  const json columns = savedSession()["groups"][0]["workspaces"][0]["canvas"]["columns"];
  ASSERT_EQ(columns.size(), 3u) << columns.dump();
  EXPECT_NE(columns[2]["layout"]["web"].value("url", "").find("site/index.html"), std::string::npos) << columns.dump();
}

}  // namespace
}  // namespace orvane::testing
