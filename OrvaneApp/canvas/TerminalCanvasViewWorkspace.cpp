// The canvas's side towards its workspace and window: what it asks of the
// workspaces view showing it, the focus view of a pane, and what closing or re-focusing the
// workspace does to the real terminal and preview views it holds.
#include <memory>
#include <vector>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

using platform::View;

platform::Responder* TerminalCanvasView::focusView(View& pane) const {
  if (const auto* preview = dynamic_cast<const PreviewView*>(&pane)) {
    if (View* page = preview->focusView()) return page;
  }
  return &pane;
}

bool TerminalCanvasView::isRestoringFocus() const {
  const CanvasHostCalls* host = hostCalls();
  return isRestoringNavigatorFocus() || (host != nullptr && host->isRestoringFocus());
}

std::optional<std::string> TerminalCanvasView::workspaceName() const {
  const CanvasHostCalls* host = hostCalls();
  return host != nullptr ? host->workspaceName() : std::nullopt;
}

void TerminalCanvasView::scheduleStatusRefresh() {
  if (const CanvasHostCalls* host = hostCalls()) {
    host->scheduleStatusRefresh();
  } else {
    setNeedsControlsUpdate();
  }
}

void TerminalCanvasView::shutdownTerminals() {
  std::vector<std::shared_ptr<TerminalView>> views;
  for (CanvasTerminalPane* terminal : terminalPanes()) {
    if (auto* view = dynamic_cast<TerminalView*>(terminal)) {
      views.push_back(std::static_pointer_cast<TerminalView>(view->shared_from_this()));
    } else {
      terminal->shutdown();
    }
  }
  TerminalView::shutdown(views);
}

void TerminalCanvasView::closePreviews() {
  for (CanvasPreviewPane* preview : previewPanes()) preview->close();
}

void TerminalCanvasView::updateTerminalFocus() {
  for (CanvasTerminalPane* terminal : terminalPanes()) {
    if (auto* view = dynamic_cast<TerminalView*>(terminal)) view->updateFocus();
  }
}

}  // namespace orvane
