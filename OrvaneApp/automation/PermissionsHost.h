// The application as the automation controller reaches it: the host,
// which lists the terminal windows and previews, performs the permitted
// queries and logs events. The application delegate adopts it.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/TerminalRecord.h"
#include "OrvaneApp/jobs/OrvaneEvent.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/ui/AutomationPane.h"

namespace orvane {

class QueryConnection;
struct QueryCaller;

// The result of a query: its reply data (UTF-8 JSON or text) or a refusal.
using QueryResult = std::expected<std::string, QueryFailure>;
using QueryCompletion = std::function<void(QueryResult result)>;

class PermissionsHost {
 public:
  virtual ~PermissionsHost() = default;
  virtual std::vector<std::shared_ptr<AutomationWindow>> terminalWindows() const = 0;
  virtual std::shared_ptr<AutomationWindow> activeTerminalWindow() const = 0;
  virtual std::vector<std::shared_ptr<AutomationPane>> previews() const = 0;
  virtual std::vector<TerminalRecord> queryRecords() const = 0;
  // Performs a permitted query. `protectedKeys` lets a settings import
  // write the keys only Settings may change.
  virtual void answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                      bool once, bool changeAllowed, bool protectedKeys,
                      std::shared_ptr<QueryConnection> connection, QueryCompletion completion) = 0;
  virtual std::vector<SettingsImportResult::Change> settingsChanges(const std::string& importing) = 0;
  virtual void record(OrvaneEvent event, AutomationTerminal& terminal,
                      std::optional<OrvaneEvent::Actor> actor) = 0;
  // An event about the application (no workspace).
  virtual void record(OrvaneEvent event, OrvaneEvent::Actor actor) = 0;
  virtual void permissionsChanged() = 0;
  // Ends the event streams of one run, or every stream.
  virtual void endEventStreams(std::optional<CallerIdentity::Run> run) = 0;
};

}  // namespace orvane
