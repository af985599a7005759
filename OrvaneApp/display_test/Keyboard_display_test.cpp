// The keyboard as a user of the running application meets it: the
// desktop's input method composes a dead key and a letter, and a compose
// sequence, into the letters the shell receives, and keys the toolkit
// keeps for itself elsewhere reach the program.
#include <poll.h>
#include <sys/inotify.h>

#include <set>

#include "OrvaneApp/display_test/ComposingKeys_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

TEST_F(OrvaneDisplay, ADeadKeyAndAComposeSequenceGiveTheirLetters) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ComposingKeys keys(x.display);
  // The application hears of the new keymap.
  std::this_thread::sleep_for(1s);

  x.type("echo ");
  keys.press(ComposingKeys::kDeadAcute);
  x.type("e");
  keys.press(ComposingKeys::kCompose);
  x.type("'o");
  x.type(" >$HOME/composed.txt\n");
  ASSERT_TRUE(waitFor([&] { return !readFile(home / "composed.txt").empty(); }));
  EXPECT_EQ(readFile(home / "composed.txt"), "\u00e9\u00f3\n");
}

// While the input method waits for the dead key's letter, the accent shows
// at the cursor (here a hidden one, on a cell with nothing in it).
TEST_F(OrvaneDisplay, ADeadKeysAccentShowsAtTheCursorWhileItWaitsForItsLetter) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The keys typed while the cells are measured reach the application
  // after the new keymap.
  ComposingKeys keys(x.display);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const auto ink = [&] { return inkInCells(x, window, *grid, 7, {0, 2}); };
  x.type("clear; printf '\\e[?25l\\e[8;1H'; cat\n");
  ASSERT_TRUE(waitFor([&] { return ink() == 0; })) << "the measuring block stayed";
  keys.press(ComposingKeys::kDeadAcute);
  EXPECT_TRUE(waitFor([&] { return ink() > 0; }, 20s)) << "no accent at the cursor";
  x.type("e");
  x.chord({XK_Control_L}, XK_c);
}

// A code typed after Ctrl+Shift+U shows at the cursor while it is typed,
// its letter reaches the program once a space ends it, and Escape drops
// it: neither the code's keys nor Escape reach the program.
TEST_F(OrvaneDisplay, ACodeTypedAfterCtrlShiftUShowsAtTheCursorAndGivesItsLetter) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const auto ink = [&] { return inkInCells(x, window, *grid, 7, {0, 6}); };
  const fs::path read = home / "read.txt";
  // The program echoes nothing, so what shows at the cursor is the code.
  x.type("clear; printf '\\e[?25l\\e[8;1H'; stty -echo -icanon; cat -v >$HOME/read.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(read) && ink() == 0; }));

  x.chord({XK_Control_L, XK_Shift_L}, XK_u);
  x.type("e9");
  EXPECT_TRUE(waitFor([&] { return ink() > 0; }, 20s)) << "no code at the cursor";
  x.type(" ");
  EXPECT_TRUE(waitFor([&] { return !readFile(read).empty(); }, 20s));
  EXPECT_EQ(readFile(read), "M-CM-)");
  EXPECT_TRUE(waitFor([&] { return ink() == 0; }, 20s)) << "the code stayed drawn after its letter";

  x.chord({XK_Control_L, XK_Shift_L}, XK_u);
  x.type("e9");
  EXPECT_TRUE(waitFor([&] { return ink() > 0; }, 20s)) << "no code at the cursor";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return ink() == 0; }, 20s)) << "the dropped code stayed drawn";
  x.type("x");
  EXPECT_TRUE(waitFor([&] { return readFile(read).ends_with("x"); }, 20s));
  EXPECT_EQ(readFile(read), "M-CM-)x");
  x.chord({XK_Control_L}, XK_c);
}

// A code begun in one pane stays with it: moving to another pane with the
// keyboard neither sends its letter there (GTK's method ends the code when
// Ctrl comes up) nor leaves it drawn in the pane it was begun in.
TEST_F(OrvaneDisplay, ACodeBegunInAPaneNeitherFollowsTheKeysToAnotherNorStaysDrawn) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const auto ink = [&] { return inkInCells(x, window, *grid, 7, {0, 6}); };
  // Each pane echoes nothing; the second marks its first row, so that it
  // can be told from the first.
  const auto record = [&](const std::string& mark, const std::string& file) {
    x.type("clear; printf '" + mark + "\\e[?25l\\e[8;1H'; stty -echo -icanon; cat -v >$HOME/" + file + "\n");
    return waitFor([&] { return fs::exists(home / file) && ink() == 0; });
  };
  const auto mark = [&] { return inkInCells(x, window, *grid, 0, {0, 2}); };
  ASSERT_TRUE(record("", "first.txt"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return mark() > 0; })) << "no second pane";
  ASSERT_TRUE(record("B", "second.txt"));
  ASSERT_TRUE(waitFor([&] { return mark() > 0; }));

  x.chord({XK_Control_L, XK_Shift_L}, XK_u);
  x.type("e9");
  ASSERT_TRUE(waitFor([&] { return ink() > 0; }, 20s)) << "no code at the cursor";
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  ASSERT_TRUE(waitFor([&] { return mark() == 0; })) << "the first pane is not shown";
  x.type("y");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "first.txt").ends_with("y"); }, 20s));
  EXPECT_EQ(readFile(home / "first.txt"), "y");

  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketright);
  ASSERT_TRUE(waitFor([&] { return mark() > 0; })) << "the second pane is not back";
  ASSERT_TRUE(x.settle(window));
  EXPECT_EQ(ink(), 0u) << "the code stayed drawn";
  x.type("z");
  EXPECT_TRUE(waitFor([&] { return !readFile(home / "second.txt").empty(); }, 20s));
  EXPECT_EQ(readFile(home / "second.txt"), "z");
}

// F10 is the toolkit's key for a window's menu bar; in a terminal it is the
// program's (mc's and htop's Quit).
TEST_F(OrvaneDisplay, F10ReachesTheProgramAndOpensNoMenu) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("cat -v >$HOME/f10.txt\n");
  // The shell has read its line once it opens the file: what follows is cat's.
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(home / "f10.txt"); }));
  x.key(XK_F10, false);
  x.type("x\n");
  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "f10.txt").find('x') != std::string::npos; }));
  EXPECT_EQ(readFile(home / "f10.txt"), "^[[21~x\n");
}

// A password prompt holds the keyboard for the window so that no other
// program reads the password; the window lets go while the focus is
// elsewhere and takes it again as the focus comes back, and the prompt's
// end lets go for good.
TEST_F(OrvaneDisplay, APasswordPromptHoldsTheKeyboardUntilThePasswordIsIn) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.keyboardFree()) << "the keyboard is held before any prompt";
  x.type("read -rs -p 'Password: ' secret; printf %s \"$secret\" >$HOME/secret\n");
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the prompt left the keyboard free";
  x.focus(DefaultRootWindow(x.display));
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held with the focus elsewhere";
  x.focus(window);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window) && !x.keyboardFree(); }))
      << "the keyboard was not held again as the focus came back";
  x.type("hunter2\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "secret") == "hunter2"; })) << readFile(home / "secret");
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held after the prompt";
}

// The keyboard is held for the window whose focused pane reads a
// password: a second window of the application, given the focus, lets it
// go, and the first takes it again as the focus comes back.
TEST_F(OrvaneDisplay, APasswordPromptHoldsTheKeyboardOnlyWhileItsWindowHasTheFocus) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  x.type("read -rs -p 'Password: ' secret\n");
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the prompt left the keyboard free";
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  std::optional<::Window> second;
  ASSERT_TRUE(waitFor([&] {
    for (::Window window : x.windowsOf(app.pid())) {
      if (window != first && x.focusIsIn(window)) second = window;
    }
    return second.has_value();
  })) << "no second window took the focus";
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held for the first window";
  x.focus(first);
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(first) && !x.keyboardFree(); }))
      << "the keyboard was not held again as the first window came back";
}

// Menus open at a password prompt and take the keys while they are open:
// over the menu bar, whose menus take the keyboard on the press itself, the
// window's hold steps aside before any press; the terminal's menu opens at
// the release. Once a menu has closed the window holds the keyboard again.
TEST_F(OrvaneDisplay, MenusOpenAtAPasswordPromptAndTheKeyboardIsHeldAgainAfter) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("read -rs -p 'Password: ' secret; printf %s \"$secret\" >$HOME/secret\n");
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the prompt left the keyboard free";
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_FALSE(titles.empty());
  const size_t shown = x.popUpWindows(app.pid()).size();
  const auto openAndClose = [&](const char* which, int atX, int atY, unsigned button) {
    SCOPED_TRACE(which);
    x.click(window, atX, atY, button);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() > shown; })) << "no menu opened";
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == shown; })) << "the menu stayed";
    x.pointerAt(window, 200, 200);
    // No window manager here gives the window the focus back.
    x.focus(window);
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(window) && !x.keyboardFree(); }))
        << "the keyboard stayed free after the menu";
  };
  x.pointerAt(window, titles[0], 11);
  ASSERT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held over the bar";
  openAndClose("a menu of the bar", titles[0], 11, Button1);
  openAndClose("the terminal's menu", 200, 200, Button3);
  x.type("hunter2\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "secret") == "hunter2"; })) << readFile(home / "secret");
}

// A pane whose program ends while it reads a password lets the keyboard
// go as it closes, though its window stays with the other pane.
TEST_F(OrvaneDisplay, APaneThatClosesAtAPasswordPromptLetsTheKeyboardGo) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("exec sh -c 'stty -echo; : >$HOME/asking; until [ -e $HOME/go ]; do sleep 0.1; done'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "asking"); }));
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the prompt left the keyboard free";
  std::ofstream(home / "go");
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held after the pane closed";
  ASSERT_FALSE(x.windowsOf(app.pid()).empty()) << "the window closed with the pane";
  // The pane left has the keys.
  x.type("echo left-$((6 * 7)) >$HOME/left\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left") == "left-42\n"; })) << readFile(home / "left");
}

// The Secure Input key holds the keyboard for the pane, even with the
// automatic one for password prompts off, while the keys still reach the
// shell; pressed again, it lets go.
TEST_F(OrvaneDisplay, TheSecureInputKeyHoldsTheKeyboardUntilPressedAgain) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--macos-auto-secure-input=false\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.keyboardFree());
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the key left the keyboard free";
  x.type("echo typed-$((6 * 7)) >$HOME/typed\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed") == "typed-42\n"; })) << readFile(home / "typed");
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held";
}

// The Secure Input key holds the keyboard for its own pane only: a new
// pane beside it, focused, lets the keyboard go, and the keys that go back
// to the first pane hold it again.
TEST_F(OrvaneDisplay, TheSecureInputKeyHoldsTheKeyboardOnlyForItsPane) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the key left the keyboard free";
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return !focusedShell().empty() && focusedShell() != first; })) << "no new pane";
  EXPECT_TRUE(waitFor([&] { return x.keyboardFree(); })) << "the keyboard stayed held for the new pane";
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == first; })) << "the focus did not go back";
  EXPECT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the first pane's keyboard was not held again";
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// Files closed after writing in one folder, as inotify tells of them.
class ClosedFiles {
 public:
  explicit ClosedFiles(const fs::path& folder) {
    fs::create_directories(folder);
    inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE);
  }
  ~ClosedFiles() { close(fd_); }
  ClosedFiles(const ClosedFiles&) = delete;
  ClosedFiles& operator=(const ClosedFiles&) = delete;

  // Waits until the file of that name was closed; false past the limit.
  bool wait(const std::string& name, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (seen_.erase(name) == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, int(left.count())) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) seen_.insert(event->name);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return true;
  }

 private:
  int fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  std::set<std::string> seen_;
};

// Stands for the dead acute in a typed line.
constexpr char kDead = '\x01';

// A line typed as fast as the X server takes it, shifted where the key's
// own symbol is another.
void typeAtOnce(XServer& x, const std::string& text) {
  static const std::map<char, KeySym> named = {{'\n', XK_Return},   {' ', XK_space},     {'$', XK_dollar},
                                               {'(', XK_parenleft}, {')', XK_parenright}, {'*', XK_asterisk},
                                               {'>', XK_greater},   {'-', XK_minus},      {'/', XK_slash},
                                               {'"', XK_quotedbl}};
  const KeyCode shift = XKeysymToKeycode(x.display, XK_Shift_L);
  for (const char c : text) {
    KeyCode code = ComposingKeys::kDeadAcute;
    bool shifted = false;
    if (c != kDead) {
      const auto found = named.find(c);
      const char name[2] = {c, 0};
      const KeySym sym = found != named.end() ? found->second : XStringToKeysym(name);
      code = XKeysymToKeycode(x.display, sym);
      shifted = XkbKeycodeToKeysym(x.display, code, 0, 0) != sym;
    }
    if (shifted) XTestFakeKeyEvent(x.display, shift, True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(x.display, shift, False, CurrentTime);
  }
  XSync(x.display, False);
}

// A tmux server on a socket of the test's own, ended with the test.
struct TmuxServer {
  fs::path socket;
  ~TmuxServer() { (void)std::system(("tmux -S '" + socket.string() + "' kill-server 2>/dev/null").c_str()); }
};

class TypingDisplay : public OrvaneDisplay {};

// Each line is typed the moment the command before it has written its
// file, while the shell is between the command and its prompt. Some lines
// go through the input method: a letter composed with the dead key, or a
// dead key still pending when Return comes (GTK's method holds Return
// then), which gives way to the Return.
TEST_F(TypingDisplay, LinesTypedAsTheCommandBeforeThemEndsAllRun) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ComposingKeys keys(x.display);
  ClosedFiles closed(home / "r");
  typeAtOnce(x, "cd r\n");
  // Typed again until the application has the new keymap.
  ASSERT_TRUE(waitFor([&] {
    typeAtOnce(x, std::string("echo ") + kDead + "e >0\n");
    return closed.wait("0", 2s) && readFile(home / "r/0") == "\u00e9\n";
  }));

  const auto typeLines = [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const std::string name = std::to_string(i);
      const bool composed = i % 5 == 1, pending = i % 5 == 3;
      std::string line = "echo drawn-$((" + name + "*9))";
      if (composed) line += std::string("-") + kDead + "e";
      line += " >" + name;
      if (pending) line += kDead;
      typeAtOnce(x, line + "\n");
      ASSERT_TRUE(closed.wait(name, 30s)) << "line " << i << " stands unrun";
      const std::string wrote = "drawn-" + std::to_string(i * 9) + (composed ? "-\u00e9" : "") + "\n";
      ASSERT_EQ(readFile(home / "r" / name), wrote) << "line " << i;
    }
  };
  typeLines(1, 600);
  const TmuxServer server{home / "tmux"};
  typeAtOnce(x, "tmux -f /dev/null -S $HOME/tmux new-session \"bash --norc --noprofile\"\n");
  // Typed again until the shell inside has started.
  ASSERT_TRUE(waitFor([&] {
    typeAtOnce(x, "echo $TMUX >tmux\n");
    return closed.wait("tmux", 2s) && readFile(home / "r/tmux").starts_with("/");
  })) << "tmux did not start";
  typeLines(601, 1000);
}

}  // namespace
}  // namespace orvane::testing
