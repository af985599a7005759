#include "OrvaneApp/session/ClosedItem.h"

namespace orvane {

namespace {
TerminalSession oneWindow(TerminalSession::Workspace workspace) {
  TerminalSession::Group group;
  group.workspaces.push_back(std::move(workspace));
  return TerminalSession{TerminalSession::currentVersion, {std::move(group)}, 0};
}
}  // namespace

std::string ClosedItem::undoTitle() const {
  if (std::holds_alternative<Window>(item)) return "Undo Close Window";
  if (const auto* closed = std::get_if<Workspace>(&item)) {
    const auto& title = closed->workspace.title;
    if (!title || title->empty()) return "Undo Close Workspace";
    return "Undo Close Workspace \u201C" + *title + "\u201D";
  }
  return std::get<Pane>(item).pane.terminal() ? "Undo Close Terminal" : "Undo Close Preview";
}

TerminalSession ClosedItem::session() const {
  if (const auto* closed = std::get_if<Window>(&item))
    return TerminalSession{TerminalSession::currentVersion, {closed->group}, 0};
  if (const auto* closed = std::get_if<Workspace>(&item)) return oneWindow(closed->workspace);
  const auto& closed = std::get<Pane>(item);
  TerminalSession::Workspace workspace;
  workspace.canvas.columns.push_back({closed.place.width, closed.pane, std::nullopt});
  return oneWindow(std::move(workspace));
}

std::vector<SessionUUID> ClosedItem::terminalIDs() const {
  std::vector<SessionUUID> ids;
  session().forEachLeaf([&](const TerminalSession::Pane& pane) {
    if (const auto* leaf = pane.terminal(); leaf && leaf->id) ids.push_back(*leaf->id);
  });
  return ids;
}

std::optional<ClosedItem> ClosedItem::restorable(const std::set<SessionUUID>& takenIDs,
                                                 const std::set<std::string>& takenAliases) const {
  const TerminalSession fit = session().withUniqueTerminalIDs(takenIDs).withUniqueAliases(takenAliases);
  if (std::holds_alternative<Window>(item)) {
    if (!fit.isValid() || fit.groups.empty()) return std::nullopt;
    return ClosedItem{Window{fit.groups[0]}};
  }
  if (const auto* closed = std::get_if<Workspace>(&item)) {
    if (!fit.isValid() || fit.groups.empty() || fit.groups[0].workspaces.empty()) return std::nullopt;
    return ClosedItem{Workspace{fit.groups[0].workspaces[0], closed->index, closed->neighbors}};
  }
  // A pane is checked alone: a place whose width a saved canvas would not
  // allow does not keep it from coming back. For a preview the check is its
  // address.
  const auto& closed = std::get<Pane>(item);
  const auto& layout = fit.groups[0].workspaces[0].canvas.columns[0].layout;
  if (!layout.isValid(0)) return std::nullopt;
  return ClosedItem{Pane{layout, closed.place, closed.neighbors}};
}

}  // namespace orvane
