// What one terminal or preview row of the sidebar shows: the live state of
// a pane turned into plain texts, flags, progress, status lines and ages.
// The terminal list rebuilds one per row on every refresh and compares it
// with the row's previous one to decide what to reconfigure; the cells,
// the pane icons, the rail and the overview read it without looking at the
// pane again. The value holds no reference to its pane apart from a
// preview's icon image.
//
// The pane's state reaches the builders as `TerminalState` and
// `PreviewState`, the few facts a row reads of a terminal view (with its
// activity, program status and context stores) or of a preview view.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/StatusLine.h"
#include "OrvaneApp/jobs/TerminalContextStore.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"
#include "OrvaneApp/ui/PaneIcon.h"

namespace orvane {

struct ActivityStatusLine;

class TerminalActivity;

struct TerminalSidebarContent {
  using Progress = TerminalSessionMetadata::Progress;

  struct Preview {
    bool loading = false;
    std::optional<std::string> failure;
    int64_t errors = 0;
    PaneIcon::Image icon;  // compared by object
    friend bool operator==(const Preview&, const Preview&) = default;
  };

  // What a terminal row reads of its terminal view and activity model.
  struct TerminalState {
    std::string paneTitle;
    std::string workingDirectory;  // raw
    std::optional<std::string> applicationName;
    std::optional<std::string> applicationInterpreter;
    bool isRemoteSession = false;
    bool secureInputActive = false;
    bool sidebarJobsFolded = true;
    bool needsCloseConfirmation = false;
    std::optional<std::string> alias;
    // The context store.
    std::optional<std::string> remoteKind;
    std::optional<std::string> remoteHost;
    std::optional<std::string> remoteDirectory;
    bool hasRemoteShell = false;
    std::optional<bool> presentationRunning;  // present with a presentation
    // The activity model.
    bool isClearedProgressError = false;
    std::optional<Progress> sidebarProgress;
    std::optional<Progress> reportedProgress;
    bool sidebarCommandRunning = false;
    std::optional<int> sidebarCommandFailure;
    std::vector<ProgramStatus> sidebarTaskRecords;
    std::vector<ProgramStatus> presentationRows;  // the program status presentation's rows
    std::vector<ProgramStatus> countable;         // and its countable records
    std::vector<ProgramStatus> shellCommandRecords;
    std::vector<ProgramStatus> transferRecords;
    std::optional<StatusContext> sidebarContext;  // `failed` and `running` as reported
    std::function<bool(const ProgramStatus&)> isClearedAttention;
    // The program status store.
    bool hasCommandReports = false;
    std::optional<ProgramStatus> unnamedRecord;  // the record under the empty identifier
    // The session snapshot.
    bool commandRunning = false;
    std::optional<TerminalSessionMetadata::Notification> notification;
  };

  // Fills the fields a terminal's activity model, its program status and
  // context stores give; the view's own fields are left as they are. The
  // state asks the activity about cleared records: build the row before
  // the activity changes.
  static void readActivity(const TerminalActivity& activity, TerminalState& state);

  struct PreviewState {
    enum class Load { idle, loading, loaded, failed };
    std::string title;
    std::string url;  // absolute
    bool isDeferred = false;
    Load load = Load::idle;
    std::string failureMessage;
    int consoleErrorCount = 0;
    PaneIcon::Image favicon;
    std::optional<std::string> alias;
  };

  std::optional<Preview> preview;
  std::string title;
  std::string subtitle;
  std::string name;
  std::string program;
  std::string detail;
  std::string location;
  bool isPlainShell = false;
  std::optional<std::string> alias;
  std::optional<std::string> app;
  std::optional<std::string> interpreter;
  std::optional<std::string> remoteKind;
  std::optional<Progress> progress;
  std::optional<Progress> commandProgress;
  bool running = false;
  WorkspaceSidebarStatus workspaceStatus;
  std::optional<int> failure;
  std::vector<StatusLine> lines;
  std::vector<std::string> ages;
  bool folded = false;

  friend bool operator==(const TerminalSidebarContent&, const TerminalSidebarContent&) = default;

  // `now` is the wall clock for ages, `uptime` the clock of elapsed texts.
  static TerminalSidebarContent terminal(const TerminalState& state, Date now, double uptime);
  static TerminalSidebarContent terminal(const TerminalState& state) {
    return terminal(state, std::chrono::system_clock::now(), systemUptime());
  }
  static TerminalSidebarContent makePreview(const PreviewState& state);

  bool hasDetailLine() const { return !detail.empty() || alias.has_value(); }
  std::string tooltip() const;
  PaneIcon::Source iconSource() const;

  // Whether a title such as "…/src/app" is a shortened form of the path.
  static bool abbreviates(std::string_view title, std::string_view path);
  // The directory with the home folder written as "~", cached per raw
  // path (main thread only).
  static std::string abbreviatedDirectory(const std::string& path);
  static const std::set<std::string>& shells();

  // The detail texts of a row's tooltip and accessibility label.
  static std::vector<std::string> details(const std::string& subtitle,
                                          const std::optional<std::string>& alias, bool running,
                                          std::optional<int> failure, const std::optional<Progress>& progress,
                                          const std::optional<Preview>& preview,
                                          const std::vector<StatusLine>& lines);
  static std::string label(Progress::State state);
  static std::string progressText(const Progress& progress);
  static std::string consoleErrorText(int64_t count);
};

// The status line of a job record, as the cells draw it.
StatusRecord sidebarStatusRecord(const ProgramStatus& status, double uptime);
StatusProgress sidebarStatusProgress(const TerminalSessionMetadata::Progress& progress);
StatusContext sidebarStatusContext(const TerminalContextStore::Presentation& shown);
// An activity-list line as a status line view shows it.
StatusLine sidebarStatusLine(const ActivityStatusLine& line, double uptime);

}  // namespace orvane
