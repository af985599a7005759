// The program in the foreground of a terminal, for sidebars, icons and
// notifications. Many readers ask in one pass; the engine is asked once a
// turn, and the process table only when the process may have changed.
#include "OrvaneApp/TerminalNotificationController.h"
#include "OrvaneApp/TerminalView.h"

namespace orvane {

namespace {

// Seconds on the dispatch clock, the one the expiry timer is scheduled on, so deadlines and waits
// can be subtracted from each other.
double uptime() { return std::chrono::duration<double>(platform::dispatchNow()).count(); }

}  // namespace

// Two caches stand before the process table. identityThisTurn_ serves repeated calls until a
// main-queue task clears it; processIdentity_ outlives the turn and holds for as long as the pid
// and the checks below agree.
std::optional<TerminalProcessInspector::Identity> TerminalView::foregroundIdentity() {
  if (identityThisTurn_) return *identityThisTurn_;
  std::optional<TerminalProcessInspector::Identity> result;
  const uint64_t pid = surface_ != nullptr ? plinket_surface_foreground_pid(surface_) : 0;
  const TerminalProcessInspector* processes = settings_->processes.get();
  // Zero also stands for a missing surface, and the upper bound is the largest signed 32-bit
  // value; a pid outside that range leaves the result empty.
  if (pid != 0 && pid <= 2147483647 && processes != nullptr) {
    const double now = uptime();
    bool same = false;
    std::optional<uint64_t> started;
    if (processIdentity_ && processIdentity_->pid == pid) {
      // Within kIdentityRecheck of the last check the pid alone decides, and the process table is
      // not asked.
      if (now - processIdentity_->checkedAt < kIdentityRecheck) {
        same = true;
      } else {
        // A start time that cannot be read never counts as a match, so the identity is then looked
        // up afresh.
        started = processes->startTime(pid);
        // A recycled pid shows as another start time or executable.
        if (started && processIdentity_->started == started &&
            processes->executable(pid) == processIdentity_->executable) {
          processIdentity_->checkedAt = now;
          same = true;
        }
      }
    } else {
      started = processes->startTime(pid);
    }
    if (!same) {
      std::optional<std::string> executable = processes->executable(pid);
      // A lookup that finds nothing is stored as an empty Identity, so it too is kept until the
      // next recheck instead of being repeated every turn.
      processIdentity_ = ProcessIdentity{pid, started, std::move(executable), now,
                                         processes->identity(pid).value_or(TerminalProcessInspector::Identity{})};
    }
    result = processIdentity_->identity;
  }
  identityThisTurn_ = result;
  // Cleared from the queue and not here, so that the other readers of this pass still find the
  // answer. The weak pointer lets the view go before the task runs.
  platform::DispatchQueue::main().async([weak = weakSelf()] {
    if (auto view = weak.lock()) view->identityThisTurn_.reset();
  });
  return result;
}

// The reported app is used only when the process has no name or is an interpreter. With nothing
// reported, an interpreter keeps its own name, and a missing name stays empty.
std::optional<std::string> TerminalView::applicationName() {
  const auto identity = foregroundIdentity();
  if (!identity) return std::nullopt;
  const TerminalProcessInspector* processes = settings_->processes.get();
  // A script is better named by the app it reported than by its interpreter.
  if (!identity->name || (processes != nullptr && processes->isInterpreter(*identity->name))) {
    if (reportedApp && !reportedApp->empty() && processes != nullptr) return processes->displayName(*reportedApp);
  }
  return identity->name;
}

std::optional<std::string> TerminalView::applicationInterpreter() {
  const auto identity = foregroundIdentity();
  return identity ? identity->interpreter : std::nullopt;
}

void TerminalView::perform(std::span<const TerminalActivityEffect> effects) {
  for (const TerminalActivityEffect& effect : effects) {
    if (const auto* close = std::get_if<TerminalActivityEffect::CloseForwards>(&effect.value)) {
      if (onCloseForwards) onCloseForwards(close->command);
    } else if (const auto* record = std::get_if<TerminalActivityEffect::Record>(&effect.value)) {
      recordActivity(record->event);
    } else if (const auto* notify = std::get_if<TerminalActivityEffect::Notify>(&effect.value)) {
      // The model has made its own records of the event.
      postNotification(notify->source, notify->command, std::nullopt, true);
    } else if (std::holds_alternative<TerminalActivityEffect::MetadataChanged>(effect.value)) {
      // Tells the listener only; unlike updateSessionMetadata(), this schedules no refresh of the
      // controls, which has an effect of its own in the last branch.
      if (onSessionMetadataChange) onSessionMetadataChange(*this);
    } else {
      scheduleControlsRefresh();
    }
  }
}

// `change` edits the metadata and returns whether anything became different; on false neither the
// listener nor the controls hear of it.
void TerminalView::updateSessionMetadata(const std::function<bool(TerminalSessionMetadataAccess&)>& change) {
  if (!sessionMetadata || !change(*sessionMetadata)) return;
  if (onSessionMetadataChange) onSessionMetadataChange(*this);
  scheduleControlsRefresh();
}

// Call again whenever the deadline may have moved. The old timer is dropped before anything else,
// so a deadline that has gone away leaves none running.
void TerminalView::scheduleProgressExpiry() {
  progressExpiry_.reset();
  if (!sessionMetadata) return;
  const std::optional<double> deadline = sessionMetadata->progressDeadline();
  if (!deadline) return;
  progressExpiry_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weakSelf()] {
    auto view = weak.lock();
    if (!view) return;
    view->progressExpiry_.reset();
    view->updateSessionMetadata([](TerminalSessionMetadataAccess& m) { return m.expireProgress(uptime()); });
  });
  // A deadline already past gives no negative wait: at uptime 12, a deadline of 10 gives max(-2,
  // 0) = 0 and the timer is due at once.
  const double wait = std::max(*deadline - uptime(), 0.0);
  progressExpiry_->schedule(platform::dispatchNow() +
                            std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(wait)));
}

// A remote shell asks for confirmation without consulting the engine, even with no surface;
// otherwise a missing surface means there is nothing to confirm.
bool TerminalView::needsCloseConfirmation() const {
  if (remoteShell) return true;
  return surface_ != nullptr && plinket_surface_needs_confirm_quit(surface_);
}

}  // namespace orvane
