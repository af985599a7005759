// Users of other keyboard layouts in the running application: a German
// layout's AltGr and dead keys, and a Russian one's letters, typed into the
// terminal's find bar, the search across all panes, Set Title and the go-to
// switcher; the application's chords found on the Latin letters of a
// Cyrillic layout, and on the letter a Latin layout types when the keyboard
// has two.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// The server's keyboard set to layouts for the test's life; set before the
// application starts, so it reads this keymap from its first key. The
// group in use changes with no wait: each key event carries its group.
class Layout {
 public:
  Layout(Display* display, const std::string& layouts)
      : display_(display), set_(std::system(("setxkbmap -layout " + layouts + " 2>/dev/null").c_str()) == 0) {}
  void use(unsigned group) {
    XkbLockGroup(display_, XkbUseCoreKbd, group);
    XSync(display_, False);
  }
  ~Layout() {
    if (!set_) return;
    use(0);
    std::system("setxkbmap -layout us");
  }
  bool set() const { return set_; }

 private:
  Display* display_;
  bool set_;
};

class WorldKeyboardsDisplay : public AutomationSettingsDisplay {
 protected:
  // Runs a command typed into the shell; true once it has ended. Its
  // characters are those a layout types with Shift at most.
  bool runTyped(const std::string& command) {
    const fs::path done = home / "done";
    fs::remove(done);
    x.type(command + "; : >$HOME/done\n");
    return waitFor([&] { return fs::exists(done); });
  }
  // Presses the key with `sym` at its first level in the group in use,
  // with the modifiers held.
  void press(const std::vector<KeySym>& modifiers, KeySym sym) { x.chord(modifiers, sym); }
  // Presses a key by its code, the modifiers held.
  void pressCode(const std::vector<KeySym>& modifiers, KeyCode code) {
    for (KeySym m : modifiers) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, m), True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
      XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, *m), False, CurrentTime);
    XSync(x.display, False);
  }
  void closeFindBar(const App& app) {
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return atspi("tree " + std::to_string(app.pid())).find("\tpush button\tClose find bar\t") == std::string::npos; }));
  }
};

// German: a dead accent and its letter, and AltGr's "@", typed into the
// find bar and the search across all panes, give their characters there.
// The find bar folds only A to Z, so the accented needle finds only the
// accented word; the search across all panes ignores accents and finds
// both.
TEST_F(WorldKeyboardsDisplay, AGermanLayoutsDeadKeysAndAltGrTypeIntoTheSearches) {
  Layout german(x.display, "de");
  if (!german.set()) GTEST_SKIP() << "needs setxkbmap";
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  std::ofstream(home / "lines.sh") << "clear; printf 'Caf\\303\\251 au lait\\nCAFE noir\\nmail@example.org\\n'\n";
  ASSERT_TRUE(runTyped("bash $HOME/lines.sh"));
  const auto typeCafe = [&] {
    x.type("caf");
    press({}, XK_dead_acute);
    x.type("e");
  };

  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  treeWith(app, {"push button\tClose find bar"});
  typeCafe();
  treeWith(app, {"entry\tFind in terminal", "label\t1 match"});
  closeFindBar(app);
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  treeWith(app, {"push button\tClose find bar"});
  x.type("l");
  press({XK_ISO_Level3_Shift}, XK_q);
  x.type("ex");
  treeWith(app, {"label\t1 match"});
  closeFindBar(app);

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  treeWith(app, {"frame\tGo to"});
  x.type("/");
  typeCafe();
  treeWith(app, {"frame\tFind in All Panes", "list item\tCaf\u00e9 au lait, ~ \u00b7 line 1, Workspace 1",
                 "list item\tCAFE noir, ~ \u00b7 line 2, Workspace 1"});
}

// Russian as the second layout, in use: the chords of the find bar, copy,
// paste and the go-to switcher are found on the keys of their Latin
// letters, and Cyrillic typed into the find bar finds its word.
TEST_F(WorldKeyboardsDisplay, OnARussianLayoutTheChordsOfLatinLettersWorkAndCyrillicIsFound) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  Layout russian(x.display, "us,ru");
  if (!russian.set()) GTEST_SKIP() << "needs setxkbmap";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  constexpr KeyCode kKeyC = 54, kKeyF = 41, kKeyP = 33, kKeyV = 55;  // evdev's KEY_ codes + 8
  const std::string line = "\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440";
  std::ofstream(home / "lines.sh") << "clear; printf '\\e[8;1H%s\\n' '" << line << "'\n";
  ASSERT_TRUE(runTyped("bash $HOME/lines.sh"));
  x.type("stty -icanon; cat >$HOME/pasted.txt\n");
  russian.use(1);

  pressCode({XK_Control_L, XK_Shift_L}, kKeyF);
  treeWith(app, {"push button\tClose find bar"});
  for (KeySym letter : {XK_Cyrillic_pe, XK_Cyrillic_er, XK_Cyrillic_i, XK_Cyrillic_ve}) x.key(letter, false);
  treeWith(app, {"entry\tFind in terminal", "label\t1 match"});
  closeFindBar(app);

  // A triple click takes the line; Ctrl with Shift and the key of C
  // copies it.
  const auto [atX, atY] = grid->at(2, 7);
  moveTo(x, atX, atY);
  for (int i = 0; i < 3; ++i) {
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  }
  XSync(x.display, False);
  std::optional<std::string> held;
  other.pumpUntil([&] { return (held = other.readText(true)) == line; }, 20s);
  ASSERT_EQ(held, line) << "the triple click did not take the line";
  pressCode({XK_Control_L, XK_Shift_L}, kKeyC);
  other.pumpUntil([&] { return (held = other.readText(false)) == line; }, 20s);
  EXPECT_EQ(held, line) << "nothing was copied";

  other.offer("pasted");
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "pasted"; }));
  pressCode({XK_Control_L, XK_Shift_L}, kKeyV);
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "pasted.txt") == "pasted"; }, 20s))
      << "the program read " << readFile(home / "pasted.txt");

  pressCode({XK_Control_L, XK_Shift_L}, kKeyP);
  treeWith(app, {"frame\tGo to"});
}

// A line typed to a program that lets the terminal edit it (cat reading a
// line at a time): Backspace after a Cyrillic letter takes the whole
// letter, all of its bytes, so the line the program reads is still text.
TEST_F(WorldKeyboardsDisplay, BackspaceInALineAProgramReadsTakesAWholeCyrillicLetter) {
  Layout russian(x.display, "us,ru");
  if (!russian.set()) GTEST_SKIP() << "needs setxkbmap";
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  x.type("cat >$HOME/typed.txt; : >$HOME/done\n");
  // Once cat reads, the terminal's own line editing is in force.
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "typed.txt"); }));
  russian.use(1);
  for (KeySym letter : {XK_Cyrillic_es, XK_Cyrillic_el}) x.key(letter, false);
  x.key(XK_BackSpace, false);
  russian.use(0);
  x.type("b\n");
  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "done"); })) << "cat did not end";
  EXPECT_EQ(readFile(home / "typed.txt"), "\u0441b\n");
}

// US and French layouts: Ctrl+Shift with the key of A selects all in
// either, and never quits for the Q the other layout has on that key.
TEST_F(WorldKeyboardsDisplay, WithTwoLatinLayoutsAChordTakesTheLetterOfTheLayoutInUse) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  Layout layouts(x.display, "us,fr");
  if (!layouts.set()) GTEST_SKIP() << "needs setxkbmap";
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(runTyped("clear; echo azerty$((6*7))"));
  constexpr KeyCode kKeyQ = 24, kKeyA = 38, kKeyC = 54;  // evdev's KEY_ codes + 8
  struct Case {
    unsigned layout;
    KeyCode a;
  };
  for (const auto& [layout, a] : {Case{0, kKeyA}, Case{1, kKeyQ}}) {
    SCOPED_TRACE(layout);
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    layouts.use(layout);
    pressCode({XK_Control_L, XK_Shift_L}, a);
    pressCode({XK_Control_L, XK_Shift_L}, kKeyC);
    std::optional<std::string> held;
    other.pumpUntil([&] { return (held = other.readText()) && held->find("azerty42") != std::string::npos; }, 20s);
    EXPECT_NE(held.value_or("").find("azerty42"), std::string::npos)
        << "all was not selected and copied: " << held.value_or("nothing");
    EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question came up";
  }
}

// German again: a title with a dead accent typed into Set Title names the
// pane with the accented letter, and the go-to switcher, which ignores
// accents, finds the pane by the plain word.
TEST_F(WorldKeyboardsDisplay, ATitleTypedWithADeadKeyIsFoundByThePlainWord) {
  Layout german(x.display, "de");
  if (!german.set()) GTEST_SKIP() << "needs setxkbmap";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_i);
  ASSERT_TRUE(dialog(app.pid(), window)) << "Set Title asked nothing";
  x.type("K");
  press({}, XK_dead_circumflex);
  x.type("o caf");
  press({}, XK_dead_acute);
  x.type("e\n");
  const std::string title = "K\u00f4 caf\u00e9";
  EXPECT_TRUE(waitFor([&] {
    const std::string list = send("LsTr", "{}");
    return list.find("\"title\":\"" + title + "\"") != std::string::npos;
  })) << send("LsTr", "{}");

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  treeWith(app, {"frame\tGo to"});
  x.type("ko cafe");
  const std::string pid = std::to_string(app.pid());
  EXPECT_TRUE(waitFor([&] { return atspi("tree " + pid).find("\tlist item\t" + title + ",") != std::string::npos; }))
      << atspi("tree " + pid);
}

}  // namespace
}  // namespace orvane::testing
