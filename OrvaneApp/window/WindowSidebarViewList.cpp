// The jobs sidebar as the terminal list's host: the list's questions and
// requests, answered by the window's workspaces view.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "OrvaneApp/window/WorkspaceManagement.h"

namespace orvane {

// Builds a snapshot: names, collapsed flags and panes are read at the time of the call, so a later
// change shows only once new records are made.
std::vector<SidebarWorkspace> WindowSidebarView::records(
    const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces) {
  std::vector<SidebarWorkspace> out;
  out.reserve(workspaces.size());
  for (size_t i = 0; i < workspaces.size(); ++i) {
    const TerminalWorkspace& w = *workspaces[i];
    // The name is asked for with the workspace's position, so records made before a reorder may
    // carry outdated names.
    out.push_back({workspaces[i], w.displayName(i), w.sidebarCollapsed, w.canvas()->panes()});
  }
  return out;
}

std::vector<SidebarWorkspace> WindowSidebarView::sidebarWorkspaces() const {
  auto view = workspaces_.lock();
  return view ? records(view->workspaces()) : std::vector<SidebarWorkspace>{};
}

size_t WindowSidebarView::sidebarSelectedIndex() const {
  auto view = workspaces_.lock();
  // 0 also stands for no view, so it does not prove that a first workspace exists.
  return view ? view->selectedIndex() : 0;
}

// The window's callback runs before the list and the rail are fed, so whatever it changes in the
// workspaces is already in what they receive.
void WindowSidebarView::workspacesChanged(TerminalWorkspacesView& view) {
  if (view.onChange) view.onChange();
  view.sidebar().updateWorkspaces(view.workspaces(), view.selectedIndex());
}

void WindowSidebarView::setCollapsed(bool collapsed, const SidebarWorkspaceKey& key) {
  auto view = workspaces_.lock();
  auto workspace = view ? view->workspace(key) : nullptr;
  // A key the view does not know and a flag that already has the value both end here, without a
  // notification.
  if (!workspace || workspace->sidebarCollapsed == collapsed) return;
  workspace->sidebarCollapsed = collapsed;
  workspacesChanged(*view);
}

void WindowSidebarView::setAllCollapsed(bool collapsed) {
  auto view = workspaces_.lock();
  if (!view) return;
  const auto& all = view->workspaces();
  // This also holds for an empty list, so nothing is announced then. With three workspaces of
  // which one differs, the loop sets all three and a single notification follows.
  if (std::ranges::all_of(all, [&](const auto& w) { return w->sidebarCollapsed == collapsed; })) return;
  for (const auto& w : all) w->sidebarCollapsed = collapsed;
  workspacesChanged(*view);
}

void WindowSidebarView::selectWorkspace(size_t index, bool animated) {
  auto view = workspaces_.lock();
  if (view && index < view->workspaces().size()) view->select(index, animated);
}

ContextMenu::Items WindowSidebarView::workspaceMenu(const SidebarWorkspaceKey& key) {
  auto view = workspaces_.lock();
  auto workspace = view ? view->workspace(key) : nullptr;
  if (!workspace) return {};
  // The qualifier is needed: inside the class the plain name finds this member and hides the free
  // function.
  return contextMenuItems(orvane::workspaceMenu(*view, workspace), shortcuts_);
}

std::optional<ContextMenu::Items> WindowSidebarView::sidebarEdgeMenu() {
  auto view = workspaces_.lock();
  TerminalCanvasView* canvas = view ? view->selectedCanvas() : nullptr;
  if (canvas == nullptr) return std::nullopt;
  return canvas->sidebarEdgeMenu();
}

bool WindowSidebarView::movePane(const std::shared_ptr<platform::View>& pane, const SidebarWorkspaceKey& to,
                                 platform::View* before) {
  auto view = workspaces_.lock();
  auto workspace = view ? view->workspace(to) : nullptr;
  return workspace && view->movePane(pane, workspace, before);
}

bool WindowSidebarView::isFull(const SidebarWorkspaceKey& key) const {
  auto view = workspaces_.lock();
  auto workspace = view ? view->workspace(key) : nullptr;
  // An unknown workspace counts as full, in line with movePane, which refuses it as a target.
  if (!workspace) return true;
  const WorkspaceCanvas& canvas = *workspace->canvas();
  // Terminals and previews share one limit, and reaching it exactly already counts as full.
  return canvas.terminals().size() + canvas.previews().size() >= size_t(TerminalSession::maximumPanes);
}

std::shared_ptr<platform::View> WindowSidebarView::sidebarInsertionAnchor(const SidebarWorkspaceKey& key,
                                                                          const platform::View& moving,
                                                                          platform::View& relativeTo,
                                                                          bool after) {
  auto view = workspaces_.lock();
  auto workspace = view ? view->workspace(key) : nullptr;
  // Null has two meanings: no such workspace, or no pane to insert before, as when a pane is
  // dropped after the last column.
  return workspace ? workspace->canvas()->sidebarInsertionAnchor(moving, relativeTo, after) : nullptr;
}

SidebarWorkspaceKey WindowSidebarView::workspaceOf(const platform::View& pane) const {
  auto view = workspaces_.lock();
  return view ? view->workspaceOf(pane) : nullptr;
}

const platform::View* WindowSidebarView::jobsSidebar() const {
  auto view = workspaces_.lock();
  return view ? &view->sidebar() : nullptr;
}

void WindowSidebarView::refreshJobsSidebar() {
  // The summaries come from what the list last read while the selection is read live, so the list
  // must be updated first or the rail keeps old titles.
  rail_->setWorkspaces(list_->workspaceSummaries(), int(sidebarSelectedIndex()));
  jobs_->updateAnimation();
}

}  // namespace orvane
