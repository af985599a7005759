#include "platform/appkit/Window.h"

#include <algorithm>
#include <vector>

#include "platform/appkit/Application.h"

namespace orvane::platform {

namespace {

std::vector<Window*>& allWindows() {
  static std::vector<Window*> windows;
  return windows;
}

Window* g_keyWindow = nullptr;

WindowBackendFactory& backendFactory() {
  static WindowBackendFactory factory;
  return factory;
}

}  // namespace

void windowBackendSetFactory(WindowBackendFactory factory) { backendFactory() = std::move(factory); }

std::unique_ptr<WindowBackend> windowBackendMake(Window& window) {
  return backendFactory() ? backendFactory()(window) : nullptr;
}

Window::Window(Rect contentRect) : contentRect_(contentRect) {
  allWindows().push_back(this);
  setContentView(std::make_shared<View>());
}

Window::~Window() {
  backend_.reset();
  std::erase(allWindows(), this);
  if (g_keyWindow == this) {
    g_keyWindow = nullptr;
    Application::shared().windowActivityChanged();
  }
  if (contentView_) contentView_->setWindow(nullptr);
}

const std::vector<Window*>& Window::windows() { return allWindows(); }

Window* Window::keyWindow() { return g_keyWindow; }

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

void Window::setContentSize(Size size) {
  contentSizeDidChange(size);
  if (backend_) backend_->setContentSize(size);
}

void Window::contentSizeDidChange(Size size) {
  if (contentRect_.size == size) return;
  contentRect_.size = size;
  if (contentView_) contentView_->setFrameSize(size);
}

void Window::setTitle(std::string title) {
  title_ = std::move(title);
  if (backend_) backend_->setTitle(title_);
}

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

void Window::orderFront() {
  if (!backend_) {
    backend_ = windowBackendMake(*this);
    if (backend_) {
      backend_->setTitle(title_);
      backend_->setContentSize(contentRect_.size);
      if (needsCycle_) backend_->displayCycleRequested();
    }
  }
  visible_ = true;
  if (backend_) backend_->show();
}

void Window::makeKeyAndOrderFront() {
  orderFront();
  // A backend reports activation when the desktop grants it.
  if (!backend_) becomeKeyWindow();
}

void Window::orderOut() {
  if (!visible_) return;
  visible_ = false;
  if (backend_) backend_->hide();
  if (isKeyWindow()) resignKeyWindow();
}

void Window::performClose() {
  if (windowShouldClose()) close();
}

void Window::close() { orderOut(); }

void Window::becomeKeyWindow() {
  if (g_keyWindow == this || !canBecomeKeyWindow()) return;
  if (g_keyWindow != nullptr) g_keyWindow->resignKeyWindow();
  g_keyWindow = this;
  windowDidBecomeKey();
  Application::shared().windowActivityChanged();
}

void Window::resignKeyWindow() {
  if (g_keyWindow != this) return;
  g_keyWindow = nullptr;
  windowDidResignKey();
  Application::shared().windowActivityChanged();
}

void Window::viewRemoved(View& view) {
  auto* current = dynamic_cast<View*>(firstResponder_);
  if (current != nullptr && current->isDescendantOf(view)) firstResponder_ = this;
  if (auto captured = mouseCapture_.lock(); captured && captured->isDescendantOf(view)) mouseCapture_.reset();
}

void Window::requestCycle() {
  if (needsCycle_) return;
  needsCycle_ = true;
  if (backend_) backend_->displayCycleRequested();
}

bool Window::displayIfNeeded() {
  if (!needsCycle_ || !contentView_) return false;
  layoutTree(*contentView_);
  // What drawing asks for goes to the next cycle.
  needsCycle_ = false;
  drawTree(*contentView_, {});
  return true;
}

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
void Window::drawTree(View& view, Rect inherited) {
  if (view.hidden_) return;
  const Rect dirty = view.dirty_.unionWith(inherited.intersection(view.bounds_));
  view.dirty_ = {};
  if (!dirty.isEmpty()) {
    if (backend_) backend_->willDrawView(view, dirty);
    view.draw(dirty);
    if (backend_) backend_->didDrawView(view);
  }
  const std::vector<std::shared_ptr<View>> children = view.subviews_;
  for (const std::shared_ptr<View>& child : children) {
    drawTree(*child, dirty.isEmpty() ? Rect{} : child->convertRectFrom(dirty, &view));
  }
}

View* Window::hitTest(Point locationInWindow) const {
  return contentView_ ? contentView_->hitTest(locationInWindow) : nullptr;
}

Responder* Window::mouseTarget(const MouseEvent& event) const {
  if (auto captured = mouseCapture_.lock(); captured && captured->window() == this) return captured.get();
  if (View* hit = hitTest(event.locationInWindow)) return hit;
  return nullptr;
}

namespace {

// The handler of each button for one phase of a click.
struct ButtonHandlers {
  void (Responder::*left)(const MouseEvent&);
  void (Responder::*right)(const MouseEvent&);
  void (Responder::*other)(const MouseEvent&);
};
constexpr ButtonHandlers kPress{&Responder::mouseDown, &Responder::rightMouseDown, &Responder::otherMouseDown};
constexpr ButtonHandlers kDrag{&Responder::mouseDragged, &Responder::rightMouseDragged, &Responder::otherMouseDragged};
constexpr ButtonHandlers kRelease{&Responder::mouseUp, &Responder::rightMouseUp, &Responder::otherMouseUp};

void deliver(Responder* target, const ButtonHandlers& handlers, const MouseEvent& event) {
  if (target == nullptr) return;
  switch (event.button) {
    case MouseButton::left: (target->*handlers.left)(event); break;
    case MouseButton::right: (target->*handlers.right)(event); break;
    case MouseButton::other: (target->*handlers.other)(event); break;
  }
}

}  // namespace

void Window::sendMouseDown(const MouseEvent& event) {
  View* hit = hitTest(event.locationInWindow);
  if (hit == nullptr) return;
  if (event.button == MouseButton::left && hit != firstResponder_ && hit->acceptsFirstResponder()) makeFirstResponder(hit);
  mouseCapture_ = hit->weak_from_this();
  deliver(hit, kPress, event);
}

void Window::sendMouseDragged(const MouseEvent& event) { deliver(mouseTarget(event), kDrag, event); }

void Window::sendMouseUp(const MouseEvent& event) {
  Responder* target = mouseTarget(event);
  mouseCapture_.reset();
  deliver(target, kRelease, event);
}

void Window::sendMouseMoved(const MouseEvent& event) {
  if (acceptsMouseMoved_ && firstResponder_ != nullptr) firstResponder_->mouseMoved(event);
}

void Window::sendMouseEntered(const MouseEvent& event) {
  if (mouseInside_) return;
  mouseInside_ = true;
  mouseEntered(event);
}

void Window::sendMouseExited(const MouseEvent& event) {
  if (!mouseInside_) return;
  mouseInside_ = false;
  mouseExited(event);
}

void Window::sendScrollWheel(const ScrollEvent& event) {
  if (View* hit = hitTest(event.locationInWindow)) hit->scrollWheel(event);
}

void Window::sendKeyDown(const KeyEvent& event) {
  if (performKeyEquivalent(event)) return;
  (firstResponder_ != nullptr ? firstResponder_ : this)->keyDown(event);
}

void Window::sendKeyUp(const KeyEvent& event) { (firstResponder_ != nullptr ? firstResponder_ : this)->keyUp(event); }

void Window::sendFlagsChanged(const KeyEvent& event) {
  (firstResponder_ != nullptr ? firstResponder_ : this)->flagsChanged(event);
}

}  // namespace orvane::platform
