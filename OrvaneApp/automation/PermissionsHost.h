// The faces of the application that the automation controller reaches:
// terminal and preview panes, terminal windows (which also show the
// permission questions as sheets) and the host itself, which performs the
// permitted queries and logs events. The application delegate adopts the
// host; its terminal views and windows adopt the pane and window faces.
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
#include "OrvaneApp/automation/TerminalRecord.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/jobs/OrvaneEvent.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"

namespace orvane {

class AutomationWindow;
class QueryConnection;
struct QueryCaller;

// The result of a query: its reply data (UTF-8 JSON or text) or a refusal.
using QueryResult = std::expected<std::string, QueryFailure>;
using QueryCompletion = std::function<void(QueryResult result)>;

// A question's alert as the user sees it. No button has a key equivalent:
// only a click answers.
struct PermissionAlert {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;  // in the order added, the first rightmost
  bool operator==(const PermissionAlert&) const = default;
};

// A terminal or preview pane.
class AutomationPane {
 public:
  virtual ~AutomationPane() = default;
  // The stable UUID that ownership and reading limits are kept by.
  virtual std::string paneKey() const = 0;
  // The identity callers see (a preview's is its preview ID).
  virtual Uuid terminalID() const = 0;
  virtual std::optional<std::string> alias() const = 0;
  virtual std::shared_ptr<AutomationWindow> window() const = 0;
};

// A terminal view.
class AutomationTerminal : public AutomationPane {
 public:
  // Whether the view still has its engine surface.
  virtual bool hasSurface() const = 0;
  // The pseudo-terminal's foreground process group; 0 when none.
  virtual int64_t foregroundPID() const = 0;
  // The pane's root process, remembered by the controller.
  std::optional<int32_t> rootProcess;
};

class AutomationWindow {
 public:
  virtual ~AutomationWindow() = default;
  virtual std::vector<std::shared_ptr<AutomationTerminal>> terminals() const = 0;
  virtual bool hasAttachedSheet() const = 0;
  // Shows the alert as a sheet; `completion` gets the index of the button
  // that ended it (another index when it ended without one).
  virtual void beginSheet(const PermissionAlert& alert, std::function<void(int64_t button)> completion) = 0;
  // Ends the question's sheet from the program side; its completion is
  // not called.
  virtual void endSheet() = 0;
};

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
