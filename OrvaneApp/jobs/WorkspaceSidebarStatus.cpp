#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"

#include <algorithm>

namespace orvane {

void WorkspaceSidebarStatus::include(const WorkspaceSidebarStatus& other) {
  hasNotification = hasNotification || other.hasNotification;
  needsInput = needsInput || other.needsInput;
  hasError = hasError || other.hasError;
  working += other.working;
  running += other.running;
  done += other.done;
  progress.insert(progress.end(), other.progress.begin(), other.progress.end());
}

std::optional<StatusProgress> WorkspaceSidebarStatus::combinedProgress() const {
  if (progress.empty()) return std::nullopt;
  auto any = [&](StatusProgress::State state) {
    return std::any_of(progress.begin(), progress.end(), [&](const StatusProgress& p) { return p.state == state; });
  };
  int64_t sum = 0;
  int64_t count = 0;
  for (const StatusProgress& p : progress) {
    if (!p.percent) continue;
    sum += *p.percent;
    ++count;
  }
  StatusProgress combined;
  if (any(StatusProgress::State::error)) {
    combined.state = StatusProgress::State::error;
  } else if (any(StatusProgress::State::paused)) {
    combined.state = StatusProgress::State::paused;
  } else {
    combined.state = count > 0 ? StatusProgress::State::normal : StatusProgress::State::indeterminate;
  }
  if (count > 0) combined.percent = int(sum / count);
  return combined;
}

StatusUrgency WorkspaceSidebarStatus::urgency(bool runningCommand) const {
  if (needsInput || hasNotification) return StatusUrgency::needsYou;
  if (hasError) return StatusUrgency::failed;
  const std::optional<StatusProgress> combined = combinedProgress();
  if (combined && combined->state == StatusProgress::State::error) return StatusUrgency::failed;
  if (runningCommand || working > 0 || running > 0 || !progress.empty()) return StatusUrgency::running;
  if (done > 0) return StatusUrgency::done;
  return StatusUrgency::other;
}

std::string WorkspaceSidebarStatus::text() const {
  std::vector<std::string> parts;
  if (hasNotification) parts.emplace_back("notification");
  if (hasError) parts.emplace_back("error");
  if (needsInput) parts.emplace_back("needs input");
  if (working > 0) parts.push_back(std::to_string(working) + " working");
  if (const std::optional<StatusProgress> combined = combinedProgress()) {
    std::string part = std::to_string(progress.size()) + " in progress";
    if (combined->percent) part += " (" + std::to_string(*combined->percent) + "%)";
    parts.push_back(std::move(part));
  }
  if (running > 0) parts.push_back(std::to_string(running) + " running");
  if (done > 0) parts.push_back(std::to_string(done) + " done");
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += " \u00b7 ";
    joined += part;
  }
  return joined;
}

}  // namespace orvane
