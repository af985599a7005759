// The output tools as a user reaches them from keyboard shortcuts of their
// own: a table printed by `column -t` opens in the table viewer, sorts by
// a click on a column's name, copies its cells and exports as CSV, and one
// printed as Markdown, CSV or by a database's client opens as that format; a
// selection exported as an image is saved as a PNG that shows the text,
// framed by the padding last chosen, with a title typed in its window,
// which also says why a font size typed there cannot be used; a
// terminal's output, its screen or its selection is saved to a file, or
// its output opened in the desktop's
// plain-text application, and a failed export says so in an alert. Every
// destination is typed into the desktop's save dialog. The engine's own chord writes the screen to a file of its
// own and types the file's path.

#include <regex>
#include <set>
#include <sstream>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PngPixels_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class OutputToolsDisplay : public OrvaneDisplay {
 protected:
  // Shortcuts for the commands, which have none by default, and a still
  // text cursor in the save dialog.
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    stillTextCursor();
    presetDefault(home, "keyboardShortcuts",
                  R"({"dictionary": {)"
                  R"("terminal-view-as-table": {"array": [{"string": "ctrl+alt+t"}]}, )"
                  R"("terminal-export-image": {"array": [{"string": "ctrl+alt+e"}]}, )"
                  R"("terminal-save-all-output": {"array": [{"string": "ctrl+alt+o"}]}, )"
                  R"("terminal-open-all-output": {"array": [{"string": "ctrl+alt+y"}]}, )"
                  R"("terminal-save-visible-output": {"array": [{"string": "ctrl+alt+v"}]}, )"
                  R"("terminal-save-output-selection": {"array": [{"string": "ctrl+alt+s"}]}, )"
                  R"("web-new": {"array": [{"string": "ctrl+alt+n"}]}}})");
  }

  // Types the commands into the shell and waits until the terminal has
  // taken in all they print: the terminal answers the cursor position
  // report only after the output before it, read with echo off so that
  // it leaves nothing on the screen. With `alone`, the screen is
  // cleared first and no prompt follows while `read` waits.
  void show(const std::string& commands, bool alone) {
    fs::remove(home / "shown.txt");
    x.type(std::string(alone ? "printf '\\033[H\\033[2J\\033[3J'; " : "") + commands +
           "; stty -echo; printf '\\033[6n'; read -rs -d R; stty echo; echo shown >$HOME/shown.txt" + (alone ? "; read" : "") + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "shown.txt") == "shown\n"; })) << commands;
  }

  OtherProgram other;

  // Waits for the window of that title and for it to draw.
  std::optional<::Window> opened(App& app, const std::string& title) {
    std::optional<::Window> window;
    EXPECT_TRUE(waitFor([&] { return (window = x.windowTitled(app.pid(), title)).has_value(); }, 20s))
        << "no window " << title;
    if (!window) return std::nullopt;
    // No window manager stacks it over the terminal's window.
    XRaiseWindow(x.display, *window);
    x.focus(*window);
    EXPECT_TRUE(waitFor([&] { return x.markedPixels(*window) > 50; })) << title << " draws nothing";
    return window;
  }

  // The vertical middles of the lines of text between two columns of a
  // window, top to bottom.
  std::vector<int> textLines(::Window window, int from, int to) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window, from, 0, to - from, size.height);
    if (shown.empty()) return {};
    const unsigned long background = shown[0];
    std::vector<bool> marked(size_t(size.height), false);
    for (size_t i = 0; i < shown.size(); ++i)
      if (XServer::distance(shown[i], background) > 250) marked[i / size_t(to - from)] = true;
    return XServer::runMiddles(marked, 3);
  }

  // A terminal prints a small table with `column -t`; all of it selected,
  // it opens in the table viewer.
  std::optional<::Window> viewTable(App& app) {
    if (start(app) == 0) return std::nullopt;
    std::ofstream(home / "sizes.txt") << "name size\ndelta 20\nalpha 100\ngamma 3\n";
    show("column -t $HOME/sizes.txt", true);
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Alt_L}, XK_t);
    return opened(app, "Selected Output \u2014 Table");
  }
  // Export CSV…, the last button of the viewer's top row, at the height of
  // the first line of text, once the table shows: the buttons, the
  // status, the header and the three rows.
  std::optional<std::pair<int, int>> exportButton(::Window viewer) {
    std::vector<int> lines;
    if (!waitFor([&] { return (lines = textLines(viewer, 20, 60)).size() >= 6; })) return std::nullopt;
    const std::vector<int> controls = x.textRuns(viewer, lines.front());
    if (controls.empty()) return std::nullopt;
    return std::pair{controls.back(), lines.front()};
  }
};

TEST_F(OutputToolsDisplay, AColumnTableOpensInTheViewerSortsByAColumnCopiesAndExportsAsCSV) {
  App app(home);
  const std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());

  // The lines of text at the left: the buttons, the status, the header
  // and the three rows at the bottom.
  std::vector<int> lines;
  ASSERT_TRUE(waitFor([&] { return (lines = textLines(*viewer, 20, 60)).size() >= 6; })) << lines.size();
  const int header = lines[lines.size() - 4], firstRow = lines[lines.size() - 3];
  std::vector<int> names;
  ASSERT_TRUE(waitFor([&] { return (names = x.textRuns(*viewer, header)).size() >= 2; })) << names.size();
  const XServer::Size size = x.sizeOf(*viewer);
  const std::vector<unsigned long> unsorted = x.pixels(*viewer, 16, firstRow - 6, size.width / 3, 12);
  x.click(*viewer, names[1], header);
  ASSERT_TRUE(waitFor([&] { return x.pixels(*viewer, 16, firstRow - 6, size.width / 3, 12) != unsorted; }))
      << "the rows kept their order";

  // A click on a cell, then all cells copied, as another program pastes
  // them: in the order on screen, without the header.
  ASSERT_TRUE(other.ready()) << "no GTK display";
  x.click(*viewer, names[0], firstRow);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  std::optional<std::string> copied;
  EXPECT_TRUE(other.pumpUntil(
      [&] { return (copied = other.readText()) == "gamma\t3\ndelta\t20\nalpha\t100"; }, 20s))
      << copied.value_or("(nothing)");

  const auto button = exportButton(*viewer);
  ASSERT_TRUE(button.has_value());
  const fs::path csv = home / "sorted.csv";
  saveAs(app, [&] { x.click(*viewer, button->first, button->second); }, csv);
  ASSERT_TRUE(waitFor([&] { return fs::exists(csv); })) << "nothing written";
  // Sorted by size as numbers, the header first, every line ended.
  EXPECT_EQ(readFile(csv), "name,size\r\ngamma,3\r\ndelta,20\r\nalpha,100\r\n");
}

// The arrows select cells of the table from the keyboard: the first press
// takes the top-left cell, a plain arrow moves the cell and never leaves
// the table, and Shift with an arrow grows the rectangle that is copied.
TEST_F(OutputToolsDisplay, TheArrowsSelectTheCellsThatAreCopied) {
  App app(home);
  const std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());
  ASSERT_TRUE(other.ready()) << "no GTK display";
  // The rows show once the table is read, and the grid has the keys then.
  ASSERT_TRUE(waitFor([&] { return textLines(*viewer, 20, 60).size() >= 6; }));
  x.focus(*viewer);
  struct Step {
    std::vector<KeySym> modifiers;
    std::vector<KeySym> keys;
    std::string copied;
  };
  const Step steps[] = {
      {{}, {XK_Down}, "delta"},
      {{}, {XK_Right}, "20"},
      {{XK_Shift_L}, {XK_Down, XK_Down, XK_Down}, "20\n100\n3"},
      {{XK_Shift_L}, {XK_Left}, "delta\t20\nalpha\t100\ngamma\t3"},
      {{}, {XK_Up, XK_Up, XK_Up, XK_Up}, "delta"},
  };
  for (const Step& step : steps) {
    for (KeySym key : step.keys) x.chord(step.modifiers, key);
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    std::optional<std::string> copied;
    EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) == step.copied; }, 20s))
        << XKeysymToString(step.keys.front()) << ": " << copied.value_or("(nothing)");
  }
}

// The mouse selects a rectangle of cells: a click takes one cell, a
// Shift-click stretches the rectangle to another, and a drag spans the
// cells from where the button went down to where it came up.
TEST_F(OutputToolsDisplay, AClickShiftClickOrDragSelectsTheCellsThatAreCopied) {
  App app(home);
  const std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());
  ASSERT_TRUE(other.ready()) << "no GTK display";
  std::vector<int> lines;
  ASSERT_TRUE(waitFor([&] { return (lines = textLines(*viewer, 20, 60)).size() >= 6; })) << lines.size();
  const int header = lines[lines.size() - 4];
  const int rows[3] = {lines[lines.size() - 3], lines[lines.size() - 2], lines[lines.size() - 1]};
  std::vector<int> names;
  ASSERT_TRUE(waitFor([&] { return (names = x.textRuns(*viewer, header)).size() >= 2; })) << names.size();
  const auto copied = [&](const std::string& cells) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    std::optional<std::string> read;
    EXPECT_TRUE(other.pumpUntil([&] { return (read = other.readText()) == cells; }, 20s))
        << read.value_or("(nothing)");
  };

  x.click(*viewer, names[1], rows[0]);
  copied("20");
  const KeyCode shift = XKeysymToKeycode(x.display, XK_Shift_L);
  XTestFakeKeyEvent(x.display, shift, True, CurrentTime);
  XSync(x.display, False);
  x.click(*viewer, names[0], rows[1]);
  XTestFakeKeyEvent(x.display, shift, False, CurrentTime);
  XSync(x.display, False);
  copied("delta\t20\nalpha\t100");

  x.pointerAt(*viewer, names[1], rows[2]);
  x.button(1, true);
  x.pointerAt(*viewer, (names[0] + names[1]) / 2, rows[2]);
  x.pointerAt(*viewer, names[0], rows[1]);
  x.button(1, false);
  copied("alpha\t100\ngamma\t3");
}

// The viewer opens larger than its smallest size, which the desktop is
// told, so the window can be made smaller down to it and no further.
TEST_F(OutputToolsDisplay, TheViewerTellsTheDesktopHowSmallItCanBeMade) {
  App app(home);
  const std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(waitFor([&] {
    return XGetWMNormalHints(x.display, *viewer, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0;
  })) << "no smallest size";
  const XServer::Size size = x.sizeOf(*viewer);
  EXPECT_EQ(hints.min_width, 680);
  EXPECT_EQ(hints.min_height, 400);
  EXPECT_EQ(size.width, 900);
  EXPECT_EQ(size.height, 560);
  EXPECT_FALSE((hints.flags & PMaxSize) != 0 && hints.max_width == hints.min_width) << "it cannot be resized";
}

// A cell's value shows in a tool tip while the pointer rests on the cell.
TEST_F(OutputToolsDisplay, TheValueOfACellShowsInAToolTipUnderThePointer) {
  App app(home);
  const std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());
  std::vector<int> lines;
  ASSERT_TRUE(waitFor([&] { return (lines = textLines(*viewer, 20, 60)).size() >= 6; })) << lines.size();
  const int firstRow = lines[lines.size() - 3];
  std::vector<int> values;
  ASSERT_TRUE(waitFor([&] { return (values = x.textRuns(*viewer, firstRow)).size() >= 2; })) << values.size();
  ASSERT_TRUE(x.popUpWindows(app.pid()).empty());
  x.pointerAt(*viewer, values[0], firstRow);
  EXPECT_TRUE(waitFor([&] { return !x.popUpWindows(app.pid()).empty(); })) << "no tool tip";
}

// The viewer has no title bar without a window manager: Escape closes it,
// and so do the close chords, Ctrl+Shift+W and Close Window's Ctrl+Alt+W,
// each leaving the terminal window open with the keys.
TEST_F(OutputToolsDisplay, EscapeAndTheCloseChordsCloseTheTableViewer) {
  App app(home);
  std::optional<::Window> viewer = viewTable(app);
  ASSERT_TRUE(viewer.has_value());
  const ::Window terminal = x.windowsOf(app.pid()).front();
  struct Close {
    std::vector<KeySym> modifiers;
    KeySym key;
  };
  const Close closes[] = {{{}, XK_Escape}, {{XK_Control_L, XK_Shift_L}, XK_w}, {{XK_Control_L, XK_Alt_L}, XK_w}};
  for (const Close& close : closes) {
    if (!viewer) {
      x.chord({XK_Control_L, XK_Shift_L}, XK_a);
      x.chord({XK_Control_L, XK_Alt_L}, XK_t);
      viewer = opened(app, "Selected Output \u2014 Table");
      ASSERT_TRUE(viewer.has_value());
    }
    x.chord(close.modifiers, close.key);
    EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Selected Output \u2014 Table").has_value(); }))
        << "the viewer stayed after " << XKeysymToString(close.key);
    viewer.reset();
    const std::vector<::Window> open = x.windowsOf(app.pid());
    ASSERT_NE(std::find(open.begin(), open.end(), terminal), open.end()) << "the terminal window closed";
    // The keys go back to the terminal, whose shell still waits in `read`;
    // the window gone hands them back a moment later.
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }))
        << "the keys did not come back to the terminal after " << XKeysymToString(close.key);
    const std::string said = std::string("back ") + XKeysymToString(close.key);
    x.type("\necho " + said + " >$HOME/back; read\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / "back") == said + "\n"; }, 20s))
        << "the terminal took no keys after " << XKeysymToString(close.key);
  }
}

bool hasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string each; std::getline(lines, each);)
    if (each == line) return true;
  return false;
}

TEST_F(OutputToolsDisplay, ASelectionExportedAsAnImageIsSavedAsAPNGThatShowsTheText) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  show("for i in 1 2 3; do echo WWWWWWWWWWWWWWWWWWWWWWWW; done", true);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Alt_L}, XK_e);
  const std::optional<::Window> exporter = opened(app, "Export Selection as Image");
  ASSERT_TRUE(exporter.has_value());

  // Save PNG…, the last of the buttons at the right of the bottom bar.
  const int bar = x.sizeOf(*exporter).height - 16 - 16;
  std::vector<int> runs;
  ASSERT_TRUE(waitFor([&] { return (runs = x.textRuns(*exporter, bar)).size() >= 3; }, 20s)) << runs.size();
  const fs::path png = home / "selection.png";
  saveAs(app, [&] { x.click(*exporter, runs.back(), bar); }, png);
  ASSERT_TRUE(waitFor([&] { return fs::exists(png) && fs::file_size(png) > 0; })) << "nothing written";

  const std::optional<PngPixels> image = readPng(png);
  ASSERT_TRUE(image) << "not a PNG";
  const int width = image->width, height = image->height;
  // Three lines of letters: rows with both dark and light pixels, in three
  // bands apart from each other, on a background of one shade.
  std::vector<bool> lettered(size_t(height), false);
  size_t dark = 0, light = 0;
  for (int y = 0; y < height; ++y) {
    int rowDark = 0, rowLight = 0;
    for (int column = 0; column < width; ++column) {
      const int shade = brightness(image->at(column, y));
      rowDark += shade < 80;
      rowLight += shade > 180;
    }
    dark += size_t(rowDark);
    light += size_t(rowLight);
    lettered[size_t(y)] = rowDark > width / 50 && rowLight > width / 50;
  }
  EXPECT_GT(dark, size_t(width) * 4) << width << "x" << height;
  EXPECT_GT(light, size_t(width) * 4) << width << "x" << height;
  EXPECT_EQ(XServer::runMiddles(lettered, 3).size(), 3u) << "lines of text in a " << width << "x" << height << " image";
}

TEST_F(OutputToolsDisplay, SaveAllOutputWritesTheTerminalsTextToTheChosenFile) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  show("echo saved-$((6 * 7))", false);
  const fs::path saved = home / "output.txt";
  saveAs(app, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_o); }, saved);
  ASSERT_TRUE(waitFor([&] { return fs::exists(saved); })) << "nothing written";
  const std::string text = readFile(saved);
  // The command as typed and what it printed.
  EXPECT_NE(text.find("echo saved-$((6 * 7))"), std::string::npos) << text;
  EXPECT_TRUE(hasLine(text, "saved-42")) << text;
  // Readable as any new file of the user's is, under the mask the
  // application was started with.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(saved.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

// Each save command writes its own part of the terminal's text: all of it
// with the scrollback, the screen alone, or the word a double click
// selected.
TEST_F(OutputToolsDisplay, EachSaveCommandWritesItsPartOfTheOutput) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::optional<CellGrid> grid = measureCells(x, terminal);
  ASSERT_TRUE(grid) << "no cells measured";
  // Rows enough to scroll the first hundred out of sight, then a screen of
  // its own.
  show("seq -f 'row-%g' 1 200; printf '\\e[H\\e[2J\\e[8;1Halphaword beta\\n'", false);
  const struct {
    const char* item;
    KeySym key;
    std::vector<std::string> holds, lacks;
  } cases[] = {
      {"Save All Output\u2026", XK_o, {"row-1", "row-100", "alphaword beta"}, {}},
      {"Save Visible Screen\u2026", XK_v, {"alphaword beta"}, {"row-1", "row-100"}},
      {"Save Selection\u2026", XK_s, {"alphaword"}, {"beta", "row-1"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    if (std::string(c.item).starts_with("Save Selection")) {
      const auto [atX, atY] = grid->at(2, 7);
      moveTo(x, atX, atY);
      for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
      }
      XSync(x.display, False);
    }
    const fs::path saved = home / ("part-" + std::to_string(++n) + ".txt");
    // The dialog before gave the keys back to no window.
    x.focus(terminal);
    saveAs(app, [&] { x.chord({XK_Control_L, XK_Alt_L}, c.key); }, saved);
    ASSERT_TRUE(waitFor([&] { return fs::exists(saved); })) << "nothing written";
    const std::string text = readFile(saved);
    for (const std::string& line : c.holds) EXPECT_NE(text.find(line), std::string::npos) << line << " missing: " << text;
    for (const std::string& word : c.lacks)
      EXPECT_TRUE(word.starts_with("row-") ? !hasLine(text, word) : text.find(word) == std::string::npos)
          << word << " written: " << text;
  }
}

// The engine's default chord that writes the screen to a file types the
// new file's path into the shell: a file of its own, the owner's alone,
// that holds what the screen shows.
TEST_F(OutputToolsDisplay, TheScreenFileChordTypesThePathOfTheScreensTextInItsOwnFile) {
  // The file lies in the folder that TMPDIR names, written with slashes
  // after it.
  const fs::path temporary = home / "tmp";
  fs::create_directories(temporary);
  App app(home, {{"TMPDIR", temporary.string() + "//"}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  show("echo screen-$((6 * 7))", false);
  x.type("printf '%s\\n' ");
  x.chord({XK_Control_L, XK_Alt_L}, XK_j);
  x.type(" >$HOME/path.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "path.txt").ends_with("\n"); })) << "no path typed";
  std::string path = readFile(home / "path.txt");
  path.pop_back();
  EXPECT_TRUE(path.ends_with("/screen.txt")) << path;
  EXPECT_TRUE(path.starts_with(temporary.string() + "/")) << path;
  EXPECT_EQ(path.find("//"), std::string::npos) << path;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(hasLine(readFile(path), "screen-42")) << readFile(path);
}

// The shortcut reaches a focused preview as the menu does: its page's text
// is saved.
TEST_F(OutputToolsDisplay, SaveAllOutputOfAPreviewWritesItsPagesText) {
  std::ofstream(home / "notes.html") << "<!doctype html><title>Notes</title><body><p>page-of-notes</p>";
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  openPreview(app.pid(), terminal, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_n); }, "notes.html");
  const fs::path saved = home / "page.txt";
  // The page loads in a process of its own: until it has, its text is
  // empty, and the save is made again.
  std::string text;
  for (int attempt = 0; attempt < 5 && !hasLine(text, "page-of-notes"); ++attempt) {
    if (attempt > 0) {
      fs::remove(saved);
      std::this_thread::sleep_for(1s);
      x.focus(terminal);
    }
    saveAs(app, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_o); }, saved);
    ASSERT_TRUE(waitFor([&] { return fs::exists(saved); })) << "nothing written";
    text = readFile(saved);
  }
  EXPECT_TRUE(hasLine(text, "page-of-notes")) << text;
}

TEST_F(OutputToolsDisplay, OpenAllOutputInEditorHandsTheTextToTheDesktopsPlainTextApplication) {
  // The desktop's default for plain text: an editor that keeps a copy of
  // the file it was given.
  const fs::path editor = home / "editor.sh";
  std::ofstream(editor) << "#!/bin/sh\nprintf '%s' \"$1\" >\"$HOME/given.txt\"\n"
                        << "cp \"$1\" \"$HOME/edited.tmp\" && mv \"$HOME/edited.tmp\" \"$HOME/edited.txt\"\n";
  fs::permissions(editor, fs::perms::owner_all);
  fs::create_directories(home / ".local/share/applications");
  std::ofstream(home / ".local/share/applications/orvane-test-editor.desktop")
      << "[Desktop Entry]\nType=Application\nName=Editor\nExec=" << editor.string() << " %f\nMimeType=text/plain;\n";
  std::ofstream(home / ".config/mimeapps.list") << "[Default Applications]\ntext/plain=orvane-test-editor.desktop\n";

  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  show("echo edited-$((6 * 7))", false);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "edited.txt"); }, 20s)) << "the editor was not started";
  EXPECT_TRUE(hasLine(readFile(home / "edited.txt"), "edited-42")) << readFile(home / "edited.txt");

  // The file handed over lasts until the application quits.
  const fs::path given = readFile(home / "given.txt");
  ASSERT_FALSE(given.empty());
  EXPECT_TRUE(fs::exists(given)) << given;
  ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
  EXPECT_EQ(app.waitForExit(), 0);
  EXPECT_FALSE(fs::exists(given)) << given;
}

// The viewer as a screen reader reads it and presses its controls.
class OutputToolsReaderDisplay : public AutomationSettingsDisplay {
 protected:
  // A terminal prints the rows with `column -t`; all of it selected, they
  // open in the table viewer.
  std::optional<::Window> viewTable(App& app, const std::string& rows) {
    if (start(app) == 0) return std::nullopt;
    std::ofstream(home / "sizes.txt") << rows;
    x.type("clear; column -t $HOME/sizes.txt; stty -echo; printf '\\033[6n'; read -rs -d R; stty echo; "
           ": >$HOME/shown; read\n");
    if (!waitFor([&] { return fs::exists(home / "shown"); })) return std::nullopt;
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Alt_L}, XK_t);
    std::optional<::Window> viewer;
    if (!waitFor([&] { return (viewer = x.windowTitled(app.pid(), kTitle)).has_value(); })) return std::nullopt;
    XRaiseWindow(x.display, *viewer);
    x.focus(*viewer);
    return viewer;
  }
  // The chord of Export Selection as Image, before the start.
  void imageShortcut() {
    stillTextCursor();
    presetDefault(home, "keyboardShortcuts",
                  R"({"dictionary": {"terminal-export-image": {"array": [{"string": "ctrl+alt+e"}]}}})");
  }
  // The terminal's window once the shell has printed `word` alone on its
  // cleared screen and waits; 0 when it did not.
  ::Window startShowing(App& app, const std::string& word) {
    const ::Window terminal = start(app);
    if (terminal == 0) return 0;
    // The title set after the word tells that the application has read
    // the word too: a selection made before would miss it.
    x.type("clear; echo " + word + "; printf '\\e]2;shown\\a'; read\n");
    return waitFor([&] { return terminalList().find("\"title\":\"shown\"") != std::string::npos; }) ? terminal : 0;
  }
  // The image's size in pixels as the image window's bottom bar states
  // it in the tree; zero while it states none.
  static std::pair<int, int> imageSize(const std::string& tree) {
    static const std::regex sizeLabel("\tlabel\t([0-9]+) \u00d7 ([0-9]+) px\t");
    std::smatch found;
    if (!std::regex_search(tree, found, sizeLabel)) return {0, 0};
    return {std::stoi(found[1]), std::stoi(found[2])};
  }
  void viewTableShortcut() {
    presetDefault(home, "keyboardShortcuts",
                  R"({"dictionary": {"terminal-view-as-table": {"array": [{"string": "ctrl+alt+t"}]}}})");
  }
  // Opens the pop-up that shows `shown` and chooses its `item`.
  bool choose(const App& app, const std::string& shown, const std::string& item) {
    const std::string menu = "press " + std::to_string(app.pid()) + " 'menu item' '" + item + "'";
    return press(app, shown) && waitFor([&] { return atspi(menu) == "done\n"; });
  }
  inline static const std::string kTitle = "Selected Output \u2014 Table";
};

// In the format preview each column has a menu of the types its values
// sort by; a column of numbers chosen as text then sorts as text in the
// table, and the status says what was chosen and how the rows are sorted.
TEST_F(OutputToolsReaderDisplay, AColumnsTypeChosenInItsMenuIsHowTheTableSortsIt) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  ASSERT_TRUE(viewTable(app, "name size\ndelta 20\nalpha 100\ngamma 3\n"));
  ASSERT_TRUE(press(app, "Format\u2026"));
  // The menu's first choice names the kind the values were read as.
  ASSERT_TRUE(press(app, "Auto (Number)"));
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' 'Text'") == "done\n"; }));
  treeWith(app, {"push button\tText", "label\tsize: Text"});

  ASSERT_TRUE(press(app, "Open Table"));
  ASSERT_TRUE(press(app, "size"));
  treeWith(app, {"push button\tsize, sorted ascending", "label\t3 rows \u00b7 Sorted by size ascending"});
  const fs::path csv = home / "sorted.csv";
  saveAs(app, [&] { ASSERT_TRUE(press(app, "Export CSV\u2026")); }, csv);
  ASSERT_TRUE(waitFor([&] { return fs::exists(csv); })) << "nothing written";
  EXPECT_EQ(readFile(csv), "name,size\r\nalpha,100\r\ndelta,20\r\ngamma,3\r\n");
}

// Output in each format a program prints is read as that format when the
// user selects it and views it as a table: its names head the columns and
// the status counts its rows.
TEST_F(OutputToolsReaderDisplay, EachFormatAProgramPrintsOpensAsItsTable) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  const struct {
    std::string printed, format;
  } cases[] = {
      {"| planet | moons |\n| --- | ---: |\n| Mars | 2 |\n| Venus | 0 |\n", "Markdown"},
      {" planet | moons\n--------+-------\n Mars   |     2\n Venus  |     0\n(2 rows)\n", "SQL table"},
      {"+--------+-------+\n| planet | moons |\n+--------+-------+\n| Mars   |     2 |\n| Venus  |     0 |\n"
       "+--------+-------+\n",
       "SQL table"},
      {"\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
       "\u2502 planet \u2502 moons \u2502\n"
       "\u251c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2524\n"
       "\u2502 Mars   \u2502     2 \u2502\n\u2502 Venus  \u2502     0 \u2502\n"
       "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n",
       "SQL table"},
      {"planet,moons\nMars,2\nVenus,0\n", "CSV"},
  };
  for (const auto& c : cases) {
    std::ofstream(home / "printed.txt") << c.printed;
    fs::remove(home / "shown");
    x.focus(terminal);
    x.type("clear; cat $HOME/printed.txt; stty -echo; printf '\\033[6n'; read -rs -d R; stty echo; "
           ": >$HOME/shown; read\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << c.format;
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Alt_L}, XK_t);
    std::optional<::Window> viewer;
    ASSERT_TRUE(waitFor([&] { return (viewer = x.windowTitled(app.pid(), kTitle)).has_value(); })) << c.format;
    std::string tree;
    EXPECT_TRUE(waitFor([&] {
      tree = atspi("tree " + pid);
      return tree.find("\tpush button\tplanet") != std::string::npos &&
             tree.find("\tpush button\tmoons") != std::string::npos &&
             tree.find("2 rows \u00b7 2 columns \u00b7 " + c.format + " \u00b7") != std::string::npos;
    })) << c.printed << tree;
    XRaiseWindow(x.display, *viewer);
    x.focus(*viewer);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kTitle).has_value(); })) << c.format;
    // The shell's `read` ends, so the next case starts at a prompt.
    x.focus(terminal);
    x.type("\n");
  }
}

// "Format…" turns the table back into its preview, where the header box
// reads the selection anew with its first row as a row of the table;
// "Open Table" shows the table so read, and "Cancel" closes the viewer.
TEST_F(OutputToolsReaderDisplay, ThePreviewsHeaderBoxReadsTheTableAgainAndItsButtonsOpenOrCloseIt) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  const std::optional<::Window> viewer = viewTable(app, "name,size\ndelta,20\nalpha,100\ngamma,3\n");
  ASSERT_TRUE(viewer);
  const std::string sorting = " \u00b7 Click a name to sort. Use Format\u2026 to change parsing and column types.";
  const std::string previewing = " \u00b7 Preview: first 20 rows. Confirm the format and headers.";
  treeWith(app, {"label\t3 rows \u00b7 2 columns \u00b7 CSV" + sorting});

  ASSERT_TRUE(press(app, "Format\u2026"));
  treeWith(app, {"label\t3 rows \u00b7 2 columns \u00b7 CSV" + previewing, "push button\tAuto (CSV)",
                 "push button\tOpen Table", "push button\tCancel", "check box\tUse first row as headers"});
  // GTK gives a check box no action on the bus: a click of its mark.
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "check box", "Use first row as headers")).has_value(); }));
  x.click(*viewer, box->x + box->height / 2, box->midY());
  treeWith(app, {"label\t4 rows \u00b7 2 columns \u00b7 CSV" + previewing});

  ASSERT_TRUE(press(app, "Open Table"));
  treeWith(app, {"label\t4 rows \u00b7 2 columns \u00b7 CSV" + sorting});

  ASSERT_TRUE(press(app, "Format\u2026"));
  ASSERT_TRUE(press(app, "Cancel"));
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), kTitle).has_value(); })) << "Cancel left the viewer open";
}

// The preview's pop-ups read the selection again as chosen: a minimum gap
// wider than the gap between the columns finds no table and says why, and
// the narrower one finds it again.
TEST_F(OutputToolsReaderDisplay, TheMinimumGapChosenInThePreviewIsHowTheSelectionIsRead) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  ASSERT_TRUE(viewTable(app, "name size\ndelta 20\nalpha 100\ngamma 3\n"));
  const std::string ambiguous =
      " Repeated spaces inside values and empty fixed-width columns are ambiguous. Adjust the minimum gap, or "
      "produce CSV output.";
  const std::string read = "label\t3 rows \u00b7 2 columns \u00b7 Aligned spaces \u00b7 ";
  treeWith(app, {read + "Click a name to sort. Use Format\u2026 to change parsing and column types." + ambiguous});
  ASSERT_TRUE(press(app, "Format\u2026"));
  const std::string previewing = "Preview: first 20 rows. Confirm the format and headers." + ambiguous;
  treeWith(app, {read + previewing, "push button\tAuto (Aligned spaces)"});

  ASSERT_TRUE(choose(app, "2 spaces", "3 spaces"));
  // The format's first item no longer names what was read.
  treeWith(app, {"label\tRecord 2 has 1 fields; expected 2. No rows were removed. Adjust the format or select only "
                 "the table.",
                 "push button\tAuto"});
  ASSERT_TRUE(choose(app, "3 spaces", "2 spaces"));
  treeWith(app, {read + previewing});
}

// A second click on a column's name sorts it the other way, and a click
// on another name sorts that one upwards; "Copy" copies the cells in the
// order shown, and the export suggests its own file name.
TEST_F(OutputToolsReaderDisplay, ASecondClickSortsTheOtherWayAndCopyAndExportFollowTheOrderShown) {
  stillTextCursor();
  viewTableShortcut();
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home, environment());
  const std::optional<::Window> viewer = viewTable(app, "name size\ndelta 20\nalpha 100\ngamma 3\n");
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(press(app, "size"));
  treeWith(app, {"push button\tsize, sorted ascending"});
  ASSERT_TRUE(press(app, "size, sorted ascending"));
  treeWith(app, {"push button\tsize, sorted descending", "label\t3 rows \u00b7 Sorted by size descending"});
  ASSERT_TRUE(press(app, "name"));
  const std::string tree = treeWith(app, {"push button\tname, sorted ascending", "push button\tsize",
                                          "label\t3 rows \u00b7 Sorted by name ascending"});
  EXPECT_EQ(tree.find("sorted descending"), std::string::npos) << tree;

  x.focus(*viewer);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  ASSERT_TRUE(press(app, "Copy"));
  std::optional<std::string> copied;
  EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) == "alpha\t100\ndelta\t20\ngamma\t3"; }, 20s))
      << copied.value_or("(nothing)");

  // The dialog answered as it opens: the name it suggests, in its folder.
  const size_t shown = x.windowsOf(app.pid()).size();
  ASSERT_TRUE(press(app, "Export CSV\u2026"));
  std::optional<::Window> dialog;
  ASSERT_TRUE(waitFor([&] {
    const auto windows = x.windowsOf(app.pid());
    if (windows.size() > shown) dialog = windows.back();
    return dialog.has_value();
  }, 20s)) << "no save dialog";
  x.focus(*dialog);
  ASSERT_TRUE(waitFor([&] { return x.markedPixels(*dialog) > 50; }) && x.settle(*dialog));
  x.key(XK_Return, false);
  std::optional<fs::path> written;
  ASSERT_TRUE(waitFor([&] {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(home, fs::directory_options::skip_permission_denied, error))
      if (entry.path().filename() == "Selected Output.csv") written = entry.path();
    return written.has_value();
  }, 20s)) << "no file of the suggested name";
  EXPECT_TRUE(waitFor([&] { return readFile(*written) == "name,size\r\nalpha,100\r\ndelta,20\r\ngamma,3\r\n"; }))
      << readFile(*written);
}

// A column of words chosen as numbers says how many of its values do not
// match, in the preview and in the table; "Auto" again names the kind the
// values were read as.
TEST_F(OutputToolsReaderDisplay, AColumnTypeTheValuesDoNotMatchSaysHowManyAndAutoNamesTheKindRead) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  ASSERT_TRUE(viewTable(app, "name,size\ndelta,20\nalpha,100\ngamma,3\n"));
  ASSERT_TRUE(press(app, "Format\u2026"));
  const std::string mismatch =
      " 3 values do not match their chosen types. Invalid values sort after valid values; blanks stay last.";
  ASSERT_TRUE(choose(app, "Auto (Text)", "Number"));
  treeWith(app, {"label\tname: Number" + mismatch});
  ASSERT_TRUE(press(app, "Open Table"));
  treeWith(app, {"label\t3 rows \u00b7 2 columns \u00b7 CSV \u00b7 Click a name to sort. Use Format\u2026 to change "
                 "parsing and column types." +
                 mismatch});
  ASSERT_TRUE(press(app, "Format\u2026"));
  ASSERT_TRUE(choose(app, "Number", "Auto (Text)"));
  treeWith(app, {"label\tname: Auto (Text)"});
}

// The format preview's parsing row reads as it shows: its labels, and its
// pop-ups by the names the labels give them.
TEST_F(OutputToolsReaderDisplay, TheParsingRowsLabelsAndPopUpsAreReadByTheirNames) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  ASSERT_TRUE(viewTable(app, "name size\ndelta 20\nalpha 100\n"));
  ASSERT_TRUE(press(app, "Format\u2026"));
  treeWith(app, {"label\tFormat:", "push button\tFormat", "label\tMinimum gap:", "push button\tMinimum gap"});
}

// The image export window as a screen reader finds it: its preview is
// named, and Copy Image hands the desktop a PNG of the size the window
// states, and nothing else.
TEST_F(OutputToolsReaderDisplay, TheImagePreviewIsNamedAndCopyImageGivesTheDesktopOnlyAPNG) {
  imageShortcut();
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home, environment());
  ASSERT_NE(startShowing(app, "pictured-$((6 * 7))"), 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Alt_L}, XK_e);
  const std::string tree = treeWith(app, {"image\tTerminal image preview", "push button\tCopy Image"});
  // The bottom bar's label: the image's size in pixels.
  std::smatch size;
  ASSERT_TRUE(std::regex_search(tree, size, std::regex("\tlabel\t([0-9]+) \u00d7 ([0-9]+) px\t"))) << tree;

  ASSERT_TRUE(press(app, "Copy Image"));
  const std::vector<std::string> types = other.offeredTypes();
  EXPECT_EQ(types, std::vector<std::string>{"image/png"});
  const std::optional<std::string> png = other.readType("image/png");
  ASSERT_TRUE(png.has_value());
  const fs::path copied = home / "copied.png";
  std::ofstream(copied, std::ios::binary) << *png;
  const std::optional<PngPixels> image = readPng(copied);
  ASSERT_TRUE(image) << "not a PNG: " << png->size() << " bytes";
  EXPECT_EQ(image->width, std::stoi(size[1]));
  EXPECT_EQ(image->height, std::stoi(size[2]));
}

// A selection that is no table opens the viewer on its parsing controls
// with the reason under them in full: the status wraps onto as many lines
// as the reason takes.
TEST_F(OutputToolsReaderDisplay, TheReasonASelectionIsNoTableShowsInFull) {
  viewTableShortcut();
  App app(home, environment());
  const std::optional<::Window> viewer = viewTable(app, "just one line of prose\n");
  ASSERT_TRUE(viewer);
  const std::string reason =
      "Select at least two records with two columns. For space-aligned output, adjust the minimum gap; single "
      "spaces and empty fixed-width columns cannot be recovered. Producing CSV output is more reliable.";
  treeWith(app, {"label\t" + reason});
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "label", reason)).has_value(); }));
  // The box is two lines high, and each half holds letters: dark rows.
  ASSERT_GE(box->height, 2 * 12);
  const auto inkedRows = [&](int from, int to) {
    const std::vector<unsigned long> shown = x.pixels(*viewer, box->x, box->y + from, box->width, to - from);
    std::set<size_t> rows;
    for (size_t i = 0; i < shown.size(); ++i) {
      const unsigned long p = shown[i];
      if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 128) rows.insert(i / size_t(box->width));
    }
    return rows.size();
  };
  EXPECT_TRUE(waitFor([&] { return inkedRows(0, box->height / 2) > 4 && inkedRows(box->height / 2, box->height) > 4; }))
      << "the second line is blank in a box of " << box->width << "x" << box->height;
}

// The padding chosen in the image export window frames the picture: a
// wider padding widens and heightens the image by the same amount, and
// the next window starts with the padding chosen last.
TEST_F(OutputToolsReaderDisplay, ThePaddingChosenForAnImageFramesItAndIsRemembered) {
  imageShortcut();
  App app(home, environment());
  const ::Window terminal = startShowing(app, "framed");
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  const auto open = [&] {
    // No window manager hands the keys back when a window closes.
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Alt_L}, XK_e);
    return imageSize(treeWith(app, {"push button\tPadding", "push button\tCopy Image"}));
  };
  const auto [width, height] = open();
  ASSERT_GT(width, 0);
  // The pop-up opens from its inner button, named by the item chosen.
  ASSERT_TRUE(press(app, "32 pt"));
  ASSERT_TRUE(waitFor([&] { return atspi("press " + pid + " 'menu item' '64 pt'") == "done\n"; }));
  std::pair<int, int> wider;
  std::string tree;
  ASSERT_TRUE(waitFor([&] {
    wider = imageSize(tree = atspi("tree " + pid));
    return wider.first > width;
  })) << tree;
  // From 32 points on every side to 64.
  EXPECT_EQ(wider.first - width, wider.second - height) << tree;

  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return atspi("tree " + pid).find("\tpush button\tCopy Image\t") == std::string::npos; }));
  EXPECT_EQ(open(), wider);
}

// What is typed into the image window's fields renders once the typing
// stops: a title puts a bar over the picture, and a font size that is no
// number, or one out of range, says what to enter and holds both buttons.
TEST_F(OutputToolsReaderDisplay, TheImageWindowsFieldsRenderWhatIsTypedOrSayWhyNot) {
  imageShortcut();
  App app(home, environment());
  const ::Window terminal = startShowing(app, "titled");
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Alt_L}, XK_e);
  const auto [width, height] = imageSize(treeWith(app, {"text\tTitle", "push button\tCopy Image"}));
  ASSERT_GT(height, 0);
  std::optional<::Window> window;
  ASSERT_TRUE(waitFor([&] { return (window = x.windowTitled(app.pid(), "Export Selection as Image")).has_value(); }));
  XRaiseWindow(x.display, *window);
  x.focus(*window);
  const auto typeInto = [&](const std::string& field, const std::string& text) {
    std::optional<Box> box;
    ASSERT_TRUE(waitFor([&] { return (box = extents(app, "text", field)).has_value(); })) << field;
    x.click(*window, box->midX(), box->midY());
    x.chord({XK_Control_L}, XK_a);
    x.type(text);
  };

  ASSERT_NO_FATAL_FAILURE(typeInto("Title", "Log"));
  std::pair<int, int> titled;
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    titled = imageSize(tree = atspi("tree " + pid));
    return titled.second > height;
  })) << tree;

  const auto sensitive = [&](const std::string& button) {
    return atspi("states " + pid + " 'push button' '" + button + "'").find("sensitive\n") != std::string::npos;
  };
  EXPECT_TRUE(waitFor([&] { return sensitive("Copy Image"); })) << "the title's picture cannot be copied";
  const struct {
    std::string typed, said;
  } cases[] = {
      {"abc", "Enter a font size between 6 and 72 points."},
      {"100", "Choose a font size between 6 and 72 points."},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(typeInto("Font size", c.typed));
    treeWith(app, {"label\t" + c.said});
    EXPECT_FALSE(sensitive("Copy Image")) << c.typed;
    EXPECT_FALSE(sensitive("Save PNG\u2026")) << c.typed;
  }
}

// A failure is told in the alert of every export failure, which a screen
// reader reads on the window: here the desktop has no application for
// plain text.
class OutputToolsAlertDisplay : public OutputToolsReaderDisplay {
 protected:
  void refusedAtTheLimit(App& app, ::Window terminal, const std::string& title, KeySym key, size_t count,
                         const std::string& refused);
};

TEST_F(OutputToolsAlertDisplay, AnExportThatFailsSaysSoAndWhyInAnAlertOnTheWindow) {
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config/mimeapps.list") << "[Removed Associations]\ntext/plain=vim.desktop;\n";
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-open-all-output": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = atspi("tree " + std::to_string(app.pid()));
    return tree.find("Could not export terminal output") != std::string::npos &&
           tree.find("No application is available to open plain-text files.") != std::string::npos;
  })) << tree;
}

// A table exported where no file can be written says so in an alert, with
// the system's reason, and the viewer stays.
TEST_F(OutputToolsAlertDisplay, ATableExportThatCannotBeWrittenSaysSoAndWhy) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  ASSERT_TRUE(viewTable(app, "name size\ndelta 20\nalpha 100\n"));
  // A folder of the kernel's, where even its owner makes no file.
  saveAs(app, [&] { ASSERT_TRUE(press(app, "Export CSV\u2026")); }, "/proc/sorted.csv");
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = atspi("tree " + std::to_string(app.pid()));
    return tree.find("\tdialog\tCould not export table") != std::string::npos;
  })) << tree;
  EXPECT_NE(tree.find("\tlabel\tCould not save the file: "), std::string::npos) << "no reason is given:\n" << tree;
  EXPECT_FALSE(fs::exists("/proc/sorted.csv"));
  EXPECT_TRUE(x.windowTitled(app.pid(), kTitle).has_value());
}

// At a kind of window's limit, `count` of them open beside `terminal`,
// whose `key` (with Ctrl+Alt) would open another: the next press says
// `refused` in an alert over the terminal's window and opens none, and
// once one of them has closed the key opens a window again.
void OutputToolsAlertDisplay::refusedAtTheLimit(App& app, ::Window terminal, const std::string& title, KeySym key,
                                                size_t count, const std::string& refused) {
  const auto shown = [&] {
    std::vector<::Window> windows;
    for (::Window window : x.windowsOf(app.pid()))
      if (x.titleOf(window) == title) windows.push_back(window);
    return windows;
  };
  // No window manager hands the keys back to the terminal's window.
  const auto openAnother = [&] {
    x.focus(terminal);
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
    x.chord({XK_Control_L, XK_Alt_L}, key);
  };
  for (size_t opened = shown().size() + 1; opened <= count; ++opened) {
    openAnother();
    ASSERT_TRUE(waitFor([&] { return shown().size() == opened; }, 20s)) << title << " " << opened << " did not open";
  }

  openAnother();
  const std::string failed = "Could not export terminal output";
  std::optional<::Window> alert;
  ASSERT_TRUE(waitFor([&] { return (alert = x.windowTitled(app.pid(), failed)).has_value(); }, 20s))
      << "one " << title << " more said nothing";
  EXPECT_EQ(x.transientFor(*alert), terminal);
  treeWith(app, {"label\t" + refused});
  EXPECT_EQ(shown().size(), count);
  x.focus(*alert);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), failed); }, 20s));

  const ::Window oldest = shown().front();
  x.focus(oldest);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(oldest); }));
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return shown().size() == count - 1; }, 20s)) << "Escape left " << title << " open";
  openAnother();
  EXPECT_TRUE(waitFor([&] { return shown().size() == count; }, 20s)) << "no window opened once one had closed";
  EXPECT_FALSE(x.windowTitled(app.pid(), failed));
}

// Four image export windows are the most.
TEST_F(OutputToolsAlertDisplay, TheFifthImageExportSaysToCloseOneAndOpensNone) {
  imageShortcut();
  App app(home, environment());
  const ::Window terminal = startShowing(app, "pictured");
  ASSERT_NE(terminal, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  refusedAtTheLimit(app, terminal, "Export Selection as Image", XK_e, 4, "Close an image preview before opening another.");
}

// Eight table viewers are the most.
TEST_F(OutputToolsAlertDisplay, TheNinthTableViewerSaysToCloseOneAndOpensNone) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  const std::optional<::Window> viewer = viewTable(app, "name size\ndelta 20\nalpha 100\n");
  ASSERT_TRUE(viewer);
  ::Window terminal = 0;
  for (::Window window : x.windowsOf(app.pid()))
    if (window != *viewer) terminal = window;
  ASSERT_NE(terminal, 0u);
  refusedAtTheLimit(app, terminal, kTitle, XK_t, 8, "8 table viewers are open. Close one, then try again.");
}

// The alert of a table export that fails belongs to the viewer, also when
// the keyboard went to the terminal's window as the save dialog was
// answered.
TEST_F(OutputToolsAlertDisplay, ATableExportsFailureBelongsToTheViewerWhereverTheKeyboardIs) {
  stillTextCursor();
  viewTableShortcut();
  App app(home, environment());
  const std::optional<::Window> viewer = viewTable(app, "name size\ndelta 20\n");
  ASSERT_TRUE(viewer);
  const std::vector<::Window> before = x.windowsOf(app.pid());
  ASSERT_EQ(before.size(), 2u);
  const ::Window terminal = before[0] == *viewer ? before[1] : before[0];
  ASSERT_TRUE(press(app, "Export CSV\u2026"));
  std::optional<::Window> dialog;
  ASSERT_TRUE(waitFor([&] {
    for (::Window window : x.windowsOf(app.pid()))
      if (window != terminal && window != *viewer) dialog = window;
    return dialog.has_value();
  }, 20s)) << "no save dialog";
  x.focus(*dialog);
  ASSERT_TRUE(waitFor([&] { return x.markedPixels(*dialog) > 50; }) && x.settle(*dialog));
  ASSERT_TRUE(x.shows(*dialog, [&] {
    x.chord({XK_Control_L}, XK_a);
    x.type("/proc/sorted.csv");
  }));
  x.focus(terminal);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  // The label of the dialog's button, clicked: the keyboard stays where it is.
  std::optional<Box> save;
  ASSERT_TRUE(waitFor([&] { return (save = extents(app, "label", "Save")).has_value(); }));
  x.click(*dialog, save->midX(), save->midY());
  std::optional<::Window> alert;
  ASSERT_TRUE(waitFor([&] { return (alert = x.windowTitled(app.pid(), "Could not export table")).has_value(); }, 20s))
      << "the export did not fail";
  EXPECT_EQ(x.transientFor(*alert), *viewer);
}

// An export where no file can be made says so, and why, in the alert of
// every export failure: the terminal's text saved in a folder of the
// kernel's, a picture saved there from the image export window, and the
// text opened in the editor when no temporary folder can be made.
TEST_F(OutputToolsAlertDisplay, AnExportWhereNoFileCanBeMadeSaysWhy) {
  stillTextCursor();
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {)"
                R"("terminal-save-all-output": {"array": [{"string": "ctrl+alt+o"}]}, )"
                R"("terminal-export-image": {"array": [{"string": "ctrl+alt+e"}]}, )"
                R"("terminal-open-all-output": {"array": [{"string": "ctrl+alt+y"}]}}})");
  std::map<std::string, std::string> variables = environment();
  variables["TMPDIR"] = "/proc";
  App app(home, variables);
  const ::Window terminal = startShowing(app, "kept");
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  // The alert, once it gives `reason`, is answered; no window manager
  // hands the keys back to the terminal's window after it.
  const auto told = [&](const std::string& reason) {
    std::string tree;
    EXPECT_TRUE(waitFor([&] {
      tree = atspi("tree " + pid);
      return tree.find("\tdialog\tCould not export terminal output") != std::string::npos &&
             tree.find("\tlabel\t" + reason) != std::string::npos;
    })) << reason << ":\n"
        << tree;
    ASSERT_TRUE(press(app, "OK"));
    ASSERT_TRUE(waitFor([&] { return atspi("tree " + pid).find("\tdialog\tCould not export") == std::string::npos; }));
    x.focus(terminal);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  };

  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  ASSERT_NO_FATAL_FAILURE(told("Could not create a temporary folder: "));
  saveAs(app, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_o); }, "/proc/output.txt");
  ASSERT_NO_FATAL_FAILURE(told("Could not save the file: "));
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Alt_L}, XK_e);
  std::optional<::Window> image;
  ASSERT_TRUE(waitFor([&] { return (image = x.windowTitled(app.pid(), "Export Selection as Image")).has_value(); }));
  ASSERT_TRUE(x.settle(*image));
  saveAs(app, [&] { ASSERT_TRUE(press(app, "Save PNG\u2026")); }, "/proc/picture.png");
  ASSERT_NO_FATAL_FAILURE(told("Could not save the file: "));
  EXPECT_FALSE(fs::exists("/proc/output.txt") || fs::exists("/proc/picture.png"));
}

}  // namespace
}  // namespace orvane::testing
