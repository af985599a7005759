#include "OrvaneApp/CanvasPanelView.h"

namespace orvane {

CanvasPanelView::CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame)
    : platform::View(frame), terminal_(std::move(terminal)) {
  addSubview(terminal_);
  layout();
}

void CanvasPanelView::layout() { terminal_->setFrame(bounds()); }

}  // namespace orvane
