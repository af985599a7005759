/*
 * Reduces states, status lines and progress to one urgency, and orders rows by it. A status line
 * is split by what it holds, a record, a context or a notification, and each has its own rule;
 * signals are combined by keeping the more urgent one, so an added signal can raise a row but not
 * lower it. The grouping applies the same rule to a row and its nested rows before sorting.
 */
#include "OrvaneApp/jobs/ActivityUrgency.h"

#include <algorithm>
#include <array>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using Progress = TerminalSessionMetadata::Progress;

// Indexed by the raw value, so the order must stay that of the enum, and a new urgency needs its
// title at the matching place.
constexpr std::array<std::string_view, 5> kTitles = {"Needs You", "Failed", "Running", "Done", "Other"};

bool isErrorProgress(const std::optional<Progress>& progress) {
  return progress && progress->state == Progress::State::error;
}

ActivityUrgency recordUrgency(const ProgramStatus& record, const std::optional<Progress>& progress) {
  ActivityUrgency urgency = record.isShellCommand && record.state == ProgramStatus::State::working
                                ? ActivityUrgency::running
                                : activityUrgency(record.state);
  // Progress counts only while the record is active. An error lifts a working row from running to
  // failed, but a blocked row stays needsYou.
  if (record.isActive() && progress) {
    urgency = activityUrgencyMost(urgency, isErrorProgress(progress) ? ActivityUrgency::failed : ActivityUrgency::running);
  }
  // A collapsed row hides its tasks and has to speak for them. When it is open, the tasks have
  // rows of their own and the parent keeps its own urgency.
  if (record.tasksCollapsed) {
    if (record.descendantNeedsInput) urgency = activityUrgencyMost(urgency, ActivityUrgency::needsYou);
    if (record.descendantFailed) urgency = activityUrgencyMost(urgency, ActivityUrgency::failed);
  }
  return urgency;
}

ActivityUrgency contextUrgency(const TerminalContextStore::Presentation& context, const std::optional<Progress>& progress) {
  if (context.failed) return ActivityUrgency::failed;
  // Tested before the progress, so an error left over from a context that no longer runs does not
  // turn it into failed.
  if (!context.running) return ActivityUrgency::other;
  return isErrorProgress(progress) ? ActivityUrgency::failed : ActivityUrgency::running;
}

}  // namespace

std::optional<ActivityUrgency> activityUrgencyFromRaw(int raw) {
  // The bounds follow the enum, from needsYou at 0 to other at 4, so the cast gives only declared
  // values.
  if (raw < 0 || raw > 4) return std::nullopt;
  return static_cast<ActivityUrgency>(raw);
}

std::string_view activityUrgencyTitle(ActivityUrgency urgency) { return kTitles[activityUrgencyRaw(urgency)]; }

bool activityUrgencyNeedsAttention(ActivityUrgency urgency) {
  return urgency == ActivityUrgency::needsYou || urgency == ActivityUrgency::failed;
}

ActivityUrgency activityUrgency(ProgramStatus::State state) {
  switch (state) {
    case ProgramStatus::State::blocked: return ActivityUrgency::needsYou;
    case ProgramStatus::State::error: return ActivityUrgency::failed;
    case ProgramStatus::State::working: return ActivityUrgency::running;
    case ProgramStatus::State::done: return ActivityUrgency::done;
    case ProgramStatus::State::idle:
    case ProgramStatus::State::clear: return ActivityUrgency::other;
  }
  return ActivityUrgency::other;
}

ActivityUrgency activityUrgency(const ActivityStatusLine& line, const std::optional<Progress>& progress) {
  if (const auto* record = std::get_if<ActivityStatusLine::Record>(&line.line)) {
    return recordUrgency(record->status, progress);
  }
  if (const auto* context = std::get_if<TerminalContextStore::Presentation>(&line.line)) {
    return contextUrgency(*context, progress);
  }
  return ActivityUrgency::needsYou;
}

std::vector<int> activityUrgencyGroupedOrder(const std::vector<std::pair<ActivityUrgency, bool>>& rows) {
  struct Group {
    ActivityUrgency urgency;
    std::vector<int> positions;
  };
  std::vector<Group> groups;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    auto [urgency, nested] = rows[i];
    // A nested row with no group before it falls to the other branch and starts one. Running,
    // nested done, needsYou, nested failed gives the groups {0, 1} and {2, 3}, and the result 2,
    // 3, 0, 1.
    if (nested && !groups.empty()) {
      groups.back().positions.push_back(i);
      groups.back().urgency = activityUrgencyMost(groups.back().urgency, urgency);
    } else {
      groups.push_back({urgency, {i}});
    }
  }
  std::ranges::stable_sort(groups, std::less<>{}, &Group::urgency);
  std::vector<int> order;
  order.reserve(rows.size());
  for (const auto& group : groups) order.insert(order.end(), group.positions.begin(), group.positions.end());
  return order;
}

}  // namespace orvane
