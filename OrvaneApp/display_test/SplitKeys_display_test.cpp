// The chords `orvane +list-keybinds --default` prints for resizing and
// moving between splits and for closing the window, pressed in the running
// application: the column's edge and the divider move (the divider the
// way the chord says from either pane), the focus goes to
// the pane above and back, equalizing puts the divider back in the middle,
// and closing the window asks while a program
// runs, keeping it all when cancelled; a line typed straight after a split
// reaches the new terminal; the font-size chord in one pane leaves the pane
// beside it.
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"

namespace orvane::testing {
namespace {

class SplitKeysDisplay : public OrvaneDisplay {
 protected:
  void press(const Chord& chord) { x.chord(chord.modifiers, chord.key); }

  // The first chord printed for `action`; a test without it fails.
  Chord printed(const std::string& action) {
    const std::vector<Chord> chords = printedChords(action);
    EXPECT_FALSE(chords.empty()) << "nothing printed for " << action;
    return chords.empty() ? Chord{} : chords.front();
  }

  // The focused terminal's rows and columns as its shell reads them.
  std::pair<int, int> size() {
    fs::remove(home / "size.txt");
    if (!runTyped("stty size >$HOME/size.txt")) return {0, 0};
    const std::string text = readFile(home / "size.txt");
    if (text.find(' ') == std::string::npos) return {0, 0};
    return {std::stoi(text), std::stoi(text.substr(text.find(' ') + 1))};
  }

  // Ten points may fall within one row: the chord goes on until the focused
  // pane's rows leave `from`. The rows it brings.
  int pressUntilRowsLeave(const Chord& chord, int from) {
    int now = from;
    EXPECT_TRUE(waitFor(
        [&] {
          press(chord);
          return (now = size().first) != from;
        },
        20s))
        << chord.printed << " left the pane at " << from << " rows";
    return now;
  }
};

TEST_F(SplitKeysDisplay, ThePrintedSplitChordsResizeAColumnAndADividerMoveTheFocusAndEqualize) {
  const Chord left = printed("resize_split:left,10"), right = printed("resize_split:right,10");
  const Chord up = printed("resize_split:up,10"), down = printed("resize_split:down,10");
  const Chord above = printed("goto_split:up"), below = printed("goto_split:down");
  const Chord equal = printed("equalize_splits");
  ASSERT_FALSE(HasFailure());
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  // A second column, whose edge the chords can move.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::string top;
  ASSERT_TRUE(waitFor([&] { return !(top = focusedShell()).empty() && top != first; })) << "no second column";
  const auto [rows, columns] = size();
  ASSERT_GT(columns, 0);
  press(left);
  int narrowed = 0;
  EXPECT_TRUE(waitFor([&] { return (narrowed = size().second) < columns; }, 20s))
      << left.printed << " left the column at " << columns << " columns";
  press(right);
  EXPECT_TRUE(waitFor([&] { return size().second > narrowed; }, 20s))
      << right.printed << " left the column at " << narrowed << " columns";

  // A pane below, and the divider between the two.
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  std::string bottom;
  ASSERT_TRUE(waitFor([&] { return !(bottom = focusedShell()).empty() && bottom != top; }))
      << "no pane below";
  const int stacked = size().first;
  ASSERT_GT(stacked, 0);
  ASSERT_LT(stacked, rows);
  pressUntilRowsLeave(down, pressUntilRowsLeave(up, stacked));

  press(above);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == top; }, 20s))
      << above.printed << " did not reach the pane above";
  press(below);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == bottom; }, 20s))
      << below.printed << " did not come back";

  // The divider moved off the middle, the equalizing chord puts it back.
  pressUntilRowsLeave(up, stacked);
  press(equal);
  EXPECT_TRUE(waitFor([&] { return size().first == stacked; }, 20s))
      << equal.printed << " left the pane at " << size().first << " rows, not " << stacked;
}

// The divider goes the way its chord says from the pane below it as from
// the pane above: up shrinks the upper pane and grows the lower one.
TEST_F(SplitKeysDisplay, TheDividerMovesTheWayItsChordSaysFromEitherPane) {
  const Chord up = printed("resize_split:up,10"), down = printed("resize_split:down,10");
  const Chord above = printed("goto_split:up");
  ASSERT_FALSE(HasFailure());
  App app(home);
  ASSERT_NE(start(app), 0u);
  const std::string top = focusedShell();
  ASSERT_FALSE(top.empty());
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  std::string bottom;
  ASSERT_TRUE(waitFor([&] { return !(bottom = focusedShell()).empty() && bottom != top; })) << "no pane below";
  const int lower = size().first;
  const int lowerAfterUp = pressUntilRowsLeave(up, lower);
  EXPECT_GT(lowerAfterUp, lower) << up.printed << " in the lower pane moved the divider down";
  EXPECT_LT(pressUntilRowsLeave(down, lowerAfterUp), lowerAfterUp)
      << down.printed << " in the lower pane moved the divider up";

  press(above);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == top; }, 20s)) << "the pane above has not the keys";
  const int upper = size().first;
  const int upperAfterUp = pressUntilRowsLeave(up, upper);
  EXPECT_LT(upperAfterUp, upper) << up.printed << " in the upper pane moved the divider down";
  EXPECT_GT(pressUntilRowsLeave(down, upperAfterUp), upperAfterUp)
      << down.printed << " in the upper pane moved the divider up";
}

TEST_F(SplitKeysDisplay, ThePrintedCloseWindowChordAsksWhileAProgramRunsAndCancellingKeepsIt) {
  const Chord close = printed("close_window");
  ASSERT_FALSE(HasFailure());
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::remove(home / "shell");
  ASSERT_TRUE(runTyped("echo $$ >$HOME/shell"));
  const pid_t shell = std::stoi(readFile(home / "shell"));
  x.type("sleep 1000\n");
  ASSERT_TRUE(commandStarted());
  const size_t windows = x.windowsOf(app.pid()).size();

  press(close);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() > windows; }, 20s))
      << close.printed << " asked nothing while sleep ran";
  // Escape goes on until the question has the keyboard and is gone.
  ASSERT_TRUE(waitFor(
      [&] {
        x.key(XK_Escape, false);
        return waitFor([&] { return x.windowsOf(app.pid()).size() == windows; }, 1s);
      },
      20s))
      << "the question stayed";
  EXPECT_TRUE(alive(shell)) << "the shell ended though the close was cancelled";
  EXPECT_TRUE(x.windowOf(app.pid()).has_value()) << "the window closed though the close was cancelled";

  // With no window manager here, nothing gives the keyboard back.
  x.focus(window);
  press(close);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() > windows; }, 20s))
      << "no question the second time";
  EXPECT_TRUE(waitFor(
      [&] {
        if (x.windowsOf(app.pid()).size() > windows) x.key(XK_Return, false);
        return !alive(shell) ||
               readFile("/proc/" + std::to_string(shell) + "/stat").find(") Z") != std::string::npos;
      },
      30s))
      << "allowing the close left the shell running";
}

TEST_F(SplitKeysDisplay, KeysTypedStraightAfterASplitReachTheNewTerminal) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  for (int round = 0; round < 3; ++round) {
    const std::string before = focusedShell();
    ASSERT_FALSE(before.empty());
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    const fs::path who = home / ("who-" + std::to_string(round));
    x.type("echo $ORVANE_TERMINAL_ID >" + who.string() + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(who).size() > 1; })) << "round " << round << ": no shell ran the line";
    std::string id = readFile(who);
    id.pop_back();
    EXPECT_NE(id, before) << "round " << round << ": the line went to the terminal that was split";
  }
}

// A font enlarged with its chord in one pane leaves the pane above it as
// it was; a font size imported while running reaches both, and the
// enlarged pane keeps its lead over it.
TEST_F(SplitKeysDisplay, AFontEnlargedInOnePaneLeavesTheOtherAndASizeImportedWhileRunningReachesBoth) {
  const Chord larger = printed("increase_font_size:1");
  const Chord above = printed("goto_split:up"), below = printed("goto_split:down");
  ASSERT_FALSE(HasFailure());
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The focused terminal's cell height in pixels, as it answers a program.
  int serial = 0;
  const auto cellHeight = [&] {
    const fs::path file = home / ("cell-" + std::to_string(++serial));
    if (!runTyped("IFS=';' read -rs -d t -p $'\\e[16t' _ h w; echo $h >" + file.string())) return 0;
    const std::string text = readFile(file);
    return text.empty() ? 0 : std::stoi(text);
  };
  const std::string top = focusedShell();
  ASSERT_FALSE(top.empty());
  const int normal = cellHeight();
  ASSERT_GT(normal, 0);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  std::string bottom;
  ASSERT_TRUE(waitFor([&] { return !(bottom = focusedShell()).empty() && bottom != top; }))
      << "no pane below";
  // Two points, since letters a point apart may be as tall in whole pixels.
  press(larger);
  press(larger);
  int enlarged = 0;
  ASSERT_TRUE(waitFor([&] { return (enlarged = cellHeight()) > normal; }))
      << larger.printed << " left the font";
  press(above);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == top; }, 20s))
      << above.printed << " did not reach the pane";
  EXPECT_EQ(cellHeight(), normal) << "the pane above changed too";

  fs::remove(home / "imported.txt");
  x.type("$Q settingsImport 'text=font-size = 20' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] {
    return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos;
  })) << readFile(home / "imported.txt");
  x.focus(window);
  int imported = 0;
  EXPECT_TRUE(waitFor([&] { return (imported = cellHeight()) > enlarged; }))
      << "the pane above is " << imported << " pixels high, the enlarged one was " << enlarged;
  press(below);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == bottom; }, 20s))
      << below.printed << " did not come back";
  int lead = 0;
  EXPECT_TRUE(waitFor([&] { return (lead = cellHeight()) > imported; }))
      << "the enlarged pane is " << lead << " pixels high beside " << imported;
}

}  // namespace
}  // namespace orvane::testing
