#include "platform/appkit/Window.h"

#include <vector>

namespace orvane::platform {

Window::Window(Rect contentRect) : contentRect_(contentRect) {
  setContentView(std::make_shared<View>());
}

Window::~Window() {
  if (contentView_) contentView_->setWindow(nullptr);
}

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
  contentRect_.size = size;
  if (contentView_) contentView_->setFrameSize(size);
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

void Window::viewRemoved(View& view) {
  auto* current = dynamic_cast<View*>(firstResponder_);
  if (current != nullptr && current->isDescendantOf(view)) firstResponder_ = this;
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
  if (!dirty.isEmpty()) view.draw(dirty);
  const std::vector<std::shared_ptr<View>> children = view.subviews_;
  for (const std::shared_ptr<View>& child : children) {
    drawTree(*child, dirty.isEmpty() ? Rect{} : child->convertRectFrom(dirty, &view));
  }
}

View* Window::hitTest(Point locationInWindow) const {
  return contentView_ ? contentView_->hitTest(locationInWindow) : nullptr;
}

}  // namespace orvane::platform
