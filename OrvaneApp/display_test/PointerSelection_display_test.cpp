// Selections a user makes with the pointer beyond a drag or a double
// click: a triple click that takes a whole line the terminal wrapped, a
// word of the history that stays selected while output arrives, a
// Shift-click that moves the end of the selection, the right button,
// which takes the word under it (into the primary selection) before its
// menu shows, the items of that menu (the selection handed to the output
// tools among them), the middle button, which pastes
// the primary selection, text of other scripts, which comes back whole, and
// the selection settings an imported settings file holds.
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class PointerSelectionDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (!IsSkipped() && !other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  }
  void press(unsigned button) {
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  }
  // The primary selection once it holds `text`; what it held otherwise.
  std::optional<std::string> primaryBecomes(const std::string& text) {
    std::optional<std::string> held;
    other.pumpUntil([&] { return (held = other.readText(true)) == text; }, 20s);
    return held;
  }
  // Right-clicks the cell and chooses the item `item` of the terminal's
  // menu once it shows `lines` items, counting the greyed ones.
  ::testing::AssertionResult chooseFromMenu(pid_t pid, const CellGrid& grid, int column, int row, size_t lines,
                                            size_t item) {
    const auto [atX, atY] = grid.at(column, row);
    moveTo(x, atX, atY);
    press(Button3);
    std::vector<int> rows;
    const std::optional<::Window> menu = x.menuOfLines(pid, lines, rows, 120);
    if (!menu) return ::testing::AssertionFailure() << "no menu of " << lines << " items: " << menuSeen(rows);
    x.click(*menu, x.sizeOf(*menu).width / 3, rows[item]);
    if (!waitFor([&] { return x.popUpWindows(pid).empty() && x.keyboardFree(); }, 20s))
      return ::testing::AssertionFailure() << "the menu stayed";
    return ::testing::AssertionSuccess();
  }
  // The clipboard once it holds `text`; what it held otherwise.
  std::optional<std::string> clipboardBecomes(const std::string& text) {
    std::optional<std::string> held;
    other.pumpUntil([&] { return (held = other.readText(false)) == text; }, 20s);
    return held;
  }
  // Prints the lines (printf's escapes) from row 8 on and answers the
  // terminal's cells.
  std::optional<CellGrid> printFromRow8(::Window window, const std::string& lines) {
    const std::optional<CellGrid> grid = measureCells(x, window);
    // measureCells ended its program: a second Ctrl+C could reach the
    // shell as it reads the next line, and drop its first keys.
    if (!grid) return std::nullopt;
    x.type("clear; printf '\\e[8;1H" + lines + "\\n'\n");
    if (!x.settle(window)) return std::nullopt;
    return grid;
  }
  std::optional<CellGrid> printWords(::Window window) { return printFromRow8(window, "alpha beta gamma delta"); }
  // Red pixels, of a selection's background set to red, or none.
  bool redShown(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> pixels = x.pixels(window, 0, 0, size.width, size.height);
    return std::count_if(pixels.begin(), pixels.end(),
                         [](unsigned long p) { return XServer::distance(p, 0xff0000) < 60; }) > 20;
  }
  void doubleClick(const CellGrid& grid, int column, int row) {
    const auto [atX, atY] = grid.at(column, row);
    moveTo(x, atX, atY);
    press(Button1);
    press(Button1);
  }
  // Drags from `fraction` of a cell's width into the cell (column, row)
  // to `toFraction` into the cell (toColumn, toRow), 0-based.
  void drag(const CellGrid& grid, int column, int row, double fraction, int toColumn, int toRow, double toFraction) {
    const auto point = [&](int c, int r, double f) {
      return std::pair{int(grid.left + (c + f) * grid.width), int(grid.top + (r + 0.5) * grid.height)};
    };
    const auto [fromX, fromY] = point(column, row, fraction);
    const auto [toX, toY] = point(toColumn, toRow, toFraction);
    moveTo(x, fromX, fromY);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XSync(x.display, False);
    moveTo(x, (fromX + toX) / 2, (fromY + toY) / 2);
    moveTo(x, toX, toY);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
  }

  OtherProgram other;
};

// A triple click on a row of a line longer than the terminal is wide
// takes the whole line, from the row before and the row after; output
// that then pushes the line into the history leaves the selection on it,
// and a copy still copies that line.
TEST_F(PointerSelectionDisplay, ATripleClickTakesTheWholeWrappedLineAndKeepsItAsItScrollsAway) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // Words to two and a half widths of the terminal, on row 8 and on; then,
  // once told, more lines than the screen holds.
  x.type("clear; w=$(stty size | cut -d' ' -f2); s=; while [ ${#s} -lt $((w * 5 / 2)) ]; do s=\"$s word${#s}\"; done; "
         "printf '%s' \"${s# }\" >$HOME/line; printf '\\e[8;1H%s\\n' \"${s# }\"; "
         "until [ -e $HOME/go ]; do sleep 0.1; done; seq 1 200; : >$HOME/scrolled; sleep 600\n");
  ASSERT_TRUE(waitFor([&] { return !readFile(home / "line").empty(); }));
  ASSERT_TRUE(x.settle(window));
  const std::string line = readFile(home / "line");
  const auto [atX, atY] = grid->at(3, 8);
  moveTo(x, atX, atY);
  press(Button1);
  press(Button1);
  press(Button1);
  ASSERT_EQ(primaryBecomes(line), line);
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "scrolled"); }));
  ASSERT_TRUE(x.settle(window));
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  std::optional<std::string> copied;
  other.pumpUntil([&] { return (copied = other.readText(false)) == line; }, 20s);
  EXPECT_EQ(copied, line);
}

// Output that goes on arriving leaves the history scrolled back to where
// the wheel took it, so a double click there takes a word of the history,
// and the copy made while the output goes on copies that same word.
TEST_F(PointerSelectionDisplay, AWordSelectedInTheHistoryStaysSelectedWhileOutputArrives) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; seq -f 'row-%g' 300; : >$HOME/printed; "
         "n=0; until [ -e $HOME/stop ]; do echo tick; n=$((n + 1)); echo $n >$HOME/ticks; sleep 0.05; done\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  const auto [atX, atY] = grid->at(1, 4);
  moveTo(x, atX, atY);
  for (int notch = 0; notch < 20; ++notch) press(Button4);
  ASSERT_TRUE(x.settle(window));
  press(Button1);
  press(Button1);
  std::optional<std::string> word;
  other.pumpUntil([&] { return (word = other.readText(true)) && word->starts_with("row-"); }, 20s);
  ASSERT_TRUE(word && word->starts_with("row-")) << (word ? *word : "nothing selected");
  // More ticks than the screen has rows.
  const auto ticks = [&] {
    int n = 0;
    std::istringstream(readFile(home / "ticks")) >> n;
    return n;
  };
  const int selectedAt = ticks();
  other.pumpUntil([&] { return ticks() > selectedAt + 60; }, 30s);
  ASSERT_GT(ticks(), selectedAt + 60);
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  std::optional<std::string> copied;
  other.pumpUntil([&] { return (copied = other.readText(false)) == word; }, 20s);
  EXPECT_EQ(copied, word);
  std::ofstream(home / "stop");
}

// A Shift-click after a double click takes the selection on to the word
// clicked, as a click-and-drag would have.
TEST_F(PointerSelectionDisplay, AShiftClickCarriesTheSelectionToThePointer) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printWords(window);
  ASSERT_TRUE(grid);
  const auto [betaX, betaY] = grid->at(7, 7);
  moveTo(x, betaX, betaY);
  press(Button1);
  press(Button1);
  EXPECT_EQ(primaryBecomes("beta"), "beta");
  // Only a Shift-press once the double-click time has passed extends the
  // selection: that time is what is waited for, and a busy machine only
  // makes the wait longer.
  std::this_thread::sleep_for(1s);
  const auto [gammaX, gammaY] = grid->at(13, 7);
  moveTo(x, gammaX, gammaY);
  holdKey(x, XK_Shift_L, true);
  press(Button1);
  holdKey(x, XK_Shift_L, false);
  EXPECT_EQ(primaryBecomes("beta gamma"), "beta gamma");
}

// Text of other scripts comes back whole: a triple click takes the line
// with its wide letters, combining accent, right-to-left word and joined
// emoji as they were printed, and a drag from the second cell of a wide
// letter, across a right-to-left word or over the joined emoji's cells
// takes whole letters in the order they were printed.
TEST_F(PointerSelectionDisplay, TextOfOtherScriptsIsSelectedWhole) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // Columns: the ideographs 0 to 3, the accented e 5, the Hebrew word 7 to
  // 10, the emoji from 12.
  const std::string line = "\u65e5\u672c e\u0301 \u05e9\u05dc\u05d5\u05dd \U0001f469\u200d\U0001f4bb z";
  std::ofstream(home / "line.sh") << "clear; printf '\\e[8;1H%s\\n' '" << line << "'\n";
  x.type("bash $HOME/line.sh\n");
  ASSERT_TRUE(x.settle(window));
  const auto [lineX, lineY] = grid->at(5, 7);
  moveTo(x, lineX, lineY);
  press(Button1);
  press(Button1);
  press(Button1);
  EXPECT_EQ(primaryBecomes(line), line);

  struct Drag {
    int from, to;
    std::string taken;
  };
  for (const auto& [from, to, taken] :
       {Drag{1, 5, "\u65e5\u672c e\u0301"}, Drag{7, 10, "\u05e9\u05dc\u05d5\u05dd"},
        Drag{12, 13, "\U0001f469\u200d\U0001f4bb"}}) {
    SCOPED_TRACE(taken);
    // From the first quarter of the first cell to the last of the last; a
    // press cells away from the one before starts a new selection.
    const auto [fromX, fromY] = grid->at(from, 7);
    const auto [toX, toY] = grid->at(to, 7);
    moveTo(x, fromX - int(grid->width / 4), fromY);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XSync(x.display, False);
    moveTo(x, (fromX + toX) / 2, toY);
    moveTo(x, toX + int(grid->width / 4), toY);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
    EXPECT_EQ(primaryBecomes(taken), taken);
  }
}

// The right button over a word outside the selection selects that word;
// over the selection it keeps it, and the menu shows either way.
TEST_F(PointerSelectionDisplay, TheRightButtonSelectsTheWordUnderItOrKeepsTheSelection) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printWords(window);
  ASSERT_TRUE(grid);
  const auto rightClick = [&](int column) {
    const auto [atX, atY] = grid->at(column, 7);
    moveTo(x, atX, atY);
    press(Button3);
    EXPECT_TRUE(waitFor([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no menu showed";
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s));
  };
  rightClick(13);
  EXPECT_EQ(primaryBecomes("gamma"), "gamma");
  // Then "beta gamma delta" selected, and a right-click inside it.
  const auto [betaX, betaY] = grid->at(7, 7);
  moveTo(x, betaX, betaY);
  press(Button1);
  press(Button1);
  ASSERT_EQ(primaryBecomes("beta"), "beta");
  std::this_thread::sleep_for(1s);  // past the double-click time, as above
  const auto [deltaX, deltaY] = grid->at(18, 7);
  moveTo(x, deltaX, deltaY);
  holdKey(x, XK_Shift_L, true);
  press(Button1);
  holdKey(x, XK_Shift_L, false);
  ASSERT_EQ(primaryBecomes("beta gamma delta"), "beta gamma delta");
  rightClick(13);
  other.pumpUntil([] { return false; }, 1s);
  EXPECT_EQ(other.readText(true), "beta gamma delta");
}

// A selection stays while only modifier keys go down, so that a chord can
// copy it, and goes with the first key typed, Escape among them.
TEST_F(PointerSelectionDisplay, TheSelectionGoesWithAKeyTypedButNotWithAModifier) {
  presetSettings(home, {"--selection-background=#ff0000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printWords(window);
  ASSERT_TRUE(grid);
  const auto selectionShown = [&] { return redShown(window); };
  // Each case on its own word, so that its double click starts afresh.
  const struct {
    KeySym typed;
    int column;
    const char* word;
  } cases[] = {{XK_x, 12, "gamma"}, {XK_Escape, 18, "delta"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.typed));
    const auto [atX, atY] = grid->at(c.column, 7);
    moveTo(x, atX, atY);
    press(Button1);
    press(Button1);
    ASSERT_TRUE(waitFor([&] { return selectionShown(); })) << "the word was not selected";
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    holdKey(x, XK_Shift_L, true);
    holdKey(x, XK_Shift_L, false);
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    EXPECT_EQ(clipboardBecomes(c.word), c.word) << "the selection went with the modifiers";
    x.key(c.typed, false);
    EXPECT_TRUE(waitFor([&] { return !selectionShown(); })) << "the selection stayed";
  }
}

// Where a selected word is copied comes from an imported settings file:
// the clipboard alone, both it and the primary selection, or neither (the
// copy chord still copies).
TEST_F(PointerSelectionDisplay, CopyOnSelectFromAnImportedFileDecidesWhereASelectedWordGoes) {
  for (const std::string value : {"clipboard", "both", "none"}) {
    SCOPED_TRACE(value);
    // Each case in place of the one before.
    fs::create_directories(defaultsFile(home).parent_path());
    ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [&](nlohmann::json& settings) {
      settings["importedTerminalSettings"] = {
          {"string", nlohmann::json({"--selection-background=#ff0000", "--copy-on-select=" + value}).dump()}};
    }));
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    const std::optional<CellGrid> grid = printWords(window);
    ASSERT_TRUE(grid);
    other.offer("before", true);
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before" && other.readText(true) == "before"; }));
    doubleClick(*grid, 7, 7);
    ASSERT_TRUE(waitFor([&] { return redShown(window); })) << "the word was not selected";
    if (value == "none") x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    EXPECT_EQ(clipboardBecomes("beta"), "beta");
    if (value == "both") {
      EXPECT_EQ(primaryBecomes("beta"), "beta");
    } else {
      EXPECT_EQ(other.readText(true), "before");
    }
  }
}

// An imported settings file's word characters bound the word a double
// click takes; with typing set not to clear the selection, a key typed
// leaves it to copy, and with copying set to clear it, the copy does.
TEST_F(PointerSelectionDisplay, TheSelectionSettingsFromAnImportedFileBoundWordsAndDecideWhatClearsIt) {
  presetSettings(home, {"--selection-background=#ff0000", "--cursor-style-blink=false",
                        "--selection-word-chars=-", "--selection-clear-on-typing=false",
                        "--selection-clear-on-copy=true"});
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printFromRow8(window, "alpha-beta gamma");
  ASSERT_TRUE(grid);
  // Only the hyphen ends a word: a blank does not.
  doubleClick(*grid, 2, 7);
  EXPECT_EQ(primaryBecomes("alpha"), "alpha");
  doubleClick(*grid, 13, 7);
  EXPECT_EQ(primaryBecomes("beta gamma"), "beta gamma");
  ASSERT_TRUE(waitFor([&] { return redShown(window); })) << "the words are not shown selected";
  other.offer("before");
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
  x.key(XK_x, false);
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  EXPECT_EQ(clipboardBecomes("beta gamma"), "beta gamma") << "the key typed cleared the selection";
  EXPECT_TRUE(waitFor([&] { return !redShown(window); })) << "the copy left the selection";
}

// A triple click with Super held takes the whole output of the command
// under it, which the shell marked, rather than the line (Ctrl would open
// the terminal's menu at the first press).
TEST_F(PointerSelectionDisplay, ASuperTripleClickTakesTheCommandsWholeOutput) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  ASSERT_TRUE(runTyped("clear; printf 'first out\\nsecond out\\nthird out\\n'"));
  ASSERT_TRUE(x.settle(window));
  const auto [atX, atY] = grid->at(2, 2);
  moveTo(x, atX, atY);
  holdKey(x, XK_Super_L, true);
  press(Button1);
  press(Button1);
  press(Button1);
  holdKey(x, XK_Super_L, false);
  EXPECT_EQ(primaryBecomes("first out\nsecond out\nthird out"), "first out\nsecond out\nthird out");
}

// A triple click on the line being typed takes what was typed, without
// the prompt before it, which the shell marked.
TEST_F(PointerSelectionDisplay, ATripleClickOnTheLineBeingTypedTakesItWithoutThePrompt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // A prompt of a known width: the usual one is as long as the machine's
  // user and host names.
  ASSERT_TRUE(runTyped("PS1='> '; clear"));
  x.type("echo typed words");
  ASSERT_TRUE(x.settle(window));
  // Within "typed", right of the prompt.
  const auto [atX, atY] = grid->at(8, 0);
  moveTo(x, atX, atY);
  press(Button1);
  press(Button1);
  press(Button1);
  EXPECT_EQ(primaryBecomes("echo typed words"), "echo typed words");
}

// The middle button pastes the primary selection where the keys go: the
// word just double-clicked in the terminal, and then what another program
// selected.
TEST_F(PointerSelectionDisplay, TheMiddleButtonPastesTheSelection) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printWords(window);
  ASSERT_TRUE(grid);
  // A program reads the paste, once the terminal has taken in that the
  // shell turned bracketed paste off for it.
  const auto pasted = [&](const std::string& text) {
    fs::remove(home / "ready");
    fs::remove(home / "heard.txt");
    x.type("stty -icanon -echo; printf '\\e[6n'; read -rs -d R; : >$HOME/ready; head -c " +
           std::to_string(text.size()) + " >$HOME/heard.txt; stty sane\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
    press(Button2);
    const bool heard = other.pumpUntil([&] { return readFile(home / "heard.txt") == text; });
    EXPECT_TRUE(heard) << "the program read " << readFile(home / "heard.txt");
  };
  const auto [atX, atY] = grid->at(12, 7);
  moveTo(x, atX, atY);
  press(Button1);
  press(Button1);
  ASSERT_EQ(primaryBecomes("gamma"), "gamma");
  pasted("gamma");

  other.offer("from another program", true);
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText(true) == "from another program"; }));
  pasted("from another program");
}

// The terminal's menu, opened and chosen from with the pointer alone:
// Copy takes the word right-clicked, Paste hands the clipboard to the
// program reading, Copy Terminal ID copies the pane's identifier, and
// Close Terminal closes the pane it was opened on, leaving the other.
TEST_F(PointerSelectionDisplay, TheTerminalsMenuItemsDoWhatTheySay) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printWords(window);
  ASSERT_TRUE(grid);
  // Copy, Paste, Speech, the three output commands, Set Title, Set Alias,
  // Copy Terminal ID and Close Terminal; no Look Up without a dictionary.
  constexpr size_t kItems = 10, kCopy = 0, kPaste = 1, kCopyId = 8, kClose = 9;
  ASSERT_TRUE(chooseFromMenu(app.pid(), *grid, 12, 7, kItems, kCopy));
  EXPECT_EQ(clipboardBecomes("gamma"), "gamma");

  fs::remove(home / "ready");
  fs::remove(home / "heard.txt");
  x.type("stty -icanon -echo; printf '\\e[6n'; read -rs -d R; : >$HOME/ready; head -c 5 >$HOME/heard.part; "
         "mv $HOME/heard.part $HOME/heard.txt; stty sane\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); })) << "the reading program did not start";
  ASSERT_TRUE(chooseFromMenu(app.pid(), *grid, 40, 3, kItems, kPaste));
  EXPECT_TRUE(other.pumpUntil([&] { return fs::exists(home / "heard.txt"); }));
  EXPECT_EQ(readFile(home / "heard.txt"), "gamma");

  x.type("clear; echo $ORVANE_TERMINAL_ID >$HOME/first.id\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "first.id").ends_with('\n'); }));
  std::string first = readFile(home / "first.id");
  first.pop_back();
  ASSERT_TRUE(chooseFromMenu(app.pid(), *grid, 40, 3, kItems, kCopyId));
  EXPECT_EQ(clipboardBecomes(first), first);

  // A second pane, right of the first, closed from its own menu.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type(markPrompts("second") + "echo $ORVANE_TERMINAL_ID >$HOME/second.id\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "second.id").ends_with('\n'); })) << "no second pane";
  ASSERT_NE(readFile(home / "second.id"), first + "\n");
  // Closed before the application has read its shell's prompt, the pane
  // would ask whether to end the command.
  ASSERT_TRUE(commandEnded("second")) << "the second pane's prompt was not seen";
  // The saved session names the panes the window holds.
  const auto saved = [&] { return terminalsOf(savedSessionIn(home)).size(); };
  ASSERT_TRUE(waitFor([&] { return saved() == 2; })) << "the session does not name the second pane";
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), x.sizeOf(window).width * 3 / 4, 0, &rootX,
                        &rootY, &child);
  const int right = int((rootX - grid->left) / grid->width);
  ASSERT_TRUE(chooseFromMenu(app.pid(), *grid, right, 3, kItems, kClose));
  // Keys typed before the pane has gone would be its own.
  ASSERT_TRUE(waitFor([&] { return saved() == 1; })) << "the pane stayed";
  x.focus(window);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/left.id\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left.id").ends_with('\n'); })) << "the keys were lost";
  EXPECT_EQ(readFile(home / "left.id"), first + "\n");
}

// The terminal's menu hands the selection to the output tools: View as
// Table opens the table viewer, Export Selection as Image its window, and
// Open Selection in Editor the desktop's application for plain text.
TEST_F(PointerSelectionDisplay, TheTerminalsMenuOpensTheSelectionInTheOutputTools) {
  const fs::path editor = home / "editor.sh";
  std::ofstream(editor) << "#!/bin/sh\ncp \"$1\" \"$HOME/edited.tmp\" && mv \"$HOME/edited.tmp\" \"$HOME/edited.txt\"\n";
  fs::permissions(editor, fs::perms::owner_all);
  fs::create_directories(home / ".local/share/applications");
  std::ofstream(home / ".local/share/applications/orvane-test-editor.desktop")
      << "[Desktop Entry]\nType=Application\nName=Editor\nExec=" << editor.string() << " %f\nMimeType=text/plain;\n";
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config/mimeapps.list") << "[Default Applications]\ntext/plain=orvane-test-editor.desktop\n";

  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printFromRow8(window, "name size\\ndelta 20\\nalpha 100");
  ASSERT_TRUE(grid);
  // The items as in the test above: View as Table, Export Selection as
  // Image and Open Selection in Editor follow Copy, Paste and Speech.
  constexpr size_t kItems = 10, kViewAsTable = 3, kExportImage = 4, kOpenInEditor = 5;
  const auto choose = [&](size_t item) {
    x.focus(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    return chooseFromMenu(app.pid(), *grid, 2, 8, kItems, item);
  };
  const auto shown = [&](const char* title) {
    std::optional<::Window> opened;
    waitFor([&] { return (opened = x.windowTitled(app.pid(), title)).has_value(); }, 20s);
    return opened;
  };
  ASSERT_TRUE(choose(kViewAsTable));
  const std::optional<::Window> table = shown("Selected Output \u2014 Table");
  ASSERT_TRUE(table) << "no table viewer";
  // It stands over the terminal, where the next click goes.
  x.focus(*table);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Selected Output \u2014 Table"); })) << "it stayed";

  ASSERT_TRUE(choose(kOpenInEditor));
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "edited.txt"); }, 20s)) << "the editor was not started";
  EXPECT_NE(readFile(home / "edited.txt").find("alpha 100"), std::string::npos) << readFile(home / "edited.txt");

  ASSERT_TRUE(choose(kExportImage));
  EXPECT_TRUE(shown("Export Selection as Image")) << "no image export";
}

// A drag takes a cell it starts in only when it starts in the cell's left
// part, and a cell it ends in only when it ends in the right part, either
// way round (so one that stops at the start of a row ends with the row
// above); a line copies without the blanks after its text and without
// a line break where it only wrapped, and each row of a block drawn with
// Alt held without the blanks at its end.
TEST_F(PointerSelectionDisplay, ADragTakesTheCellsItCrossesByWhereInTheEndCellsItStartsAndStops) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // Row 7 "abcdefghij"; row 8 "one" and blanks; row 9 "two"; from row 10 a
  // line that wraps three columns into "wrapped".
  std::ofstream(home / "cells.sh") << "w=$(stty size | cut -d' ' -f2)\n"
                                   << "printf '\\e[8;1Habcdefghij\\none      \\ntwo\\n%*swrapped\\n' $((w - 3)) ''\n"
                                   << "echo $w >$HOME/columns\n";
  x.type("clear; bash $HOME/cells.sh\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "columns").ends_with('\n'); }));
  ASSERT_TRUE(x.settle(window));
  const int columns = std::stoi(readFile(home / "columns"));
  struct Case {
    const char* what;
    int column, row;
    double fraction;
    int toColumn, toRow;
    double toFraction;
    std::string taken;
    bool block = false;  // Alt held
  } cases[] = {
      {"both end cells", 2, 7, 0.2, 5, 7, 0.8, "cdef"},
      {"backwards, neither end cell", 5, 7, 0.2, 3, 7, 0.8, "e"},
      {"neither end cell", 2, 7, 0.8, 5, 7, 0.3, "de"},
      {"within one cell", 8, 7, 0.1, 8, 7, 0.9, "i"},
      {"to the left part of the next row's first cell", 0, 7, 0.2, 0, 8, 0.2, "abcdefghij"},
      {"past the blanks to the next line", 0, 8, 0.2, 20, 9, 0.8, "one\ntwo"},
      {"across the wrap", columns - 3, 10, 0.2, 3, 11, 0.8, "wrapped"},
      {"a block over the blanks", 1, 7, 0.2, 4, 9, 0.8, "bcde\nne\nwo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.block) holdKey(x, XK_Alt_L, true);
    drag(*grid, c.column, c.row, c.fraction, c.toColumn, c.toRow, c.toFraction);
    if (c.block) holdKey(x, XK_Alt_L, false);
    EXPECT_EQ(primaryBecomes(c.taken), c.taken);
  }
}

// A double click takes the run of letters around the cell that no word
// character of the defaults ends: paths with their slashes and dots, a
// mail address, a name inside brackets, quotes, after a dollar, a
// semicolon, a comma or a colon, and a word the terminal wrapped onto the
// next row; a source's place with its line number is a link, taken whole.
// The same on the alternate screen of a full-screen program.
TEST_F(PointerSelectionDisplay, ADoubleClickTakesTheWordTheWordCharactersBound) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // Columns: the path 0 to 18, the bracketed name 21 to 28, the setting 31
  // to 39 and the word 41 to 44 either side of a semicolon, "a" 46 before
  // a comma, the name after the dollar 51 to 54, "left" 56 to 59 before a
  // colon; on row 8 the source's place 0 to 14, the quoted word 17 to 20,
  // the address 23 to 39; on row 9 a word wrapped three columns into the
  // next row.
  const std::string line = "/usr/local/bin/tool (file.txt) key=value;next a,b $HOME left:right";
  std::ofstream(home / "words.sh") << "w=$(stty size | cut -d' ' -f2)\n"
                                   << "printf '\\e[8;1H%s\\n%s\\n%*swrapped\\n' '" << line
                                   << "' \"src/main.cpp:42 'word' user@host.example\" $((w - 3)) ''\n"
                                   << "echo $w >$HOME/columns\n";
  struct Word {
    int column, row;
    std::string word;
  };
  for (const char* screen : {"main", "alternate"}) {
    SCOPED_TRACE(screen);
    fs::remove(home / "columns");
    x.type(std::string(screen) == "main" ? "clear; bash $HOME/words.sh\n"
                                         : "printf '\\e[?1049h'; bash $HOME/words.sh; sleep 600\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "columns").ends_with('\n'); }));
    ASSERT_TRUE(x.settle(window));
    const int columns = std::stoi(readFile(home / "columns"));
    for (const auto& [column, row, word] :
         {Word{7, 7, "/usr/local/bin/tool"}, Word{25, 7, "file.txt"}, Word{33, 7, "key=value"},
          Word{42, 7, "next"}, Word{46, 7, "a"},
          Word{52, 7, "HOME"}, Word{57, 7, "left"}, Word{6, 8, "src/main.cpp:42"}, Word{18, 8, "word"},
          Word{30, 8, "user@host.example"}, Word{columns - 1, 9, "wrapped"}, Word{2, 10, "wrapped"}}) {
      SCOPED_TRACE(word);
      const auto [atX, atY] = grid->at(column, row);
      moveTo(x, atX, atY);
      press(Button1);
      press(Button1);
      EXPECT_EQ(primaryBecomes(word), word);
    }
  }
  x.chord({XK_Control_L}, XK_c);
}

// A selection stays on the screen it was made on: the alternate screen a
// full-screen program takes has none to copy, and once the program leaves
// it the selection made before is gone, so Copy leaves the clipboard as it
// was each time.
TEST_F(PointerSelectionDisplay, ASelectionIsGoneOnceAFullScreenProgramHasComeAndGone) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // The reply to each position request is read once the terminal has
  // taken in all printed before it.
  const std::string taken = "printf '\\e[6n'; read -rs -d R";
  std::ofstream(home / "program.sh")
      << "printf '\\e[8;1Halpha beta gamma\\n'\n"
      << "until [ -e $HOME/enter ]; do sleep 0.1; done\n"
      << "printf '\\e[?1049h\\e[Hfull screen'; " << taken << "; : >$HOME/entered\n"
      << "read -r typed; printf '\\e[?1049l'; " << taken << "; : >$HOME/left\n";
  x.type("clear; bash $HOME/program.sh\n");
  ASSERT_TRUE(x.settle(window));
  const auto [atX, atY] = grid->at(7, 7);
  moveTo(x, atX, atY);
  press(Button1);
  press(Button1);
  ASSERT_EQ(primaryBecomes("beta"), "beta");
  other.offer("before");
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));

  std::ofstream(home / "enter");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "entered"); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  // Keys are taken in order: once the program read the line, a copy would
  // have taken the clipboard.
  x.type("x\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "left"); }));
  other.catchUp();
  EXPECT_EQ(other.readText(), "before") << "the alternate screen copied";

  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  x.type(": >$HOME/after\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "after"); }));
  other.catchUp();
  EXPECT_EQ(other.readText(), "before") << "the selection outlived the program";
}

// A word selected on the screen of a full-screen program goes up with its
// line as the program scrolls the screen or a region of it under the
// word, and a copy then takes that word.
TEST_F(PointerSelectionDisplay, AWordSelectedInAFullScreenProgramGoesUpWithItsLine) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const std::string taken = "printf '\\e[6n'; read -rs -d R";
  struct Case {
    const char* what;
    std::string enter, scroll;
  } cases[] = {
      {"alternate screen", "\\e[?1049h", "\\e[99;1H\\n\\n\\n"},
      {"region of the alternate screen", "\\e[?1049h\\e[3;15r", "\\e[15;1H\\n\\n\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* file : {"shown", "go", "scrolled", "copied", "ended"}) fs::remove(home / file);
    std::ofstream(home / "program.sh")
        << "printf '" << c.enter << "\\e[H'; seq -f 'row-%g' 14; printf 'row-15'; " << taken << "; : >$HOME/shown\n"
        << "until [ -e $HOME/go ]; do sleep 0.1; done\n"
        << "printf '" << c.scroll << "'; " << taken << "; : >$HOME/scrolled\n"
        << "until [ -e $HOME/copied ]; do sleep 0.1; done; printf '\\e[r\\e[?1049l'; : >$HOME/ended\n";
    x.type("clear; bash $HOME/program.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); }));
    ASSERT_TRUE(x.settle(window));
    const auto [atX, atY] = grid->at(2, 9);
    moveTo(x, atX, atY);
    press(Button1);
    press(Button1);
    ASSERT_EQ(primaryBecomes("row-10"), "row-10");
    std::ofstream(home / "go");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "scrolled"); }));
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    EXPECT_EQ(clipboardBecomes("row-10"), "row-10");
    std::ofstream(home / "copied");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ended"); }));
  }
}

}  // namespace
}  // namespace orvane::testing
