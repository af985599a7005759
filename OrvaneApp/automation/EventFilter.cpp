/*
 * Turns an events query into a filter and tests events against it. The conditions that are set
 * must hold together, and one left unset lets every event pass.
 */
#include "OrvaneApp/automation/EventFilter.h"

#include <fmt/format.h>

#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

std::expected<EventFilter, QueryFailure> EventFilter::forQuery(const TerminalQuery& query, std::optional<std::string> pane) {
  EventFilter filter;
  for (const std::string& name : query.types.value_or(std::vector<std::string>{})) {
    std::optional<OrvaneEvent::Kind> kind = OrvaneEvent::kindNamed(name);
    if (!kind)
      return std::unexpected(QueryFailure{ReplyCode::malformed,
                                          fmt::format("Unknown event type {}. The types are: {}.", QueryText::quoted(name),
                                                      fmt::join(OrvaneEvent::kindNames, ", "))});
    // A type named twice sets the same bit again.
    filter.types.set(static_cast<size_t>(*kind));
  }
  // Any text other than "zero" selects the nonzero exits.
  if (query.exit) filter.exitZero = *query.exit == "zero";
  filter.pane = std::move(pane);
  filter.workspace = query.workspace;
  return filter;
}

bool EventFilter::matches(const OrvaneEvent& event) const {
  if (types.any() && !types.test(static_cast<size_t>(event.type))) return false;
  if (pane && event.pane != pane) return false;
  if (workspaceId && event.workspaceId != workspaceId) return false;
  // The caller may give the workspace as the event carries it or as the start of its ID; text that
  // cannot be normalized as an ID matches only the first way.
  if (workspace && event.workspace != workspace) {
    std::optional<std::string> prefix = TerminalID::normalized(*workspace);
    if (!prefix || !event.workspaceId || !event.workspaceId->starts_with(*prefix)) return false;
  }
  // With exitZero true, a command that finished with 2 is dropped, and so is every event of
  // another type.
  if (exitZero) {
    if (event.type != OrvaneEvent::Kind::commandFinished || !event.exit) return false;
    if ((*event.exit == 0) != *exitZero) return false;
  }
  return true;
}

}  // namespace orvane
