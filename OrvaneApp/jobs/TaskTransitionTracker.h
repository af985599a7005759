// Decides, after each update of a terminal's task records, whether the
// updated task has just entered a state that deserves the user (blocked,
// done, failed), so a terminal raises one notification per task and state
// rather than one per repeated report.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

class TaskTransitionTracker {
 public:
  static bool isAttention(ProgramStatus::State state);

  // `updated` back when a notification is due; a command start or a reset
  // re-arms every task, and tasks missing from `records` are forgotten.
  std::optional<ProgramStatus> transition(const std::optional<std::string>& event,
                                          const std::optional<ProgramStatus>& updated,
                                          const std::unordered_map<std::string, ProgramStatus>& records);

  const std::unordered_map<std::string, ProgramStatus::State>& notified() const { return notified_; }

  friend bool operator==(const TaskTransitionTracker&, const TaskTransitionTracker&) = default;

 private:
  std::unordered_map<std::string, ProgramStatus::State> notified_;
};

}  // namespace orvane
