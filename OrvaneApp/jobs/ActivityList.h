// The rows of the jobs sidebar, built from the activity of every terminal
// handed to it: one row per job, shell command, transfer, plain activity
// record, reported shell context and notification. A terminal offers its
// `Items`; the sidebar wraps each terminal in a `Pane`; the list turns the
// panes into `Entry` rows, ordered by recent activity and, when asked,
// grouped by urgency, and summarises rows for headings and the rail. The
// list keeps nothing between calls.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/jobs/ActivityClearance.h"
#include "OrvaneApp/jobs/ActivityUrgency.h"
#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/ProgramStatusPresentation.h"
#include "OrvaneApp/jobs/TerminalContextStore.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

namespace orvane {

struct ActivityStatusLine;

// The sums the sidebar shows in the heading of its activity list.
struct ActivitySidebarStatus {
  bool hasNotification = false;
  bool needsInput = false;
  bool hasError = false;
  int working = 0;
  int running = 0;
  int done = 0;
  std::vector<TerminalSessionMetadata::Progress> progress;
  friend bool operator==(const ActivitySidebarStatus&, const ActivitySidebarStatus&) = default;
};

struct ActivityList {
  // A terminal's pane as the list holds it. The list never looks inside;
  // the sidebar casts back to the terminal it knows.
  class PaneObject {
   public:
    virtual ~PaneObject() = default;
  };
  using PaneID = const void*;

  struct Items {
    using Row = std::pair<ProgramStatus, ActivityClearance::Item>;
    struct Context {
      TerminalContextStore::Presentation presentation;
      ActivityClearance::Item item;
      friend bool operator==(const Context&, const Context&) = default;
    };
    struct JobTree {
      std::set<std::string> folds;
      ProgramStatusPresentation presentation;
      friend bool operator==(const JobTree&, const JobTree&) = default;
    };

    std::vector<Row> jobs;
    std::vector<Row> commands;
    std::vector<Row> plain;
    std::optional<Context> context;
    std::optional<TerminalSessionMetadata::Notification> notice;
    std::optional<TerminalSessionMetadata::Progress> progress;
    std::optional<std::string> progressCarrier;  // clearance key of the row showing `progress`
    std::optional<JobTree> jobTree;              // already laid out for `jobTree->folds`

    friend bool operator==(const Items&, const Items&) = default;

    // Jobs, commands, plain rows, then the context.
    std::vector<ActivityClearance::Item> all() const;
    // The latest activity of any row; the distant past when there is none.
    Date latest() const;
    // Progress, its carrier and the job tree alone list nothing.
    bool isEmpty() const;
    // Every item with the key now shows as failed.
    void markFailed(const std::string& key);
  };

  struct Pane {
    std::shared_ptr<PaneObject> pane;
    PaneID id = nullptr;
    int number = 0;  // 1-based position among the terminals listed
    std::string title;
    std::string workspace;
    Items items;
    std::set<std::string> hidden;  // clearance keys of cleared items
    std::set<std::string> folds;   // folded job groups

    Pane(std::shared_ptr<PaneObject> object, int number, std::string title, std::string workspace, Items items,
         std::set<std::string> hidden = {}, std::set<std::string> folds = {});
  };

  struct Entry {
    std::weak_ptr<PaneObject> pane;  // absent once the terminal is gone
    PaneID terminalID = nullptr;
    std::string terminalTitle;
    int terminalNumber = 0;
    std::string workspaceTitle;
    ProgramStatus status;
    std::optional<TerminalSessionMetadata::Notification> notice;
    std::optional<TerminalContextStore::Presentation> context;
    ActivityClearance::Item clearance;
    std::optional<TerminalSessionMetadata::Progress> progress;
    bool tasksFollow = false;  // the next row is a nested task of the same terminal
    std::optional<ActivityUrgency> heading;

    ActivityStatusLine line() const;
    std::string name() const;
    std::string source() const;
    ActivityUrgency urgency() const;
    bool isNested() const { return !notice && status.taskDepth > 0; }

    // The pane reference is left out, so rows rebuilt from unchanged panes
    // compare equal to the rows on display.
    friend bool operator==(const Entry& a, const Entry& b);
  };

  static std::vector<Entry> entries(const std::vector<Pane>& panes, bool grouped);
  // A row with the nested rows after it, as ascending indices.
  static std::vector<std::vector<size_t>> blocks(const std::vector<Entry>& rows);
  // The most urgent urgency among a block's rows.
  static ActivityUrgency blockUrgency(const std::vector<Entry>& rows, const std::vector<size_t>& block);

  // The rows that the clear control of a group heading removes.
  static std::vector<Entry> clearAll(ActivityUrgency urgency, const std::vector<Entry>& rows);
  // At most one row per terminal: its most urgent, longest-waiting row.
  static std::vector<Entry> attention(const std::vector<Entry>& rows);
  static ActivitySidebarStatus status(const std::vector<Entry>& rows);
};

}  // namespace orvane
