// The activity model of one terminal. Its view hands it every program
// status message (status reports, shell context reports, lifecycle events)
// and every finished command; it keeps the terminal's jobs, contexts,
// shell-command rows, live metadata, task timeline and the user's folds,
// dismissals and acknowledgements, and answers each input with effects the
// view carries out in order. It never calls its view.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/ProgramStatusStore.h"
#include "OrvaneApp/jobs/ShellCommandActivity.h"
#include "OrvaneApp/jobs/TaskTransitionTracker.h"
#include "OrvaneApp/jobs/TerminalActivityItems.h"
#include "OrvaneApp/jobs/TerminalContextStore.h"
#include "OrvaneApp/jobs/TerminalNotificationEvent.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

namespace orvane {

// The fields of an automation event that the activity fills; the event log
// stamps the rest when it appends the event.
struct ActivityLogEvent {
  enum class Kind { commandStarted, commandFinished, programStatus };
  // Program-supplied texts, kept apart from the trusted fields.
  struct Untrusted {
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<std::string> directory;
    std::optional<std::string> url;
    friend bool operator==(const Untrusted&, const Untrusted&) = default;
  };
  Kind kind = Kind::commandStarted;
  std::optional<int> exit;
  std::optional<uint64_t> durationMs;
  std::optional<std::string> task;
  std::optional<std::string> state;
  std::optional<Untrusted> untrusted;
  friend bool operator==(const ActivityLogEvent&, const ActivityLogEvent&) = default;
};

// One line of a sidebar row: a record with its display name, the program's
// pending notification, or the shell context line.
struct ActivityStatusLine {
  struct Record {
    ProgramStatus status;
    std::string name;
  };
  std::variant<Record, TerminalSessionMetadata::Notification, TerminalContextStore::Presentation> line;
  bool isDismissible() const;
};

class TerminalActivity {
 public:
  static constexpr std::string_view plainRunningID = "activity:running";
  static constexpr std::string_view plainProgressID = "activity:progress";
  static constexpr std::string_view plainFailureID = "shell:exit";

  struct Command {
    std::optional<std::string> text;
    std::optional<std::string> directory;
    friend bool operator==(const Command&, const Command&) = default;
  };

  struct Effect {
    struct CloseForwards {
      std::string command;
      friend bool operator==(const CloseForwards&, const CloseForwards&) = default;
    };
    struct Record {
      ActivityLogEvent event;
      friend bool operator==(const Record&, const Record&) = default;
    };
    struct Notify {
      TerminalNotificationEvent::Source source;
      std::optional<Command> command;
      friend bool operator==(const Notify&, const Notify&) = default;
    };
    struct Refresh {
      friend bool operator==(const Refresh&, const Refresh&) = default;
    };
    std::variant<CloseForwards, Record, Notify, Refresh> value;
    friend bool operator==(const Effect&, const Effect&) = default;
  };
  using Effects = std::vector<Effect>;
  using MetadataChange = std::function<bool(TerminalSessionMetadataModel&)>;

  TerminalActivity() = default;

  Effects receive(const ProgramStatusMessage& message, bool focused);
  Effects finishCommand(std::optional<int> exitCode, uint64_t durationNs, Date at);
  bool updateMetadata(const MetadataChange& change);
  void setTransferRecords(std::vector<ProgramStatus> records);

  bool shellReported() const { return shellReported_; }
  bool commandStarted() const { return commandStarted_; }
  const TerminalContextStore& context() const { return context_; }
  const ProgramStatusStore& programStatus() const { return programStatus_; }
  const TerminalSessionMetadataModel& sessionMetadata() const { return sessionMetadata_; }
  const TerminalSessionMetadata& sessionSnapshot() const { return sessionMetadata_.snapshot(); }
  // The last command the shell reported finished, kept while the next one
  // runs (the snapshot forgets it then); none before the first.
  const std::optional<TerminalSessionMetadata::Command>& lastFinishedCommand() const { return lastFinishedCommand_; }
  const std::vector<ProgramStatus>& transferRecords() const { return transferRecords_; }
  // The timeline and the attention line are built when first read after a
  // change, so that a burst of reports costs one build.
  const std::vector<ProgramStatus>& sidebarTaskRecords() const;
  const std::set<std::string>& collapsedReportedTasks() const;
  std::set<std::string>& activityFolds();
  const std::optional<std::string>& navigatorAttention() const;

  // Derived values for the sidebar cell.
  std::vector<ProgramStatus> shellCommandRecords() const;
  std::optional<TerminalSessionMetadata::Progress> reportedProgress() const;
  std::optional<TerminalSessionMetadata::Progress> sidebarProgress() const;
  bool sidebarCommandRunning() const;
  bool isAttentionAcknowledged(const ProgramStatus& record) const;

  // The activity's own rows for a plain shell, and the shown context.
  std::vector<ProgramStatus> plainActivityRecords(const std::optional<std::string>& program, Date now,
                                                  double uptime);
  std::optional<TerminalContextStore::Presentation> sidebarContext() const;
  std::optional<TerminalContextStore::Presentation> listedContext() const;
  std::optional<int> sidebarCommandFailure() const;
  std::optional<ProgramStatus> plainFailureRecord() const;

  // The rows the terminal offers the jobs sidebar, and their clearance.
  static ActivityClearanceItem jobItem(const ProgramStatus& record);
  static ActivityClearanceItem commandItem(const ProgramStatus& record, std::string_view kind);
  TerminalActivityItems activityItems(const std::vector<ProgramStatus>& plain) const;
  struct Listed {
    TerminalActivityItems items;
    std::set<std::string> hidden;
  };
  Listed listedItems(const std::optional<std::string>& program);
  std::set<std::string> resolveClearance(const TerminalActivityItems& items);
  void clear(const ActivityClearanceItem& item, const TerminalActivityItems& among);
  bool isClearedAttention(const ProgramStatus& record) const;
  bool isClearedProgressError() const;
  // The view joins the sidebar's clearance here; without one nothing hides.
  void setActivityClearance(std::shared_ptr<ActivityClearanceHost> clearance) {
    activityClearance_ = std::move(clearance);
  }

  // The user's actions on the terminal's rows.
  static void toggleFold(const std::string& id, std::set<std::string>& set);
  bool toggleReportedTasks(const ActivityStatusLine& line);
  bool toggleCompletionTracking(const ActivityStatusLine& line);
  void clearFinished();
  bool dismissFinishedJobs();
  void dismiss(const ActivityStatusLine& line, bool closingForward);
  bool hasUnacknowledgedSidebarError() const;
  bool acknowledgeNavigatorAttention();

 private:
  Effects receiveContext(const ProgramStatusMessage& message, bool focused);
  Effects receiveOther(const ProgramStatusMessage& message);
  void appendRemoteCompletion(Effects& effects);
  // Every change of the job store runs its observer: timeline, attention.
  bool changeProgramStatus(const std::function<bool(ProgramStatusStore&)>& change);
  bool withProgressCheck(const MetadataChange& change);
  // Both only mark their values for building at the next read.
  void rebuildTaskTimeline() { timelineStale_ = true; }
  void refreshNavigatorAttention() { attentionStale_ = true; }
  void buildTaskTimeline() const;
  void buildNavigatorAttention() const;
  void pruneAcknowledgedAttention();
  void acknowledgeShellFailure(const TerminalContextStore::Context& shell);
  Effects recordTaskState();
  std::optional<TerminalSessionMetadata::Progress> plainProgress() const;
  std::vector<std::string> plainActivityIDs() const;
  std::optional<Date> lastCommandFinish() const;
  void forgetVanishedTasks();
  ActivityClearanceItem contextItem(const TerminalContextStore::Presentation& presentation) const;

  bool shellReported_ = false;
  bool commandStarted_ = false;
  std::optional<TerminalSessionMetadata::Command> lastFinishedCommand_;
  TerminalContextStore context_;
  bool integratedRemoteInLocalCommand_ = false;
  bool localTaskReportsBeforeRemote_ = false;
  ProgramStatusStore programStatus_;
  TaskTransitionTracker taskTransitions_;
  ShellCommandActivity shellCommandActivity_;
  TerminalSessionMetadataModel sessionMetadata_;
  std::map<std::string, ProgramStatus::State> recordedTaskStates_;
  std::optional<std::pair<std::string, Date>> recordedRemoteCompletion_;
  bool recordedCommandStart_ = false;
  std::vector<ProgramStatus> transferRecords_;
  mutable std::vector<ProgramStatus> sidebarTaskRecords_;
  mutable std::set<std::string> collapsedReportedTasks_;
  mutable std::set<std::string> activityFolds_;
  mutable bool timelineStale_ = false;
  mutable bool attentionStale_ = false;
  std::shared_ptr<ActivityClearanceHost> activityClearance_;
  std::map<std::string, std::pair<Date, double>> plainActivityStarts_;
  std::optional<Date> dismissedSidebarCommand_;
  std::optional<TerminalContextStore::Presentation> dismissedSidebarContext_;
  std::map<std::string, Date> acknowledgedAttention_;
  std::optional<Date> acknowledgedSidebarFailure_;
  mutable std::optional<std::string> navigatorAttention_;
};

}  // namespace orvane
