// Closing a pane for undo, a terminal or a preview; the last one of a
// canvas closes its workspace.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

void AppDelegate::closePane(TerminalView& terminal, bool confirm, bool undoable) {
  auto window = registry_->terminalWindow(paneWindow(terminal).get());
  if (!window || terminal.surface() == nullptr) return;
  // The question may end the pane, and the pane below may be removed: keep
  // it alive to the end.
  auto keep = terminal.sharedSelf();
  if (confirm && terminal.needsCloseConfirmation() &&
      !application_->confirm("Close terminal?", "A process is still running in this terminal.", "Allow", window.get())) {
    return;
  }
  // The question ran the main loop: the terminal may have ended meanwhile.
  if (confirm && (terminal.surface() == nullptr || registry_->terminalWindow(paneWindow(terminal).get()) != window))
    return;
  commands_->goToSourceWillClose(&terminal, nullptr);
  auto canvas = terminal.canvasView();
  if (canvas && canvas->paneCount() > 1) {
    if (undoable) {
      closedItems_.recordPaneClose(terminal);
    } else {
      keptShared_->scrollback->remove(terminal.terminalID().text());
    }
    window->removeDelegatePane(terminal);
    window->updateTerminalOcclusion();
    scheduleSessionSave();
    return;
  }
  for (const auto& workspace : window->workspaceList()) {
    if (canvas && workspace->canvas == canvas) {
      closeWorkspace(workspace, *window, false, undoable);
      return;
    }
  }
}

void AppDelegate::closePreviewPane(DelegatePane& preview) {
  auto canvas = preview.canvasView();
  if (!canvas) return;
  auto window = canvas->hostWindow();
  if (canvas->paneCount() <= 1 && window && window->hasWorkspaceHost()) {
    for (const auto& workspace : window->workspaceList()) {
      if (workspace && workspace->canvas == canvas) return closeWorkspace(workspace, *window, false, true);
    }
  }
  commands_->goToSourceWillClose(&preview, nullptr);
  closedItems_.recordPaneClose(preview);
  canvas->removePreview(preview);
  if (window) window->updateTerminalOcclusion();
  scheduleSessionSave();
}

}  // namespace orvane
