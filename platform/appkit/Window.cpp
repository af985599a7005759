/*
 * Keeps a process-wide record of the existing windows and of which one holds the keyboard, and
 * runs layout, drawing and input for each window's view tree. Setters store their value and pass
 * it on when there is a backend; orderFront makes the backend and replays what was stored before.
 * With a backend, requests such as zoom or miniaturize take effect here when the matching
 * DidChange method is called, and without one they call it themselves. Input enters through the
 * send methods, passes through the application's dispatch and comes back to route, which picks the
 * view or responder. The shared lists and key pointers hold raw pointers, which the destructor has
 * to clear.
 */
#include "platform/appkit/Window.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Screen.h"
#include "platform/appkit/Screens.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Workspace.h"

namespace orvane::platform {

namespace {

// The list does not own its windows: the constructor adds the pointer and the destructor erases
// it. Being a function-local static, it is built on first use, so it exists whenever a window is
// constructed.
std::vector<Window*>& allWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// Null while no window is key. Code that runs during a handover, such as a resign observer, sees
// it null too.
Window* g_keyWindow = nullptr;
// The windows in the order they last became key, the latest last.
std::vector<Window*>& keyOrder() {
  // A window stays listed after it resigns, since that is how handKeyOn finds its way back to it.
  // The destructor takes it out.
  static std::vector<Window*> windows;
  return windows;
}
// Asked to become key, until the desktop grants it or another window takes
// the keyboard.
Window* g_keyRequested = nullptr;

constexpr uint16_t kEscapeKeyCode = 9;  // XKB: evdev KEY_ESC + 8

// Flag bits outside these four do not count, so a lock key that is on does not stop Escape from
// being plain.
bool isPlainEscape(const KeyEvent& event) {
  constexpr uint32_t modifiers = kModifierShift | kModifierControl | kModifierOption | kModifierCommand;
  return event.keyCode == kEscapeKeyCode && (event.modifierFlags & modifiers) == 0;
}

// Escape then belongs to the input method, which cancels what it composes.
bool composing(const Responder* responder) {
  // A null responder is fine here: dynamic_cast of a null pointer gives null, so both tests fail
  // and the answer is false.
  if (const auto* field = dynamic_cast<const TextField*>(responder)) return field->hasMarkedText();
  if (const auto* client = dynamic_cast<const TextInputClient*>(responder)) return client->hasMarkedText();
  return false;
}

WindowBackendFactory& backendFactory() {
  static WindowBackendFactory factory;
  return factory;
}

}  // namespace

// Reaches windows that make their backend after this call. A backend already made stays in use.
void windowBackendSetFactory(WindowBackendFactory factory) { backendFactory() = std::move(factory); }

// Gives null when no factory is set. The window then runs without a backend and applies its own
// requests at once.
std::unique_ptr<WindowBackend> windowBackendMake(Window& window) {
  return backendFactory() ? backendFactory()(window) : nullptr;
}

// Starts with a plain content view and no backend. The backend waits for orderFront, so everything
// set before that is held in the window's fields.
Window::Window(Rect contentRect) : contentRect_(contentRect) {
  allWindows().push_back(this);
  setContentView(std::make_shared<View>());
}

// The window leaves the shared lists before the loop over the others, so the loop meets only
// windows that stay. Those that pointed at it through transientFor_ are reset, or they would keep
// a dangling pointer.
Window::~Window() {
  if (g_keyRequested == this) g_keyRequested = nullptr;
  backend_.reset();
  std::erase(allWindows(), this);
  std::erase(keyOrder(), this);
  for (Window* window : allWindows()) {
    if (window->transientFor_ == this) window->setTransientFor(nullptr);
  }
  childWindowsLoseParent(*this);
  // Cleared directly and not through resignKeyWindow, so windowDidResignKey and the resign
  // observers do not run for a window being destroyed.
  if (g_keyWindow == this) {
    g_keyWindow = nullptr;
    Application::shared().windowActivityChanged();
  }
  detachViews();
}

// Views are shared and may outlive the window, so the tree must drop its pointer to it.
void Window::detachViews() {
  if (contentView_) contentView_->setWindow(nullptr);
}

const std::vector<Window*>& Window::windows() { return allWindows(); }

Window* Window::keyWindow() { return g_keyWindow; }

Window* Window::keyWindowRequested() { return g_keyRequested; }

Window* Window::keyWindowOrRequested() { return g_keyWindow != nullptr ? g_keyWindow : g_keyRequested; }

// The old tree is handled first: viewRemoved moves the first responder and mouse capture out of
// it, and then it loses its window. The new view is taken out of any superview before it is sized
// and attached. A null view leaves the window without content, which is why other methods test
// contentView_.
void Window::setContentView(std::shared_ptr<View> view) {
  if (contentView_) {
    viewRemoved(*contentView_);
    contentView_->setWindow(nullptr);
  }
  contentView_ = std::move(view);
  if (!contentView_) return;
  if (contentView_->superview_ != nullptr) contentView_->removeFromSuperview();
  contentView_->setFrame({{0, 0}, contentRect_.size});
  contentView_->setWindow(this);
  contentView_->setNeedsDisplay();
}

// The views get the new size, and onResize runs, before the backend hears of it. An unchanged size
// stops in contentSizeDidChange but is still sent to the backend.
void Window::setContentSize(Size size) {
  contentSizeDidChange(size);
  if (backend_) backend_->setContentSize(size);
}

void Window::contentSizeDidChange(Size size) {
  if (contentRect_.size == size) return;
  contentRect_.size = size;
  if (contentView_) contentView_->setFrameSize(size);
  if (onResize) onResize();
}

// Counts one sheet for as long as the returned token lives. Copies of the token share one count,
// so two calls make 2 however often the tokens are copied. The token also shares ownership of the
// counter, so it may be released after the window is gone.
std::shared_ptr<void> Window::attachSheet() {
  struct Token {
    explicit Token(std::shared_ptr<size_t> of) : count(std::move(of)) { ++*count; }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() { --*count; }
    std::shared_ptr<size_t> count;
  };
  return std::make_shared<Token>(sheets_);
}

// Remembers that a place was chosen, so that orderFront moves a backend made later. Without
// placed_ it leaves the position alone.
void Window::setFrameOrigin(Point origin) {
  contentRect_.origin = origin;
  placed_ = true;
  if (backend_) backend_->moveContent(origin);
}

namespace {

// A 200 by 100 size in a 1000 by 800 area at the origin gives (400, 350). A size larger than the
// area gives an origin before the area's own.
Point middleOf(Rect around, Size size) {
  return {around.origin.x + (around.size.width - size.width) / 2,
          around.origin.y + (around.size.height - size.height) / 2};
}

}  // namespace

// Uses the frame of the window's own screen when known, else the first screen in the list. With no
// screens at all the window stays where it is.
void Window::center() {
  std::optional<Rect> screen = screenVisibleFrame_;
  if (!screen) {
    const std::vector<Rect> screens = screenVisibleFrames();
    if (screens.empty()) return;
    screen = screens.front();
  }
  setFrameOrigin(middleOf(*screen, contentRect_.size));
}

void Window::centerOver(const Window& parent) {
  const Size size = contentRect_.size;
  Point origin = middleOf(parent.contentRect(), size);
  if (const std::optional<Rect> screen = parent.screenVisibleFrame()) {
    // The order of min and max decides what happens to a window larger than the screen. On a
    // screen from 0 to 1000, a window 300 wide at 850 is pulled back to 700; one 1200 wide gets
    // -200 from min, and max then puts it at 0, so its origin edge stays on the screen.
    origin.x = std::max(std::min(origin.x, screen->maxX() - size.width), screen->origin.x);
    origin.y = std::max(std::min(origin.y, screen->maxY() - size.height), screen->origin.y);
  }
  setFrameOrigin(origin);
}

// For a move that has already happened: it does not tell the backend or set placed_, and onMove
// runs only if the origin differs.
void Window::contentOriginDidChange(Point origin) {
  if (contentRect_.origin == origin) return;
  contentRect_.origin = origin;
  if (onMove) onMove();
}

void Window::performDrag() {
  if (backend_) backend_->beginMove();
}

// A window cannot belong to itself, so that request is taken as having no parent. The pointer does
// not own the parent, whose destructor resets it.
void Window::setTransientFor(Window* parent) {
  if (parent == this) parent = nullptr;
  transientFor_ = parent;
  if (backend_) backend_->setTransientFor(parent);
}

bool Window::drawsDark() const { return darkAppearance_.value_or(DesktopAppearance::isDark()); }

// An empty value follows the desktop. Going from empty to light on a light desktop changes nothing
// the views resolved, so they are not told.
void Window::setDarkAppearance(std::optional<bool> dark) {
  darkAppearance_ = dark;
  // Against what the views last resolved, so that a desktop change passed
  // on by the owner redraws too.
  const bool now = drawsDark();
  if (now == resolvedDark_) return;
  resolvedDark_ = now;
  if (contentView_) contentView_->appearanceDidChange();
}

void Window::setTitle(std::string title) {
  title_ = std::move(title);
  if (backend_) backend_->setTitle(title_);
}

void Window::setDecorated(bool decorated) {
  if (decorated == decorated_) return;
  decorated_ = decorated;
  if (backend_) backend_->setDecorated(decorated_);
}

void Window::setShowsMainMenu(bool shows) {
  if (shows == showsMainMenu_) return;
  showsMainMenu_ = shows;
  mainMenuChanged();
}

// Null goes to the backend both when this window shows no menu and when the application has none.
// Before there is a backend the call does nothing, and orderFront makes it again.
void Window::mainMenuChanged() {
  if (!backend_) return;
  const Menu* menu = showsMainMenu_ ? Application::shared().mainMenu() : nullptr;
  backend_->showMenuBar(menu != nullptr ? menu->model() : nullptr);
}

InputMethod& Window::inputMethod() const {
  InputMethod* desktop = backend_ ? backend_->inputMethod() : nullptr;
  return desktop != nullptr ? *desktop : InputMethod::plain();
}

// A current responder that refuses to resign stays first and the result is false. If the new one
// refuses, the old one has already resigned, so the window itself becomes first, again with false.
// The window and null both stand for the window, which is not asked.
bool Window::makeFirstResponder(Responder* responder) {
  if (responder == firstResponder_) return true;
  if (firstResponder_ != nullptr && firstResponder_ != this && !firstResponder_->resignFirstResponder()) return false;
  if (responder == nullptr || responder == this) {
    firstResponder_ = this;
    return true;
  }
  if (!responder->becomeFirstResponder()) {
    firstResponder_ = this;
    return false;
  }
  firstResponder_ = responder;
  return true;
}

namespace {

// A parent is told before its children, and the copied list keeps the children alive through the
// walk.
void tellBackendChanged(View& view) {
  view.viewDidChangeWindowBackend();
  // A view may add or remove subviews when it hosts a widget.
  const std::vector<std::shared_ptr<View>> children = view.subviews();
  for (const auto& child : children) tellBackendChanged(*child);
}

}  // namespace

void Window::orderFront() {
  if (!backend_) {
    // Made on first showing. If the factory gives nothing, the window still becomes visible and
    // the next call tries again.
    backend_ = windowBackendMake(*this);
    if (backend_) {
      backend_->setTitle(title_);
      if (!decorated_) backend_->setDecorated(false);
      if (transientFor_ != nullptr) backend_->setTransientFor(transientFor_);
      // Panels set to belong to this window before it had a backend.
      for (Window* window : allWindows()) {
        if (window->transientFor_ == this && window->backend_) window->backend_->setTransientFor(this);
      }
      // Before the size: the bar sits above the content.
      mainMenuChanged();
      backend_->setContentSize(contentRect_.size);
      backend_->setContentMinSize(contentMinSize_);
      if (!resizable_) backend_->setResizable(false);
      if (opaque_) backend_->setOpaque(true);
      // A cycle asked for before the backend existed has to be passed on here: needsCycle_ is
      // already set, so a later requestCycle may return early without asking.
      if (needsCycle_) backend_->displayCycleRequested();
      if (contentView_) tellBackendChanged(*contentView_);
      if (placed_) backend_->moveContent(contentRect_.origin);
    }
  }
  // Read before visible_ changes, because occlusionDidChange compares it with the state afterwards
  // and tells the views only of a difference.
  const bool wasOccluded = isOccluded();
  visible_ = true;
  if (backend_) backend_->show();
  if (onOrderOnScreen) onOrderOnScreen();
  occlusionDidChange(wasOccluded);
}


// Without a backend nobody would report activation, so the window becomes key at once. With one,
// only the request is noted, replacing another window's pending request, and becomeKeyWindow
// settles it.
void Window::makeKeyAndOrderFront() {
  orderFront();
  // A backend reports activation when the desktop grants it.
  if (!backend_) {
    becomeKeyWindow();
  } else if (canBecomeKeyWindow() && !isKeyWindow()) {
    g_keyRequested = this;
  }
}

// Visibility and the pending request are cleared before the keyboard is passed on, since handKeyOn
// stops when any request is pending. A window that was not key hands nothing on.
void Window::orderOut() {
  if (!visible_) return;
  const bool wasOccluded = isOccluded();
  visible_ = false;
  if (g_keyRequested == this) g_keyRequested = nullptr;
  if (backend_) backend_->hide();
  if (isKeyWindow()) {
    resignKeyWindow();
    handKeyOn();
  }
  occlusionDidChange(wasOccluded);
}

// The keyboard goes back to the window this one stood over, else to the
// one key before it, as it would on a Mac: no desktop need pick one, and
// the keys never go nowhere while the application is in front.
void Window::handKeyOn() {
  const auto takes = [this](const Window* window) {
    return window != nullptr && window != this && window->isVisible() && window->canBecomeKeyWindow();
  };
  // Something that ran during the resignation may have picked another window already, and that
  // choice stands.
  if (g_keyWindow != nullptr || g_keyRequested != nullptr) return;
  if (takes(transientFor_)) {
    transientFor_->makeKeyAndOrderFront();
    return;
  }
  const std::vector<Window*>& order = keyOrder();
  // Searched from the latest key window back. With A, B, C in the list and C going away, B is
  // tried first and then A; C is still listed, which is why the test leaves out this window.
  const auto next = std::find_if(order.rbegin(), order.rend(), takes);
  if (next != order.rend()) (*next)->makeKeyAndOrderFront();
}

void Window::occlusionDidChange(bool wasOccluded) {
  if (wasOccluded == isOccluded() || !contentView_) return;
  contentView_->viewDidChangeWindowOcclusion();
}

void Window::performClose() {
  if (windowShouldClose()) close();
}

// Closes without asking, unlike performClose. The hook runs while the window still has its
// visibility and keyboard, and it runs even for a window that is already hidden.
void Window::close() {
  windowWillClose();
  orderOut();
}

void Window::toggleFullScreen() {
  // The will-step runs only where the change will be reported, so that an
  // unanswered request leaves nothing waiting for it. The request's answer
  // arrives on a later turn, after the will-step has recorded the frame.
  const bool entering = !fullScreen_;
  // A zoomed window's size is the screen's, not one to come back to.
  if (entering) windowedSize_ = zoomed_ ? std::nullopt : std::optional(contentRect_.size);
  // The answer tells whether the change will be reported later. Without a backend the request
  // counts as answered, so the will-step runs and fullScreenDidChange follows directly at the end.
  const bool answered = backend_ ? backend_->setFullScreen(entering) : true;
  if (answered) {
    const std::function<void()>& will = entering ? onWillEnterFullScreen : onWillExitFullScreen;
    if (will) will();
  }
  if (!backend_) fullScreenDidChange(entering);
}

// A report of the state already held is dropped, so a repeated report does not run the hooks
// twice.
void Window::fullScreenDidChange(bool fullScreen) {
  if (fullScreen_ == fullScreen) return;
  fullScreen_ = fullScreen;
  if (fullScreen) {
    windowDidEnterFullScreen();
    return;
  }
  // The toolkit may have taken a full-screen size for the window's own
  // when it saw that size before the state (a busy machine); asked again,
  // the window comes back at its size from before.
  if (windowedSize_ && backend_) backend_->setContentSize(*windowedSize_);
  windowedSize_.reset();
  windowDidExitFullScreen();
}

void Window::zoom() {
  if (backend_) {
    backend_->setZoomed(!zoomed_);
  } else {
    zoomDidChange(!zoomed_);
  }
}

void Window::miniaturize() {
  if (backend_) {
    backend_->miniaturize();
  } else {
    miniaturizedDidChange(true);
  }
}

// With a backend, miniaturized_ stays set until miniaturizedDidChange(false) arrives.
void Window::deminiaturize() {
  if (!miniaturized_) return;
  // Showing the window again is how a desktop restores it.
  if (backend_) {
    backend_->show();
  } else {
    miniaturizedDidChange(false);
  }
}

// resignKeyWindow does nothing unless this window is key. The keyboard is given up here without
// handKeyOn, which only orderOut calls.
void Window::miniaturizedDidChange(bool miniaturized) {
  if (miniaturized_ == miniaturized) return;
  const bool wasOccluded = isOccluded();
  miniaturized_ = miniaturized;
  if (miniaturized) {
    // Minimized, it holds no keyboard and is not coming forward, though
    // the desktop may say so late or not at all.
    if (g_keyRequested == this) g_keyRequested = nullptr;
    resignKeyWindow();
    windowDidMiniaturize();
  } else {
    windowDidDeminiaturize();
  }
  occlusionDidChange(wasOccluded);
}

void Window::setContentMinSize(Size size) {
  contentMinSize_ = size;
  if (backend_) backend_->setContentMinSize(size);
}

void Window::setOpaque(bool opaque) {
  opaque_ = opaque;
  if (backend_) backend_->setOpaque(opaque);
}

void Window::setResizable(bool resizable) {
  resizable_ = resizable;
  if (backend_) backend_->setResizable(resizable);
}

// The backend's own scale is returned as it is. Before there is one, the first screen's scale is
// used, raised to at least 1, or 1 with no screens.
double Window::backingScaleFactor() const {
  if (backend_) return backend_->scaleFactor();
  // One scale for all of them on X11.
  const std::vector<Screen> screens = Screen::screens();
  return screens.empty() ? 1.0 : std::max(1.0, screens.front().backingScaleFactor);
}

namespace {

void tellBackingChanged(View& view) {
  view.viewDidChangeBackingProperties();
  for (const auto& child : view.subviews()) tellBackingChanged(*child);
}

}  // namespace

void Window::backingPropertiesDidChange() {
  windowDidChangeBackingProperties();
  if (contentView_) tellBackingChanged(*contentView_);
}

// The old key window resigns before the pointer moves, so its hooks run while no window is key.
// The pointer is set before windowDidBecomeKey, so that hook already sees this window as key.
void Window::becomeKeyWindow() {
  if (g_keyWindow == this || !canBecomeKeyWindow()) return;
  // A window granted late keeps another's later request pending.
  if (g_keyRequested == this) g_keyRequested = nullptr;
  if (g_keyWindow != nullptr) g_keyWindow->resignKeyWindow();
  g_keyWindow = this;
  // Erasing before adding keeps one entry per window: from A, B, making A key gives B, A.
  std::erase(keyOrder(), this);
  keyOrder().push_back(this);
  windowDidBecomeKey();
  Application::shared().windowActivityChanged();
}

void Window::resignKeyWindow() {
  if (g_keyWindow != this) return;
  g_keyWindow = nullptr;
  windowDidResignKey();
  std::erase_if(resignKeyObservers_, [](const auto& weak) { return weak.expired(); });
  // An observer may add or drop observers while it runs.
  auto observers = resignKeyObservers_;
  for (const auto& weak : observers) {
    // Locking keeps the function alive while it runs. An observer whose token was dropped by an
    // earlier one in this loop fails to lock and is skipped, though the copy still lists it.
    if (auto observer = weak.lock()) (*observer)();
  }
  Application::shared().windowActivityChanged();
}

// Has to run while the view is still linked to its ancestors, as the descendant tests depend on
// that. The first responder is replaced without being asked to resign, so it cannot refuse and
// leave a pointer to a view outside the window.
void Window::viewRemoved(View& view) {
  auto* current = dynamic_cast<View*>(firstResponder_);
  if (current != nullptr && current->isDescendantOf(view)) firstResponder_ = this;
  if (auto captured = mouseCapture_.lock(); captured && captured->isDescendantOf(view)) mouseCapture_.reset();
}

void Window::requestCycle(bool readable) {
  // Both records are updated before the early return, so a change that joins a cycle already due
  // is counted too.
  ++treeChanges_;
  readableChange_ |= readable;
  // A cycle due for new frames alone may wait for the next paint: this
  // one asks for its display pass.
  const bool walkWasDue = std::exchange(needsWalk_, true);
  if (needsCycle_ && walkWasDue) return;
  needsCycle_ = true;
  if (backend_) backend_->displayCycleRequested();
}

void Window::requestFrameCycle(bool readable) {
  // A frame that joins a cycle due for layouts is shown by it too, though
  // the layouts draw nothing.
  newFrames_ = true;
  readableChange_ |= readable;
  // A cycle of either kind that is already due will show the frame, so the backend is not asked
  // again.
  if (needsCycle_) return;
  needsCycle_ = true;
  if (backend_) backend_->frameCycleRequested();
}

// The result tells whether there is something to show: a view drew or a new frame came. Layouts
// that leave nothing dirty give false, though the cycle is used up.
bool Window::displayIfNeeded() {
  if (!needsCycle_ || !contentView_) return false;
  const bool frames = std::exchange(newFrames_, false);
  // New frames alone: nothing to lay out or draw, only to show.
  if (!needsWalk_) {
    needsCycle_ = false;
    return true;
  }
  // Layout runs with needsCycle_ and needsWalk_ still set, so a redraw it asks for joins this pass
  // without another request to the backend. Clearing them only after drawing would lose what
  // drawing asks for.
  layoutTree(*contentView_);
  // What drawing asks for goes to the next cycle.
  needsCycle_ = false;
  needsWalk_ = false;
  const bool drew = drawTree(*contentView_, {});
  return drew || frames;
}

// Leaves the cycle flags alone, so the drawing that is due still comes with the next
// displayIfNeeded.
void Window::layoutIfNeeded() {
  if (contentView_) layoutTree(*contentView_);
}

// The parent goes first, so children it marks or adds in layout() are reached in the same walk.
// Unmarked views are walked through as well, since a marked child may lie below one.
void Window::layoutTree(View& view) {
  if (view.needsLayout_) {
    view.needsLayout_ = false;
    view.layout();
  }
  // Layout may add or remove subviews.
  const std::vector<std::shared_ptr<View>> children = view.subviews_;
  for (const std::shared_ptr<View>& child : children) layoutTree(*child);
}

// A view drawn over a region redraws what of its subviews lies there too,
// since its painting covers them.
bool Window::drawTree(View& view, Rect inherited) {
  // The whole subtree is skipped and its dirty areas stay recorded.
  if (view.hidden_) return false;
  // Joins the view's own dirty area with the part its parent repainted. If a parent redraws (0, 0,
  // 30, 30) over a clean 50 by 20 child at (10, 10), the area is (-10, -10, 30, 30) in the child,
  // and cutting it to the child's bounds leaves 20 by 20 to draw.
  const Rect dirty = view.dirty_.unionWith(inherited.intersection(view.bounds_));
  // Emptied before draw(), so that an area marked while drawing is kept for the next cycle.
  view.dirty_ = {};
  bool drew = !dirty.isEmpty();
  if (drew) {
    // The two backend calls enclose this view's own drawing. Subviews are drawn after didDrawView,
    // so the pairs do not nest.
    if (backend_) backend_->willDrawView(view, dirty);
    view.draw(dirty);
    if (backend_) backend_->didDrawView(view);
  }
  const std::vector<std::shared_ptr<View>> children = view.subviews_;
  for (const std::shared_ptr<View>& child : children) {
    // Children are visited even when nothing is passed down, because they may have dirty areas of
    // their own.
    drew |= drawTree(*child, dirty.isEmpty() ? Rect{} : child->convertRectFrom(dirty, &view));
  }
  return drew;
}

View* Window::hitTest(Point locationInWindow) const {
  return contentView_ ? contentView_->hitTest(locationInWindow) : nullptr;
}

// The view that took the press keeps getting the drags and the release, wherever the pointer is,
// as long as it is alive and in this window. Otherwise the view under the pointer gets them, and
// null means there is none.
Responder* Window::mouseTarget(const MouseEvent& event) const {
  if (auto captured = mouseCapture_.lock(); captured && captured->window() == this) return captured.get();
  if (View* hit = hitTest(event.locationInWindow)) return hit;
  return nullptr;
}

namespace {

// The handlers of one button's press, release and drag.
struct ButtonHandlers {
  void (Responder::*press)(const MouseEvent&);
  void (Responder::*release)(const MouseEvent&);
  void (Responder::*drag)(const MouseEvent&);
  EventType pressType;
};
// The order is relied on twice: mouseType indexes by the MouseButton value, and route by the event
// type divided by three.
constexpr ButtonHandlers kButtons[] = {
    {&Responder::mouseDown, &Responder::mouseUp, &Responder::mouseDragged, EventType::leftMouseDown},
    {&Responder::rightMouseDown, &Responder::rightMouseUp, &Responder::rightMouseDragged, EventType::rightMouseDown},
    {&Responder::otherMouseDown, &Responder::otherMouseUp, &Responder::otherMouseDragged, EventType::otherMouseDown},
};

// Down, up and dragged follow each other in the type list per button.
EventType mouseType(MouseButton button, int phase) {
  // Phase 0 is the press, 1 the release and 2 the drag, so the right button with phase 2 gives the
  // type two after rightMouseDown.
  return EventType(unsigned(kButtons[unsigned(button)].pressType) + unsigned(phase));
}

Event mouse(EventType type, const MouseEvent& event) {
  Event any;
  any.type = type;
  any.mouse = event;
  return any;
}

Event key(EventType type, const KeyEvent& event) {
  Event any;
  any.type = type;
  any.key = event;
  return any;
}

}  // namespace

void Window::sendMouseDown(const MouseEvent& event) { sendEvent(mouse(mouseType(event.button, 0), event)); }
void Window::sendMouseUp(const MouseEvent& event) { sendEvent(mouse(mouseType(event.button, 1), event)); }
void Window::sendMouseDragged(const MouseEvent& event) { sendEvent(mouse(mouseType(event.button, 2), event)); }
void Window::sendMouseMoved(const MouseEvent& event) { sendEvent(mouse(EventType::mouseMoved, event)); }
void Window::sendMouseEntered(const MouseEvent& event) { sendEvent(mouse(EventType::mouseEntered, event)); }
void Window::sendMouseExited(const MouseEvent& event) { sendEvent(mouse(EventType::mouseExited, event)); }
// False means that route left the key to a native widget, so the caller should let that widget
// have it. The flag is cleared before sending and again on reading, so one key's answer cannot
// leak into the next.
bool Window::sendKeyDown(const KeyEvent& event) {
  keyLeftToNative_ = false;
  sendEvent(key(EventType::keyDown, event));
  return !std::exchange(keyLeftToNative_, false);
}

bool Window::sendKeyUp(const KeyEvent& event) {
  keyLeftToNative_ = false;
  sendEvent(key(EventType::keyUp, event));
  return !std::exchange(keyLeftToNative_, false);
}
void Window::sendFlagsChanged(const KeyEvent& event) { sendEvent(key(EventType::flagsChanged, event)); }

void Window::sendScrollWheel(const ScrollEvent& event) {
  Event any;
  any.type = EventType::scrollWheel;
  any.scroll = event;
  sendEvent(any);
}

void Window::sendMagnify(const GestureEvent& event) {
  Event any;
  any.type = EventType::magnify;
  any.gesture = event;
  sendEvent(any);
}

void Window::sendSwipe(const GestureEvent& event) {
  Event any;
  any.type = EventType::swipe;
  any.gesture = event;
  sendEvent(any);
}

// The application gets the event together with the step that delivers it, so delivery to this
// window happens when the application calls that step.
void Window::sendEvent(const Event& event) {
  Application::shared().dispatchEvent(event, [this](const Event& e) { route(e); });
}

// Dropping the capture stops later drags and the release from being steered to the pressed view.
void Window::showMenuForPress(std::function<void()> show) {
  mouseCapture_.reset();
  if (backend_ != nullptr) {
    backend_->showMenuAfterPress(std::move(show));
  } else {
    show();
  }
}

void Window::route(const Event& event) {
  Responder* keyTarget = firstResponder_ != nullptr ? firstResponder_ : this;
  // The button types come three to a button, in kButtons' order.
  const ButtonHandlers& button = kButtons[std::min(unsigned(event.type) / 3, 2u)];
  switch (event.type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: {
      // A press outside the content is dropped and captures nothing. Only a left press moves the
      // first responder, and a refusal there does not stop the press from being delivered.
      View* hit = hitTest(event.mouse.locationInWindow);
      if (hit == nullptr) return;
      if (event.type == EventType::leftMouseDown && hit != firstResponder_ && hit->acceptsFirstResponder()) {
        makeFirstResponder(hit);
      }
      // Set before the handler runs: a handler may call showMenuForPress, which drops the capture,
      // and setting it afterwards would bring it back.
      mouseCapture_ = hit->weak_from_this();
      (hit->*button.press)(event.mouse);
      return;
    }
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp: {
      // The target is looked up before the capture is dropped, or a release outside the pressed
      // view would miss it. The handler then runs with the capture already gone.
      Responder* target = mouseTarget(event.mouse);
      mouseCapture_.reset();
      if (target != nullptr) (target->*button.release)(event.mouse);
      pointerStep(event.mouse, PointerStep::released);
      return;
    }
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      if (Responder* target = mouseTarget(event.mouse)) (target->*button.drag)(event.mouse);
      pointerStep(event.mouse, PointerStep::dragged);
      return;
    case EventType::mouseMoved:
      if (acceptsMouseMoved_ && firstResponder_ != nullptr) firstResponder_->mouseMoved(event.mouse);
      pointerStep(event.mouse, PointerStep::moved);
      return;
    case EventType::mouseEntered:
      // A second entry without an exit between them is ignored, and likewise for exits, so the
      // handlers see them in turn.
      if (mouseInside_) return;
      mouseInside_ = true;
      mouseEntered(event.mouse);
      pointerStep(event.mouse, PointerStep::entered);
      return;
    case EventType::mouseExited:
      if (!mouseInside_) return;
      mouseInside_ = false;
      mouseExited(event.mouse);
      pointerStep(event.mouse, PointerStep::exited);
      return;
    case EventType::scrollWheel:
      if (View* hit = hitTest(event.scroll.locationInWindow)) hit->scrollWheel(event.scroll);
      return;
    case EventType::magnify:
      if (View* hit = hitTest(event.gesture.locationInWindow)) hit->magnify(event.gesture);
      return;
    case EventType::swipe:
      if (View* hit = hitTest(event.gesture.locationInWindow)) hit->swipe(event.gesture);
      return;
    case EventType::keyDown:
      // The first taker ends the search: the window's key equivalents, then the main menu, then
      // Escape to close, then a native widget, and last the responder chain.
      if (performKeyEquivalent(event.key)) return;
      if (Menu* menu = Application::shared().mainMenu(); menu != nullptr && menu->performKeyEquivalent(event.key)) {
        return;
      }
      if (closesOnEscape_ && isPlainEscape(event.key) && !composing(firstResponder_)) {
        performClose();
        return;
      }
      if (keyTarget->passesKeyToNativeWidget(event.key)) {
        keyLeftToNative_ = true;
        return;
      }
      keyTarget->keyDown(event.key);
      return;
    case EventType::keyUp:
      // A release skips the shortcut and Escape steps, so it reaches the key target even if one of
      // those took the press.
      if (keyTarget->passesKeyToNativeWidget(event.key)) {
        keyLeftToNative_ = true;
        return;
      }
      keyTarget->keyUp(event.key);
      return;
    case EventType::flagsChanged: keyTarget->flagsChanged(event.key); return;
  }
}

}  // namespace orvane::platform

namespace orvane::platform {

// The window keeps a weak reference and the returned token owns the function, so the caller must
// hold the token for as long as it wants calls.
std::shared_ptr<void> Window::observeResignKey(std::function<void()> observer) {
  auto token = std::make_shared<std::function<void()>>(std::move(observer));
  resignKeyObservers_.push_back(token);
  return token;
}

}  // namespace orvane::platform

namespace orvane::platform {

namespace {

constexpr uint16_t kTabKeyCode = 23;  // XKB: evdev KEY_TAB + 8

// Where a view stands in the loop: its top edge downward, then its left
// edge, then its place in the tree.
struct KeyPlace {
  // Compared first, so a whole column comes before the next one whatever the heights. The tree
  // order comes last and separates views at the same spot, which keeps the sorted result definite.
  int column = 0;
  double down = 0;
  double left = 0;
  size_t order = 0;
  friend bool operator<(const KeyPlace& a, const KeyPlace& b) {
    return std::tie(a.column, a.down, a.left, a.order) < std::tie(b.column, b.down, b.left, b.order);
  }
};

struct PlacedKeyViews {
  std::vector<std::pair<KeyPlace, View*>> loop;  // sorted
  KeyPlace of;                                   // of the view asked about
};

// The views that can become key in their loop order, and the place of
// `view` among them (whether or not it can become key itself).
PlacedKeyViews placeKeyViews(View* root, const View* view) {
  PlacedKeyViews placed;
  size_t order = 0;
  const auto place = [&order](const View& v, int column) {
    // Heights grow upward in window coordinates, so the top edge is negated: a view with its top
    // at 90 gets -90 and sorts before one at 40, which gets -40.
    const Rect inWindow = v.convertRectTo(v.bounds(), nullptr);
    return KeyPlace{column, -inWindow.maxY(), inWindow.minX(), order};
  };
  const std::function<void(View&, int)> walk = [&](View& v, int column) {
    // A column set on a view holds for its descendants too, until one of them sets its own.
    column = v.keyViewColumn().value_or(column);
    // Recorded before the hidden test, so a view that is itself hidden still has a place to move
    // on from. Below a hidden ancestor the walk does not arrive, and the place keeps its zero
    // defaults.
    if (&v == view) placed.of = place(v, column);
    if (v.isHidden()) return;
    if (v.canBecomeKeyView()) placed.loop.push_back({place(v, column), &v});
    ++order;
    for (const auto& child : v.subviews()) walk(*child, column);
  };
  if (root != nullptr) walk(*root, 0);
  std::sort(placed.loop.begin(), placed.loop.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return placed;
}

}  // namespace

std::vector<View*> Window::keyViewLoop() const {
  std::vector<View*> views;
  for (const auto& [place, view] : placeKeyViews(contentView_.get(), nullptr).loop) views.push_back(view);
  return views;
}

// A usable nextKeyView wins over position. Otherwise it is the first view placed after this one,
// and past the end the first other view: in A, B, C, going on from C gives A. Null means there is
// no other view.
View* Window::keyViewFollowing(const View& view) const {
  if (View* named = view.nextKeyView(); named != nullptr && named != &view && named->canBecomeKeyView()) return named;
  const PlacedKeyViews placed = placeKeyViews(contentView_.get(), &view);
  for (const auto& [place, candidate] : placed.loop) {
    if (candidate != &view && placed.of < place) return candidate;
  }
  for (const auto& [place, candidate] : placed.loop) {
    if (candidate != &view) return candidate;
  }
  return nullptr;
}

// Looks first for a view that names this one as its next, so that going back undoes a named step
// forward. Failing that it takes the nearest earlier place and then wraps: in A, B, C, going back
// from A gives C.
View* Window::keyViewPreceding(const View& view) const {
  const PlacedKeyViews placed = placeKeyViews(contentView_.get(), &view);
  for (const auto& [place, candidate] : placed.loop) {
    if (candidate->nextKeyView() == &view) return candidate;
  }
  for (auto it = placed.loop.rbegin(); it != placed.loop.rend(); ++it) {
    if (it->second != &view && it->first < placed.of) return it->second;
  }
  for (auto it = placed.loop.rbegin(); it != placed.loop.rend(); ++it) {
    if (it->second != &view) return it->second;
  }
  return nullptr;
}

void Window::selectKeyViewFollowingView(const View& view) {
  if (View* next = keyViewFollowing(view)) makeFirstResponder(next);
}

void Window::selectKeyViewPrecedingView(const View& view) {
  if (View* previous = keyViewPreceding(view)) makeFirstResponder(previous);
}

void Window::selectNextKeyView() {
  // When the window itself is first responder the cast gives null, and the loop is entered at its
  // first view, or at its last in selectPreviousKeyView.
  if (const auto* current = dynamic_cast<const View*>(firstResponder_); current != nullptr && current->window() == this) {
    selectKeyViewFollowingView(*current);
    return;
  }
  const std::vector<View*> loop = keyViewLoop();
  if (!loop.empty()) makeFirstResponder(loop.front());
}

void Window::selectPreviousKeyView() {
  if (const auto* current = dynamic_cast<const View*>(firstResponder_); current != nullptr && current->window() == this) {
    selectKeyViewPrecedingView(*current);
    return;
  }
  const std::vector<View*> loop = keyViewLoop();
  if (!loop.empty()) makeFirstResponder(loop.back());
}

// Reached when the key has come up the responder chain untaken. Tab moves through the key views,
// with Shift reversing the direction, while Tab with Control, Option or Command is treated like
// any other key. The beep sounds only for a key that some menu item has; others end silently.
void Window::keyDown(const KeyEvent& event) {
  const uint32_t others = kModifierControl | kModifierOption | kModifierCommand;
  if (event.keyCode != kTabKeyCode || (event.modifierFlags & others) != 0) {
    // The key of a disabled menu item that nothing in the window took.
    Menu* menu = Application::shared().mainMenu();
    if (menu != nullptr && menu->hasKeyEquivalent(event)) Workspace::beep();
    return;
  }
  if ((event.modifierFlags & kModifierShift) != 0) {
    selectPreviousKeyView();
  } else {
    selectNextKeyView();
  }
}

}  // namespace orvane::platform
