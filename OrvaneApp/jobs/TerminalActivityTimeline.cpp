// The values the activity derives from its stores after every change: the
// task timeline, the navigator's attention line, which task states were
// logged, and the progress and running state the sidebar cell shows.

#include <algorithm>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;

// Logged task states may outgrow the live tasks by this much before the
// dead entries are swept.
constexpr size_t kRecordedStateSlack = 32;

// Done counts here because the navigator also points at finished tasks, unlike isClearedAttention,
// which stops at blocked and error.
bool needsAttention(const ProgramStatus& record) {
  return record.state == State::blocked || record.state == State::done || record.state == State::error;
}

}  // namespace

// Fills the cached rows and prunes both fold sets, which is why a const method may write them. The
// getters below call it when the stale flag is set.
void TerminalActivity::buildTaskTimeline() const {
  timelineStale_ = false;
  // Without folds there is nothing to prune, and no tree to build for it.
  if (!collapsedReportedTasks_.empty() || !activityFolds_.empty()) {
    const auto tree = programStatus_.presentation();
    const auto& groups = tree->groupIDs();
    // A fold survives only while its id is still a group in the tree. Once a task stops being a
    // group, its fold is forgotten and would have to be set again.
    std::erase_if(collapsedReportedTasks_, [&](const auto& id) { return !groups.contains(id); });
    std::erase_if(activityFolds_, [&](const auto& id) { return !groups.contains(id); });
  }
  // shellCommandRecords returns a copy with progress filled in. It is kept in a local because the
  // timeline holds pointers to these rows until they are copied at the end.
  const std::vector<ProgramStatus> commands = shellCommandRecords();
  std::vector<const ProgramStatus*> timeline;
  timeline.reserve(programStatus_.ordered().size() + commands.size() + transferRecords_.size());
  for (const auto& row : programStatus_.ordered()) timeline.push_back(&row);
  for (const auto& row : commands) timeline.push_back(&row);
  for (const auto& row : transferRecords_) timeline.push_back(&row);
  // Rows go by creation time, and the stable sort keeps equal times in the order they were pushed:
  // jobs, commands, transfers.
  std::ranges::stable_sort(timeline, {}, [](const ProgramStatus* row) { return row->createdAt; });
  sidebarTaskRecords_.clear();
  sidebarTaskRecords_.reserve(timeline.size());
  for (const ProgramStatus* row : timeline) sidebarTaskRecords_.push_back(*row);
}

// The reference names the cached vector, whose elements are replaced by the next rebuild. Callers
// that change the activity should not hold on to rows from it.
const std::vector<ProgramStatus>& TerminalActivity::sidebarTaskRecords() const {
  if (timelineStale_) buildTaskTimeline();
  return sidebarTaskRecords_;
}

const std::set<std::string>& TerminalActivity::collapsedReportedTasks() const {
  if (timelineStale_) buildTaskTimeline();
  return collapsedReportedTasks_;
}

// Pruning happens before the set is handed out for changes, so a toggle acts on folds of groups
// that still exist.
std::set<std::string>& TerminalActivity::activityFolds() {
  if (timelineStale_) buildTaskTimeline();
  return activityFolds_;
}

// A notification takes precedence over every task. Otherwise the line is the summary of the oldest
// record that needs attention and was not acknowledged, or nothing.
void TerminalActivity::buildNavigatorAttention() const {
  attentionStale_ = false;
  if (const auto& notification = sessionMetadata_.snapshot().notification) {
    navigatorAttention_ = joinParts({notification->title, notification->body});
    return;
  }
  const auto& timeline = sidebarTaskRecords();
  auto first = std::ranges::find_if(timeline, [&](const ProgramStatus& record) {
    return needsAttention(record) && !isAttentionAcknowledged(record);
  });
  navigatorAttention_ = first == timeline.end() ? std::nullopt : std::optional(first->summary());
}

const std::optional<std::string>& TerminalActivity::navigatorAttention() const {
  if (attentionStale_) buildNavigatorAttention();
  return navigatorAttention_;
}

void TerminalActivity::pruneAcknowledgedAttention() {
  if (!acknowledgedAttention_.empty()) {
    const auto& timeline = sidebarTaskRecords();
    // An acknowledgement goes once no row has its id, so the map does not grow with tasks that
    // have left the timeline. The refresh below runs even when there was nothing to prune.
    std::erase_if(acknowledgedAttention_, [&](const auto& entry) {
      return std::ranges::find(timeline, entry.first, &ProgramStatus::id) == timeline.end();
    });
  }
  refreshNavigatorAttention();
}

// The acknowledgement is tied to the activity time it was made for. A later report on the same
// task carries another time and so counts as unseen, even in the same state.
bool TerminalActivity::isAttentionAcknowledged(const ProgramStatus& record) const {
  auto it = acknowledgedAttention_.find(record.id);
  return it != acknowledgedAttention_.end() && it->second == record.activityAt;
}

// Besides its value as a time, the result serves as the identity of the last command when a
// failure is dismissed.
std::optional<Date> TerminalActivity::lastCommandFinish() const {
  const auto& last = sessionMetadata_.snapshot().lastCommand;
  return last ? std::optional(last->finishedAt) : std::nullopt;
}

// A remote failure is dismissed by its presentation, and only when nothing is running there. A
// local one has two traces: the last command's failure, dismissed by finish time, and the
// command's own row.
void TerminalActivity::acknowledgeShellFailure(const TerminalContextStore::Context& shell) {
  if (shell.remoteShell()) {
    auto presentation = context_.presentation();
    if (presentation && presentation->failed && !presentation->running) dismissedSidebarContext_ = presentation;
    return;
  }
  dismissedSidebarCommand_ = lastCommandFinish();
  auto state = context_.shells().find(shell.id);
  if (state == context_.shells().end() || !state->second.result) return;
  std::string id = ShellCommandActivity::recordID(state->second.result->id);
  auto rows = shellCommandRecords();
  // The row is dismissed only if it is in the error state, so a result that ended well keeps its
  // row.
  auto failed = std::ranges::find_if(rows, [&](const auto& r) { return r.id == id && r.state == State::error; });
  if (failed != rows.end()) shellCommandActivity_.dismiss(*failed);
}

// Logs a task only when its state differs from the one last logged, so a mere progress or title
// change yields no effect. Shell commands are skipped.
TerminalActivity::Effects TerminalActivity::recordTaskState() {
  const auto& record = programStatus_.lastUpdated();
  if (!record || record->isShellCommand) return {};
  auto logged = recordedTaskStates_.find(record->id);
  if (logged != recordedTaskStates_.end() && logged->second == record->state) return {};
  // With 10 live tasks the sweep runs once 42 states are stored. It comes before the insert, so
  // the entry written next is not affected by it.
  if (recordedTaskStates_.size() >= programStatus_.records().size() + kRecordedStateSlack) {
    std::erase_if(recordedTaskStates_, [&](const auto& entry) { return !programStatus_.records().contains(entry.first); });
  }
  recordedTaskStates_.insert_or_assign(record->id, record->state);
  ActivityLogEvent event;
  event.kind = ActivityLogEvent::Kind::programStatus;
  event.task = record->id;
  event.state = std::string(ProgramStatus::rawValue(record->state));
  event.untrusted = ActivityLogEvent::Untrusted{record->title, record->message, std::nullopt, std::nullopt};
  return {Effect{Effect::Record{std::move(event)}}};
}

// The percentage is written into the returned copy, and the stored records stay as they were. It
// goes to the last active row, and rows keep their own value when there is no percentage or the
// program sends reports.
std::vector<ProgramStatus> TerminalActivity::shellCommandRecords() const {
  std::vector<ProgramStatus> rows = shellCommandActivity_.records();
  const auto& progress = sessionMetadata_.snapshot().progress;
  if (!programStatus_.hasReports() && progress && progress->percent) {
    auto newest = std::ranges::find_if(rows.rbegin(), rows.rend(), &ProgramStatus::isActive);
    if (newest != rows.rend()) newest->progress = *progress->percent;
  }
  return rows;
}

std::optional<TerminalSessionMetadata::Progress> TerminalActivity::reportedProgress() const {
  if (programStatus_.hasReports()) return std::nullopt;
  return sessionMetadata_.snapshot().progress;
}

// Progress without a percentage is still returned beside an active command, because
// shellCommandRecords puts only percentages on a row.
std::optional<TerminalSessionMetadata::Progress> TerminalActivity::sidebarProgress() const {
  const auto& progress = sessionMetadata_.snapshot().progress;
  if (programStatus_.hasReports() || !progress) return std::nullopt;
  // A percentage shows on the active command's own row instead.
  if (progress->percent && std::ranges::any_of(shellCommandActivity_.records(), &ProgramStatus::isActive)) {
    return std::nullopt;
  }
  return progress;
}

// Each condition names a case where a plain running row would be wrong or doubled: a remote shell,
// a program that reports its commands, a progress row, or a full-screen program on the alternate
// screen.
bool TerminalActivity::sidebarCommandRunning() const {
  const auto& snapshot = sessionMetadata_.snapshot();
  return !context_.hasRemoteShell() && snapshot.commandRunning && !programStatus_.hasCommandReports() &&
         !snapshot.progress && !snapshot.alternateScreen;
}

}  // namespace orvane
