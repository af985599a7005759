/*
 * Passes what a terminal asks of its panel on to the canvas, which is looked up afresh in every
 * call because the panel does not keep it alive. Without a canvas, requests do nothing and
 * questions answer false or nullopt. Focus and the workspace's name also depend on the canvas's
 * workspace host, which may be null.
 */
#include "OrvaneApp/canvas/CanvasPanelHost.h"

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

void CanvasPanelHost::scheduleControlsRefresh() {
  if (TerminalCanvasView* c = canvas()) c->scheduleStatusRefresh();
}

bool CanvasPanelHost::cancelInteraction() {
  TerminalCanvasView* c = canvas();
  return c != nullptr && c->cancelInteraction();
}

bool CanvasPanelHost::panScroll(const platform::ScrollEvent& event, TerminalView& /*pane*/) {
  TerminalCanvasView* c = canvas();
  return c != nullptr && c->panScrollOverPane(event);
}

void CanvasPanelHost::reveal(TerminalView& pane) {
  if (TerminalCanvasView* c = canvas()) c->reveal(&pane);
}

// Either source is enough: the canvas giving focus back after its navigator, or the container
// restoring it.
bool CanvasPanelHost::isRestoringFocus() const {
  const TerminalCanvasView* c = canvas();
  if (c == nullptr) return false;
  const TerminalWorkspacesView* container = c->workspaceHost();
  return c->isRestoringNavigatorFocus() || (container != nullptr && container->isRestoringFocus());
}

// A custom title shows in the canvas's controls and is saved with it.
void CanvasPanelHost::titleChanged() {
  TerminalCanvasView* c = canvas();
  if (c == nullptr) return;
  c->updateControls();
  // Runs after the controls show the new title; the callback may be unset.
  if (c->onChange) c->onChange();
}

bool CanvasPanelHost::selectPane(TerminalView& pane) {
  TerminalCanvasView* c = canvas();
  if (c == nullptr) return false;
  c->selectPane(pane);
  return true;
}

// Only where the window tells workspaces apart: several of them, or one
// with a title of its own.
std::optional<std::string> CanvasPanelHost::workspaceName() const {
  const TerminalCanvasView* c = canvas();
  const TerminalWorkspacesView* container = c != nullptr ? c->workspaceHost() : nullptr;
  if (container == nullptr) return std::nullopt;
  const auto& workspaces = container->workspaces();
  // Finds the workspace by its canvas, as displayName needs the index. With two workspaces and
  // this canvas in the second, the result is displayName(1), titled or not; a single untitled one
  // gives nullopt.
  for (size_t i = 0; i < workspaces.size(); ++i) {
    if (workspaces[i]->canvas().get() != c) continue;
    if (workspaces.size() > 1 || workspaces[i]->title) return container->displayName(i);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orvane
