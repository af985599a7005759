// The running application's side of the automation event log: it turns
// what happens to panes, workspaces, settings and permissions into events
// with their pane, alias, place and program-supplied text, appends them to
// the one log, answers the events verb with a page of the log, and keeps
// the followers whose connections stream every new event they may see.
// Main thread only. It outlives nothing it reads: the windows it places
// events in are the registry's while that lives.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/EventFilter.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/jobs/EventLog.h"

namespace orvane {

class TerminalCanvasView;
class DelegatePane;
class PermissionsController;
class QueryConnection;
class TerminalSettings;
class WindowRegistry;
struct DelegateWorkspace;

class AutomationActivity : public std::enable_shared_from_this<AutomationActivity> {
 public:
  static constexpr size_t followerLimit = 32;

  AutomationActivity(std::weak_ptr<const WindowRegistry> windows, std::shared_ptr<TerminalSettings> settings,
                     std::weak_ptr<PermissionsController> permissions);
  // Streams each appended event to the followers that may see it.
  void setUp();
  EventLog& log() const;

  // A pane's event: a terminal's actor is the pane itself unless given, a
  // preview's the application.
  void record(OrvaneEvent event, const DelegatePane& pane, std::optional<OrvaneEvent::Actor> actor);
  void record(OrvaneEvent event, const DelegateWorkspace& workspace, OrvaneEvent::Actor actor);
  void record(OrvaneEvent event, OrvaneEvent::Actor actor);
  // A pane taking the focus; the pane that took it last taking it again is
  // no event.
  void recordFocus(const DelegatePane& pane, OrvaneEvent::Actor actor);

  void performEventsQuery(const TerminalQuery& query, const QueryCaller& caller, bool once,
                          const std::shared_ptr<QueryConnection>& connection,
                          const QueryCompletion& completion);
  // Ends the streams one run of a program opened, or every stream.
  void endStreams(std::optional<CallerIdentity::Run> run);
  size_t followerCount() const { return followers_.size(); }

  // Whether a caller may see an event: what the visibility rule reads.
  struct EventVisibility {
    bool subjectIsApp = false;
    bool callerIsProgram = false;
    bool once = false;
    bool ownPane = false;           // the caller's terminal, or one its run opened
    bool readPanesAllowed = false;  // the program's standing decision
  };
  static bool visible(const EventVisibility& v);

 private:
  struct Follower {
    std::weak_ptr<QueryConnection> connection;
    EventFilter filter;
    QueryCaller caller;
    bool once = false;
  };
  struct Place {
    std::string workspace;
    std::string workspaceId;
    int64_t window = 0;
  };

  std::optional<Place> place(const TerminalCanvasView* canvas) const;
  bool maySee(const EventLog::Entry& entry, const QueryCaller& caller, bool once) const;
  void startFollowing(const TerminalQuery& query, EventFilter filter, const QueryCaller& caller, bool once,
                      const std::shared_ptr<QueryConnection>& connection, const QueryCompletion& completion);

  std::weak_ptr<const WindowRegistry> windows_;
  std::shared_ptr<TerminalSettings> settings_;
  std::weak_ptr<PermissionsController> permissions_;
  std::vector<std::shared_ptr<Follower>> followers_;
  std::optional<Uuid> lastFocused_;
};

}  // namespace orvane
