// What a list of sidebar rows adds up to: the rows a heading's clear
// control removes, the rows that need the user, and the heading's sums.

#include <algorithm>
#include <set>

#include "OrvaneApp/jobs/ActivityList.h"

namespace orvane {

// Matches on the urgency of the whole block, so a row can be returned although its own urgency
// differs: clearing failed also takes a working task nested under a failed job.
std::vector<ActivityList::Entry> ActivityList::clearAll(ActivityUrgency urgency, const std::vector<Entry>& rows) {
  std::vector<Entry> out;
  for (const auto& block : blocks(rows)) {
    if (blockUrgency(rows, block) != urgency) continue;
    for (size_t index : block) out.push_back(rows[index]);
  }
  return out;
}

std::vector<ActivityList::Entry> ActivityList::attention(const std::vector<Entry>& rows) {
  std::vector<std::pair<ActivityUrgency, const Entry*>> waiting;
  for (const auto& row : rows) {
    ActivityUrgency urgency = row.urgency();
    if (activityUrgencyNeedsAttention(urgency)) waiting.emplace_back(urgency, &row);
  }
  // This order decides the result, because the loop below keeps only the first row it meets for a
  // terminal. The more urgent row wins, then the one with the older activity, and ties keep their
  // input order.
  std::ranges::stable_sort(waiting, [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->status.activityAt < b.second->status.activityAt;
  });
  std::vector<Entry> out;
  std::set<PaneID> seen;
  for (const auto& [urgency, row] : waiting) {
    if (seen.insert(row->terminalID).second) out.push_back(*row);
  }
  return out;
}

ActivitySidebarStatus ActivityList::status(const std::vector<Entry>& rows) {
  ActivitySidebarStatus sums;
  for (const auto& row : rows) {
    ActivityUrgency urgency = row.urgency();
    if (urgency == ActivityUrgency::needsYou) (row.notice ? sums.hasNotification : sums.needsInput) = true;
    if (urgency == ActivityUrgency::failed) sums.hasError = true;
    if (row.notice) continue;
    if (row.context) {
      if (row.context->failed) continue;
    } else if (!(row.status.isShellCommand && row.status.isActive())) {
      // Other jobs stop here, so their progress is not summed. Active shell commands and contexts
      // that have not failed go on, and add either a progress value or one to running, not both.
      if (row.status.state == ProgramStatus::State::working) ++sums.working;
      if (row.status.state == ProgramStatus::State::done) ++sums.done;
      continue;
    }
    if (row.progress) {
      sums.progress.push_back(*row.progress);
    } else {
      ++sums.running;
    }
  }
  return sums;
}

}  // namespace orvane
