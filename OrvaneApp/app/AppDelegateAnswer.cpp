// The delegate's side of a query that passed the permission check: each
// verb goes to the handler that owns it, exactly one completion per query.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

namespace {

// The reply for a verb whose handler declined it; it names the verb so the caller can tell which
// query failed.
QueryFailure noHandler(TerminalQuery::Verb verb) {
  return QueryFailure{ReplyCode::unavailable,
                      "Orvane cannot answer " + std::string(TerminalQuery::verbName(verb)) + " queries yet."};
}

}  // namespace

// The route alone picks the handler, and only the terminal route leaves the switch to reach the
// code below it.
void AppDelegate::answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                         bool once, bool changeAllowed, bool protectedKeys,
                         std::shared_ptr<QueryConnection> connection, QueryCompletion completion) {
  switch (queryRoute(TerminalQuery::verbName(query.verb))) {
    case QueryRoute::layout:
      performLayoutQuery(query, origin, std::move(completion));
      return;
    case QueryRoute::events:
      // The completion is not moved here, because it is needed again if the handler returns false.
      // A handler that returns true has taken on the reply.
      if (!commands_->performEventsQuery(query, caller, once, connection, completion))
        completion(std::unexpected(noHandler(query.verb)));
      return;
    case QueryRoute::settings:
      // Same contract as for events: false means that nothing has been answered yet.
      if (!performSettingsQuery(query, changeAllowed, protectedKeys, completion))
        completion(std::unexpected(noHandler(query.verb)));
      return;
    case QueryRoute::terminal:
      break;
  }
  // Terminal queries take the origin as text, and a missing origin stays missing.
  const std::optional<std::string> source =
      origin ? std::optional(TerminalID::string(*origin)) : std::nullopt;
  performTerminalQuery(query, source, std::move(completion));
}

}  // namespace orvane
