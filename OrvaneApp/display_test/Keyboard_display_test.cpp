// The keyboard as a user of the running application meets it: the
// desktop's input method composes a dead key and a letter, and a compose
// sequence, into the letters the shell receives, and keys the toolkit
// keeps for itself elsewhere reach the program.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// Two key codes the server's keymap leaves empty, given a dead acute and
// the compose key for the test's life.
class ComposingKeys {
 public:
  explicit ComposingKeys(Display* display) : display_(display) { map(XK_dead_acute, XK_Multi_key); }
  ~ComposingKeys() { map(NoSymbol, NoSymbol); }
  static constexpr KeyCode kDeadAcute = 250;
  static constexpr KeyCode kCompose = 251;

  void press(KeyCode code) {
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(30ms);
  }

 private:
  void map(KeySym dead, KeySym compose) {
    KeySym one[] = {dead};
    KeySym two[] = {compose};
    XChangeKeyboardMapping(display_, kDeadAcute, 1, one, 1);
    XChangeKeyboardMapping(display_, kCompose, 1, two, 1);
    XSync(display_, False);
  }
  Display* display_;
};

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

}  // namespace
}  // namespace orvane::testing
