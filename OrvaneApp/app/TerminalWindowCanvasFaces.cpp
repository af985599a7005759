// The terminal window's answers that hand the delegate a canvas, or take
// one from it: they pass through the delegate's faces of canvases, so
// they sit beside those faces rather than with the rest of the window.
#include "OrvaneApp/app/DelegateCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

namespace {

TerminalCanvasView* terminalCanvas(WorkspaceCanvas* canvas) {
  return dynamic_cast<TerminalCanvasView*>(canvas);
}

}  // namespace

std::shared_ptr<DelegateCanvas> TerminalWindow::activeDelegateCanvas() const {
  TerminalCanvasView* canvas = terminalCanvas(activeCanvas());
  return canvas != nullptr ? DelegateCanvasView::of(*canvas) : nullptr;
}

std::shared_ptr<DelegatePane> TerminalWindow::adjacentDelegatePane(DelegatePane& from, DelegateCanvas* canvas,
                                                                   plinket_action_goto_split_e direction,
                                                                   bool cycling) {
  platform::View* view = paneView(from);
  if (view == nullptr) return nullptr;
  const WorkspaceCanvas* in = canvas != nullptr ? &DelegateCanvasView::canvasOf(*canvas) : nullptr;
  return paneFace(adjacentPane(*view, in, direction, cycling).get());
}

std::shared_ptr<DelegateWorkspace> TerminalWindow::record(
    const std::shared_ptr<TerminalWorkspace>& workspace) const {
  if (!workspace) return nullptr;
  auto& record = records_[workspace.get()];
  if (!record) record = std::make_shared<DelegateWorkspace>();
  record->id = workspace->id;
  record->title = workspace->title;
  TerminalCanvasView* canvas = terminalCanvas(workspace->canvas().get());
  record->canvas = canvas != nullptr ? DelegateCanvasView::of(*canvas) : nullptr;
  return record;
}

void TerminalWindow::replaceSelected(std::shared_ptr<DelegateCanvas> canvas) {
  if (!canvas) return;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*canvas);
  workspaceHost()->replaceSelected(std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()));
}

std::shared_ptr<DelegateWorkspace> TerminalWindow::appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) {
  if (!canvas) return nullptr;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*canvas);
  canvas->setPreferences(preferences_);
  workspaceHost()->append(std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()));
  return record(workspaceHost()->workspaces().back());
}

void TerminalWindow::insertWorkspace(const std::shared_ptr<DelegateWorkspace>& record,
                                     const std::shared_ptr<DelegateWorkspace>& before) {
  if (!record || !record->canvas) return;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*record->canvas);
  auto workspace = std::make_shared<TerminalWorkspace>(
      std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()), record->title);
  workspace->id = record->id;
  workspaceHost()->insert(workspace, workspaceOf(before));
  records_[workspace.get()] = record;
}

}  // namespace orvane
