// The process poll: while the list can be seen, a repeating timer re-runs
// its update (what runs in each terminal is read from the system, not
// reported), every second while the application is active and every five
// seconds otherwise.
#include <chrono>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/Window.h"

namespace orvane {

void TerminalSidebarView::updateProcessMonitoring() {
  auto host = this->host();
  const platform::View* decider = host && host->jobsSidebar() ? host->jobsSidebar() : this;
  const bool visible = isWindowVisible ? isWindowVisible() : window() != nullptr && window()->isVisible();
  const bool wanted = !decider->isHiddenOrHasHiddenAncestor() && window() != nullptr && visible;
  if (!wanted) {
    processTimer_.reset();
    processTimerInterval_.reset();
    processTimerTolerance_.reset();
    return;
  }
  const bool active = !isApplicationActive || isApplicationActive();
  const double interval = active ? pollActive : pollInactive;
  if (processTimer_ && processTimerInterval_ == interval) return;
  processTimerInterval_ = interval;
  // The dispatch timer has no tolerance of its own; it is kept for the
  // backend that coalesces wake-ups.
  processTimerTolerance_ = active ? pollActiveTolerance : pollInactiveTolerance;
  std::weak_ptr<TerminalSidebarView> self = weakSelf();
  processTimer_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [self] {
    if (auto view = self.lock()) view->pollTick();
  });
  const auto period =
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(interval));
  processTimer_->schedule(platform::dispatchNow() + period, period);
}

void TerminalSidebarView::pollTick() {
  updateProcessMonitoring();
  auto host = this->host();
  if (!processTimer_ || !host) return;
  update(host->sidebarWorkspaces(), host->sidebarSelectedIndex());
  host->refreshJobsSidebar();
}

void TerminalSidebarView::refreshAfterActivation() {
  if (processTimer_) refreshFromHost();
}

}  // namespace orvane
