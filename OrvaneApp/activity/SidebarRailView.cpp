/*
 * Reduces a workspace's status to one progress, one urgency and at most one colour. The urgency
 * uses the combined progress, and the colour follows from the urgency. These functions keep no
 * state, so their results depend on the arguments alone.
 */
#include "OrvaneApp/activity/SidebarRailView.h"

#include <algorithm>

namespace orvane {

using Progress = TerminalSessionMetadata::Progress;

std::optional<StatusColor> activityUrgencyColor(ActivityUrgency urgency) {
  switch (urgency) {
    case ActivityUrgency::needsYou: return StatusColor::orange;
    case ActivityUrgency::failed: return StatusColor::red;
    case ActivityUrgency::done: return StatusColor::green;
    // Running work and everything else go unmarked.
    default: return std::nullopt;
  }
}

SidebarColor sidebarColor(StatusColor color) {
  switch (color) {
    case StatusColor::orange:
      return SidebarColor::systemOrange();
    case StatusColor::red:
      return SidebarColor::systemRed();
    case StatusColor::green:
      break;
  }
  return SidebarColor::systemGreen();
}

std::optional<Progress> activitySidebarStatusProgress(const ActivitySidebarStatus& status) {
  const auto& all = status.progress;
  if (all.empty()) return std::nullopt;
  auto any = [&](Progress::State state) {
    return std::ranges::any_of(all, [&](const Progress& p) { return p.state == state; });
  };
  int64_t sum = 0;
  int count = 0;
  for (const auto& p : all) {
    // Reports without a percentage are left out of the mean but still count for the state.
    if (p.percent) {
      sum += *p.percent;
      ++count;
    }
  }
  Progress combined;
  if (any(Progress::State::error)) {
    combined.state = Progress::State::error;
  } else if (any(Progress::State::paused)) {
    combined.state = Progress::State::paused;
  } else if (count == 0) {
    combined.state = Progress::State::indeterminate;
  }
  // Whole-number division drops the fraction: 10, 25 and a report without a percentage give 35 / 2
  // = 17.
  if (count > 0) combined.percent = static_cast<int>(sum / count);
  return combined;
}

ActivityUrgency activitySidebarStatusUrgency(const ActivitySidebarStatus& status, bool running) {
  // The first match wins, so the order of these checks is the ranking.
  if (status.needsInput || status.hasNotification) return ActivityUrgency::needsYou;
  if (status.hasError) return ActivityUrgency::failed;
  if (auto progress = activitySidebarStatusProgress(status)) {
    if (progress->state == Progress::State::error) return ActivityUrgency::failed;
    if (running) return ActivityUrgency::running;
  }
  if (running) return ActivityUrgency::running;
  // Any progress left here counts as work, even paused, so finished jobs show only once nothing is
  // under way.
  if (status.working > 0 || status.running > 0 || !status.progress.empty()) return ActivityUrgency::running;
  if (status.done > 0) return ActivityUrgency::done;
  return ActivityUrgency::other;
}

std::optional<StatusColor> SidebarRailView::color(const ActivitySidebarStatus& status) {
  return activityUrgencyColor(activitySidebarStatusUrgency(status, false));
}

}  // namespace orvane
