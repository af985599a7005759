// The saved session as a user meets it: windows, workspaces, splits,
// working directories and output come back after a quit; a kill in the
// middle of saving never leaves a session that cannot be read; a damaged
// session is kept aside and the application starts afresh; a closed pane
// comes back beside its neighbour. Every shell writes the folder it starts
// in to a file named by its terminal's identifier.
#include <glib.h>

#include <nlohmann/json.hpp>
#include <random>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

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
  void forgetShells() {
    fs::remove_all(home / "started");
    fs::create_directories(home / "started");
  }

  // Runs a command line in the focused terminal and waits until it ended.
  void run(const std::string& command) {
    static int serial = 0;
    const fs::path done = home / ("done-" + std::to_string(++serial));
    x.type(command + "; : >" + done.string() + "\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(done); })) << command;
  }

  // Gives the keyboard to a window until what is typed reaches the
  // terminal `id` there: a window that has just appeared may not take it
  // yet.
  bool typeInto(::Window window, const std::string& id) {
    return waitFor([&] {
      fs::remove(home / "who");
      x.focus(window);
      x.type("echo $ORVANE_TERMINAL_ID >$HOME/who\n");
      waitFor([&] { return fs::exists(home / "who"); }, 3s);
      return readFile(home / "who") == id + "\n";
    });
  }

  // The session the application saved, or null when there is none to read.
  json savedSession() const {
    const json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
    if (!defaults.is_object() || !defaults.contains("terminalSession")) return nullptr;
    const json& value = defaults["terminalSession"];
    if (!value.is_object() || !value.contains("data") || !value["data"].is_string()) return nullptr;
    gsize length = 0;
    guchar* bytes = g_base64_decode(value["data"].get<std::string>().c_str(), &length);
    const std::string text(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return json::parse(text, nullptr, false);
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
    chord(x, {XK_Control_L, XK_Shift_L}, XK_n);
    ASSERT_TRUE(waitForShells(4)) << "no second window";
    std::string fourth;
    for (const auto& [id, folder] : shells())
      if (!three.contains(id)) fourth = id;
    std::optional<::Window> second;
    ASSERT_TRUE(waitFor([&] {
      for (::Window w : x.windowsOf(app.pid()))
        if (w != first) second = w;
      return second.has_value();
    }));
    ASSERT_TRUE(typeInto(*second, fourth));
    run("cd $HOME/four && printf '\\033[31mout-%s\\033[0m\\n' four");
    // The saver's schedule has the last folder.
    EXPECT_TRUE(waitFor([&] { return savedSession().dump().find("/four\"") != std::string::npos; }));
    quit(app);
  }
  const json saved = savedSession();
  ASSERT_TRUE(saved.is_object()) << readFile(defaultsFile(home));
  const json before = layout(saved);
  ASSERT_EQ(before.size(), 2u) << saved.dump();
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

}  // namespace
}  // namespace orvane::testing
