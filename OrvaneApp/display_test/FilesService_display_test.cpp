// The file manager's side of the running application, as a user meets it:
// Show in Files on a link that could run code asks the desktop's file
// manager (a stand-in owned by the test on the session bus: the machine
// has none) to show that file, Ctrl-click on a file asks its previewer
// (a stand-in too) once the settings say so, and a folder the file
// manager hands to Orvane opens as a new workspace with its shell in that
// folder.
#include <gio/gio.h>
#include <sys/stat.h>

#include <functional>
#include <regex>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/FileManagerStandIn_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "platform/foundation/SessionBusTestService.h"

namespace orvane::testing {
namespace {

class FilesServiceDisplay : public AutomationDisplay {
 protected:
  void SetUp() override {
    AutomationDisplay::SetUp();
    if (IsSkipped()) return;
    // Each shell names the folder it started in, under its terminal's name.
    fs::create_directories(home / "started");
    std::ofstream(home / ".bashrc") << "pwd >\"$HOME/started/$ORVANE_TERMINAL_ID\"\n";
    std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  }

  // The folders the shells started in.
  std::vector<std::string> startedIn() {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(home / "started")) {
      std::string folder = readFile(entry.path());
      if (!folder.empty() && folder.back() == '\n') folder.pop_back();
      folders.push_back(folder);
    }
    return folders;
  }

  // The terminal whose shell started in the folder.
  std::optional<std::string> shellIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(home / "started"))
      if (readFile(entry.path()) == folder.string() + "\n") return entry.path().filename().string();
    return std::nullopt;
  }

  // Ctrl-clicks the file's link, printed as the shell prints its path.
  bool ctrlClick(::Window window, const fs::path& file) {
    if (!pointAtPrinted(x, window, file.string())) return false;
    ctrlClickHere(x);
    return true;
  }

  FileManagerStandIn files;
  PreviewerStandIn previewer;
};

TEST_F(FilesServiceDisplay, ShowInFilesOnALinkThatCouldRunCodeAsksTheFileManagerToShowIt) {
  ASSERT_TRUE(files.start()) << "the stand-in could not own the file manager's name";
  const fs::path tool = home / "tool.sh";
  std::ofstream(tool) << "#!/bin/sh\necho ran >\"$HOME/ran\"\n";
  fs::permissions(tool, fs::perms::owner_all);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Ctrl is the link's modifier.
  ASSERT_TRUE(pointAtPrinted(x, window, "\"$HOME/tool.sh\""));
  ctrlClickHere(x);

  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question came";
  // "Cancel" at the left, "Show in Files" at the right.
  clickButton(app.pid(), *question, 1, 2);
  ASSERT_TRUE(pumpMainContextUntil([&] { return !files.shown().empty(); }, 30s)) << "the file manager was not asked";
  EXPECT_EQ(files.shown().front(), std::vector<std::string>{"file://" + tool.string()});
  EXPECT_FALSE(fs::exists(home / "ran")) << "the file ran";
}

// A file manager that asks over the bus, and one that starts the program
// with the folder's URI as the desktop entry's Exec line says, or the
// folder's path as typed: each reaches the running instance.
TEST_F(FilesServiceDisplay, AFolderTheFileManagerHandsOverOpensANewWorkspaceThere) {
  const fs::path project = home / "project", other = home / "other";
  fs::create_directories(project);
  fs::create_directories(other);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return startedIn().size() == 1; })) << "the first shell did not start";

  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  const std::string uri = "file://" + project.string();
  const char* uris[] = {uri.c_str(), nullptr};
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "dev.orvane.Orvane", "/dev/orvane/Orvane", "org.freedesktop.Application", "Open",
      g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
  EXPECT_EQ(error, nullptr) << (error != nullptr ? error->message : "");
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);
  ASSERT_TRUE(waitFor([&] { return shellIn(project).has_value(); })) << "no shell started in the folder";
  // The new workspace is the one shown: its shell has the keys.
  EXPECT_TRUE(waitFor([&] { return focusedShell() == shellIn(project); }, 20s)) << "another shell has the keys";

  const fs::path output = home / "again.txt";
  App again(home, AppOptions{.output = output, .arguments = {"file://" + other.string()}});
  EXPECT_EQ(again.waitForExit(), 0) << readFile(output);
  ASSERT_TRUE(waitFor([&] { return shellIn(other).has_value(); })) << "no shell started in the second folder";
  EXPECT_TRUE(waitFor([&] { return focusedShell() == shellIn(other); }, 20s)) << "another shell has the keys";

  // A folder as typed, a path rather than an address.
  const fs::path typed = home / "typed folder";
  fs::create_directories(typed);
  const fs::path typedOutput = home / "typed.txt";
  App third(home, AppOptions{.output = typedOutput, .arguments = {typed.string()}});
  EXPECT_EQ(third.waitForExit(), 0) << readFile(typedOutput);
  ASSERT_TRUE(waitFor([&] { return shellIn(typed).has_value(); })) << "no shell started in the typed folder";
  EXPECT_EQ(startedIn().size(), 4u);
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a folder opened a window of its own";
}

// Folders a first start is given each open as a workspace of the one
// window, in the order given, and no default terminal opens beside them.
TEST_F(FilesServiceDisplay, SeveralFoldersGivenAtStartOpenAsWorkspacesOfOneWindow) {
  const fs::path one = home / "one", two = home / "two";
  fs::create_directories(one);
  fs::create_directories(two);
  App app(home, AppOptions{.arguments = {one.string(), "file://" + two.string()}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return shellIn(one) && shellIn(two); })) << "a folder's shell did not start";
  // The last folder's workspace is the one shown, the second.
  EXPECT_TRUE(waitFor([&] { return focusedShell() == shellIn(two); })) << "another shell has the keys";
  EXPECT_EQ(x.titleOf(window), "Workspace 2");
  EXPECT_EQ(startedIn().size(), 2u) << "a default terminal opened beside the folders";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
}

// A saved session comes back and the folder a start is given opens beside
// it, a new workspace of the window in front; the folder's terminal has
// the keys.
TEST_F(FilesServiceDisplay, AFolderGivenAtStartOpensBesideTheRestoredSession) {
  const fs::path project = home / "project";
  fs::create_directories(project);
  {
    App app(home);
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(waitFor([&] { return startedIn().size() == 1; })) << "the first shell did not start";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  ASSERT_TRUE(savedSessionIn(home).is_object()) << "no session was saved";
  const std::string restored = startedIn().front();
  fs::remove_all(home / "started");
  fs::create_directories(home / "started");

  App app(home, AppOptions{.arguments = {project.string()}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return startedIn().size() == 2; })) << "the restored and the folder's shells did not start";
  EXPECT_TRUE(shellIn(project).has_value());
  EXPECT_TRUE(shellIn(restored).has_value()) << "the restored terminal did not come back";
  EXPECT_TRUE(waitFor([&] { return focusedShell() == shellIn(project); })) << "another shell has the keys";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
}

// What the desktop hands over that is no file of this computer (a web
// address) opens nothing; the user is told what to select instead, over
// the window the workspace was to open in, though the file manager has
// the keyboard.
TEST_F(AutomationSettingsDisplay, AnAddressThatIsNoFileOpensNothingAndSaysWhatToSelect) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.focus(None);
  ASSERT_TRUE(waitFor([&] { return !x.focusIsIn(window); }));
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  const char* uris[] = {"https://example.com/project", nullptr};
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "dev.orvane.Orvane", "/dev/orvane/Orvane", "org.freedesktop.Application", "Open",
      g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
  EXPECT_EQ(error, nullptr) << (error != nullptr ? error->message : "");
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);

  const std::optional<::Window> message = dialog(app.pid(), window);
  ASSERT_TRUE(message) << "nothing was said";
  EXPECT_EQ(x.transientFor(*message), window);
  EXPECT_TRUE(waitFor([&] {
    return atspi("tree " + std::to_string(app.pid())).find("Select a folder to open in Orvane.") != std::string::npos;
  }, 20s)) << atspi("tree " + std::to_string(app.pid()));
  // Its one button, OK.
  clickButton(app.pid(), *message, 0, 1);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the message stayed";
}

// A start handed the address of a folder that is gone says so, and still
// opens its first terminal.
TEST_F(AutomationSettingsDisplay, AFirstStartHandedAMissingFolderSaysSoAndOpensItsTerminal) {
  const fs::path gone = home / "gone";
  App app(home, AppOptions{.environment = environment(), .arguments = {"file://" + gone.string()}});
  std::optional<::Window> terminal, message;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid()))
      (x.titleOf(w).starts_with("Workspace") ? terminal : message) = w;
    return terminal && message;
  })) << "no terminal and message";
  EXPECT_TRUE(waitFor([&] {
    return atspi("tree " + std::to_string(app.pid()))
               .find("Working directory does not exist or is not a directory: " + gone.string()) != std::string::npos;
  }, 20s)) << atspi("tree " + std::to_string(app.pid()));
  x.focus(*message);
  ASSERT_TRUE(x.settle(*message));
  x.key(XK_Return, false);  // OK
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the message stayed";
  x.focus(*terminal);
  ASSERT_TRUE(runTyped("pwd >$HOME/where.txt"));
  EXPECT_EQ(readFile(home / "where.txt"), home.string() + "\n");
}

// Ctrl-click on a file opens it in its app until the settings' Links
// picker says Preview in the Default Viewer; from then on the desktop's
// previewer shows it, in the running terminal.
TEST_F(FilesServiceDisplay, CtrlClickOnAFilePreviewsItOnceTheLinksSettingSaysSo) {
  ASSERT_TRUE(previewer.start()) << "the stand-in could not own the previewer's name";
  const fs::path file = home / "notes.txt";
  std::ofstream(file) << "notes\n";
  const fs::path opened = installNotingApplication(home, "text/plain");
  // The search field's caret, blinking, would pass for the result taking
  // the keyboard, which it does a turn later, and Tab would leave the field.
  stillTextCursor();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(ctrlClick(window, file));
  ASSERT_TRUE(pumpMainContextUntil([&] { return readFile(opened) == file.string() + "\n"; }, 30s))
      << "the file did not open in its app";
  EXPECT_TRUE(previewer.shown().empty());

  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  x.focus(*settings);
  // The search's result takes the keyboard; the picker is the next stop,
  // and its menu opens on the first item: one step down is the other.
  for (const auto& step : std::vector<std::function<void()>>{
           [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }, [&] { x.type("ctrl-click on a file"); },
           [&] { x.key(XK_Return, false); }, [&] { x.key(XK_Tab, false); }})
    ASSERT_TRUE(x.shows(*settings, step));
  x.key(XK_space, false);
  std::vector<::Window> menu;
  ASSERT_TRUE(waitFor([&] { return !(menu = x.popUpWindows(app.pid())).empty() && x.settle(menu.front()); }))
      << "the picker's menu did not open";
  ASSERT_TRUE(x.shows(menu.front(), [&] { x.key(XK_Down, false); }));
  x.key(XK_Return, false);
  const std::regex chosen(R"("linkFileAction":\s*\{\s*"string":\s*"quick-look")");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), chosen); }))
      << "the picker did not choose the previewer: " << readFile(defaultsFile(home));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));

  fs::remove(opened);
  x.focus(window);
  ASSERT_TRUE(ctrlClick(window, file));
  ASSERT_TRUE(pumpMainContextUntil([&] { return !previewer.shown().empty(); }, 30s)) << "the previewer was not asked";
  EXPECT_EQ(previewer.shown(), std::vector<std::string>{"file://" + file.string()});
  EXPECT_FALSE(fs::exists(opened)) << "the file opened in its app as well";
}

// The preview chord, pressed while the pointer rests on a file with Ctrl
// held, asks the desktop's previewer to show that file, though a Ctrl-click
// on it opens it in its app.
// A path printed relative to the shell's folder, as ls and compilers print
// them, opens that folder's file at a Ctrl-click, and so does one that
// starts with ./ or ~/.
TEST_F(FilesServiceDisplay, CtrlClickOnAPathRelativeToTheShellsFolderOpensThatFile) {
  const fs::path file = home / "project" / "docs" / "notes.txt";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "notes\n";
  const fs::path opened = installNotingApplication(home, "text/plain");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("cd \"$HOME/project\""));
  for (const char* printed : {"docs/notes.txt", "./docs/notes.txt", "~/project/docs/notes.txt"}) {
    SCOPED_TRACE(printed);
    fs::remove(opened);
    ASSERT_TRUE(pointAtPrinted(x, window, std::string("'") + printed + "'"));
    ctrlClickHere(x);
    EXPECT_TRUE(pumpMainContextUntil([&] { return fs::exists(opened); }, 30s)) << "nothing opened";
    EXPECT_EQ(readFile(opened), file.string() + "\n");
  }
}

TEST_F(FilesServiceDisplay, ThePreviewChordOnTheFileUnderThePointerAsksThePreviewer) {
  ASSERT_TRUE(previewer.start()) << "the stand-in could not own the previewer's name";
  const fs::path file = home / "notes.txt";
  std::ofstream(file) << "notes\n";
  const fs::path opened = installNotingApplication(home, "text/plain");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(pointAtPrinted(x, window, file.string()));
  ASSERT_TRUE(previewChordAsks(x, previewer)) << "the previewer was not asked";
  EXPECT_EQ(previewer.shown().front(), "file://" + file.string());
  EXPECT_FALSE(fs::exists(opened)) << "the file opened in its app as well";
}

// Where no previewer answers on the bus, the file opens in its app
// instead.
TEST_F(FilesServiceDisplay, WithoutAPreviewerCtrlClickOpensTheFileInItsApp) {
  presetDefault(home, "linkFileAction", R"({"string": "quick-look"})");
  const fs::path file = home / "notes.txt";
  std::ofstream(file) << "notes\n";
  const fs::path opened = installNotingApplication(home, "text/plain");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(ctrlClick(window, file));
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == file.string() + "\n"; }, 30s))
      << "the file did not open in its app";
}

}  // namespace
}  // namespace orvane::testing
