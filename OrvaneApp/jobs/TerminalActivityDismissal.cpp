// The user's actions on a terminal's rows: folds, collapsed tasks,
// completion tracking, dismissing and clearing finished rows, and
// acknowledging what the navigator points at. Dismissals are stored as the
// moment they cover, so a later change of the same row shows again.

#include <algorithm>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;

bool isForward(const ProgramStatus& record) { return record.id.starts_with("forward/"); }
// Narrower than TaskTransitionTracker::isAttention: a blocked task still waits for the user and is
// not swept away with the finished ones.
bool isFinished(const ProgramStatus& record) { return record.state == State::done || record.state == State::error; }

const ProgramStatus* recordOf(const ActivityStatusLine& line) {
  const auto* record = std::get_if<ActivityStatusLine::Record>(&line.line);
  return record ? &record->status : nullptr;
}

}  // namespace

// An active record cannot be dismissed, a notification always can, and a context line only once it
// has failed and stopped running.
bool ActivityStatusLine::isDismissible() const {
  if (const auto* record = std::get_if<Record>(&line)) return !record->status.isActive();
  if (std::holds_alternative<TerminalSessionMetadata::Notification>(line)) return true;
  const auto& presentation = std::get<TerminalContextStore::Presentation>(line);
  return presentation.failed && !presentation.running;
}

void TerminalActivity::toggleFold(const std::string& id, std::set<std::string>& set) {
  // A failed insert means the id was already in the set, so the same call folds and unfolds.
  if (!set.insert(id).second) set.erase(id);
}

bool TerminalActivity::toggleReportedTasks(const ActivityStatusLine& line) {
  const auto* record = recordOf(line);
  // The task tree says which jobs fold: a line found again in the store
  // carries no presentation of its own.
  if (!record || !programStatus_.presentation()->groupIDs().contains(record->id)) return false;
  // A stale timeline is built first, so that the toggle applies to the current set of collapsed
  // tasks.
  if (timelineStale_) buildTaskTimeline();
  toggleFold(record->id, collapsedReportedTasks_);
  return true;
}

bool TerminalActivity::toggleCompletionTracking(const ActivityStatusLine& line) {
  const auto* record = recordOf(line);
  if (!record || !record->isShellCommand || !record->isActive()) return false;
  shellCommandActivity_.toggleCompletionTracking(record->id);
  rebuildTaskTimeline();
  return true;
}

// With neither event nor update, transition only drops the tasks whose records are gone. Call it
// after the store has changed; a job that comes back under the same id can then notify again.
void TerminalActivity::forgetVanishedTasks() {
  taskTransitions_.transition(std::nullopt, std::nullopt, programStatus_.records());
}

void TerminalActivity::clearFinished() {
  if (sidebarCommandFailure()) dismissedSidebarCommand_ = lastCommandFinish();
  changeProgramStatus([](auto& store) {
    store.clearFinished();
    return true;
  });
  forgetVanishedTasks();
  shellCommandActivity_.clearFinished();
  // Forwards stay listed even when inactive; they are left to the dismissal of a single row.
  std::erase_if(transferRecords_, [](const auto& r) { return !r.isActive() && !isForward(r); });
  rebuildTaskTimeline();
  pruneAcknowledgedAttention();
}

// Gathers finished jobs, a failed context and a failed command before changing anything, and
// returns false with all state untouched when there are none.
bool TerminalActivity::dismissFinishedJobs() {
  // Held as copies because the dismissals below change the store from which the sidebar records
  // are built.
  std::vector<ProgramStatus> finished;
  for (const auto& record : sidebarTaskRecords()) {
    if (isFinished(record) && !isForward(record)) finished.push_back(record);
  }
  std::optional<TerminalContextStore::Presentation> failedContext = context_.presentation();
  // A context that has not failed, is running again or was already dismissed in this exact form
  // gives nothing to dismiss.
  if (!failedContext || !failedContext->failed || failedContext->running || failedContext == dismissedSidebarContext_) {
    failedContext.reset();
  }
  bool failure = sidebarCommandFailure().has_value();
  if (finished.empty() && !failure && !failedContext) return false;
  if (failure) dismissedSidebarCommand_ = lastCommandFinish();
  if (failedContext) dismissedSidebarContext_ = failedContext;
  std::set<std::string> ids;
  for (const auto& record : finished) {
    ids.insert(record.id);
    shellCommandActivity_.dismiss(record);
    changeProgramStatus([&](auto& store) {
      store.dismiss(record, false);
      return true;
    });
  }
  // A transfer is matched by the id of a dismissed row but must itself be inactive, so a running
  // one that shares the id survives.
  auto dismissedTransfer = [&](const ProgramStatus& r) { return ids.contains(r.id) && !r.isActive() && !isForward(r); };
  if (std::ranges::any_of(transferRecords_, dismissedTransfer)) {
    std::erase_if(transferRecords_, dismissedTransfer);
    rebuildTaskTimeline();
  }
  forgetVanishedTasks();
  rebuildTaskTimeline();
  pruneAcknowledgedAttention();
  return true;
}

void TerminalActivity::dismiss(const ActivityStatusLine& line, bool closingForward) {
  if (!line.isDismissible()) return;
  if (const auto* record = recordOf(line)) {
    // Copied so that the later steps compare against the row as it was, whatever the dismissals do
    // to the stores.
    const ProgramStatus r = *record;
    bool shownFailure = r.id == plainFailureID;
    // The failure can also appear as the shell command row of the active local shell's latest
    // result. Dismissing that row must cover the failure too, or it would remain after its row is
    // gone.
    if (r.isShellCommand) {
      if (auto shell = context_.activeLocalShell()) {
        auto state = context_.shells().find(shell->id);
        if (state != context_.shells().end() && state->second.result &&
            r.id == ShellCommandActivity::recordID(state->second.result->id)) {
          shownFailure = true;
        }
      }
    }
    if (shownFailure) dismissedSidebarCommand_ = lastCommandFinish();
    shellCommandActivity_.dismiss(r);
    changeProgramStatus([&](auto& store) {
      store.dismiss(r, true);
      return true;
    });
    // When the caller is closing a forward, the transfer record is left in place here.
    if (!closingForward) {
      std::erase_if(transferRecords_, [&](const auto& t) { return t.id == r.id && !t.isActive(); });
      rebuildTaskTimeline();
    }
    forgetVanishedTasks();
    rebuildTaskTimeline();
    pruneAcknowledgedAttention();
    return;
  }
  if (const auto* presentation = std::get_if<TerminalContextStore::Presentation>(&line.line)) {
    // A line that no longer matches the current context is ignored, so a click on an outdated row
    // cannot hide a newer failure.
    if (context_.presentation() == *presentation) dismissedSidebarContext_ = *presentation;
  }
}

// Looks at job errors first, then a failed context, then the last command's failure. A failed
// context decides the answer alone, so the command is not consulted after it.
bool TerminalActivity::hasUnacknowledgedSidebarError() const {
  bool unseenError = std::ranges::any_of(sidebarTaskRecords(), [&](const ProgramStatus& r) {
    return r.state == State::error && !isAttentionAcknowledged(r);
  });
  if (unseenError) return true;
  if (auto shown = sidebarContext(); shown && shown->failed) {
    // The times must be equal: a failure acknowledged at 10:00 counts as unseen again once the
    // context is updated at 10:05.
    return acknowledgedSidebarFailure_ != shown->updatedAt;
  }
  if (!sidebarCommandFailure() || !sessionMetadata_.snapshot().lastCommand) return false;
  return acknowledgedSidebarFailure_ != sessionMetadata_.snapshot().lastCommand->finishedAt;
}

bool TerminalActivity::acknowledgeNavigatorAttention() {
  if (!navigatorAttention() && !hasUnacknowledgedSidebarError()) return false;
  // One field serves both kinds of failure, so it takes the context's update time under a remote
  // shell and the command's finish time otherwise, matching what hasUnacknowledgedSidebarError
  // compares.
  if (context_.hasRemoteShell()) {
    auto presentation = context_.presentation();
    acknowledgedSidebarFailure_ = presentation ? std::optional(presentation->updatedAt) : std::nullopt;
  } else {
    acknowledgedSidebarFailure_ = lastCommandFinish();
  }
  for (const auto& record : sidebarTaskRecords()) {
    // Blocked tasks are included because they draw attention too, though they are not finished.
    if (isFinished(record) || record.state == State::blocked) {
      acknowledgedAttention_.insert_or_assign(record.id, record.activityAt);
    }
  }
  refreshNavigatorAttention();
  return true;
}

}  // namespace orvane
