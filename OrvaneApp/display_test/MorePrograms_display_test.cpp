// More of the programs a terminal user meets in a day, run for real from a
// private home: nano, htop and Midnight Commander under keys, the pointer
// and a resize, the shells' own line editing, watch, git's hunk picker,
// a curses program of python's, and node's prompt.
#include <unistd.h>
#include <csignal>
#include <string>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/ProgramScreen_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class MoreProgramsDisplay : public ProgramsDisplay {
 protected:
  void SetUp() override {
    ProgramsDisplay::SetUp();
    if (!IsSkipped() && !screenReadable()) GTEST_SKIP() << "needs python3-pyatspi";
  }

  // A press and release of button 1 on the cell of `grid`.
  void click(const CellGrid& grid, int column, int row) {
    const auto [cx, cy] = grid.at(column, row);
    moveTo(x, cx, cy);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
  }

  // Waits until the pane's text passes `shows`; the text last read.
  std::string screenOnceIt(const App& app, const std::function<bool(const std::string&)>& shows,
                           std::chrono::seconds limit = 20s) {
    std::string text;
    waitFor([&] { return shows(text = paneText(app)); }, limit);
    return text;
  }

  // Whether the screen takes no more than the rows and columns the pty
  // has now (the rows left blank at its foot are not read), and its last
  // row holds `foot`.
  static bool fits(const std::string& text, std::pair<int, int> size, const std::string& foot = {}) {
    std::istringstream lines(text);
    long count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      if (long(glyphs(line)) > size.second) return false;
    const size_t last = text.rfind('\n', text.size() - 2);
    return count > 0 && count <= size.first &&
           (foot.empty() || (count == size.first &&
                             text.find(foot, last == std::string::npos ? 0 : last) != std::string::npos));
  }
  // The characters of UTF-8 text.
  static size_t glyphs(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; }));
  }

  // The row and column, in characters, where `what` first shows in the
  // pane's text; {-1, -1} when it does not.
  static std::pair<int, int> whereIs(const std::string& text, const std::string& what) {
    std::istringstream lines(text);
    int row = 0;
    for (std::string line; std::getline(lines, line); ++row)
      if (const size_t at = line.find(what); at != std::string::npos)
        return {row, int(glyphs(line.substr(0, at)))};
    return {-1, -1};
  }

  // The colour of the ink in the cell of `grid`: the pixel furthest from
  // the cell's background, which its corner shows.
  unsigned long ink(::Window window, const CellGrid& grid, int column, int row) {
    const auto [wx, wy] =
        inWindow(window, int(grid.left + column * grid.width), int(grid.top + row * grid.height));
    const std::vector<unsigned long> cell =
        x.pixels(window, wx + 1, wy + 1, int(grid.width) - 2, int(grid.height) - 2);
    if (cell.empty()) return 0;
    unsigned long furthest = cell[0];
    for (unsigned long pixel : cell)
      if (XServer::distance(pixel, cell[0]) > XServer::distance(furthest, cell[0])) furthest = pixel;
    return furthest & 0xffffff;
  }

  // The pixels through the middle of `columns` cells from the one of
  // `grid` given whose colour leans to the channel (the shift of its byte).
  size_t tinted(::Window window, const CellGrid& grid, int column, int row, int columns, int channel) {
    const int rootY = grid.at(column, row).second;
    const auto [wx, wy] = inWindow(window, int(grid.left + column * grid.width), rootY);
    size_t count = 0;
    for (unsigned long p : x.pixels(window, wx, wy, int(grid.width * columns), 1)) {
      int others = 0;
      for (int shift : {16, 8, 0})
        if (shift != channel) others = std::max(others, int(p >> shift & 0xff));
      count += int(p >> channel & 0xff) > others + 40;
    }
    return count;
  }

  // Waits until the file in the home ends with the line.
  bool endsWith(const std::string& file, const std::string& line) {
    return waitFor([&] { return readFile(home / file).ends_with(line + "\n"); }, 20s);
  }

  // The point of the window at the root's point.
  std::pair<int, int> inWindow(::Window window, int rootX, int rootY) {
    int wx = 0, wy = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, rootX, rootY, &wx, &wy, &child);
    return {wx, wy};
  }

  void stepFont(int steps) {
    for (int step = 0; step < std::abs(steps); ++step)
      x.chord({XK_Control_L, XK_Shift_L}, steps > 0 ? XK_equal : XK_minus);
  }
};

// nano: a click puts its cursor on the cell clicked, its ^-keys search, go
// to a line, paste and write the file, its Alt keys undo and copy, and a
// resize while it is open redraws its title on top and its menu of ^-keys
// on the last rows.
TEST_F(MoreProgramsDisplay, NanoPlacesTheCursorByAClickSearchesUndoesAndFollowsAResize) {
  if (std::system("command -v nano >/dev/null") != 0) GTEST_SKIP() << "needs nano";
  std::ofstream(home / "notes.txt") << "first line\nsecond line\nthird line\nfourth line\n";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; nano --ignorercfiles --mouse notes.txt\n");
  std::string text = screenOnceIt(app, [](const std::string& t) {
    return t.find("GNU nano") != std::string::npos && t.find("^X Exit") != std::string::npos &&
           t.find("fourth line") != std::string::npos;
  });
  ASSERT_NE(text.find("^X Exit"), std::string::npos) << text;
  const auto [third, thirdColumn] = whereIs(text, "third line");
  ASSERT_GT(third, 0) << text;

  // "th|ird": the click lands between the letters.
  click(*grid, thirdColumn + 2, third);
  x.type("Z");
  EXPECT_NE(screenOnceIt(app, [](const std::string& t) { return t.find("thZird") != std::string::npos; })
                .find("thZird line"),
            std::string::npos)
      << paneText(app);
  // ^W finds the word; the letter typed there goes in front of it, and Alt+U takes it back.
  x.chord({XK_Control_L}, XK_w);
  x.type("fourth\n");
  x.type("Y");
  EXPECT_NE(screenOnceIt(app, [](const std::string& t) { return t.find("Yfourth") != std::string::npos; })
                .find("Yfourth line"),
            std::string::npos)
      << paneText(app);
  x.chord({XK_Alt_L}, XK_u);
  const auto undone = [](const std::string& t) {
    return t.find("Yfourth") == std::string::npos && t.find("fourth line") != std::string::npos;
  };
  EXPECT_TRUE(undone(screenOnceIt(app, undone))) << paneText(app);
  // ^/ goes to the line asked for; Alt+6 copies it and ^U pastes it there.
  x.chord({XK_Control_L}, XK_slash);
  x.type("2\n");
  x.chord({XK_Alt_L}, XK_6);
  x.chord({XK_Control_L}, XK_u);
  const auto copied = [](const std::string& t) {
    return t.find("second line\nsecond line\nthZird line") != std::string::npos;
  };
  EXPECT_TRUE(copied(screenOnceIt(app, copied))) << paneText(app);

  const std::pair<int, int> wide = terminalSize(app);
  stepFont(3);
  std::pair<int, int> narrow;
  text = screenOnceIt(app, [&](const std::string& t) {
    narrow = terminalSize(app);
    return narrow.first < wide.first && fits(t, narrow, "^X Exit") && t.find("GNU nano") < t.find('\n') &&
           t.find("thZird") != std::string::npos;
  });
  EXPECT_TRUE(narrow.first < wide.first && fits(text, narrow))
      << narrow.first << "x" << narrow.second << " of " << wide.first << "x" << wide.second << ":\n"
      << text;
  // ^O writes the file under its name, ^X leaves.
  x.chord({XK_Control_L}, XK_o);
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "notes.txt").find("thZird") != std::string::npos; }, 20s));
  x.chord({XK_Control_L}, XK_x);
  EXPECT_TRUE(runTyped("true")) << "nano did not quit: " << paneText(app);
  EXPECT_EQ(readFile(home / "notes.txt"), "first line\nsecond line\nsecond line\nthZird line\nfourth line\n");
  stepFont(-3);
}

// htop: its header of columns shows in its colours; F5 turns the tree on,
// a click on a column's heading sorts by it, both kept in its settings, a
// click on a key's label at the foot works as the key, a click on a
// process's row picks it for F9 to end, and a resize redraws it whole.
TEST_F(MoreProgramsDisplay, HtopsColoursKeysClicksAndResize) {
  if (std::system("command -v htop >/dev/null") != 0) GTEST_SKIP() << "needs htop";
  // A header of three rows on any machine: htop's own gives every CPU a
  // meter, and a machine of many would push the processes off the pane.
  fs::create_directories(home / ".config/htop");
  std::ofstream(home / ".config/htop/htoprc") << "header_layout=two_50_50\n"
                                                 "column_meters_0=CPU Memory Swap\ncolumn_meter_modes_0=1 1 1\n"
                                                 "column_meters_1=Tasks LoadAverage Uptime\ncolumn_meter_modes_1=2 2 2\n";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // Only the shell and its sleeper, so that both stay on the screen.
  x.type("clear; sleep 4242 & echo $! >~/sleeper; htop -d 5 -p $$,$!\n");
  std::string text = screenOnceIt(app, [](const std::string& t) {
    return t.find("PID") != std::string::npos && t.find("sleep 4242") != std::string::npos &&
           t.find("F10Quit") != std::string::npos;
  });
  ASSERT_NE(text.find("sleep 4242"), std::string::npos) << text;
  const pid_t sleeper = std::stoi(readFile(home / "sleeper"));

  // The heading's row is black on green.
  const auto shows = [&](const std::string& what) {
    return screenOnceIt(app, [&](const std::string& t) { return t.find(what) != std::string::npos; });
  };
  const auto [heading, pidColumn] = whereIs(text, "PID");
  size_t green = 0;
  EXPECT_TRUE(waitFor([&] {
    green = tinted(window, *grid, 0, heading, 40, 8);
    return green > size_t(grid->width * 20);
  })) << green
      << " green pixels on the heading's row";

  // In the tree its key offers the list back. The tree's guides are not
  // looked for: the rows hang as deep as the machine's own process tree, so
  // their guides and names may lie beyond the pane's right edge.
  x.key(XK_F5, false);
  const auto tree = [](const std::string& t) { return t.find("F5List") != std::string::npos; };
  text = screenOnceIt(app, tree);
  EXPECT_TRUE(tree(text)) << text;
  const auto [memRow, memColumn] = whereIs(text, "MEM%");
  ASSERT_GE(memRow, 0) << text;
  click(*grid, memColumn + 1, memRow);
  // The heading sorted by shows its arrow.
  const auto byMemory = [](const std::string& t) {
    return t.find("MEM%▽") != std::string::npos || t.find("MEM%△") != std::string::npos;
  };
  EXPECT_TRUE(byMemory(text = screenOnceIt(app, byMemory))) << text;
  // Its keys' labels at the foot take clicks too: the list, and by F5 the tree again.
  const auto [foot, listColumn] = whereIs(text, "F5List");
  ASSERT_GT(foot, 0) << text;
  click(*grid, listColumn + 2, foot);
  EXPECT_NE(shows("F5Tree").find("F5Tree"), std::string::npos) << paneText(app);
  x.key(XK_F5, false);
  EXPECT_NE(shows("F5List").find("F5List"), std::string::npos) << paneText(app);

  // The row clicked is the one F9 ends, by the signal its menu offers first.
  const auto [row, column] = whereIs(paneText(app), std::to_string(sleeper) + " ");
  ASSERT_GE(row, 0) << paneText(app);
  click(*grid, column + 2, row);
  x.key(XK_F9, false);
  EXPECT_NE(screenOnceIt(app, [](const std::string& t) { return t.find("SIGTERM") != std::string::npos; })
                .find("SIGTERM"),
            std::string::npos)
      << paneText(app);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return ::kill(sleeper, 0) != 0; }, 20s)) << "the sleeper was not ended";
  const std::pair<int, int> wide = terminalSize(app);
  stepFont(3);
  std::pair<int, int> narrow;
  text = screenOnceIt(app, [&](const std::string& t) {
    narrow = terminalSize(app);
    return narrow.first < wide.first && fits(t, narrow, "F1Help");
  });
  EXPECT_TRUE(narrow.first < wide.first && fits(text, narrow))
      << narrow.first << "x" << narrow.second << " of " << wide.first << "x" << wide.second << ":\n"
      << text;

  x.key(XK_F10, false);
  EXPECT_TRUE(runTyped("true")) << "htop did not quit: " << paneText(app);
  const std::string settings = readFile(home / ".config/htop/htoprc");
  for (const char* kept : {"\n.tree_view=1\n", "\n.tree_sort_key=PERCENT_MEM\n"})
    EXPECT_NE(settings.find(kept), std::string::npos) << kept << " is not in\n" << settings;
  stepFont(-3);
}

// Midnight Commander: its panels in frames of line-drawing characters that
// join from cell to cell, F7 and Esc then 7 making a folder, a click on its
// menu bar opening the menu, a click on a file picking it for F8, Ctrl+O
// handing the terminal to its shell and back, Alt+C for its quick cd, a
// double click going up a folder, and its panels redrawn at a new size.
TEST_F(MoreProgramsDisplay, MidnightCommanderDrawsItsFramesAndTakesFKeysClicksEscapesAndItsShell) {
  if (std::system("command -v mc >/dev/null") != 0) GTEST_SKIP() << "needs mc";
  fs::create_directories(home / "files");
  for (const char* name : {"a1", "a2", "a3", "a4"}) std::ofstream(home / "files" / name) << name << "\n";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; cd ~/files && mc\n");
  const auto panels = [](const std::string& t) {
    return t.find("a1") != std::string::npos && t.find("Command") != std::string::npos &&
           t.find("10Quit") != std::string::npos;
  };
  std::string text = screenOnceIt(app, panels);
  ASSERT_TRUE(panels(text)) << text;
  for (const char* piece : {"┌", "┐", "└", "┘", "─", "│"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " is not drawn:\n" << text;
  // The frame's lines join from cell to cell: down the left panel's edge
  // and along the rule above its mini status.
  {
    const auto [wx, wy] = inWindow(window, int(grid->left), int(grid->top));
    const auto [rule, ruleColumn] = whereIs(text, "├");
    ASSERT_GT(rule, 4) << text;
    const int cw = int(grid->width), ch = int(grid->height);
    const auto [bx, by] = grid->at(8, 5);
    const auto [bwx, bwy] = inWindow(window, bx, by);
    const unsigned long background = x.pixels(window, bwx, bwy, 1, 1).at(0);
    const auto gaps = [&](int left, int top, int width, int height, bool down) {
      const std::vector<unsigned long> shown = x.pixels(window, left, top, width, height);
      int missing = 0;
      for (int along = 0; along < (down ? height : width); ++along) {
        bool drawn = false;
        for (int across = 0; across < (down ? width : height) && !drawn; ++across) {
          const int px = down ? across : along, py = down ? along : across;
          drawn = XServer::distance(shown.at(size_t(py * width + px)), background) > 200;
        }
        missing += !drawn;
      }
      return missing;
    };
    EXPECT_EQ(gaps(wx, wy + 2 * ch, cw, (rule - 2) * ch, true), 0) << "rows of pixels missing down the edge";
    EXPECT_EQ(gaps(wx + (ruleColumn + 1) * cw, wy + int(rule * grid->height), 20 * cw, ch, false), 0)
        << "columns of pixels missing along the rule";
  }
  const auto shows = [&](const std::string& what) {
    return screenOnceIt(app, [&](const std::string& t) { return t.find(what) != std::string::npos; });
  };

  for (const bool escape : {false, true}) {
    const std::string name = escape ? "by-escape" : "by-f7";
    if (escape) {
      x.key(XK_Escape, false);
      x.type("7");
    } else {
      x.key(XK_F7, false);
    }
    EXPECT_NE(shows("Create a new Directory").find("Create a new Directory"), std::string::npos)
        << paneText(app);
    x.type(name + "\n");
    EXPECT_TRUE(waitFor([&] { return fs::is_directory(home / "files" / name); }, 20s)) << name;
    EXPECT_TRUE(panels(text = shows(name))) << text;
  }

  const auto [menuRow, menuColumn] = whereIs(text, "Command");
  ASSERT_EQ(menuRow, 0) << text;
  click(*grid, menuColumn + 2, menuRow);
  EXPECT_NE(shows("Directory tree").find("Directory tree"), std::string::npos) << paneText(app);
  x.key(XK_Escape, false);
  x.key(XK_Escape, false);
  text = screenOnceIt(
      app, [&](const std::string& t) { return panels(t) && t.find("Directory tree") == std::string::npos; });
  EXPECT_EQ(text.find("Directory tree"), std::string::npos) << text;

  const auto [row, column] = whereIs(text, "a3");
  ASSERT_GT(row, 0) << text;
  click(*grid, column, row);
  x.key(XK_F8, false);
  EXPECT_NE(shows("Delete file").find("\"a3\""), std::string::npos) << paneText(app);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return !fs::exists(home / "files/a3"); }, 20s)) << paneText(app);

  // The shell under the panels runs a command, and the panels come back
  // showing what it made.
  x.chord({XK_Control_L}, XK_o);
  x.type("touch from-the-shell\n");
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "files/from-the-shell"); }, 20s)) << paneText(app);
  x.chord({XK_Control_L}, XK_o);
  EXPECT_TRUE(panels(text = shows("from-the-shell"))) << text;

  x.chord({XK_Alt_L}, XK_c);
  EXPECT_NE(shows("Quick cd").find("Quick cd"), std::string::npos) << paneText(app);
  x.type("by-f7\n");
  EXPECT_NE(shows("files/by-f7").find("files/by-f7"), std::string::npos) << paneText(app);

  // A double click on the folder above goes up to it.
  const auto [up, upColumn] = whereIs(paneText(app), "/..");
  ASSERT_GT(up, 0) << paneText(app);
  for (int press = 0; press < 2; ++press) click(*grid, upColumn + 1, up);
  EXPECT_TRUE(panels(text = shows("/by-escape"))) << text;

  // Narrower, the panels are drawn whole again in the rows there are now.
  const std::pair<int, int> wide = terminalSize(app);
  stepFont(3);
  std::pair<int, int> narrow;
  text = screenOnceIt(app, [&](const std::string& t) {
    narrow = terminalSize(app);
    std::istringstream lines(t);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    return narrow.first < wide.first && fits(t, narrow, "1Help") && line.starts_with("┌") &&
           line.ends_with("┐") && glyphs(line) == size_t(narrow.second);
  });
  EXPECT_TRUE(narrow.first < wide.first && fits(text, narrow, "1Help"))
      << narrow.first << "x" << narrow.second << " of " << wide.first << "x" << wide.second << ":\n"
      << text;
  x.key(XK_F10, false);
  EXPECT_TRUE(runTyped("true")) << "mc did not quit: " << paneText(app);
  stepFont(-3);
}

// bash's own line editing: Ctrl+R finds an earlier line, Ctrl+W and Ctrl+U
// delete, Alt+B and Alt+F move by words, vi mode edits by its commands, and
// Ctrl+X Ctrl+E takes the line into the editor and runs it as written there.
TEST_F(MoreProgramsDisplay, BashsLineEditingSearchesDeletesMovesByWordsAndGoesThroughAnEditor) {
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path said = home / "said";
  const auto saidEnds = [&](const std::string& line) { return endsWith("said", line); };
  x.type("clear; echo needle-one >>~/said\n");
  ASSERT_TRUE(saidEnds("needle-one")) << readFile(said);
  x.type("echo other >>~/said\n");
  ASSERT_TRUE(saidEnds("other")) << readFile(said);

  x.chord({XK_Control_L}, XK_r);
  x.type("needle");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("other\nneedle-one")) << readFile(said);

  x.type("echo wrong words");
  x.chord({XK_Control_L}, XK_w);
  x.chord({XK_Control_L}, XK_w);
  x.type("right >>~/said\n");
  EXPECT_TRUE(saidEnds("right")) << readFile(said);
  x.type("garbage typed");
  x.chord({XK_Control_L}, XK_u);
  x.type("echo clean >>~/said\n");
  EXPECT_TRUE(saidEnds("clean")) << readFile(said);

  x.type("echo one three >>~/said");
  x.chord({XK_Alt_L}, XK_b);
  x.chord({XK_Alt_L}, XK_b);
  x.type("two ");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("one two three")) << readFile(said);
  x.type("echo b >>~/said");
  x.chord({XK_Control_L}, XK_a);
  x.chord({XK_Alt_L}, XK_f);
  x.type(" a");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("a b")) << readFile(said);

  x.type("set -o vi\n");
  x.type("echo alpha >>~/said");
  x.key(XK_Escape, false);
  x.type("0wcwomega");
  x.key(XK_Escape, false);
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("omega")) << readFile(said);
  // k in vi's command mode is the line before.
  x.key(XK_Escape, false);
  x.type("k");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("omega\nomega")) << readFile(said);
  x.type("set -o emacs\n");

  if (std::system("command -v nano >/dev/null") == 0) {
    x.type("export VISUAL=nano\n");
    x.type("echo before");
    x.chord({XK_Control_L}, XK_x);
    x.chord({XK_Control_L}, XK_e);
    EXPECT_NE(screenOnceIt(app, [](const std::string& t) { return t.find("GNU nano") != std::string::npos; })
                  .find("echo before"),
              std::string::npos)
        << paneText(app);
    x.key(XK_End, false);
    x.type(" after >>~/said");
    x.chord({XK_Control_L}, XK_s);
    x.chord({XK_Control_L}, XK_x);
    EXPECT_TRUE(saidEnds("before after")) << readFile(said) << paneText(app);
  }
}

// zsh's menu of completions: the second Tab puts the first in the line and
// the arrow keys move through them, and Return takes the one chosen.
TEST_F(MoreProgramsDisplay, ZshsMenuChoosesACompletionByTheArrowKeys) {
  if (std::system("command -v zsh >/dev/null") != 0) GTEST_SKIP() << "needs zsh";
  for (const char* name : {"pick-apple", "pick-banana", "pick-cherry"}) std::ofstream(home / name) << "\n";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; cd ~ && zsh -f\n");
  ASSERT_TRUE(
      runTyped("autoload -U compinit && compinit -u && zstyle ':completion:*' menu select && PS1='zsh> '"));
  x.type("clear\n");
  x.type("echo pick-");
  x.key(XK_Tab, false);
  const auto listed = [](const std::string& t) {
    return t.find("pick-apple") != std::string::npos && t.find("pick-cherry") != std::string::npos;
  };
  std::string text = screenOnceIt(app, listed);
  EXPECT_TRUE(listed(text)) << text;
  x.key(XK_Tab, false);
  const auto inLine = [&](const std::string& word) {
    return screenOnceIt(
        app, [&](const std::string& t) { return t.find("zsh> echo " + word) != std::string::npos; });
  };
  EXPECT_NE(inLine("pick-apple").find("zsh> echo pick-apple"), std::string::npos) << paneText(app);
  x.key(XK_Right, false);
  EXPECT_NE(inLine("pick-banana").find("zsh> echo pick-banana"), std::string::npos) << paneText(app);
  x.key(XK_Return, false);
  x.type(">~/said\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "said") == "pick-banana\n"; }, 20s))
      << readFile(home / "said");
  x.type("exit\n");
}

// fish suggests the line from its history as the user types, in its grey:
// Right takes all of it, Alt+Right its next word.
TEST_F(MoreProgramsDisplay, FishsSuggestionIsTakenWholeByRightAndByTheWordByAltRight) {
  if (std::system("command -v fish >/dev/null") != 0) GTEST_SKIP() << "needs fish";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path said = home / "said";
  const auto saidEnds = [&](const std::string& line) { return endsWith("said", line); };
  // A prompt of a known width: fish's own is as long as the user and host
  // names, and fish shows no suggestion that would run past the line.
  fs::create_directories(home / ".config/fish");
  std::ofstream(home / ".config/fish/config.fish") << "function fish_prompt; echo -n '> '; end\n";
  x.type("clear; fish\n");
  x.type("echo suggested words here >>~/said\n");
  ASSERT_TRUE(saidEnds("suggested words here")) << readFile(said) << paneText(app);
  const auto suggests = [](const std::string& t) {
    return t.find("echo suggested words here >>~/said") != std::string::npos;
  };

  x.type("clear\n");
  x.type("echo sug");
  std::string text = screenOnceIt(app, suggests);
  EXPECT_TRUE(suggests(text)) << text;
  x.key(XK_Right, false);
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("suggested words here\nsuggested words here")) << readFile(said);

  x.type("clear\n");
  x.type("echo sug");
  EXPECT_TRUE(suggests(text = screenOnceIt(app, suggests))) << text;
  x.chord({XK_Alt_L}, XK_Right);
  x.chord({XK_Alt_L}, XK_Right);
  x.type(" only >>~/said\n");
  EXPECT_TRUE(saidEnds("suggested words only")) << readFile(said);
  x.type("exit\n");
}

// watch redraws its screen in place every second: its heading once on the
// first row and the command's output under it, at every size.
TEST_F(MoreProgramsDisplay, WatchRedrawsInPlaceAndAtTheNewSize) {
  if (std::system("command -v watch >/dev/null") != 0) GTEST_SKIP() << "needs watch";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; seq -f 'before-%g' 3; watch -n1 'echo watched; date +%N'\n");
  std::pair<int, int> size;
  std::string stamp;
  // The heading's right end names the host: where the terminal is too
  // narrow for both ends watch shows that one alone, and where it is too
  // narrow for that one too, none. The output starts on the third row.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string named = std::string(host) + ": ";
  const auto once = [&](const std::string& t) {
    size = terminalSize(app);
    const size_t at = t.find("watched\n");
    const std::string heading = t.substr(0, t.find('\n'));
    // The right end is the host's name and a date of 24 characters.
    const bool roomForTheHost = named.size() + 25 <= size_t(size.second);
    const bool headed = heading.starts_with("Every 1.0s: ") || heading.find(named) != std::string::npos ||
                        (!roomForTheHost && heading.find_first_not_of(' ') == std::string::npos);
    if (!headed || at == std::string::npos || t.compare(heading.size(), 2, "\n\n") != 0 ||
        at != heading.size() + 2 || t.find("watched", at + 1) != std::string::npos ||
        t.find("before-") != std::string::npos || t.find("Every", 1) != std::string::npos ||
        t.find(named, heading.size()) != std::string::npos || !fits(t, size))
      return false;
    stamp = t.substr(at + 8, t.find('\n', at + 8) - at - 8);
    return true;
  };
  std::string text = screenOnceIt(app, once);
  ASSERT_TRUE(once(text)) << size.first << "x" << size.second << ":\n" << text;
  const std::string first = stamp;
  text = screenOnceIt(app, [&](const std::string& t) { return once(t) && stamp != first; });
  EXPECT_NE(stamp, first) << text;

  const std::pair<int, int> wide = size;
  stepFont(3);
  text = screenOnceIt(app, [&](const std::string& t) { return once(t) && size.first < wide.first; });
  EXPECT_TRUE(once(text) && size.first < wide.first) << size.first << "x" << size.second << ":\n" << text;
  x.chord({XK_Control_L}, XK_c);
  EXPECT_TRUE(runTyped("true")) << "watch did not end: " << paneText(app);
  stepFont(-3);
}

// git's hunk picker with single keys: y takes the first hunk, n leaves the
// second, without a Return.
TEST_F(MoreProgramsDisplay, GitsHunkPickerTakesSingleKeyAnswers) {
  if (std::system("command -v git >/dev/null && perl -MTerm::ReadKey -e1 2>/dev/null") != 0)
    GTEST_SKIP() << "needs git and Term::ReadKey";
  ASSERT_EQ(
      std::system(
          ("cd '" + home.string() +
           "' && export HOME=\"$PWD\" && git init -q repo && cd repo && git config user.name User && "
           "git config user.email user@example.org && git config interactive.singleKey true && "
           "seq 30 >f && git add f && git commit -qm first && sed -i 's/^2$/two/; s/^28$/twenty-eight/' f")
              .c_str()),
      0);
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; cd ~/repo && git add -p\n");
  const auto asks = [&](const std::string& which) {
    return screenOnceIt(app, [&](const std::string& t) {
      return t.find("(" + which + ") Stage this hunk") != std::string::npos;
    });
  };
  EXPECT_NE(asks("1/2").find("+two"), std::string::npos) << paneText(app);
  x.type("y");
  EXPECT_NE(asks("2/2").find("+twenty-eight"), std::string::npos) << paneText(app);
  x.type("n");
  ASSERT_TRUE(runTyped("git diff --cached >~/staged")) << paneText(app);
  const std::string staged = readFile(home / "staged");
  EXPECT_NE(staged.find("+two\n"), std::string::npos) << staged;
  EXPECT_EQ(staged.find("twenty-eight"), std::string::npos) << staged;
}

// A curses program of python's: it draws in the colours it set, hears
// the keys by their names, the pointer's presses, releases, wheel, drags
// and moves at the cells they were on, and a resize as KEY_RESIZE with the
// new size.
TEST_F(MoreProgramsDisplay, APythonCursesProgramGetsColoursKeysTheMouseAndTheResize) {
  if (std::system("/usr/bin/python3 -c 'import curses' 2>/dev/null") != 0) GTEST_SKIP() << "needs python3";
  std::ofstream(home / "cursed.py") << R"(import curses, os
log = open(os.environ['HOME'] + '/heard', 'w', buffering=1)
def main(s):
    curses.mousemask(curses.ALL_MOUSE_EVENTS | curses.REPORT_MOUSE_POSITION)
    # The terminal's description asks for presses only; moves are asked for by hand.
    print('\033[?1003h', end='', flush=True)
    curses.mouseinterval(0)
    curses.start_color()
    curses.init_pair(1, curses.COLOR_YELLOW, curses.COLOR_BLUE)
    s.keypad(True)
    def draw():
        s.erase()
        h, w = s.getmaxyx()
        s.addstr(0, 0, 'size %d %d' % (h, w))
        s.addstr(2, 4, 'painted painted', curses.color_pair(1))
        s.addstr(h - 1, 0, 'bottom')
        s.refresh()
    draw()
    log.write('ready\n')
    while True:
        k = s.getch()
        if k == curses.KEY_MOUSE:
            _, mx, my, _, b = curses.getmouse()
            for name in ('BUTTON1_PRESSED', 'BUTTON1_RELEASED', 'BUTTON1_CLICKED', 'BUTTON4_PRESSED', 'REPORT_MOUSE_POSITION'):
                if b & getattr(curses, name):
                    log.write('%s %d %d\n' % (name, mx, my))
        elif k == curses.KEY_RESIZE:
            log.write('resize %d %d\n' % s.getmaxyx())
            draw()
        elif k == ord('q'):
            break
        else:
            log.write('key %s\n' % curses.keyname(k).decode())
curses.wrapper(main)
log.write('ended\n')
)";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const fs::path heard = home / "heard";
  const auto heardEnds = [&](const std::string& line) { return endsWith("heard", line); };
  x.type("clear; /usr/bin/python3 ~/cursed.py\n");
  ASSERT_TRUE(heardEnds("ready")) << "the program never started";

  size_t blue = 0;
  EXPECT_TRUE(waitFor([&] {
    blue = tinted(window, *grid, 4, 2, 15, 0);
    return blue > size_t(grid->width * 8);
  })) << blue
      << " blue pixels under the painted words";

  const struct {
    KeySym key;
    std::vector<KeySym> modifiers;
    const char* name;
  } keys[] = {
      {XK_F5, {}, "KEY_F(5)"},
      {XK_Up, {}, "KEY_UP"},
      {XK_Home, {}, "KEY_HOME"},
      {XK_Delete, {}, "KEY_DC"},
      {XK_Next, {}, "KEY_NPAGE"},
      {XK_Left, {XK_Control_L}, "kLFT5"},
      {XK_F2, {XK_Shift_L}, "KEY_F(14)"},
      {XK_BackSpace, {}, "KEY_BACKSPACE"},
  };
  for (const auto& key : keys) {
    x.chord(key.modifiers, key.key);
    EXPECT_TRUE(heardEnds(std::string("key ") + key.name)) << key.name << ":\n" << readFile(heard);
  }

  // One event at a time: curses makes a click of a press and a release it
  // reads together.
  const auto [cx, cy] = grid->at(12, 7);
  moveTo(x, cx, cy);
  EXPECT_TRUE(heardEnds("REPORT_MOUSE_POSITION 12 7")) << readFile(heard);
  for (const auto& [button, press, heardAs] : {std::tuple{Button1, true, "BUTTON1_PRESSED 12 7"},
                                               std::tuple{Button1, false, "BUTTON1_RELEASED 12 7"},
                                               // A notch scrolls a few rows, each reported.
                                               std::tuple{Button4, true, "BUTTON4_PRESSED 12 7"}}) {
    XTestFakeButtonEvent(x.display, button, press ? True : False, CurrentTime);
    if (button == Button4) XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
    EXPECT_TRUE(heardEnds(heardAs)) << heardAs << ":\n" << readFile(heard);
  }
  // A drag reports where it went, and the pointer's moves without a button.
  const auto [dx, dy] = grid->at(20, 9);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XSync(x.display, False);
  EXPECT_TRUE(heardEnds("BUTTON1_PRESSED 12 7")) << readFile(heard);
  moveTo(x, dx, dy);
  EXPECT_TRUE(heardEnds("REPORT_MOUSE_POSITION 20 9")) << readFile(heard);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  EXPECT_TRUE(heardEnds("BUTTON1_RELEASED 20 9")) << readFile(heard);
  const auto [mx, my] = grid->at(25, 11);
  moveTo(x, mx, my);
  EXPECT_TRUE(heardEnds("REPORT_MOUSE_POSITION 25 11")) << readFile(heard);

  const std::pair<int, int> wide = terminalSize(app);
  stepFont(3);
  std::pair<int, int> narrow;
  EXPECT_TRUE(waitFor(
      [&] {
        narrow = terminalSize(app);
        return narrow.first < wide.first &&
               readFile(heard).ends_with("resize " + std::to_string(narrow.first) + " " +
                                         std::to_string(narrow.second) + "\n");
      },
      20s))
      << readFile(heard);
  // The three steps may still be arriving: the size is read afresh with
  // each look at the screen.
  std::string text = screenOnceIt(app, [&](const std::string& t) {
    narrow = terminalSize(app);
    return t.starts_with("size " + std::to_string(narrow.first) + " " + std::to_string(narrow.second) +
                         "\n") &&
           fits(t, narrow, "bottom");
  });
  EXPECT_TRUE(fits(text, narrow, "bottom") && text.starts_with("size ")) << text;
  x.type("q");
  EXPECT_TRUE(heardEnds("ended")) << readFile(heard);
  stepFont(-3);
}

// node's prompt edits the line by the arrows, brings back the line before
// by Up, completes a name by Tab, drops a half-typed line on Ctrl+C and
// ends on Ctrl+D.
TEST_F(MoreProgramsDisplay, NodesPromptEditsRecallsCompletesAndEnds) {
  if (std::system("command -v node >/dev/null") != 0) GTEST_SKIP() << "needs node";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path said = home / "said";
  const auto saidEnds = [&](const std::string& line) { return endsWith("said", line); };
  x.type("clear; NODE_REPL_HISTORY= node\n");
  x.type("const w = (s) => require('fs').appendFileSync(process.env.HOME + '/said', s + '\\n')\n");
  x.type("w('up')\n");
  ASSERT_TRUE(saidEnds("up")) << "node never started: " << paneText(app);

  x.type("w('ac')");
  for (int step = 0; step < 3; ++step) x.key(XK_Left, false);
  x.type("b\n");
  EXPECT_TRUE(saidEnds("abc")) << readFile(said);
  x.key(XK_Up, false);
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("abc\nabc")) << readFile(said);
  x.type("w(typeof process.versi");
  x.key(XK_Tab, false);
  // node completes on a later turn of its loop: what is typed before it
  // has would land inside the name.
  const auto completed = [](const std::string& t) {
    return t.find("w(typeof process.version") != std::string::npos;
  };
  ASSERT_TRUE(completed(screenOnceIt(app, completed))) << paneText(app);
  x.type(")\n");
  EXPECT_TRUE(saidEnds("string")) << readFile(said) << paneText(app);
  x.type("w('dropped')");
  x.chord({XK_Control_L}, XK_c);
  x.type("w('kept')\n");
  EXPECT_TRUE(saidEnds("string\nkept")) << readFile(said);
  x.chord({XK_Control_L}, XK_d);
  EXPECT_TRUE(runTyped("true")) << "node did not end: " << paneText(app);
}

}  // namespace
}  // namespace orvane::testing
