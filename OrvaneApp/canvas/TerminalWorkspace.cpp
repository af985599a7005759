/*
 * Answers pane lookups and drop positions from fresh snapshots of the canvas, matching panes by
 * address, and supplies a workspace's random id and fallback name.
 */
#include "OrvaneApp/canvas/TerminalWorkspace.h"

#include <algorithm>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

bool WorkspaceCanvas::hasPane(const platform::View& pane) const {
  // Held in a local because `panes()` returns a new vector per call, and both iterators must come
  // from the same one.
  const auto all = panes();
  return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.get() == &pane; });
}

std::shared_ptr<platform::View> WorkspaceCanvas::sidebarInsertionAnchor(const platform::View& dragged,
                                                                         const platform::View& target,
                                                                         bool after) const {
  const std::vector<OverviewLiveColumn> columns = overviewColumns();
  const auto holds = [](const OverviewLiveColumn& column, const platform::View& pane) {
    return std::ranges::any_of(column.panes, [&](const OverviewPane& p) { return p.view.get() == &pane; });
  };
  const auto column = std::ranges::find_if(columns, [&](const OverviewLiveColumn& c) { return holds(c, target); });
  if (column == columns.end()) return nullptr;
  const auto next = column + 1;
  const std::shared_ptr<platform::View> nextTop =
      next != columns.end() && !next->panes.empty() ? next->panes.front().view : nullptr;
  // With columns [A, B], [C], [D], dropping D on B gives A, or C with `after`; B's place within
  // its column doesn't count.
  if (!holds(*column, dragged)) return after ? nextTop : column->panes.front().view;
  // Never the end iterator, since the column was picked for holding the target.
  const auto at = std::ranges::find_if(column->panes, [&](const OverviewPane& p) { return p.view.get() == &target; });
  if (!after) return at->view;
  // Below the column's last pane, the next column's top pane follows, or null without one.
  return at + 1 != column->panes.end() ? (at + 1)->view : nextTop;
}

std::string newWorkspaceID() { return Uuid::random().text(); }

std::string TerminalWorkspace::displayName(size_t index) const {
  if (title) return *title;
  return "Workspace " + std::to_string(index + 1);
}

}  // namespace orvane
