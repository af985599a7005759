// The settings panes as a screen reader and the keyboard meet them in the
// running application: a shortcut recorder keeps its action's name through
// every recording, and a row says why it refused a chord until the table
// takes one, on the launchers page as on the shortcuts page, where a
// launcher's chord then runs it from a terminal and its Clear button shows
// a minus beside its shortcut's cross, and a launcher typed there is
// refused until it has a name and then runs; the quit chord and Escape
// pressed while a recorder records are its own; a row's options menu
// clears its shortcut, whose chord then reaches the terminal's program,
// and restores its default; ligatures turned off redraw the arrows shown
// as their two characters, a named weight picked for a family draws its
// letters, and a line spacing typed in its field spaces the rows; a shell
// picked on the Startup pane starts the next window's terminal with the
// options typed beside it, and options over two lines
// are refused; Alt chosen as Alt for one side changes what the running
// shell reads; a width typed for new terminals is taken whole, pulled into
// range, and gives the next window's terminal its columns; a font size
// out of range is named under its row until its stepper brings it down,
// a family not installed is refused there while an installed one redraws
// the terminal, a family picked from the box's list is stored, the list
// offering only monospaced families until that filter is turned off, and
// the family's field is named for a screen reader; the
// imported theme in force, its file deleted, gives way to the default
// colours at the reload chord and is named as not installed, and one
// whose file name holds controls is listed without them; check boxes,
// switches and buttons pressed by a screen reader change their settings; a
// search result with nothing to show at its place says why there; the
// agents page's programs button opens the automation page's list; a
// launcher's folder chosen from its menu is where its command runs, and a
// workspace folder and a shell chosen on the Startup pane through the
// file chooser start the next window's terminal.
#include <regex>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"

namespace orvane::testing {
namespace {

class SettingsPanesDisplay : public AutomationSettingsDisplay {
 protected:
  std::string tree(const App& app) { return atspi("tree " + std::to_string(app.pid())); }
  static bool labelled(const std::string& tree, const std::string& text) {
    return tree.find("\tlabel\t" + text + "\t") != std::string::npos;
  }
  // The settings window on `page`, opened from a terminal.
  ::Window openPage(App& app, const std::string& page) {
    terminal = start(app);
    if (terminal == 0) return 0;
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    if (!waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); })) return 0;
    if (!press(app, page)) return 0;
    return *settings;
  }
  // Chooses `item` from the settings pop-up named `popUp`, clicked as a
  // user does; the window is raised over the terminals first.
  void pick(const App& app, ::Window settings, const std::string& popUp, const std::string& item) {
    std::optional<Box> picker;
    ASSERT_TRUE(waitFor([&] { return (picker = extents(app, "push button", popUp)).has_value(); })) << tree(app);
    XRaiseWindow(x.display, settings);
    x.focus(settings);
    ASSERT_TRUE(x.settle(settings));
    x.click(settings, picker->midX(), picker->midY());
    const std::string menuItem = std::to_string(app.pid()) + " 'menu item' '" + item + "'";
    ASSERT_TRUE(waitFor([&] { return atspi("press " + menuItem) == "done\n"; })) << tree(app);
  }
  // What `command` prints in the terminal of a window opened now.
  std::string printedInNextWindow(App& app, const std::string& command) {
    x.focus(terminal);
    const ::Window next = openWindow(app);
    EXPECT_NE(next, 0u);
    if (next == 0) return {};
    x.focus(next);
    const fs::path printed = home / "printed.txt";
    EXPECT_TRUE(runTyped(command + " >" + printed.string()));
    return readFile(printed);
  }
  // Shows `text` in the first terminal, the cursor hidden, while its shell
  // waits at its prompt, so that nothing but the letters can change.
  bool showStill(const std::string& text) {
    x.focus(terminal);
    x.type("clear; printf '\\e[?25l" + text + "\\n'; : >$HOME/shown\n");
    return waitFor([&] { return fs::exists(home / "shown"); });
  }
  // The settings window opened from the first terminal with its text
  // options open; none when it did not come.
  std::optional<::Window> openTextOptions(App& app) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    if (!waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); })) return std::nullopt;
    if (!press(app, "Text & Cursor") || !press(app, "More text options")) return std::nullopt;
    return settings;
  }
  // Presses the recorder named `name` as a screen reader does and waits
  // until it records, with the keyboard in its window.
  bool startRecording(const App& app, ::Window settings, const std::string& name) {
    if (!press(app, name)) return false;
    x.focus(settings);
    return waitFor([&] { return labelled(tree(app), "Press shortcut · Esc to cancel"); });
  }

  // Searches the open settings for `words`, opens the first result and
  // gives the keys to the control after it, each step seen drawn.
  bool searchThenTab(::Window settings, const std::string& words) {
    x.focus(settings);
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }, [&] { x.type(words); },
             [&] { x.key(XK_Return, false); }, [&] { x.key(XK_Tab, false); }})
      if (!x.shows(settings, step)) return false;
    return true;
  }
  // Whether the field with the keys comes to hold `text`, read as another
  // program reads its selected text.
  ::testing::AssertionResult fieldShows(const std::string& text) {
    OtherProgram other;
    if (!other.ready()) return ::testing::AssertionFailure() << "no GTK display";
    std::optional<std::string> shown;
    if (other.pumpUntil([&] {
          x.chord({XK_Control_L}, XK_a);
          return (shown = other.readText(true)) == text;
        }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the field shows " << shown.value_or("nothing");
  }

  // Whether the saved shortcuts come to hold a chord matching the pattern
  // `chord` (as the settings file writes it) first among `action`'s.
  bool storedFirst(const std::string& action, const std::string& chord) {
    const std::regex first("\"" + action + R"(":\s*\{\s*"array":\s*\[\s*\{\s*"string":\s*")" + chord + "\"");
    return waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), first); });
  }
  // The first terminal's size as its shell reads it ("rows columns"), or
  // empty when the shell wrote none.
  std::string terminalSize(const std::string& name) {
    x.focus(terminal);
    const fs::path file = home / (name + ".txt");
    return runTyped("stty size >" + file.string()) ? readFile(file) : std::string();
  }
  // Whether the chord pressed in the first terminal opens one more window.
  bool opensAWindow(const App& app, std::initializer_list<KeySym> modifiers, KeySym key) {
    x.focus(terminal);
    const size_t windows = x.managedWindows(app.pid()).size();
    x.chord(modifiers, key);
    return waitFor([&] { return x.managedWindows(app.pid()).size() == windows + 1; });
  }

  // Opens a window with the keys from the first terminal and waits until
  // it shows its terminal; 0 when none came.
  // The ink of the symbol a button shows: its pixels far from the colour
  // of its corner, cropped to where they lie, row by row; empty while the
  // button is not there.
  std::vector<std::string> symbol(const App& app, ::Window window, const std::string& name) {
    const std::optional<Box> box = extents(app, "push button", name);
    if (!box || box->width <= 0 || box->height <= 0) return {};
    const std::vector<unsigned long> pixels = x.pixels(window, box->x, box->y, box->width, box->height);
    if (pixels.size() != size_t(box->width) * size_t(box->height)) return {};
    std::vector<std::string> rows;
    size_t left = std::string::npos, right = 0;
    for (int row = 0; row < box->height; ++row) {
      std::string ink;
      for (int column = 0; column < box->width; ++column)
        ink += XServer::distance(pixels[size_t(row * box->width + column)], pixels[0]) > 192 ? '#' : '.';
      if (ink.find('#') == std::string::npos) continue;
      left = std::min(left, ink.find('#'));
      right = std::max(right, ink.rfind('#'));
      rows.push_back(std::move(ink));
    }
    for (std::string& ink : rows) ink = ink.substr(left, right - left + 1);
    return rows;
  }

  ::Window terminal = 0;
};

constexpr const char* kSecureInput = "Record shortcut for Secure Input";

// Each recording ends with the recorder still named by its action: a
// chord held elsewhere and a key that gives none are refused with their
// reasons, the row's last one shown until the table takes a chord.
TEST_F(SettingsPanesDisplay, ARecorderKeepsItsNameAndARefusalSaysWhy) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Shortcuts");
  ASSERT_NE(settings, 0u);
  const std::string taken = "Ctrl+Shift+W is already assigned to Secure Input.";
  const std::string noChord = "Choose a key with Ctrl+Shift, Ctrl+Alt or Super.";

  ASSERT_TRUE(startRecording(app, settings, kSecureInput));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), taken); })) << read;

  // Pressed by the same name again.
  ASSERT_TRUE(startRecording(app, settings, kSecureInput)) << tree(app);
  x.key(XK_F5, false);
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), noChord); })) << read;
  EXPECT_FALSE(labelled(read, taken)) << "the row's last refusal replaces its first";
  EXPECT_EQ(readFile(defaultsFile(home)).find("secure-input"), std::string::npos);

  ASSERT_TRUE(startRecording(app, settings, kSecureInput)) << tree(app);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(storedFirst("terminal-secure-input", "ctrl\\+alt\\+y")) << readFile(defaultsFile(home));
  ASSERT_TRUE(waitFor([&] {
    read = tree(app);
    return !labelled(read, taken) && !labelled(read, noChord);
  })) << read;
  EXPECT_NE(read.find("\tpush button\t" + std::string(kSecureInput) + "\t"), std::string::npos) << read;
  EXPECT_TRUE(labelled(read, "Ctrl+Alt+Y")) << read;
}

// While a recorder records, the quit chord and Escape are the recorder's:
// the quit chord is refused as a standard command's and quits nothing,
// and Escape ends the recording, leaving the refusal and the settings
// window where they were.
TEST_F(SettingsPanesDisplay, TheQuitChordAndEscapeWhileRecordingAreTheRecorders) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Shortcuts");
  ASSERT_NE(settings, 0u);
  const std::string reserved = "Ctrl+Shift+Q is reserved for a standard command.";

  ASSERT_TRUE(startRecording(app, settings, kSecureInput));
  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), reserved); })) << read;
  EXPECT_TRUE(alive(app.pid()));

  ASSERT_TRUE(startRecording(app, settings, kSecureInput));
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !labelled(read = tree(app), "Press shortcut · Esc to cancel"); })) << read;
  EXPECT_TRUE(labelled(read, reserved)) << read;
  EXPECT_TRUE(x.windowTitled(app.pid(), "Settings").has_value());
  EXPECT_EQ(readFile(defaultsFile(home)).find("secure-input"), std::string::npos);
}

// A row's options menu clears its shortcut, whose chord then reaches the
// terminal's program, and restores the default, which acts again.
TEST_F(SettingsPanesDisplay, ARowsOptionsClearTheShortcutAndRestoreItsDefault) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Shortcuts");
  ASSERT_NE(settings, 0u);
  const std::string remove = "Remove Ctrl+Shift+N for New Window";
  treeWith(app, {"push button\t" + remove});
  // Found by the search, the row stands in the page.
  x.focus(settings);
  ASSERT_TRUE(x.shows(settings, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.type("new window"); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Return, false); }));
  std::optional<Box> row;
  ASSERT_TRUE(waitFor([&] { return (row = extents(app, "push button", remove)) && row->y > 0; })) << tree(app);
  const XServer::Size size = x.sizeOf(settings);
  ASSERT_LT(row->y, size.height);
  // The row's menu is the options button on the line of its recorders.
  const auto choose = [&](size_t item) {
    std::istringstream boxes(atspi("boxes " + std::to_string(app.pid()) + " 'push button' 'Shortcut options'"));
    std::optional<Box> options;
    for (Box box; boxes >> box.x >> box.y >> box.width >> box.height;)
      if (box.y <= row->midY() && row->midY() < box.y + box.height && !options) options = box;
    ASSERT_TRUE(options) << "no options button beside " << remove;
    x.click(settings, options->midX(), options->midY());
    // Its menu, bigger than the button's tip: the items share its light
    // body, at the middle of the window, between the shadows.
    std::optional<::Window> menu;
    ASSERT_TRUE(waitFor([&] {
      for (::Window open : x.popUpWindows(app.pid()))
        if (x.sizeOf(open).height > 60 && x.settle(open)) menu = open;
      return menu.has_value();
    })) << "no menu";
    const XServer::Size shown = x.sizeOf(*menu);
    const std::vector<unsigned long> middle = x.pixels(*menu, shown.width / 2, 0, 1, shown.height);
    int top = -1, bottom = -1;
    for (int y = 0; y < int(middle.size()); ++y) {
      if (XServer::distance(middle[size_t(y)], 0xffffff) > 96) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    ASSERT_GT(bottom, top) << "no light body in the menu";
    x.click(*menu, shown.width / 2, top + (bottom - top) * int(2 * item + 1) / 4);
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> open = x.popUpWindows(app.pid());
      return std::find(open.begin(), open.end(), *menu) == open.end();
    })) << "the menu stayed open";
  };
  constexpr size_t kRestoreDefault = 0, kClearShortcuts = 1;

  choose(kClearShortcuts);
  const std::regex cleared(R"("window-new":\s*\{\s*"array":\s*\[\s*\])");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), cleared); }))
      << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !extents(app, "push button", remove); })) << tree(app);
  // The chord reaches the program reading the terminal: its first byte,
  // Ctrl-N or the escape that starts its report.
  x.focus(terminal);
  const size_t windows = x.managedWindows(app.pid()).size();
  const fs::path read = home / "read.txt";
  x.type("IFS= read -rsn1 k; printf %s \"$k\" | od -An -tx1 >" + read.string() + "\n");
  ASSERT_TRUE(waitFor([&] { return x.settle(terminal); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  ASSERT_TRUE(waitFor([&] { return readFile(read) == " 0e\n" || readFile(read) == " 1b\n"; }))
      << "the program read \"" << readFile(read) << "\"";
  EXPECT_EQ(x.managedWindows(app.pid()).size(), windows) << "the cleared chord opened a window";

  x.focus(settings);
  ASSERT_TRUE(waitFor([&] { return (row = extents(app, "push button", "Record shortcut for New Window")).has_value(); }));
  choose(kRestoreDefault);
  EXPECT_TRUE(waitFor([&] { return extents(app, "push button", remove).has_value(); })) << tree(app);
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("window-new") == std::string::npos; }))
      << readFile(defaultsFile(home));
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  EXPECT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == windows + 1; })) << "the default chord opened none";
}

// A chord taken in one row ends the refusal shown in another, and the
// page's Restore Defaults, pressed while a row shows a refusal, puts every
// default chord back and ends the refusal: the default then acts in the
// terminal window again.
TEST_F(SettingsPanesDisplay, AChordTakenElsewhereAndRestoreDefaultsEndARowsRefusal) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Shortcuts");
  ASSERT_NE(settings, 0u);
  const std::string reserved = "Ctrl+Shift+Q is reserved for a standard command.";
  const auto refuse = [&] {
    ASSERT_TRUE(startRecording(app, settings, kSecureInput)) << tree(app);
    x.chord({XK_Control_L, XK_Shift_L}, XK_q);
    std::string read;
    ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), reserved); })) << read;
  };
  refuse();
  ASSERT_TRUE(startRecording(app, settings, "Record shortcut for New Window")) << tree(app);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(storedFirst("window-new", "ctrl\\+alt\\+y")) << readFile(defaultsFile(home));
  std::string read;
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), reserved); })) << read;

  refuse();
  ASSERT_TRUE(press(app, "Restore Defaults"));
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("window-new") == std::string::npos; }))
      << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] {
    read = tree(app);
    return !labelled(read, reserved) && labelled(read, "Ctrl+Shift+N") && !labelled(read, "Ctrl+Alt+Y");
  })) << read;
  EXPECT_TRUE(opensAWindow(app, {XK_Control_L, XK_Shift_L}, XK_n)) << "the default chord opened none";
}

// Keyboard alone: the search leads to a row, Tab to its recorder, Space
// starts the recording, and the chord then pressed is the row's, shown
// beside its item in the terminal window's menu from then on.
TEST_F(SettingsPanesDisplay, TheKeyboardAloneRecordsAChordThatThenActsInTheTerminal) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Shortcuts");
  ASSERT_NE(settings, 0u);
  x.focus(settings);
  ASSERT_TRUE(x.shows(settings, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.type("new window"); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Return, false); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Tab, false); }));
  x.key(XK_space, false);
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), "Press shortcut · Esc to cancel"); })) << read;
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(storedFirst("window-new", "ctrl\\+alt\\+y")) << readFile(defaultsFile(home));
  const std::vector<::Window> before = x.windowsOf(app.pid());
  ASSERT_TRUE(opensAWindow(app, {XK_Control_L, XK_Alt_L}, XK_y)) << "the chord opened none";
  // The File menu of the window it opened, in front, names the new chord.
  ::Window opened = 0;
  for (::Window w : x.windowsOf(app.pid()))
    if (std::find(before.begin(), before.end(), w) == before.end()) opened = w;
  ASSERT_NE(opened, 0u);
  std::vector<int> titles;
  ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(opened)).size() > 1; }));
  x.click(opened, titles[1], 11);
  EXPECT_TRUE(waitFor([&] { return menuItemChord(read = tree(app), "New Window") == "Ctrl+Alt+Y"; }))
      << menuItemChord(read, "New Window") << "\n" << read;
  x.key(XK_Escape, false);
}

// The launchers page holds each launcher's whole shortcut editor.
TEST_F(SettingsPanesDisplay, TheLaunchersPageSaysWhyAChordIsRefusedAndARecordedOneRunsTheLauncher) {
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "mark"}, "command": {"string": "touch )" +
                    (home / "launched").string() + R"("}, "directory": {"string": ""}}}]})");
  App app(home, environment());
  const ::Window settings = openPage(app, "Launchers");
  ASSERT_NE(settings, 0u);
  const std::string recorder = "Record shortcut for Launcher #1";
  ASSERT_TRUE(startRecording(app, settings, recorder)) << tree(app);
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  const std::string taken = "Ctrl+Alt+L is already assigned to Show or Hide Activity.";
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), taken); })) << read;

  ASSERT_TRUE(startRecording(app, settings, recorder)) << tree(app);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(storedFirst("launcher-1", "ctrl\\+alt\\+y")) << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), taken); })) << read;

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "launched"); }));
}

// A launcher's Clear button, which empties the launcher and its shortcut,
// shows a minus, not the cross of the button beside it that clears the
// shortcut alone.
TEST_F(SettingsPanesDisplay, ALaunchersClearButtonShowsAMinusAndEmptiesTheLauncherAndItsShortcut) {
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "mark"}, "command": {"string": "true"}, )"
                R"("directory": {"string": ""}}}]})");
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+u"}]}}})");
  App app(home, environment());
  const ::Window settings = openPage(app, "Launchers");
  ASSERT_NE(settings, 0u);
  // A minus is a bar, wider than tall; a cross is not.
  const auto bar = [](const std::vector<std::string>& ink) {
    return !ink.empty() && ink.size() < ink.front().size() &&
           std::all_of(ink.begin(), ink.end(), [](const std::string& row) { return row.find('.') == std::string::npos; });
  };
  std::vector<std::string> clear, clearShortcut;
  EXPECT_TRUE(waitFor([&] { return bar(clear = symbol(app, settings, "Clear Launcher #1")); }))
      << ::testing::PrintToString(clear);
  ASSERT_TRUE(waitFor([&] { return !(clearShortcut = symbol(app, settings, "Clear shortcut for Launcher #1")).empty(); }))
      << tree(app);
  EXPECT_FALSE(bar(clearShortcut)) << ::testing::PrintToString(clearShortcut);

  // Pressed, it empties the launcher and takes its shortcut away.
  ASSERT_TRUE(press(app, "Clear Launcher #1"));
  EXPECT_TRUE(waitFor([&] { return !extents(app, "push button", "Clear shortcut for Launcher #1"); })) << tree(app);
  const std::regex unbound(R"("launcher-1":\s*\{\s*"array":\s*\[\s*\])");
  EXPECT_TRUE(waitFor([&] {
    const std::string stored = readFile(defaultsFile(home));
    return std::regex_search(stored, unbound) && stored.find("\"mark\"") == std::string::npos;
  })) << readFile(defaultsFile(home));
}

// A launcher typed on its page: a command without a name is refused under
// its row and not kept; once named, the refusal goes, the launcher is kept
// and its chord runs the command in the focused terminal's folder.
TEST_F(SettingsPanesDisplay, ALauncherTypedOnItsPageIsRefusedUntilNamedAndThenItsChordRunsIt) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+u"}]}}})");
  App app(home, environment());
  const ::Window settings = openPage(app, "Launchers");
  ASSERT_NE(settings, 0u);
  const auto typeInto = [&](const std::string& field, const std::string& text) {
    std::optional<Box> box;
    ASSERT_TRUE(waitFor([&] { return (box = extents(app, "text", field)).has_value(); })) << tree(app);
    x.click(settings, box->midX(), box->midY());
    x.type(text);
  };
  const std::string refused = "Launcher #1 \u2014 not saved: Enter a name.";
  ASSERT_NO_FATAL_FAILURE(typeInto("Launcher #1 command", "pwd >$HOME/launched.txt"));
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), refused); })) << read;
  EXPECT_EQ(readFile(defaultsFile(home)).find("launched.txt"), std::string::npos) << readFile(defaultsFile(home));

  ASSERT_NO_FATAL_FAILURE(typeInto("Launcher #1 name", "where"));
  ASSERT_TRUE(waitFor([&] {
    return readFile(defaultsFile(home)).find(R"("name":{"string":"where"})") != std::string::npos;
  })) << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), refused); })) << read;

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L}, XK_u);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "launched.txt").ends_with('\n'); })) << "the launcher did not run";
  EXPECT_EQ(readFile(home / "launched.txt"), home.string() + "\n");
}

// A shell picked in the Startup pane, with options typed beside it,
// starts the next window's terminal while the pane names it and says it
// cannot integrate it; options pasted over two lines are refused with the
// reason, and the options stored before stay.
TEST_F(SettingsPanesDisplay, AShellPickedWithItsOptionsStartsTheNextWindowsTerminal) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Terminal");
  ASSERT_NE(settings, 0u);
  std::optional<Box> picker, options;
  ASSERT_TRUE(waitFor([&] {
    return (picker = extents(app, "push button", "Shell")) && (options = extents(app, "text", "Shell startup options"));
  })) << tree(app);
  x.click(settings, picker->midX(), picker->midY());
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' '/bin/dash'") == "done\n"; })) << tree(app);
  treeWith(app, {"label\tNew terminals start dash as a login shell.",
                 "label\tOrvane cannot load shell integration into dash automatically. Directory reporting, prompt "
                 "navigation, and sidebar activity need it set up in the shell's startup files."});

  const auto storedOptions = [&](const std::string& text) {
    const std::regex kept(R"("startupShellArguments":\s*\{\s*"string":\s*")" + text + "\"");
    return waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), kept); });
  };
  x.click(settings, options->midX(), options->midY());
  x.type("-f");
  ASSERT_TRUE(storedOptions("-f")) << readFile(defaultsFile(home));
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  other.offer("-a\n-b");
  x.chord({XK_Control_L}, XK_a);
  x.chord({XK_Control_L}, XK_v);
  const std::string refused = "Startup options must be on one line.";
  EXPECT_TRUE(other.pumpUntil([&] { return labelled(tree(app), refused); })) << tree(app);
  EXPECT_TRUE(storedOptions("-f")) << readFile(defaultsFile(home));

  x.focus(terminal);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  x.focus(next);
  // Without globbing (-f) the star stays a star.
  const fs::path shell = home / "shell.txt";
  ASSERT_TRUE(runTyped("echo * $(readlink /proc/$$/exe) >" + shell.string()));
  EXPECT_EQ(readFile(shell), "* " + fs::canonical("/bin/dash").string() + "\n");
}

// Ligatures turned off on the Text & Cursor page redraw the arrows the
// terminal shows as the two characters they are made of.
TEST_F(SettingsPanesDisplay, LigaturesTurnedOffRedrawTheArrowsShown) {
  App app(home, environment());
  terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(showStill("-> => -> => -> => -> =>"));
  const XServer::Size size = x.sizeOf(terminal);
  const auto shown = [&] { return x.pixels(terminal, 0, 0, size.width, size.height); };
  const std::optional<::Window> settings = openTextOptions(app);
  ASSERT_TRUE(settings) << tree(app);
  std::optional<Box> picker;
  ASSERT_TRUE(waitFor([&] { return (picker = extents(app, "push button", "Ligatures")).has_value(); })) << tree(app);
  std::vector<unsigned long> before;
  ASSERT_TRUE(waitFor([&] { return x.settle(terminal) && (before = shown()).size() == size_t(size.width) * size.height; }));

  x.click(*settings, picker->midX(), picker->midY());
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' 'Off'") == "done\n"; })) << tree(app);
  ASSERT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("-calt") != std::string::npos; }))
      << readFile(defaultsFile(home));
  size_t differing = 0;
  EXPECT_TRUE(waitFor([&] {
    const std::vector<unsigned long> now = shown();
    if (now.size() != before.size()) return false;
    differing = 0;
    for (size_t i = 0; i < now.size(); ++i) differing += now[i] != before[i];
    return differing > 40;
  })) << differing << " pixels changed";
}

// A family that comes in named weights offers them in the Weight picker,
// and the face picked there draws the letters the terminal shows.
TEST_F(SettingsPanesDisplay, ANamedWeightPickedFromTheWeightPickerDrawsTheTerminalsLettersInIt) {
  presetSettings(home,
                 {"--font-family=JetBrains Mono", "--font-thicken=false", "--background=#ffffff", "--foreground=#000000"});
  App app(home, environment());
  terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(showStill(std::string(30, 'H')));
  const auto ink = [&] {
    const XServer::Size size = x.sizeOf(terminal);
    size_t dark = 0;
    for (unsigned long p : x.pixels(terminal, 0, 0, size.width, size.height))
      dark += std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 128;
    return dark;
  };
  size_t before = 0;
  ASSERT_TRUE(waitFor([&] { return x.settle(terminal) && (before = ink()) > 200; })) << before << " dark pixels";

  const std::optional<::Window> settings = openTextOptions(app);
  ASSERT_TRUE(settings) << tree(app);
  treeWith(app, {"label\tThe font's own weights. Bold text gets heavier with it."});
  std::optional<Box> picker;
  ASSERT_TRUE(waitFor([&] { return (picker = extents(app, "push button", "Weight")).has_value(); })) << tree(app);
  x.click(*settings, picker->midX(), picker->midY());
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' 'ExtraBold'") == "done\n"; })) << tree(app);
  ASSERT_TRUE(waitFor([&] {
    return readFile(defaultsFile(home)).find(R"("font-style":{"string":"ExtraBold"})") != std::string::npos;
  })) << readFile(defaultsFile(home));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));

  size_t now = before;
  EXPECT_TRUE(waitFor([&] { return x.settle(terminal) && (now = ink()) > before * 13 / 10; }))
      << now << " dark pixels, " << before << " before";
}

// The line spacing taken off Automatic starts where the compiled-in
// font's lines fit 1.16 times its size, 90 %; a spacing typed in its field
// then spaces the terminal's rows, so fewer fit, and text that is no
// number gives way to the spacing in force.
TEST_F(SettingsPanesDisplay, ALineSpacingTakenOffAutomaticAndTypedInItsFieldSpacesTheTerminalsRows) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Text & Cursor");
  ASSERT_NE(settings, 0u);
  const std::string before = terminalSize("before");
  ASSERT_FALSE(before.empty());
  x.focus(settings);
  ASSERT_TRUE(press(app, "More text options"));
  // The first Automatic box of the text options is the line spacing's.
  const std::string pid = std::to_string(app.pid());
  std::vector<Box> boxes;
  ASSERT_TRUE(waitFor([&] {
    std::istringstream out(atspi("boxes " + pid + " 'check box' Automatic"));
    boxes.clear();
    for (Box box; out >> box.x >> box.y >> box.width >> box.height;) boxes.push_back(box);
    return !boxes.empty() && boxes[0].width > 0;
  })) << tree(app);
  x.click(settings, boxes[0].midX(), boxes[0].midY());
  const auto stored = [&](const std::string& spacing) {
    return waitFor([&] {
      return readFile(defaultsFile(home)).find(R"("adjust-cell-height":{"string":")" + spacing + "\"}") !=
             std::string::npos;
    });
  };
  ASSERT_TRUE(stored("-10%")) << readFile(defaultsFile(home));

  std::optional<Box> field;
  ASSERT_TRUE(waitFor([&] { return (field = extents(app, "text", "Line spacing in percent")).has_value(); }))
      << tree(app);
  x.click(settings, field->midX(), field->midY());
  x.chord({XK_Control_L}, XK_a);
  x.type("150");
  x.key(XK_Return, false);
  ASSERT_TRUE(stored("50%")) << readFile(defaultsFile(home));
  const std::string after = terminalSize("after");
  ASSERT_FALSE(after.empty());
  EXPECT_LT(std::stoi(after), std::stoi(before)) << after << " against " << before;

  // Text that is no number changes nothing, and the field says so by
  // showing the spacing in force again once left.
  x.focus(settings);
  x.click(settings, field->midX(), field->midY());
  x.chord({XK_Control_L}, XK_a);
  x.type("wide");
  x.key(XK_Return, false);
  EXPECT_TRUE(fieldShows("150"));
  EXPECT_TRUE(stored("50%")) << readFile(defaultsFile(home));
}

// Option as Alt chosen for the left key on the Terminal page reaches the
// shell already running: its Alt sends Escape before the letter, the
// right Alt the letter alone.
TEST_F(SettingsPanesDisplay, OptionAsAltChosenForOneSideChangesWhatTheRunningShellReads) {
  // The search field's caret, blinking, would pass for the result taking
  // the keyboard, which it does a turn later, and Tab would leave the field.
  stillTextCursor();
  App app(home, environment());
  const ::Window settings = openPage(app, "Terminal");
  ASSERT_NE(settings, 0u);
  // The search's result takes the keyboard; the picker is the next stop.
  ASSERT_TRUE(searchThenTab(settings, "option as alt"));
  x.key(XK_space, false);
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' 'Left Alt'") == "done\n"; })) << tree(app);
  const std::regex stored(R"("macos-option-as-alt":\s*\{\s*"string":\s*"left")");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), stored); }))
      << readFile(defaultsFile(home));

  x.focus(terminal);
  const fs::path read = home / "read.txt";
  x.type("IFS= read -rs line; printf %s \"$line\" | od -An -tx1 >" + read.string() + "\n");
  x.chord({XK_Alt_L}, XK_b);
  x.chord({XK_Alt_R}, XK_b);
  x.type(".\n");
  EXPECT_TRUE(waitFor([&] { return readFile(read).ends_with('\n'); }));
  EXPECT_EQ(readFile(read), " 1b 62 62 2e\n");
}

// Typed as a user types it, digit by digit, then Return: the width is
// the number typed, or its nearest bound, which the field then shows.
TEST_F(SettingsPanesDisplay, AWidthTypedForNewTerminalsIsTakenWholeAndPulledIntoRange) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Terminal");
  ASSERT_NE(settings, 0u);
  const std::string field = "New terminal width in characters";
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "text", field)).has_value(); })) << tree(app);
  const auto stored = [&](int columns) {
    const std::regex kept(R"("newTerminalColumns":\s*\{\s*"integer":\s*)" + std::to_string(columns) + R"(\s*\})");
    return waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), kept); });
  };
  // The field's text as another program pastes it once it is selected.
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  const auto shown = [&] {
    x.chord({XK_Control_L}, XK_a);
    return other.readText(true).value_or("");
  };
  struct Typed {
    const char* text;
    int columns;
  };
  for (const Typed typed : {Typed{"1000", 500}, Typed{"5", 20}, Typed{"120", 120}}) {
    x.click(settings, box->midX(), box->midY());
    x.chord({XK_Control_L}, XK_a);
    x.type(std::string(typed.text) + "\n");
    ASSERT_TRUE(stored(typed.columns)) << typed.text << " typed:\n" << readFile(defaultsFile(home));
    std::string now;
    EXPECT_TRUE(waitFor([&] { return (now = shown()) == std::to_string(typed.columns); }))
        << typed.text << " typed, the field shows " << now;
  }

  x.focus(terminal);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  x.focus(next);
  const fs::path size = home / "size.txt";
  ASSERT_TRUE(runTyped("stty size >" + size.string()));
  EXPECT_EQ(readFile(size).substr(readFile(size).find(' ') + 1), "120\n");
}

// A font size outside its range is refused with the range named under
// the family's row, and the terminal and the saved settings keep the size
// they had; the stepper then goes down from the refused size to the
// largest one taken, which ends the message. Text that is no number then
// gives way to that size.
TEST_F(SettingsPanesDisplay, AFontSizeOutOfRangeIsNamedUnderItsRowUntilTheStepperBringsItDown) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Text & Cursor");
  ASSERT_NE(settings, 0u);
  const std::string before = terminalSize("before");
  ASSERT_FALSE(before.empty());
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "text", "Font size in points")).has_value(); })) << tree(app);
  x.focus(settings);
  x.click(settings, box->midX(), box->midY());
  x.chord({XK_Control_L}, XK_a);
  x.type("300\n");
  const std::string refused = "Font size: Font size must be between 1 and 255.";
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), refused); })) << read;
  EXPECT_EQ(readFile(defaultsFile(home)).find("\"font-size\""), std::string::npos) << readFile(defaultsFile(home));
  EXPECT_EQ(terminalSize("refused"), before);

  ASSERT_TRUE(press(app, "Decrement"));
  const std::regex largest(R"("font-size":\s*\{\s*"string":\s*"255")");
  EXPECT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), largest); }))
      << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), refused); })) << read;

  // Text that is no number gives way to the size in force once entered.
  x.focus(settings);
  x.click(settings, box->midX(), box->midY());
  x.chord({XK_Control_L}, XK_a);
  x.type("big\n");
  EXPECT_TRUE(fieldShows("255"));
}

// A minimum command duration typed out of range is named under its field
// and not stored, until a whole number of seconds replaces it.
TEST_F(SettingsPanesDisplay, AMinimumDurationOutOfRangeIsNamedUnderItsFieldUntilCorrected) {
  stillTextCursor();
  App app(home, environment());
  const ::Window settings = openPage(app, "Notifications");
  ASSERT_NE(settings, 0u);
  // The search scrolls the field into view; Tab gives it the keys.
  ASSERT_TRUE(searchThenTab(settings, "minimum command duration"));
  const std::string refused = "Enter whole seconds from 1 to 86,400 (24 hours).";
  std::string read;
  const auto refuses = [&](const std::string& typed) {
    x.chord({XK_Control_L}, XK_a);
    x.type(typed);
    EXPECT_TRUE(waitFor([&] { return labelled(read = tree(app), refused); })) << typed << "\n" << read;
  };
  for (const std::string typed : {"0", "-90", "x"}) refuses(typed);
  EXPECT_EQ(readFile(defaultsFile(home)).find("minimumCommandSeconds"), std::string::npos)
      << readFile(defaultsFile(home));
  // Each keystroke that makes a whole number stores it, so the refusal
  // comes after the field's own 8640 was stored.
  refuses("86401");

  x.chord({XK_Control_L}, XK_a);
  x.type("45");
  const std::regex stored(R"("notifications\.minimumCommandSeconds":\s*\{\s*"integer":\s*45\s*\})");
  EXPECT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), stored); }))
      << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), refused); })) << read;
}

// A family typed into the family's field: one not installed is named
// under the row and kept from the terminal and the saved settings; an
// installed one, of wider letters, gives the terminal fewer columns.
TEST_F(SettingsPanesDisplay, AFamilyTypedIntoItsFieldIsRefusedUntilInstalledAndThenDrawsTheTerminal) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Text & Cursor");
  ASSERT_NE(settings, 0u);
  const auto columns = [&](const std::string& name) {
    const std::string text = terminalSize(name);
    return text.empty() ? 0 : std::stoi(text.substr(text.find(' ') + 1));
  };
  const int before = columns("before");
  ASSERT_GT(before, 0);
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "text", "Primary font family")).has_value(); })) << tree(app);
  const auto typeFamily = [&](const std::string& family) {
    x.focus(settings);
    x.click(settings, box->midX(), box->midY());
    x.chord({XK_Control_L}, XK_a);
    x.type(family + "\n");
  };

  typeFamily("No Such Family");
  std::string read;
  ASSERT_TRUE(waitFor([&] { return labelled(read = tree(app), "The font family No Such Family is not installed."); }))
      << read;
  EXPECT_EQ(readFile(defaultsFile(home)).find("font-family"), std::string::npos) << readFile(defaultsFile(home));
  EXPECT_EQ(columns("refused"), before);

  typeFamily("Inter");
  const std::regex chosen(R"("font-family":\s*\{\s*"string":\s*"Inter")");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), chosen); }))
      << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] { return !labelled(read = tree(app), "The font family No Such Family is not installed."); }))
      << read;
  EXPECT_LT(columns("chosen"), before);
}

// A family picked from the family box's list is stored, and the
// list holds the monospaced families until "Monospaced only" is turned
// off, when it offers the others too.
TEST_F(SettingsPanesDisplay, AFamilyPickedFromTheListIsStoredAndTheFilterDecidesWhatTheListOffers) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Text & Cursor");
  ASSERT_NE(settings, 0u);
  std::string family;
  // The first family of the list, picked with the keyboard.
  const auto pickFirst = [&] {
    std::optional<Box> button;
    ASSERT_TRUE(waitFor([&] { return (button = extents(app, "push button", "Show list")).has_value(); }))
        << tree(app);
    x.focus(settings);
    x.click(settings, button->midX(), button->midY());
    std::optional<::Window> list;
    ASSERT_TRUE(waitFor([&] {
      const std::vector<::Window> open = x.popUpWindows(app.pid());
      if (!open.empty() && x.settle(open.back())) list = open.back();
      return list.has_value();
    })) << "no list";
    x.key(XK_Down, false);
    x.key(XK_Return, false);
    const std::regex stored(R"re("font-family":\s*\{\s*"string":\s*"([^"]+)")re");
    std::smatch found;
    ASSERT_TRUE(waitFor([&] {
      const std::string text = readFile(defaultsFile(home));
      if (!std::regex_search(text, found, stored) || found[1] == family) return false;
      family = found[1];
      return true;
    })) << readFile(defaultsFile(home));
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); })) << "the list stayed open";
  };
  // As the desktop's font configuration knows the family.
  const auto monospaced = [](const std::string& name) {
    return !output("fc-list ':family=" + name + ":spacing=mono' family").empty();
  };

  ASSERT_NO_FATAL_FAILURE(pickFirst());
  EXPECT_TRUE(monospaced(family)) << family;
  const std::string first = family;

  // The keyboard goes on from the family box to the filter, and Space
  // turns it off.
  const std::string states = "states " + std::to_string(app.pid()) + " 'check box' 'Monospaced only'";
  x.focus(settings);
  for (int tabs = 0; tabs < 8 && atspi(states).find("focused\n") == std::string::npos; ++tabs) {
    ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Tab, false); }));
  }
  ASSERT_NE(atspi(states).find("focused\n"), std::string::npos) << "Tab did not reach the filter";
  x.key(XK_space, false);
  ASSERT_TRUE(waitFor([&] {
    const std::string read = atspi(states);
    return read.ends_with("done\n") && read.find("checked\n") == std::string::npos;
  })) << atspi(states);
  ASSERT_NO_FATAL_FAILURE(pickFirst());
  EXPECT_NE(family, first);
  EXPECT_FALSE(monospaced(family)) << family;
}

// A click on the filter straight after a family was picked from the list,
// the list still closing, turns the filter off, and the next one on again.
TEST_F(SettingsPanesDisplay, AClickOnTheFilterRightAfterAPickFromTheListReachesIt) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Text & Cursor");
  ASSERT_NE(settings, 0u);
  const std::string states = "states " + std::to_string(app.pid()) + " 'check box' 'Monospaced only'";
  const auto checked = [&] { return atspi(states).find("checked\n") != std::string::npos; };
  for (const bool turnsOn : {false, true}) {
    SCOPED_TRACE(turnsOn);
    std::optional<Box> button;
    ASSERT_TRUE(waitFor([&] { return (button = extents(app, "push button", "Show list")).has_value(); }));
    x.focus(settings);
    x.click(settings, button->midX(), button->midY());
    ASSERT_TRUE(waitFor([&] {
      const std::vector<::Window> open = x.popUpWindows(app.pid());
      return !open.empty() && x.settle(open.back());
    })) << "no list";
    const std::string before = readFile(defaultsFile(home));
    x.key(XK_Down, false);
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return readFile(defaultsFile(home)) != before; })) << "nothing was picked";
    std::optional<Box> filter;
    ASSERT_TRUE(waitFor([&] { return (filter = extents(app, "check box", "Monospaced only")).has_value(); }));
    x.click(settings, filter->midX(), filter->midY());
    EXPECT_TRUE(waitFor([&] { return checked() == turnsOn; })) << atspi(states);
  }
}

// The field where a family is typed, which takes the keyboard in the
// family's box, is named as the box is.
TEST_F(SettingsPanesDisplay, AScreenReaderHearsTheFamilyFieldByTheFamilysName) {
  App app(home, environment());
  ASSERT_NE(openPage(app, "Text & Cursor"), 0u);
  treeWith(app, {"combo box\tPrimary font family", "text\tPrimary font family"});
}

// The imported theme in force, its file deleted while the application
// runs: at the reload chord the terminal takes the default colours back,
// and the themes page names the theme as not installed.
TEST_F(SettingsPanesDisplay, AnImportedThemeDeletedWhileInForceIsNamedAndTheDefaultColoursComeBack) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  const fs::path theme = home / ".local/share/orvane/Themes/Ember.orvane";
  fs::create_directories(theme.parent_path());
  std::ofstream(theme) << "background = #5a1020\nforeground = #f0f0f0\n";
  presetDefault(home, "terminalSettingOverrides",
                R"({"dictionary": {"theme": {"string": ")" + theme.string() + R"("}}})");
  App app(home, environment());
  terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const auto background = [&] {
    const XServer::Size size = x.sizeOf(terminal);
    return x.pixels(terminal, size.width / 2, size.height - 20, 1, 1).at(0) & 0xffffff;
  };
  unsigned long now = 0;
  ASSERT_TRUE(waitFor([&] { return (now = background()) == 0x5a1020; })) << std::hex << now;

  fs::remove(theme);
  x.focus(terminal);
  x.chord(reload.front().modifiers, reload.front().key);
  // The default colours, as a window opened now has them.
  const ::Window fresh = openWindow(app);
  ASSERT_NE(fresh, 0u);
  const XServer::Size size = x.sizeOf(fresh);
  unsigned long standard = 0;
  ASSERT_TRUE(waitFor([&] {
    return (standard = x.pixels(fresh, size.width / 2, size.height - 20, 1, 1).at(0) & 0xffffff) != 0;
  }));
  EXPECT_NE(standard, 0x5a1020u);
  EXPECT_TRUE(waitFor([&] { return (now = background()) == standard; })) << std::hex << now << " for " << standard;

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "Themes"));
  treeWith(app, {"label\t" + theme.string() + " is not installed",
                 "label\tDefault colors are in use. Choose a theme below, or import this one."});
}

// A theme file put in the imported themes' folder by hand, its name
// holding a newline, an escape and a direction override: the themes page
// lists it, and offers to delete it, by its name without them.
TEST_F(SettingsPanesDisplay, AnImportedThemesOddFileNameIsListedWithoutItsControls) {
  const fs::path theme = home / ".local/share/orvane/Themes/Od\nd\x1b[31m\u202eName.orvane";
  fs::create_directories(theme.parent_path());
  std::ofstream(theme) << "background = #5a1020\nforeground = #f0f0f0\n";
  App app(home, environment());
  terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  ASSERT_TRUE(press(app, "Themes"));
  const std::string tree = treeWith(app, {"push button\tOdd[31mName", "push button\tDelete Odd[31mName"});
  EXPECT_EQ(tree.find('\x1b'), std::string::npos) << tree;
  EXPECT_EQ(tree.find("\u202e"), std::string::npos) << tree;
}

// Every kind of control on the settings pages does for a screen reader's
// press what a click does: a check box, a switch and a button, each
// pressed over the accessibility bus, change their setting in the running
// application.
TEST_F(SettingsPanesDisplay, AScreenReadersPressChangesASettingAsAClickDoes) {
  App app(home, environment());
  ASSERT_NE(openPage(app, "Text & Cursor"), 0u);
  const std::string pid = std::to_string(app.pid());
  const auto stored = [&](const std::string& key) {
    return readFile(defaultsFile(home)).find("\"" + key + "\"") != std::string::npos;
  };
  const auto checked = [&](const std::string& role, const std::string& name) {
    return atspi("states " + pid + " '" + role + "' '" + name + "'").find("checked\n") != std::string::npos;
  };
  struct Case {
    std::string page, role, name;
    // Whether the press has had its effect.
    std::function<bool()> changed;
  };
  const std::vector<Case> cases = {
      {"Text & Cursor", "check box", "Monospaced only", [&] { return !checked("check box", "Monospaced only"); }},
      {"Text & Cursor", "push button", "Increment", [&] { return stored("font-size"); }},
      {"Notifications", "check box", "Terminal bell",
       [&] {
         return std::regex_search(readFile(defaultsFile(home)),
                                  std::regex(R"("notifications\.events":[^\n]*\{"string":"bell"\})"));
       }},
      {"Terminal", "check box", "Balance padding", [&] { return stored("window-padding-balance"); }},
  };
  for (const Case& pressed : cases) {
    SCOPED_TRACE(pressed.name);
    ASSERT_TRUE(press(app, pressed.page));
    const std::string control = pid + " '" + pressed.role + "' '" + pressed.name + "'";
    ASSERT_TRUE(waitFor([&] { return atspi("states " + control).ends_with("done\n"); })) << tree(app);
    ASSERT_FALSE(pressed.changed()) << readFile(defaultsFile(home));
    // The client's exit status: 3 when the control refuses the press.
    const std::string status =
        output("/usr/bin/python3 '" + std::string(ORVANE_ATSPI_CLIENT) + "' press " + control + " 2>/dev/null; echo $?");
    ASSERT_EQ(status, "0\n");
    EXPECT_TRUE(waitFor(pressed.changed)) << tree(app) << readFile(defaultsFile(home));
  }
}

// A search result whose place holds nothing to show says why beside the
// place it lands on: the font variations, which only an imported file
// brings, and the deletion of an imported theme, done from its row.
TEST_F(SettingsPanesDisplay, AResultWithNothingToShowSaysWhyWhereItLands) {
  App app(home, environment());
  const ::Window settings = openPage(app, "Terminal");
  ASSERT_NE(settings, 0u);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"font variations", "No additional font variations are set. Imported axes outside weight appear here."},
      {"delete imported theme", "Use the trash button beside an imported theme to delete it."},
  };
  for (const auto& [query, explanation] : cases) {
    SCOPED_TRACE(query);
    x.focus(settings);
    ASSERT_TRUE(x.shows(settings, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }));
    x.chord({XK_Control_L}, XK_a);
    ASSERT_TRUE(x.shows(settings, [&] { x.type(query); }));
    ASSERT_FALSE(labelled(tree(app), explanation));
    x.key(XK_Return, false);
    std::string read;
    EXPECT_TRUE(waitFor([&] { return labelled(read = tree(app), explanation); })) << read;
  }
}

// The agents page's button for the programs allowed to automate leads to
// the automation page, where those programs are listed.
TEST_F(SettingsPanesDisplay, TheAgentsPagesProgramsButtonOpensTheAutomationPagesList) {
  App app(home, environment());
  ASSERT_NE(openPage(app, "AI Agents"), 0u);
  const std::string programs = "Programs that control Orvane";
  std::string read;
  ASSERT_TRUE(waitFor([&] { return (read = tree(app)).find("Programs Allowed in Automation") != std::string::npos; }))
      << read;
  ASSERT_FALSE(labelled(read, programs)) << read;
  ASSERT_TRUE(press(app, "Programs Allowed in Automation…"));
  EXPECT_TRUE(waitFor([&] { return labelled(read = tree(app), programs); })) << read;
}

// A launcher's folder chosen from its working-directory menu is where its
// command runs, and the menu names the folder; Active Terminal gives the
// launcher the focused terminal's folder again.
TEST_F(SettingsPanesDisplay, ALaunchersFolderChosenFromItsMenuIsWhereItRuns) {
  const fs::path folder = home / "site";
  fs::create_directories(folder);
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "where"}, )"
                R"("command": {"string": "pwd >\"$HOME/launched.txt\""}, "directory": {"string": ""}}}]})");
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+k"}]}}})");
  App app(home, environment());
  const ::Window settings = openPage(app, "Launchers");
  ASSERT_NE(settings, 0u);
  const std::string menu = "Launcher #1 working directory";

  const std::vector<::Window> before = x.managedWindows(app.pid());
  ASSERT_NO_FATAL_FAILURE(pick(app, settings, menu, "Choose Directory\xe2\x80\xa6"));
  ASSERT_NO_FATAL_FAILURE(answerChooser(app, before, folder));
  const std::regex stored(R"("directory":\s*\{\s*"string":\s*")" + folder.string() + "\"");
  const auto kept = [&] { return std::regex_search(readFile(defaultsFile(home)), stored); };
  ASSERT_TRUE(waitFor(kept)) << readFile(defaultsFile(home));
  // The menu shows the folder's name, and its help the whole path.
  std::string read = treeWith(app, {"label\tsite"});
  EXPECT_NE(read.find("\t" + menu + "\t" + folder.string() + "\n"), std::string::npos) << read;

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L}, XK_k);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "launched.txt") == folder.string() + "\n"; }))
      << readFile(home / "launched.txt");

  ASSERT_NO_FATAL_FAILURE(pick(app, settings, menu, "Active Terminal"));
  ASSERT_TRUE(waitFor([&] { return !kept(); })) << readFile(defaultsFile(home));
  EXPECT_TRUE(waitFor([&] {
    return (read = tree(app)).find("\t" + menu + "\tInherit the focused terminal\xe2\x80\x99s directory\n") != std::string::npos;
  })) << read;
}

// The Startup pane's choices that go through the desktop's file chooser,
// a custom folder for new workspaces and a shell that no list names, are
// where and with what the next window's terminal starts.
TEST_F(SettingsPanesDisplay, AWorkspaceFolderAndAShellChosenThroughTheChooserStartTheNextWindowsTerminal) {
  const fs::path folder = home / "projects";
  fs::create_directories(folder);
  const fs::path shell = home / "tools" / "myshell";
  fs::create_directories(shell.parent_path());
  fs::copy_file("/bin/dash", shell);
  App app(home, environment());
  const ::Window settings = openPage(app, "Terminal");
  ASSERT_NE(settings, 0u);
  const auto choose = [&](const std::string& popUp, const std::string& item, const fs::path& path) {
    const std::vector<::Window> before = x.managedWindows(app.pid());
    ASSERT_NO_FATAL_FAILURE(pick(app, settings, popUp, item));
    ASSERT_NO_FATAL_FAILURE(answerChooser(app, before, path));
  };
  const auto saved = [&](const std::string& key, const std::string& value) {
    const std::regex stored("\"" + key + R"(":\s*\{\s*"string":\s*")" + value + "\"");
    return waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), stored); });
  };
  ASSERT_NO_FATAL_FAILURE(choose("New workspace directory", "Custom Directory\xe2\x80\xa6", folder));
  ASSERT_TRUE(saved("newWorkspaceDirectoryMode", "custom") && saved("newWorkspaceDirectoryPath", folder.string()))
      << readFile(defaultsFile(home));
  ASSERT_NO_FATAL_FAILURE(choose("Shell", "Other\xe2\x80\xa6", shell));
  ASSERT_TRUE(saved("startupShellPath", shell.string())) << readFile(defaultsFile(home));
  treeWith(app, {"label\tNew terminals start myshell as a login shell."});

  EXPECT_EQ(printedInNextWindow(app, "{ pwd; readlink /proc/$$/exe; }"), folder.string() + "\n" + shell.string() + "\n");
}

}  // namespace
}  // namespace orvane::testing
