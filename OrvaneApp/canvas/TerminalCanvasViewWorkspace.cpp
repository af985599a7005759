// The canvas's side towards its workspace and window: the host it answers
// to, the focus view of a pane, and what closing or re-focusing the
// workspace does to the real terminal and preview views it holds.
#include <memory>
#include <vector>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

using platform::View;

platform::Responder* TerminalCanvasView::focusView(View& pane) const {
  if (const auto* preview = dynamic_cast<const PreviewView*>(&pane)) {
    if (View* page = preview->focusView()) return page;
  }
  return &pane;
}

TerminalWorkspacesView* TerminalCanvasView::workspaceHost() const {
  return dynamic_cast<TerminalWorkspacesView*>(host_.lock().get());
}

bool TerminalCanvasView::isRestoringFocus() const {
  const TerminalWorkspacesView* container = workspaceHost();
  return isRestoringNavigatorFocus() || (container != nullptr && container->isRestoringFocus());
}

std::optional<std::string> TerminalCanvasView::workspaceName() const {
  const TerminalWorkspacesView* container = workspaceHost();
  if (container == nullptr) return std::nullopt;
  const auto& workspaces = container->workspaces();
  for (size_t i = 0; i < workspaces.size(); ++i) {
    if (workspaces[i]->canvas().get() != this) continue;
    if (workspaces.size() > 1 || workspaces[i]->title) return container->displayName(i);
    return std::nullopt;
  }
  return std::nullopt;
}

void TerminalCanvasView::scheduleStatusRefresh() {
  if (TerminalWorkspacesView* container = workspaceHost()) {
    container->scheduleStatusRefresh();
  } else {
    setNeedsControlsUpdate();
  }
}

void TerminalCanvasView::rehost(TerminalWorkspacesView* host) {
  if (host == nullptr) {
    host_.reset();
    return;
  }
  host_ = std::static_pointer_cast<TerminalWorkspacesView>(host->shared_from_this());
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
