// The desktop's input method on a real X keyboard: a layout with dead keys
// and a compose key, set with setxkbmap in the virtual X server, and GTK's
// own composing method (no input method daemon runs here).
#include "platform/appkit/GtkInputMethod.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/display_test_window.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// A text client that writes down each call the input method makes on it, in order, so that a test
// can compare whole sequences of marking, inserting and commands.
class TextView : public View, public TextInputClient {
 public:
  using View::View;
  bool acceptsFirstResponder() const override { return true; }
  // Keys take a round trip: the window's input method gets the event and answers through the
  // client methods below, possibly only after later keys.
  void keyDown(const KeyEvent& event) override { window()->inputMethod().interpretKeyEvent(event, *this); }
  void insertText(std::string_view text) override {
    // Committed text takes the place of the marked text, so nothing stays marked after an insert.
    marked.clear();
    log.push_back("insert " + std::string(text));
  }
  void setMarkedText(std::string_view text, TextRange selected) override {
    marked = text;
    log.push_back("mark " + std::string(text) + " at " + std::to_string(selected.location));
  }
  void unmarkText() override {
    marked.clear();
    log.push_back("unmark");
  }
  bool hasMarkedText() const override { return !marked.empty(); }
  // The length is 1 for marked text of whatever size; with nothing marked the location is
  // kTextNotFound.
  TextRange markedRange() const override { return marked.empty() ? TextRange{kTextNotFound, 0} : TextRange{0, 1}; }
  TextRange selectedRange() const override { return {0, 0}; }
  Rect firstRectForCharacterRange(TextRange) override {
    ++placed;
    return makeRect(10, 20, 8, 16);
  }
  void doCommand(std::string_view selector) override { log.push_back("command " + std::string(selector)); }

  std::vector<std::string> log;
  std::string marked;
  int placed = 0;
};

// Runs setxkbmap and waits for it to end. True means that it was both started and exited with
// status zero, so a missing program and a refused layout look the same to the caller.
bool setLayout(const char* display, std::vector<const char*> arguments) {
  std::vector<const char*> argv{"setxkbmap", "-display", display};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  int status = 0;
  return g_spawn_sync(nullptr, const_cast<char**>(argv.data()), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, &status, nullptr) &&
         g_spawn_check_wait_status(status, nullptr);
}

// True once GDK's own keymap has a key for `keyval`. The array GDK fills in belongs to the caller,
// and g_free takes the null left when nothing was found.
bool gdkKnows(GdkDisplay* display, guint keyval) {
  GdkKeymapKey* keys = nullptr;
  int count = 0;
  const bool known = gdk_display_map_keyval(display, keyval, &keys, &count) && count > 0;
  g_free(keys);
  return known;
}

TEST(GtkInputMethod, DeadKeysAndComposeSequencesCommitTheComposedLetter) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  Display* x = gdk_x11_display_get_xdisplay(gdk);
  const char* name = gdk_display_get_name(gdk);
  if (!setLayout(name, {"-layout", "us", "-variant", "intl", "-option", "", "-option", "compose:ralt"})) {
    GTEST_SKIP() << "setxkbmap could not set a layout with dead keys";
  }
  // Another process changed the layout, and GDK learns of it from X events that only a running
  // main loop handles. Keys tapped before that could be read with the old layout.
  ASSERT_TRUE(displayTestRunUntil([&] { return gdkKnows(gdk, GDK_KEY_dead_acute) && gdkKnows(gdk, GDK_KEY_Multi_key); }));
  // GTK's own method, whatever else the machine has installed.
  g_object_set(gtk_settings_get_default(), "gtk-im-module", "gtk-im-context-simple", nullptr);

  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    // The window and view live in this block so that they are gone before the backend factory is
    // reset.
    Window window(makeRect(0, 0, 300, 200));
    auto view = std::make_shared<TextView>(makeRect(0, 0, 300, 200));
    ASSERT_TRUE(displayTestShowFocused(window, *view));
    EXPECT_NE(dynamic_cast<GtkInputMethod*>(&window.inputMethod()), nullptr);

    // Looks up the key in the layout now set and presses it without modifiers, so it suits only
    // symbols that need no Shift. XSync has the server process the events; the window sees them
    // once the main loop runs.
    const auto tap = [&](KeySym sym) {
      const KeyCode code = XKeysymToKeycode(x, sym);
      XTestFakeKeyEvent(x, code, True, CurrentTime);
      XTestFakeKeyEvent(x, code, False, CurrentTime);
      XSync(x, False);
    };
    // Clearing the log first makes its front the first answer to these keys. The wait is for the
    // last entry alone, so marking on the way is allowed.
    const auto typed = [&](std::vector<KeySym> keys, const std::string& last) {
      view->log.clear();
      for (KeySym key : keys) tap(key);
      return displayTestRunUntil([&] { return !view->log.empty() && view->log.back() == last; });
    };

    EXPECT_TRUE(typed({XK_a}, "insert a"));
    // The dead key commits nothing by itself; the e completes it, and the two bytes c3 a9 are é in
    // UTF-8.
    EXPECT_TRUE(typed({XK_dead_acute, XK_e}, "insert \xc3\xa9")) << testing::PrintToString(view->log);
    EXPECT_EQ(view->log.front().rfind("mark ", 0), 0u) << "the dead key shows as marked text";
    EXPECT_GT(view->placed, 0) << "the candidate window asks where the text is";
    // Compose, o, c gives ©, which is c2 a9 in UTF-8. Afterwards no marked text may be left over
    // from the sequence.
    EXPECT_TRUE(typed({XK_Multi_key, XK_o, XK_c}, "insert \xc2\xa9")) << testing::PrintToString(view->log);
    EXPECT_FALSE(view->hasMarkedText());
    // Control keys are commands for the client, not text.
    view->log.clear();
    // Control is held around the tap by separate press and release events. Without the release it
    // would stay down in the X server for whatever is typed next.
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    XTestFakeKeyEvent(x, control, True, CurrentTime);
    tap(XK_c);
    XTestFakeKeyEvent(x, control, False, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(displayTestRunUntil([&] { return !view->log.empty(); }));
    // The whole log is compared, so a letter inserted ahead of the command would fail here as
    // well.
    EXPECT_EQ(view->log, (std::vector<std::string>{"command noop:"}));
    window.close();
  }
  windowBackendSetFactory({});
  // The layout belongs to the X server and would outlast this test, so it is set back for whatever
  // uses the server next.
  setLayout(name, {"-layout", "us", "-variant", "", "-option", ""});
}

}  // namespace
}  // namespace orvane::platform
