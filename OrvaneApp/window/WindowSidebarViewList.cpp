// The jobs sidebar as the terminal list's host: the list's questions and
// requests, answered by the window's workspaces view.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "OrvaneApp/window/WorkspaceManagement.h"

namespace orvane {

std::vector<std::shared_ptr<TerminalWorkspace>> WindowSidebarView::sidebarWorkspaces() const {
  auto view = workspaces_.lock();
  return view ? view->workspaces() : std::vector<std::shared_ptr<TerminalWorkspace>>{};
}

size_t WindowSidebarView::sidebarSelectedIndex() const {
  auto view = workspaces_.lock();
  return view ? view->selectedIndex() : 0;
}

void WindowSidebarView::workspacesChanged(TerminalWorkspacesView& view) {
  if (view.onChange) view.onChange();
  view.sidebar().updateWorkspaces(view.workspaces(), view.selectedIndex());
}

void WindowSidebarView::setCollapsed(bool collapsed, TerminalWorkspace& workspace) {
  auto view = workspaces_.lock();
  if (!view || workspace.sidebarCollapsed == collapsed) return;
  const auto& all = view->workspaces();
  if (std::ranges::none_of(all, [&](const auto& w) { return w.get() == &workspace; })) return;
  workspace.sidebarCollapsed = collapsed;
  workspacesChanged(*view);
}

void WindowSidebarView::setAllCollapsed(bool collapsed) {
  auto view = workspaces_.lock();
  if (!view) return;
  const auto& all = view->workspaces();
  if (std::ranges::all_of(all, [&](const auto& w) { return w->sidebarCollapsed == collapsed; })) return;
  for (const auto& w : all) w->sidebarCollapsed = collapsed;
  workspacesChanged(*view);
}

void WindowSidebarView::selectWorkspace(size_t index, bool animated) {
  auto view = workspaces_.lock();
  if (view && index < view->workspaces().size()) view->select(index, animated);
}

ContextMenu::Items WindowSidebarView::workspaceMenu(TerminalWorkspace& workspace) {
  auto view = workspaces_.lock();
  if (!view) return {};
  for (const auto& w : view->workspaces()) {
    if (w.get() == &workspace) return contextMenuItems(orvane::workspaceMenu(*view, w), shortcuts_);
  }
  return {};
}

std::optional<ContextMenu::Items> WindowSidebarView::sidebarEdgeMenu() {
  auto view = workspaces_.lock();
  TerminalCanvasView* canvas = view ? view->selectedCanvas() : nullptr;
  if (canvas == nullptr) return std::nullopt;
  return canvas->sidebarEdgeMenu();
}

bool WindowSidebarView::movePane(const std::shared_ptr<platform::View>& pane,
                                 const std::shared_ptr<TerminalWorkspace>& to, platform::View* before) {
  auto view = workspaces_.lock();
  return view && view->movePane(pane, to, before);
}

bool WindowSidebarView::isCanvasFull(const WorkspaceCanvas& canvas) const {
  return canvas.terminals().size() + canvas.previews().size() >= size_t(TerminalSession::maximumPanes);
}

std::shared_ptr<platform::View> WindowSidebarView::sidebarInsertionAnchor(WorkspaceCanvas& canvas,
                                                                          const platform::View& /*moving*/,
                                                                          platform::View& relativeTo, bool after) {
  for (const OverviewLiveColumn& column : canvas.overviewColumns()) {
    for (size_t i = 0; i < column.panes.size(); ++i) {
      if (column.panes[i].view.get() != &relativeTo) continue;
      if (!after) return column.panes[i].view;
      return i + 1 < column.panes.size() ? column.panes[i + 1].view : nullptr;
    }
  }
  return nullptr;
}

std::shared_ptr<WorkspaceCanvas> WindowSidebarView::canvasOf(const platform::View& pane) const {
  auto view = workspaces_.lock();
  if (!view) return nullptr;
  auto workspace = view->workspaceOf(pane);
  return workspace ? workspace->canvas() : nullptr;
}

const platform::View* WindowSidebarView::jobsSidebar() const {
  auto view = workspaces_.lock();
  return view ? &view->sidebar() : nullptr;
}

void WindowSidebarView::refreshJobsSidebar() {
  rail_->setWorkspaces(list_->workspaceSummaries(), int(sidebarSelectedIndex()));
  jobs_->updateAnimation();
}

}  // namespace orvane
