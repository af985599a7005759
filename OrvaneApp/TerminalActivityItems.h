// What one terminal hands the jobs sidebar: every row it offers (jobs,
// shell commands, transfers, plain activity, the shell context), each with
// the key and state under which the user can clear it, the notification,
// the progress report and the row that carries it. The list that draws
// these rows and the clearance that hides cleared ones live with the
// sidebar; this file holds only what the activity fills and calls.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/ProgramStatus.h"
#include "OrvaneApp/ProgramStatusPresentation.h"
#include "OrvaneApp/TerminalContextStore.h"
#include "OrvaneApp/TerminalSessionMetadata.h"

namespace orvane {

// A row's clearance key and the word for what it shows now, so a cleared
// row comes back when its state changes.
struct ActivityClearanceItem {
  std::string key;
  std::string state;
  friend bool operator==(const ActivityClearanceItem&, const ActivityClearanceItem&) = default;
};

struct TerminalActivityItems {
  using Row = std::pair<ProgramStatus, ActivityClearanceItem>;
  struct Context {
    TerminalContextStore::Presentation presentation;
    ActivityClearanceItem item;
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
  std::optional<std::string> progressCarrier;
  std::optional<JobTree> jobTree;

  // Jobs, commands, plain rows, then the context, in list order.
  std::vector<ActivityClearanceItem> all() const;
  // Every item under `key` now shows as failed.
  void markFailed(const std::string& key);

  friend bool operator==(const TerminalActivityItems&, const TerminalActivityItems&) = default;
};

// The terminal's record of cleared rows, kept by the sidebar's clearance.
class ActivityClearanceHost {
 public:
  virtual ~ActivityClearanceHost() = default;
  virtual void clear(const std::string& key, const std::string& state,
                     const std::vector<ActivityClearanceItem>& among) = 0;
  virtual bool holds(const std::string& key, const std::string& state) const = 0;
  // Brings the record up to date with the current items; the keys to hide.
  virtual std::set<std::string> resolve(const std::vector<ActivityClearanceItem>& items) = 0;
};

}  // namespace orvane
