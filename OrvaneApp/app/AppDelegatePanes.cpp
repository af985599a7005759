// Commands that add a terminal beside a pane (a split in its column, a new
// column, a terminal below a preview) or close one. Where panes go inside a
// canvas is the canvas's business; these decide which terminal is made,
// with which directory and zoom, and what is recorded afterwards.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

std::optional<std::string> AppDelegate::directoryNear(DelegatePane& pane,
                                                      const TerminalCanvasView& canvas) const {
  // A terminal that has not reported a directory yet has none to give.
  if (auto nearest = canvas.nearestTerminal(pane); nearest && !nearest->workingDirectory().empty())
    return nearest->workingDirectory();
  return commands_->startingDirectory();
}

void AppDelegate::splitTerminal(TerminalView& terminal, plinket_action_split_direction_e direction) {
  if (direction == PLINKET_SPLIT_DIRECTION_RIGHT || direction == PLINKET_SPLIT_DIRECTION_LEFT) {
    addCanvasTerminal(terminal, direction == PLINKET_SPLIT_DIRECTION_RIGHT);
    return;
  }
  auto canvas = terminal.canvasView();
  auto window = registry_->terminalWindow(paneWindow(terminal).get());
  const auto terminals = canvas ? canvas->terminalFaces() : std::vector<std::shared_ptr<TerminalView>>{};
  const bool inCanvas =
      std::any_of(terminals.begin(), terminals.end(), [&](const auto& t) { return t.get() == &terminal; });
  if (plinket_ == nullptr || !window || !inCanvas || !canvas->canSplit(terminal)) {
    application_->beep();
    return;
  }
  auto view = makeTerminalView(terminal.bounds(), terminal.workingDirectory(),
                               TerminalCanvasView::inheritedZoom(&terminal, canvas.get()));
  if (!view) return;
  canvas->split(view, terminal, direction == PLINKET_SPLIT_DIRECTION_UP, 0.5, true);
  updateOcclusion(*window);
  scheduleSessionSave();
}

void AppDelegate::addCanvasTerminal(DelegatePane& pane, bool right) {
  auto canvas = pane.canvasView();
  auto window = canvas ? registry_->terminalWindow(paneWindow(pane).get()) : nullptr;
  if (plinket_ == nullptr || !window) return;
  if (canvas->isFull()) {
    application_->beep();
    return;
  }
  const double zoom = TerminalCanvasView::inheritedZoom(&pane, canvas.get());
  const platform::Size size = newPaneSize_.newTerminalSize(&pane, zoom, canvas.get(), std::nullopt);
  const std::string directory = directoryNear(pane, *canvas).value_or(commands_->startingDirectory());
  auto view = makeTerminalView({{0, 0}, size}, directory, zoom);
  if (!view) return;
  canvas->addColumn(view, pane, right, size.width, true);
  updateOcclusion(*window);
  scheduleSessionSave();
}

void AppDelegate::stackTerminal(DelegatePane& below, TerminalWindow& window) {
  auto canvas = below.canvasView();
  if (plinket_ == nullptr || !canvas || !canvas->canSplit(below)) {
    application_->beep();
    return;
  }
  const std::string directory = directoryNear(below, *canvas).value_or(commands_->startingDirectory());
  auto view =
      makeTerminalView(below.bounds(), directory, TerminalCanvasView::inheritedZoom(&below, canvas.get()));
  if (!view) return;
  canvas->split(view, below, false, 0.5, true);
  updateOcclusion(window);
  scheduleSessionSave();
}

void AppDelegate::closePane(TerminalView& terminal, bool confirm, bool undoable) {
  auto window = registry_->terminalWindow(paneWindow(terminal).get());
  if (!window || terminal.surface() == nullptr) return;
  if (confirm && terminal.needsCloseConfirmation() &&
      !closeConfirmation_("Close terminal?", "A process is still running in this terminal.")) {
    return;
  }
  // The pane may be removed below; keep it alive to the end.
  auto keep = terminal.sharedSelf();
  commands_->goToSourceWillClose(&terminal, nullptr);
  auto canvas = terminal.canvasView();
  if (canvas && canvas->paneCount() > 1) {
    if (undoable) {
      closedItems_.recordPaneClose(terminal);
    } else {
      keptShared_->scrollback->remove(terminal.terminalID().text());
    }
    window->removeDelegatePane(terminal);
    updateOcclusion(*window);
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

}  // namespace orvane
