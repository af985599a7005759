/*
 * Drives windows directly, with no desktop behind them: a test builds a window, hangs recording
 * views in it, passes events to its send methods and compares what the views logged, in order.
 * Routing is checked from the press through capture, focus, key equivalents and monitors down to
 * the view that handles the event. Other tests follow the keyboard as windows are shown, hidden,
 * minimized and closed, or walk the key-view loop. The key window and the application's monitors
 * are shared by the whole process, so a test that adds monitors has to take them off again before
 * its locals go.
 */
#include "platform/appkit/Window.h"

#include <gtest/gtest.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/TextField.h"

#include <string>
#include <vector>

namespace orvane::platform {
namespace {

// Writes what reaches it as "what name" into a log the test owns. Views of one test share that
// log, so its order shows both who got an event and when.
class MouseView : public View {
 public:
  // The log is kept by reference and has to outlive the view, which is why the tests declare it
  // before the window and the views.
  MouseView(std::string name, Rect frame, std::vector<std::string>& log) : View(frame), name_(std::move(name)), log_(log) {}
  bool acceptsFirstResponder() const override { return accepts; }
  void mouseDown(const MouseEvent& e) override { note("down", e); }
  void mouseDragged(const MouseEvent& e) override { note("drag", e); }
  void mouseUp(const MouseEvent& e) override { note("up", e); }
  void rightMouseDown(const MouseEvent& e) override { note("right-down", e); }
  void rightMouseUp(const MouseEvent& e) override { note("right-up", e); }
  void mouseMoved(const MouseEvent& e) override { note("moved", e); }
  void scrollWheel(const ScrollEvent&) override { log_.push_back("scroll " + name_); }
  // Besides logging, this checks that the application's current event is the one being delivered.
  // With a monitor that rewrites "a" to "b", both sides have to read "b". The null check is an
  // ASSERT, which returns from the method, so the next line never reads through a null pointer.
  void keyDown(const KeyEvent& e) override {
    const Event* current = Application::shared().currentEvent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->key.characters, e.characters);
    log_.push_back("key " + name_ + " " + e.characters);
  }
  // Off by default, so a press leaves the focus alone unless a test turns it on.
  bool accepts = false;

 private:
  void note(const char* what, const MouseEvent&) { log_.push_back(std::string(what) + " " + name_); }
  std::string name_;
  std::vector<std::string>& log_;
};

// Claims each key press with Command as its own equivalent, so such a key never gets to the
// focused view. Entering and leaving add to the same counter, which makes a repeated enter show up
// as one crossing too many.
class ShortcutWindow : public Window {
 public:
  using Window::Window;
  bool performKeyEquivalent(const KeyEvent& e) override { return (e.modifierFlags & kModifierCommand) != 0; }
  void mouseEntered(const MouseEvent&) override { ++crossings; }
  void mouseExited(const MouseEvent&) override { ++crossings; }
  int crossings = 0;
};

// The point is in window coordinates, with y up from the bottom; fields not set here keep their
// defaults.
MouseEvent at(double x, double y, MouseButton button = MouseButton::left) {
  MouseEvent e;
  e.locationInWindow = {x, y};
  e.button = button;
  return e;
}

// The two views split the window at x = 100, so 10 lies in the left one and 150 in the right one.
TEST(Window, APressCapturesItsDragsAndReleaseAndFocusesAnAcceptingView) {
  std::vector<std::string> log;
  ShortcutWindow window(makeRect(0, 0, 200, 100));
  auto left = std::make_shared<MouseView>("left", makeRect(0, 0, 100, 100), log);
  auto right = std::make_shared<MouseView>("right", makeRect(100, 0, 100, 100), log);
  right->accepts = true;
  window.contentView()->addSubview(left);
  window.contentView()->addSubview(right);

  window.sendMouseDown(at(10, 10));
  window.sendMouseDragged(at(150, 10));  // over the other view: still the pressed one
  window.sendMouseUp(at(150, 10));
  EXPECT_EQ(window.firstResponder(), nullptr) << "the left view does not accept";
  // The right button captures as the left one does: the release at x = 10 still goes to the right
  // view, as "right-up right".
  window.sendMouseDown(at(150, 10, MouseButton::right));
  window.sendMouseUp(at(10, 10, MouseButton::right));
  EXPECT_EQ(window.firstResponder(), nullptr) << "only a left press focuses";
  window.sendMouseDown(at(150, 10));
  EXPECT_EQ(window.firstResponder(), right.get());
  // The capture ends with its view leaving the window.
  right->removeFromSuperview();
  // With the pressed view gone, the release goes to the view under the pointer: x = 50 gives "up
  // left", though that view saw no press this time.
  window.sendMouseUp(at(50, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"down left", "drag left", "up left", "right-down right", "right-up right",
                                           "down right", "up left"}));
}

TEST(Window, MotionScrollingAndKeysReachTheirTargets) {
  std::vector<std::string> log;
  ShortcutWindow window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<MouseView>("v", makeRect(0, 0, 100, 100), log);
  view->accepts = true;
  window.contentView()->addSubview(view);
  ASSERT_TRUE(window.makeFirstResponder(view.get()));

  // Moves are not accepted yet, so this one is dropped; the log holds a single "moved v", from the
  // second call.
  window.sendMouseMoved(at(150, 10));
  window.setAcceptsMouseMovedEvents(true);
  window.sendMouseMoved(at(150, 10));  // to the first responder, wherever the pointer is
  ScrollEvent scroll;
  scroll.locationInWindow = {150, 10};
  // Scrolling follows the pointer and not the focus: x = 150 is outside the view and logs nothing,
  // though the view is first responder.
  window.sendScrollWheel(scroll);  // not over the view
  scroll.locationInWindow = {50, 10};
  window.sendScrollWheel(scroll);
  KeyEvent key;
  key.characters = "a";
  window.sendKeyDown(key);
  key.modifierFlags = kModifierCommand;
  window.sendKeyDown(key);  // a key equivalent of the window
  EXPECT_EQ(log, (std::vector<std::string>{"moved v", "scroll v", "key v a"}));

  window.sendMouseEntered(at(1, 1));
  // The second enter comes while the pointer is already inside and is ignored, so one enter and
  // one exit make two crossings.
  window.sendMouseEntered(at(1, 1));
  EXPECT_TRUE(window.isMouseInside());
  window.sendMouseExited(at(1, 1));
  EXPECT_EQ(window.crossings, 2);
}

class ClosingWindow : public Window {
 public:
  using Window::Window;
  void windowWillClose() override { ++closes; }
  int closes = 0;
};

// A panel closes on a plain Escape wherever the focus is in it; Escape
// with a modifier, Escape in a window that is no panel, and Escape while
// an input method composes reach the focus instead.
TEST(Window, APlainEscapeClosesAPanel) {
  // The key is told by its code: the characters set below are the plain text "esc", there to be
  // logged if the key gets to the view.
  constexpr uint16_t kEscape = 9;
  struct Case {
    bool panel;
    uint32_t modifiers;
    bool composing;
    bool closes;
  };
  // In the order of the fields: panel, modifiers, composing, closes. The first row is the one that
  // closes, and each later row changes one condition of it.
  const Case cases[] = {
      {true, 0, false, true},
      {false, 0, false, false},
      {true, kModifierShift, false, false},
      {true, kModifierControl, false, false},
      {true, kModifierOption, false, false},
      {true, 0, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    ClosingWindow window(makeRect(0, 0, 200, 100));
    window.setClosesOnEscape(c.panel);
    auto view = std::make_shared<MouseView>("v", makeRect(0, 0, 100, 30), log);
    view->accepts = true;
    auto field = std::make_shared<TextField>();
    window.contentView()->addSubview(view);
    window.contentView()->addSubview(field);
    // Puts the field in or out of composition before it gets the focus; with true it stands for an
    // input method that has marked text.
    field->markedTextDidChange(c.composing);
    // The cast gives both branches a common type, since pointers to two unrelated view classes
    // would not compile in one conditional.
    ASSERT_TRUE(window.makeFirstResponder(c.composing ? static_cast<Responder*>(field.get()) : view.get()));
    KeyEvent escape;
    escape.keyCode = kEscape;
    escape.characters = "esc";
    escape.modifierFlags = c.modifiers;
    window.sendKeyDown(escape);
    EXPECT_EQ(window.closes, c.closes ? 1 : 0) << c.panel << " " << c.modifiers << " " << c.composing;
    // While composing, the focus is in the field, so the recording view has nothing to tell.
    // Otherwise an empty log means the window used the Escape up, and one entry means it was
    // passed on to the view.
    if (!c.composing) {
      EXPECT_EQ(log.size(), c.closes ? 0u : 1u) << c.panel << " " << c.modifiers;
    }
  }
}

// Each alert over a window holds a token; one that outlives the window
// ends without touching it.
TEST(Window, AWindowShowsASheetWhileAnAlertsTokenLives) {
  // Declared outside the block, so that it is still there when the window has been destroyed.
  std::shared_ptr<void> outliving;
  {
    Window window(makeRect(0, 0, 200, 100));
    EXPECT_FALSE(window.showsSheet());
    std::shared_ptr<void> first = window.attachSheet();
    outliving = window.attachSheet();
    // Sheets are counted by their tokens: two are held, one goes, and the window still shows a
    // sheet until the other is released too.
    first.reset();
    EXPECT_TRUE(window.showsSheet()) << "one of two alerts went";
    outliving.reset();
    EXPECT_FALSE(window.showsSheet());
    // Taken again so that the window dies with a sheet attached.
    outliving = window.attachSheet();
  }
  // The release must notice that its window is gone. There is no value to compare here; the step
  // passes by not touching freed memory.
  outliving.reset();
}

// No manager has to confirm anything, so the state changes within the call and can be read on the
// next line. The local class logs the notifications, which have to come once for each real change.
TEST(Window, AHeadlessWindowGrantsFullScreenZoomAndMinimising) {
  class StateWindow : public Window {
   public:
    using Window::Window;
    void windowDidEnterFullScreen() override { log.push_back("enter"); }
    void windowDidExitFullScreen() override { log.push_back("exit"); }
    void windowDidMiniaturize() override { log.push_back("min"); }
    void windowDidDeminiaturize() override { log.push_back("restore"); }
    std::vector<std::string> log;
  } window(makeRect(0, 0, 100, 100));
  window.toggleFullScreen();
  EXPECT_TRUE(window.isFullScreen());
  window.toggleFullScreen();
  // Zooming changes the state but adds nothing to this log.
  window.zoom();
  EXPECT_TRUE(window.isZoomed());
  window.deminiaturize();  // not minimised: nothing
  window.miniaturize();
  // Already minimized, so no second "min" is logged; the restore above is likewise without effect.
  window.miniaturize();
  window.deminiaturize();
  EXPECT_FALSE(window.isMiniaturized());
  EXPECT_EQ(window.log, (std::vector<std::string>{"enter", "exit", "min", "restore"}));
}

// The desktop takes the keyboard from a window it minimizes, and may say
// so late: the window is no longer key the moment it is minimized, and
// nothing hands the keyboard on but the desktop.
TEST(Window, AMinimizedWindowIsKeyNoLonger) {
  const Rect frame{{0, 0}, {100, 100}};
  Window first(frame), second(frame);
  first.makeKeyAndOrderFront();
  second.makeKeyAndOrderFront();
  int resigned = 0;
  // The observer lasts as long as this token, so it has to be kept in a variable until the end of
  // the test.
  auto token = second.observeResignKey([&] { ++resigned; });
  // The first window is still showing and was key before, yet it does not become key: minimizing
  // differs here from ordering out, which hands the keyboard back.
  second.miniaturize();
  EXPECT_EQ(Window::keyWindow(), nullptr);
  EXPECT_EQ(resigned, 1);
  first.miniaturize();  // not key: nothing to resign
  EXPECT_EQ(resigned, 1);
  second.deminiaturize();
  EXPECT_EQ(Window::keyWindow(), nullptr) << "coming back, it takes the keyboard only when the desktop gives it";
}

// The panel is declared first and outlives the parents it is centred over and made transient for.
TEST(Window, APanelOpensInTheMiddleOfItsWindowInsideTheScreenAndIsLeftAloneWhenItGoes) {
  Window panel(makeRect(0, 0, 200, 100));
  struct Case {
    Rect parent;
    Point origin;
  } cases[] = {
      {makeRect(100, 100, 600, 400), {300, 250}},
      // Hanging off the screen's right and bottom: pulled back onto it.
      {makeRect(900, -200, 400, 300), {800, 0}},
  };
  for (const Case& c : cases) {
    Window parent(c.parent);
    parent.setScreenVisibleFrame(makeRect(0, 0, 1000, 800));
    // The first parent's middle is (400, 300); less half the panel's 200 by 100 that gives (300,
    // 250). The second's middle is (1100, -50), giving (1000, -100), which is held to x = 1000 -
    // 200 = 800 and y = 0.
    panel.centerOver(parent);
    EXPECT_EQ(panel.contentRect().origin, c.origin);
    EXPECT_TRUE(panel.isPlaced());
  }
  auto parent = std::make_unique<Window>(makeRect(0, 0, 10, 10));
  // A window cannot stand over itself: the call is ignored and the link stays null.
  panel.setTransientFor(&panel);
  EXPECT_EQ(panel.transientFor(), nullptr);
  panel.setTransientFor(parent.get());
  EXPECT_EQ(panel.transientFor(), parent.get());
  // Destroying the parent clears the panel's link, so no dangling pointer is left to hand the
  // keyboard to.
  parent.reset();
  EXPECT_EQ(panel.transientFor(), nullptr);
}

TEST(Window, LocalMonitorsSeeEventsFirstAndTheEventIsCurrentWhileItIsHandled) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 100, 100));
  auto view = std::make_shared<MouseView>("v", makeRect(0, 0, 100, 100), log);
  window.contentView()->addSubview(view);
  ASSERT_TRUE(window.makeFirstResponder(view.get()));
  Application& app = Application::shared();
  std::vector<EventType> seen;
  // Swallows "x", turns "a" into "b", and ignores mouse events.
  const uint64_t rewrite = app.addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& e) -> std::optional<Event> {
    // Counts three key presses and not the right click, which this monitor's mask leaves out.
    seen.push_back(e.type);
    if (e.key.characters == "x") return std::nullopt;
    Event changed = e;
    if (changed.key.characters == "a") changed.key.characters = "b";
    return changed;
  });
  std::string currentAtRightClick;
  const uint64_t watch = app.addLocalMonitor(kEventMaskAny, [&](const Event& e) -> std::optional<Event> {
    // Noted as text, since the pointer could not be examined once the event has been handled.
    if (e.type == EventType::rightMouseDown) currentAtRightClick = app.currentEvent() == nullptr ? "none" : "set";
    return e;
  });
  // "a" arrives as "b", "x" is swallowed before any view sees it, and "c" passes unchanged.
  for (const char* text : {"a", "x", "c"}) {
    KeyEvent k;
    k.characters = text;
    window.sendKeyDown(k);
  }
  window.sendMouseDown(at(10, 10, MouseButton::right));
  EXPECT_EQ(currentAtRightClick, "none") << "monitors run before the event is current";
  // The current event is cleared again once delivery is over.
  EXPECT_EQ(app.currentEvent(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"key v b", "key v c", "right-down v"}));
  EXPECT_EQ(seen.size(), 3u);

  // The monitors hold references to this test's locals while the application lives on, so they
  // have to go before the test returns. The "x" sent afterwards shows that the rewriting one is
  // gone.
  app.removeMonitor(rewrite);
  app.removeMonitor(watch);
  KeyEvent k;
  k.characters = "x";
  window.sendKeyDown(k);
  EXPECT_EQ(log.back(), "key v x");
  EXPECT_EQ(window.backingScaleFactor(), 1.0);
}

TEST(Window, ResignKeyObserversLiveAsLongAsTheirToken) {
  Window window(Rect{{0, 0}, {100, 100}});
  int calls = 0;
  auto token = window.observeResignKey([&] { ++calls; });
  window.makeKeyAndOrderFront();
  window.resignKeyWindow();
  EXPECT_EQ(calls, 1);
  // Dropping the token ends the observation: the second resignation leaves the count at 1.
  token.reset();
  window.makeKeyAndOrderFront();
  window.resignKeyWindow();
  EXPECT_EQ(calls, 1);
}


// A key window that goes out hands the keyboard to the window it stood
// over, else to the last one key before it that still shows; one that was
// not key takes the keyboard from nobody.
TEST(Window, AKeyWindowGoingOutHandsTheKeyboardBack) {
  const Rect frame{{0, 0}, {100, 100}};
  Window first(frame), second(frame), third(frame);
  first.makeKeyAndOrderFront();
  second.makeKeyAndOrderFront();
  third.makeKeyAndOrderFront();
  // The second window was key just before the third and still shows, so it is next in line.
  third.orderOut();
  EXPECT_TRUE(second.isKeyWindow());

  third.makeKeyAndOrderFront();
  second.orderOut();
  EXPECT_TRUE(third.isKeyWindow()) << "a window not key took the keyboard away";
  // The second window was key more recently than the first but is hidden now, so it is passed
  // over.
  third.orderOut();
  EXPECT_TRUE(first.isKeyWindow()) << "the hidden window took the keyboard";

  Window question(frame);
  // Makes the second window the last one key before the question. Going by recency alone the
  // keyboard would return there; the transient link to the first window has to win.
  second.makeKeyAndOrderFront();
  question.setTransientFor(&first);
  question.makeKeyAndOrderFront();
  question.close();
  EXPECT_TRUE(first.isKeyWindow()) << "the question did not give the keyboard to the window it asked over";

  second.orderOut();
  // All four windows are out by now, so there is nobody to take the keyboard.
  first.orderOut();
  EXPECT_EQ(Window::keyWindow(), nullptr);
}

// Takes part in the key-view loop unless told otherwise.
class KeyView : public View {
 public:
  using View::View;
  bool acceptsFirstResponder() const override { return accepts; }
  // The flag can only take a view out of the loop; when it is true the base class still decides.
  bool canBecomeKeyView() const override { return keyView && View::canBecomeKeyView(); }
  bool accepts = true;
  bool keyView = true;
};

TEST(Window, TabWalksTheKeyViewsTopToBottomThenLeftToRightAndWraps) {
  Window window(Rect{{0, 0}, {300, 300}});
  // Takes the distance from the window's top edge and turns it into a y that counts up from the
  // bottom: a top of 10 in a height of 300, less the view's height of 20, gives y = 270.
  const auto add = [&](double x, double top) {
    auto view = std::make_shared<KeyView>(makeRect(x, 300 - top - 20, 50, 20));
    window.contentView()->addSubview(view);
    return view;
  };
  // Added out of order: the loop follows the geometry, not the tree.
  auto lowRight = add(200, 100);
  auto top = add(10, 10);
  auto lowLeft = add(10, 100);
  auto refusing = add(10, 50);
  refusing->accepts = false;
  auto hidden = add(10, 60);
  hidden->setHidden(true);
  auto marker = add(10, 80);
  marker->keyView = false;  // can be focused, but Tab never lands on it
  // The refusing, hidden and marker views are left out. The two views at a top of 100 share a row,
  // so x decides between them: 10 before 200.
  EXPECT_EQ(window.keyViewLoop(), (std::vector<View*>{top.get(), lowLeft.get(), lowRight.get()}));

  KeyEvent tab;
  tab.keyCode = 23;
  tab.characters = "\t";
  std::vector<View*> visited;
  // Nothing has the focus at first, so the first Tab lands on the start of the loop; three views
  // and four presses show the wrap.
  for (int i = 0; i < 4; ++i) {
    window.sendKeyDown(tab);
    visited.push_back(dynamic_cast<View*>(window.firstResponder()));
  }
  EXPECT_EQ(visited, (std::vector<View*>{top.get(), lowLeft.get(), lowRight.get(), top.get()}));
  tab.modifierFlags = kModifierShift;
  window.sendKeyDown(tab);
  EXPECT_EQ(window.firstResponder(), lowRight.get()) << "Shift-Tab goes back, wrapping";

  // From a view that is no key view, Tab goes on from where it stands.
  ASSERT_TRUE(window.makeFirstResponder(marker.get()));
  // Shift is still set. The marker stands at 80, between the top view at 10 and the low row at
  // 100, so going back lands on the top view and, below, going forward lands on the low left one.
  window.sendKeyDown(tab);
  EXPECT_EQ(window.firstResponder(), top.get());
  ASSERT_TRUE(window.makeFirstResponder(marker.get()));
  tab.modifierFlags = 0;
  window.sendKeyDown(tab);
  EXPECT_EQ(window.firstResponder(), lowLeft.get());

  // A view may name the one after it.
  top->setNextKeyView(lowRight);
  // The named view replaces the geometric successor, skipping the low left one, and the lookup
  // backwards honours the same link.
  window.selectKeyViewFollowingView(*top);
  EXPECT_EQ(window.firstResponder(), lowRight.get());
  EXPECT_EQ(window.keyViewPreceding(*lowRight), top.get());
  // Tab with Control is the view's, not the loop's.
  tab.modifierFlags = kModifierControl;
  // The focus stays where it was, as the window leaves this key to the focused view.
  window.sendKeyDown(tab);
  EXPECT_EQ(window.firstResponder(), lowRight.get());
}

// A column of the loop comes whole before the next: a sidebar's views
// before the page's, however their rows fall.
TEST(Window, TheKeyViewLoopTakesItsColumnsInTurn) {
  // The page is added first and has the higher column number, so the order in the tree cannot
  // produce the expected loop by chance.
  Window window(Rect{{0, 0}, {300, 300}});
  auto sidebar = std::make_shared<View>(makeRect(0, 0, 100, 300));
  auto page = std::make_shared<View>(makeRect(100, 0, 200, 300));
  sidebar->setKeyViewColumn(0);
  page->setKeyViewColumn(1);
  window.contentView()->addSubview(page);
  window.contentView()->addSubview(sidebar);
  // The distance is measured within the given container, and both containers are as tall as the
  // window, so rows of the two can be compared directly.
  const auto add = [](View& in, double top) {
    auto view = std::make_shared<KeyView>(makeRect(10, 300 - top - 20, 50, 20));
    in.addSubview(view);
    return view;
  };
  auto pageTop = add(*page, 10);
  auto sideMiddle = add(*sidebar, 50);
  auto pageLow = add(*page, 100);
  auto sideLow = add(*sidebar, 200);
  // By rows alone the order would be 10, 50, 100, 200, switching between page and sidebar. With
  // columns it is 50 and 200 from the sidebar, then 10 and 100 from the page.
  EXPECT_EQ(window.keyViewLoop(), (std::vector<View*>{sideMiddle.get(), sideLow.get(), pageTop.get(), pageLow.get()}));
  // The step from the last view of one column leads to the first of the next.
  EXPECT_EQ(window.keyViewFollowing(*sideLow), pageTop.get());
}

}  // namespace
}  // namespace orvane::platform
