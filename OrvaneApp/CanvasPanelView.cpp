/*
 * Keeps a terminal view filling its panel and links the panel to its canvas without owning it.
 */
#include "OrvaneApp/CanvasPanelView.h"

#include "OrvaneApp/TerminalCanvasView.h"

namespace orvane {

TerminalCanvasView* CanvasMember::canvas() const {
  return static_cast<TerminalCanvasView*>(canvas_.lock().get());
}

void CanvasMember::setCanvas(TerminalCanvasView* canvas) {
  // Passing null clears the link.
  canvas_ = canvas ? canvas->weak_from_this() : std::weak_ptr<platform::View>();
}

CanvasPanelView::CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame)
    : platform::View(frame), terminal_(std::move(terminal)) {
  addSubview(terminal_);
  // Sizes the terminal at once, before any later layout pass.
  layout();
}

void CanvasPanelView::layout() { terminal_->setFrame(bounds()); }

}  // namespace orvane
