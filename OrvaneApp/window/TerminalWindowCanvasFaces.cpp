// The terminal window's answers that hand the delegate a canvas, or take
// one from it, and a canvas's answer of its window and a pane's: the
// delegate's canvas is the canvas view itself, and the window sits above
// the canvas.
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

namespace {

// Converts between the window's workspaces and the records and canvas views the delegate works
// with. A canvas that is not a TerminalCanvasView comes out as null. Records live in records_,
// keyed by the workspace's address: record() creates or refreshes an entry, while insertWorkspace
// builds a workspace from a record and files that same record under it.
TerminalCanvasView* terminalCanvas(WorkspaceCanvas* canvas) {
  return dynamic_cast<TerminalCanvasView*>(canvas);
}

}  // namespace

std::shared_ptr<TerminalCanvasView> TerminalWindow::activeCanvasView() const {
  TerminalCanvasView* canvas = terminalCanvas(activeCanvas());
  return canvas != nullptr ? canvas->sharedCanvas() : nullptr;
}

std::shared_ptr<DelegatePane> TerminalWindow::adjacentDelegatePane(DelegatePane& from, TerminalCanvasView* canvas,
                                                                   plinket_action_goto_split_e direction,
                                                                   bool cycling) {
  platform::View* view = paneView(from);
  if (view == nullptr) return nullptr;
  return paneFace(adjacentPane(*view, canvas, direction, cycling).get());
}

std::shared_ptr<DelegateWorkspace> TerminalWindow::record(
    const std::shared_ptr<TerminalWorkspace>& workspace) const {
  if (!workspace) return nullptr;
  // One record serves a workspace for as long as its entry stays, and its fields are rewritten on
  // each call, so whoever holds it sees the new title or canvas too.
  auto& record = records_[workspace.get()];
  if (!record) record = std::make_shared<DelegateWorkspace>();
  record->id = workspace->id;
  record->title = workspace->title;
  TerminalCanvasView* canvas = terminalCanvas(workspace->canvas().get());
  record->canvas = canvas != nullptr ? canvas->sharedCanvas() : nullptr;
  return record;
}

void TerminalWindow::replaceSelected(std::shared_ptr<TerminalCanvasView> canvas) {
  if (canvas) workspaceHost()->replaceSelected(canvas);
}

std::shared_ptr<DelegateWorkspace> TerminalWindow::appendWorkspace(std::shared_ptr<TerminalCanvasView> canvas,
                                                                   WorkspaceIdentity identity) {
  if (!canvas) return nullptr;
  // The canvas takes on this window's preferences before the host receives it.
  canvas->setPreferences(preferences_);
  workspaceHost()->append(canvas, std::move(identity.title), std::move(identity.id));
  return record(workspaceHost()->workspaces().back());
}

void TerminalWindow::insertWorkspace(const std::shared_ptr<DelegateWorkspace>& record,
                                     const std::shared_ptr<DelegateWorkspace>& before) {
  // A record without a canvas has nothing to show and is ignored. A null before, or one not found
  // here, reaches the host as a null anchor.
  if (!record || !record->canvas) return;
  auto workspace = std::make_shared<TerminalWorkspace>(record->canvas, record->title);
  workspace->id = record->id;
  workspaceHost()->insert(workspace, workspaceOf(before));
  // Assigned after the insert, so the caller's record also replaces one that record() may have
  // made while the insert ran.
  records_[workspace.get()] = record;
}

std::shared_ptr<TerminalWindow> TerminalCanvasView::hostWindow() const { return TerminalWindow::of(window()); }

std::shared_ptr<TerminalWindow> paneWindow(const DelegatePane& pane) {
  auto canvas = pane.canvasView();
  return canvas ? canvas->hostWindow() : nullptr;
}

}  // namespace orvane
