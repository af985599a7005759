// Real X input through the window: the virtual X server's test extension
// presses keys and buttons, and the tree receives its events.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/x_input.h"

namespace orvane::platform {
namespace {

// Drives a real GTK window with keys, buttons and pointer motion sent through the X server, and
// checks what reaches the view and window in the model's terms. The view and window classes store
// the events they receive, and the tests wait for them by running the main loop until a condition
// holds. Each test opens the display, installs the GTK backend factory before building a window,
// waits for the window to be mapped and key, and then sends input. The factory is process-wide
// state, so each test ends by setting an empty one. The last test sends two keys before running
// the loop, so that the second is already queued when the first is handled.
class InputView : public View {
 public:
  using View::View;
  bool acceptsFirstResponder() const override { return true; }
  void mouseDown(const MouseEvent& e) override { mice.push_back(e); }
  void mouseMoved(const MouseEvent& e) override { moves.push_back(e); }
  void scrollWheel(const ScrollEvent& e) override { scrolls.push_back(e); }
  void keyDown(const KeyEvent& e) override { keys.push_back(e); }
  void flagsChanged(const KeyEvent& e) override { flags.push_back(e.modifierFlags); }
  std::vector<MouseEvent> mice;
  std::vector<MouseEvent> moves;
  std::vector<ScrollEvent> scrolls;
  std::vector<KeyEvent> keys;
  std::vector<uint32_t> flags;
};

// Entering is counted on the window while motion is stored by the view, so the first test sees
// both from a single pointer move.
class InputWindow : public Window {
 public:
  using Window::Window;
  void mouseEntered(const MouseEvent&) override { ++entered; }
  int entered = 0;
};

TEST(GtkWindowBackendInput, KeysButtonsAndTheWheelArriveAsTheTreesEvents) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";

  windowBackendSetFactory(&gtkWindowBackendMake);
  InputWindow window(makeRect(0, 0, 300, 200));
  auto view = std::make_shared<InputView>(makeRect(0, 0, 300, 200));
  window.contentView()->addSubview(view);
  window.setAcceptsMouseMovedEvents(true);
  // The view must be first responder before keys are sent, since keyDown and flagsChanged are
  // recorded there.
  ASSERT_TRUE(window.makeFirstResponder(view.get()));
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  // A mapped widget may not have its allocation yet. The pointer positions below are relative to
  // this widget, so both conditions are awaited.
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0; }));

  x.focus(root);
  EXPECT_TRUE(displayTestRunUntil([&] { return window.isKeyWindow(); })) << "the desktop's focus makes the window key";

  // The pointer 40 right of and 30 below the widget's top-left corner.
  x.moveTo(root, 40, 30);
  ASSERT_TRUE(displayTestRunUntil([&] { return !view->moves.empty(); }));
  EXPECT_EQ(window.entered, 1);
  // The widget counts y down from the top and the window counts it up from the bottom: 30 below
  // the top of a 200 high window is 200 - 30 = 170.
  EXPECT_EQ(view->moves.back().locationInWindow, (Point{40, 170}));

  // Both clicks are sent at the same spot with no loop run between them, so they are close enough
  // in time to count as a double click: the counts are 1, then 2.
  x.button(1);
  x.button(1);
  ASSERT_TRUE(displayTestRunUntil([&] { return view->mice.size() >= 2; }));
  EXPECT_EQ(view->mice[0].clickCount, 1);
  EXPECT_EQ(view->mice[1].clickCount, 2);
  EXPECT_EQ(view->mice[1].locationInWindow, (Point{40, 170}));

  x.button(4);  // the wheel away from the user
  ASSERT_TRUE(displayTestRunUntil([&] { return !view->scrolls.empty(); }));
  // A wheel notch away from the user must come out as a positive deltaY, and as a coarse step
  // rather than a precise touchpad delta.
  EXPECT_GT(view->scrolls[0].deltaY, 0);
  EXPECT_FALSE(view->scrolls[0].hasPreciseScrollingDeltas);

  // Each modifier is released before the next is pressed, so each row of the table below sees one
  // modifier at most. The modifier keys themselves go to flagsChanged and take no place in keys.
  x.tap(XK_a);
  x.key(XK_Shift_L, true);
  x.tap(XK_a);
  x.key(XK_Shift_L, false);
  x.key(XK_Control_L, true);
  x.tap(XK_c);
  x.key(XK_Control_L, false);
  x.key(XK_Super_L, true);
  x.tap(XK_a);
  x.key(XK_Super_L, false);
  // Held past the server's autorepeat delay: the presses after the first
  // repeat.
  x.key(XK_a, true);
  // The loop runs during the hold, so the repeats are delivered while the key is still down.
  displayTestRunFor(1500);
  x.key(XK_a, false);
  // Four taps, the held key's first press and its first repeat make six. A longer hold may add
  // more repeats, hence "at least"; the table ignores the extra ones.
  ASSERT_TRUE(displayTestRunUntil([&] { return view->keys.size() >= 6; })) << view->keys.size();
  // One row per key press, in the order sent. Control turns c (0x63) into the control character
  // 0x03, while the string that ignores modifiers stays "c". Shift still counts there, giving "A"
  // in both. The flags carry the general modifier bit and the bit for the left-hand key.
  struct Expected {
    std::string characters;
    std::string ignoringModifiers;
    uint32_t flags;
    bool repeat;
  } expected[] = {
      {"a", "a", 0, false},
      {"A", "A", kModifierShift | kDeviceLeftShift, false},
      {"\x03", "c", kModifierControl | kDeviceLeftControl, false},
      {"a", "a", kModifierCommand | kDeviceLeftCommand, false},
      {"a", "a", 0, false},
      {"a", "a", 0, true},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const KeyEvent& k = view->keys[i];
    EXPECT_EQ(k.characters, expected[i].characters) << i;
    EXPECT_EQ(k.charactersIgnoringModifiers, expected[i].ignoringModifiers) << i;
    // Caps Lock is masked out because its state belongs to the server and not to this test.
    EXPECT_EQ(k.modifierFlags & ~kModifierCapsLock, expected[i].flags) << i;
    EXPECT_EQ(k.isRepeat, expected[i].repeat) << i;
  }
  // Native key codes are XKB's: evdev's KEY_A (30) + 8.
  EXPECT_EQ(view->keys[0].keyCode, XKeysymToKeycode(x.display, XK_a));
  EXPECT_EQ(view->keys[0].keyCode, 38);
  EXPECT_FALSE(view->flags.empty()) << "modifier keys arrive as flag changes";
  windowBackendSetFactory({});
}

// The modifiers the keyboard holds, asked between events (as a pointer
// that leaves asks which modifiers are down): Super among them, though
// GDK names it only by its raw bit on X11.
TEST(GtkWindowBackendInput, TheModifiersHeldNowAreTheKeyboardsState) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root); }));
  x.focus(root);
  ASSERT_TRUE(displayTestRunUntil([&] { return window.isKeyWindow(); }));
  // Reads the state afresh at each call, so the waits below can poll it. Caps Lock is dropped for
  // the same reason as above.
  const auto held = [] { return Application::currentModifierFlags() & ~kModifierCapsLock; };

  // The comparison is exact, so the flags must hold the general bit alone, without the left or
  // right device bits that key events carry. Control is taken from the right-hand side to cover
  // that key too.
  struct Case {
    KeySym key;
    uint32_t flag;
  } cases[] = {{XK_Shift_L, kModifierShift},
               {XK_Control_R, kModifierControl},
               {XK_Alt_L, kModifierOption},
               {XK_Super_L, kModifierCommand}};
  for (const Case& c : cases) {
    x.key(c.key, true);
    EXPECT_TRUE(displayTestRunUntil([&] { return held() == c.flag; })) << c.key << ": " << held();
    x.key(c.key, false);
    // Waiting for zero before the next case keeps a modifier that is still held from mixing into
    // its result.
    EXPECT_TRUE(displayTestRunUntil([&] { return held() == 0; })) << c.key << ": " << held();
  }
  x.key(XK_Shift_L, true);
  x.key(XK_Super_L, true);
  EXPECT_TRUE(displayTestRunUntil([&] { return held() == (kModifierShift | kModifierCommand); })) << held();
  x.key(XK_Super_L, false);
  x.key(XK_Shift_L, false);
  EXPECT_TRUE(displayTestRunUntil([&] { return held() == 0; }));
  windowBackendSetFactory({});
}

// Keys typed faster than the application: the first shows a window, the
// second, typed before that window could take the keyboard, hides it and
// hands the keyboard back.
TEST(GtkWindowBackendInput, AKeyTypedBeforeAShownWindowTookTheKeyboardCanHandItBack) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";

  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  Window shown(makeRect(40, 40, 200, 100));
  // Passes keys to a callback instead of storing them, so the inherited keys vector stays empty
  // here. onKey must be set before a key arrives, since calling an empty std::function throws.
  struct Keys : InputView {
    using InputView::InputView;
    std::function<void(const KeyEvent&)> onKey;
    void keyDown(const KeyEvent& e) override { onKey(e); }
  };
  auto view = std::make_shared<Keys>(makeRect(0, 0, 300, 200));
  bool handed = false;
  // "s" shows the second window from inside the key handler. "h" hides it and asks for the
  // keyboard back, possibly before the second window was ever given it. Other keys do nothing.
  view->onKey = [&](const KeyEvent& e) {
    if (e.characters == "s") shown.makeKeyAndOrderFront();
    if (e.characters != "h") return;
    handed = true;
    shown.orderOut();
    window.makeKeyAndOrderFront();
  };
  window.contentView()->addSubview(view);
  ASSERT_TRUE(window.makeFirstResponder(view.get()));
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0; }));
  x.focus(root);
  ASSERT_TRUE(displayTestRunUntil([&] { return window.isKeyWindow(); }));

  // Both reach the window before the application sees either.
  x.tap(XK_s);
  x.tap(XK_h);
  ASSERT_TRUE(displayTestRunUntil([&] { return handed; })) << "the second key never came";
  // The result is not checked here: on a timeout the expectations below fail and tell the server's
  // focus from the model's state.
  displayTestRunUntil([&] { return window.isKeyWindow(); });
  ::Window focus = 0;
  int revert = 0;
  // Asks the server itself, because the model could believe its window is key while X has the
  // focus elsewhere.
  XGetInputFocus(x.display, &focus, &revert);
  EXPECT_EQ(focus, XInput::xid(root)) << "the desktop refused the window the keyboard back";
  EXPECT_TRUE(window.isKeyWindow());
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
