// Closing a workspace, for undo; making one is WorkspaceCommands'.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

bool holds(const TerminalWindow& window, const std::shared_ptr<DelegateWorkspace>& workspace) {
  const auto list = window.workspaceList();
  return std::find(list.begin(), list.end(), workspace) != list.end();
}

}  // namespace

void AppDelegate::closeWorkspace(const std::shared_ptr<DelegateWorkspace>& closing, TerminalWindow& window,
                                 bool confirm, bool undoable) {
  const std::shared_ptr<DelegateWorkspace> workspace = closing;  // may point into the window's list
  if (!workspace || !window.hasWorkspaceHost() || !holds(window, workspace)) return;
  // The question may close the window, and the window may leave the list
  // below: keep it to the end.
  auto keep = registry_->terminalWindow(&window);
  const auto terminals =
      workspace->canvas ? workspace->canvas->terminalFaces() : std::vector<std::shared_ptr<TerminalView>>{};
  const bool asks = std::any_of(terminals.begin(), terminals.end(),
                                [](const auto& t) { return t->needsCloseConfirmation(); });
  if (confirm && asks &&
      !application_->confirm("Close workspace?", "A process is still running in this workspace.", "Allow", &window)) {
    return;
  }
  // The question ran the main loop: the workspace or its window may have
  // closed meanwhile.
  if (registry_->terminalWindow(&window) != keep || !holds(window, workspace)) return;
  if (workspace->canvas) {
    for (const auto& pane : workspace->canvas->paneFaces()) commands_->goToSourceWillClose(pane.get(), nullptr);
  }
  commands_->goToSourceWillClose(nullptr, workspace.get());
  const bool only = window.workspaceList().size() == 1;
  if (undoable) {
    if (only) {
      closedItems_.recordWindowClose(window);
    } else {
      if (const auto id = TerminalID::uuid(workspace->id)) closedItems_.recordWorkspaceClose(*id, window);
    }
  } else {
    // A terminal that never started showed nothing of its own: its kept
    // output is still the saved session's, which a start where no terminal
    // could open leaves for the next.
    for (const auto& t : terminals)
      if (t->surface() != nullptr) keptShared_->scrollback->remove(t->terminalID().text());
  }
  if (only) {
    window.close();
  } else {
    window.removeWorkspace(workspace);
  }
}

}  // namespace orvane
