// Users of other keyboard layouts and other scripts in the running
// application: a German layout's AltGr and dead keys, and a Russian one's
// letters, typed into the terminal's find bar and the search across all
// panes, the application's chords found on the Latin letters of a Cyrillic
// layout, and text of other scripts selected and copied back whole.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// The server's keyboard set to a layout (and, of several, the group in use)
// for the test's life; set before the application starts, so it reads this
// keymap from its first key.
class Layout {
 public:
  Layout(Display* display, const std::string& layouts, int group = 0)
      : display_(display), set_(std::system(("setxkbmap -layout " + layouts + " 2>/dev/null").c_str()) == 0) {
    if (set_ && group != 0) XkbLockGroup(display_, XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(display_, False);
  }
  ~Layout() {
    if (!set_) return;
    XkbLockGroup(display_, XkbUseCoreKbd, 0);
    XSync(display_, False);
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

}  // namespace
}  // namespace orvane::testing
