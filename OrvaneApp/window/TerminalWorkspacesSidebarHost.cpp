/*
 * Answers the terminal list's questions and requests by passing them to the workspaces view, which
 * it holds weakly. Each call that needs the view locks it first and falls back to an empty, null,
 * zero or false answer once the view is gone. Collapsing is the one state it writes itself: it
 * compares first, writes the workspace's flag, then tells the window and the jobs sidebar through
 * one shared step.
 */
#include "OrvaneApp/window/TerminalWorkspacesSidebarHost.h"

#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/WorkspaceManagement.h"

namespace orvane {

std::vector<std::shared_ptr<TerminalWorkspace>> TerminalWorkspacesSidebarHost::sidebarWorkspaces() const {
  auto view = view_.lock();
  return view ? view->workspaces() : std::vector<std::shared_ptr<TerminalWorkspace>>{};
}

size_t TerminalWorkspacesSidebarHost::sidebarSelectedIndex() const {
  auto view = view_.lock();
  return view ? view->selectedIndex() : 0;
}

void TerminalWorkspacesSidebarHost::changed(TerminalWorkspacesView& view) {
  if (view.onChange) view.onChange();
  view.sidebar().updateWorkspaces(view.workspaces(), view.selectedIndex());
}

void TerminalWorkspacesSidebarHost::setCollapsed(bool collapsed, TerminalWorkspace& workspace) {
  auto view = view_.lock();
  if (!view || workspace.sidebarCollapsed == collapsed) return;
  const auto& all = view->workspaces();
  // The caller passes a bare reference, so membership is checked: a workspace that isn't in this
  // view's list keeps its state and nobody is told.
  if (std::ranges::none_of(all, [&](const auto& w) { return w.get() == &workspace; })) return;
  workspace.sidebarCollapsed = collapsed;
  changed(*view);
}

void TerminalWorkspacesSidebarHost::setAllCollapsed(bool collapsed) {
  auto view = view_.lock();
  if (!view) return;
  const auto& all = view->workspaces();
  // Also true for an empty list, so a view without workspaces reports no change.
  if (std::ranges::all_of(all, [&](const auto& w) { return w->sidebarCollapsed == collapsed; })) return;
  for (const auto& w : all) w->sidebarCollapsed = collapsed;
  changed(*view);
}

void TerminalWorkspacesSidebarHost::selectWorkspace(size_t index, bool animated) {
  auto view = view_.lock();
  if (view && index < view->workspaces().size()) view->select(index, animated);
}

ContextMenu::Items TerminalWorkspacesSidebarHost::workspaceMenu(TerminalWorkspace& workspace) {
  auto view = view_.lock();
  if (!view) return {};
  // The menu builder takes the shared pointer, so the reference is matched by address to the
  // list's own entry; a workspace from elsewhere gets an empty menu.
  for (const auto& w : view->workspaces()) {
    if (w.get() == &workspace) return contextMenuItems(orvane::workspaceMenu(*view, w), shortcuts);
  }
  return {};
}

std::optional<ContextMenu::Items> TerminalWorkspacesSidebarHost::sidebarEdgeMenu() {
  auto view = view_.lock();
  TerminalCanvasView* canvas = view ? view->selectedCanvas() : nullptr;
  if (canvas == nullptr) return std::nullopt;
  return canvas->sidebarEdgeMenu();
}

bool TerminalWorkspacesSidebarHost::movePane(const std::shared_ptr<platform::View>& pane,
                                             const std::shared_ptr<TerminalWorkspace>& to,
                                             platform::View* before) {
  auto view = view_.lock();
  return view && view->movePane(pane, to, before);
}

bool TerminalWorkspacesSidebarHost::isCanvasFull(const WorkspaceCanvas& canvas) const {
  return canvas.terminals().size() + canvas.previews().size() >= maximumPanes;
}

std::shared_ptr<platform::View> TerminalWorkspacesSidebarHost::sidebarInsertionAnchor(
    WorkspaceCanvas& canvas, const platform::View& /*moving*/, platform::View& relativeTo, bool after) {
  for (const OverviewLiveColumn& column : canvas.overviewColumns()) {
    for (size_t i = 0; i < column.panes.size(); ++i) {
      // With columns {a, b} and {c}, before a gives a, after a gives b, and after b gives null,
      // since the search never runs on into the next column. A pane found in no column gives null
      // too.
      if (column.panes[i].view.get() != &relativeTo) continue;
      if (!after) return column.panes[i].view;
      return i + 1 < column.panes.size() ? column.panes[i + 1].view : nullptr;
    }
  }
  return nullptr;
}

std::shared_ptr<WorkspaceCanvas> TerminalWorkspacesSidebarHost::canvasOf(const platform::View& pane) const {
  auto view = view_.lock();
  if (!view) return nullptr;
  auto workspace = view->workspaceOf(pane);
  return workspace ? workspace->canvas() : nullptr;
}

const platform::View* TerminalWorkspacesSidebarHost::jobsSidebar() const {
  auto view = view_.lock();
  return view ? &view->sidebar() : nullptr;
}

void TerminalWorkspacesSidebarHost::refreshJobsSidebar() {
  if (onJobsSidebarRefresh) onJobsSidebarRefresh();
}

}  // namespace orvane
