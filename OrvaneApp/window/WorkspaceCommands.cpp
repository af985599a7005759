#include "OrvaneApp/window/WorkspaceCommands.h"

#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

bool holds(const TerminalWindow& window, const std::shared_ptr<DelegateWorkspace>& workspace) {
  const auto list = window.workspaceList();
  return std::find(list.begin(), list.end(), workspace) != list.end();
}

bool busy(const TerminalWindow& window) { return window.sheetShown() || window.isChangingFullscreen; }

}  // namespace

void WorkspaceCommands::closeCurrent() {
  auto window = registry_->activeTerminalWindow();
  if (!window || !window->hasWorkspaceHost()) return;
  const auto list = window->workspaceList();
  if (window->selectedIndex() >= list.size()) return;
  closeWorkspace(list[window->selectedIndex()], *window);
}

void WorkspaceCommands::renameCurrent() {
  auto window = registry_->activeTerminalWindow();
  if (window && window->hasWorkspaceHost() && !window->workspaceList().empty()) {
    window->renameWorkspace(window->selectedIndex());
  }
}

void WorkspaceCommands::setAllCollapsed(bool collapsed) {
  if (auto window = registry_->activeTerminalWindow()) window->setAllWorkspacesCollapsed(collapsed);
}

void WorkspaceCommands::select(int delta) {
  auto window = registry_->activeTerminalWindow();
  if (!window) return;
  const auto n = static_cast<long>(window->workspaceList().size());
  if (n == 0) return;
  const long index = ((static_cast<long>(window->selectedIndex()) + delta) % n + n) % n;
  window->selectWorkspace(index);
}

bool WorkspaceCommands::move(const std::shared_ptr<DelegateWorkspace>& moving, TerminalWindow* to,
                             const std::shared_ptr<DelegateWorkspace>& anchor, std::optional<platform::Point> at) {
  // Copies: the caller's references may point into the lists changed below.
  const std::shared_ptr<DelegateWorkspace> workspace = moving, before = anchor;
  if (!workspace || !workspace->canvas) return false;
  auto source = registry_->terminalWindow(workspace->canvas->hostWindow().get());
  if (auto host = workspace->canvas->hostWindow()) host->dismissOverview();
  if (to != nullptr && to != source.get()) to->dismissOverview();
  if (!source || !source->hasWorkspaceHost() || !holds(*source, workspace) || busy(*source)) return false;
  std::shared_ptr<TerminalWindow> target;
  if (to == source.get()) {
    return source->reorderWorkspace(workspace, before);
  }
  if (to != nullptr) {
    target = registry_->terminalWindow(to);
    if (!target || busy(*target) || !target->hasWorkspaceHost()) return false;
    if (before && !holds(*target, before)) return false;
  } else {
    target = newWindow(*source);
    if (!target) return false;
  }
  const auto canvas = workspace->canvas;
  const platform::Rect viewport = canvas->viewport();
  source->detachWorkspace(workspace);
  target->insertWorkspace(workspace, before);
  canvas->setPreferences(target->windowPreferences());
  if (to == nullptr) {
    if (at) target->placeTopLeft(*at);
    target->applyAppearance();
    target->setSessionFrame(target->frame());
  }
  if (target->isMiniaturized()) target->deminiaturize();
  target->makeKeyAndOrderFront();
  target->selectWorkspace(static_cast<int64_t>(target->selectedIndex()));
  canvas->pan(viewport.origin.x);
  for (const auto& terminal : canvas->terminalFaces()) terminal->resizeSurface(true);
  if (source->workspaceList().empty()) source->close();
  moved();
  return true;
}

}  // namespace orvane
