/*
 * Remembers the attention state last announced for each task id and returns the update only when
 * its state differs from that.
 */
#include "OrvaneApp/jobs/TaskTransitionTracker.h"

namespace orvane {

bool TaskTransitionTracker::isAttention(ProgramStatus::State state) {
  using State = ProgramStatus::State;
  return state == State::blocked || state == State::done || state == State::error;
}

std::optional<ProgramStatus> TaskTransitionTracker::transition(
    const std::optional<std::string>& event, const std::optional<ProgramStatus>& updated,
    const std::unordered_map<std::string, ProgramStatus>& records) {
  if (event == "command_start" || event == "reset") notified_.clear();
  // Runs before the check for an update, so a call with neither event nor update still forgets
  // vanished tasks.
  std::erase_if(notified_, [&](const auto& entry) { return !records.contains(entry.first); });
  if (!updated) return std::nullopt;
  if (!isAttention(updated->state)) {
    // Leaving attention forgets the task: blocked, working, blocked notifies twice.
    notified_.erase(updated->id);
    return std::nullopt;
  }
  auto it = notified_.find(updated->id);
  if (it != notified_.end() && it->second == updated->state) return std::nullopt;
  notified_.insert_or_assign(updated->id, updated->state);
  return updated;
}

}  // namespace orvane
