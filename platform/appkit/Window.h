// A window of the view tree: its content view, the first responder, and
// the display cycle that runs once per main-loop turn: pending layouts top
// down, then drawing of what is dirty, back to front.
#pragma once

#include <memory>
#include <string>

#include "platform/appkit/View.h"

namespace orvane::platform {

class Window : public Responder {
 public:
  // `contentRect` in screen coordinates; the content view fills it.
  explicit Window(Rect contentRect);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  View* contentView() const { return contentView_.get(); }
  void setContentView(std::shared_ptr<View> view);
  Rect contentRect() const { return contentRect_; }
  void setContentSize(Size size);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  Responder* firstResponder() const { return firstResponder_; }
  // False when the current first responder refuses to resign or the new
  // one refuses to become first; null makes the window itself first.
  bool makeFirstResponder(Responder* responder);

  // Runs pending layouts and draws dirty views; true when anything ran.
  bool displayIfNeeded();
  bool needsDisplayCycle() const { return needsCycle_; }

  // The deepest visible view under a point of window coordinates.
  View* hitTest(Point locationInWindow) const;

 private:
  friend class View;
  void viewRemoved(View& view);
  void requestCycle() { needsCycle_ = true; }
  void layoutTree(View& view);
  void drawTree(View& view, Rect inherited);

  Rect contentRect_;
  std::shared_ptr<View> contentView_;
  Responder* firstResponder_ = nullptr;
  std::string title_;
  bool needsCycle_ = false;
};

}  // namespace orvane::platform
