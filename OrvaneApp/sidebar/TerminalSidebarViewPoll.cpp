// The process poll: while the list can be seen, a repeating timer re-runs
// its update (what runs in each terminal is read from the system, not
// reported), every second while the application is active and every five
// seconds otherwise. A program starts or ends as its terminal's screen
// moves, so after a few polls that found nothing new, while no row shows
// anything that moves by itself (a running command, a job's age, progress),
// the poll sleeps until a pane shows a new frame or the list updates.
#include <algorithm>
#include <chrono>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/sidebar/TerminalSidebarViewItem.h"
#include "platform/appkit/Window.h"

namespace orvane {

void TerminalSidebarView::updateProcessMonitoring() {
  auto host = this->host();
  const platform::View* decider = host && host->jobsSidebar() ? host->jobsSidebar() : this;
  const bool visible = isWindowVisible ? isWindowVisible() : window() != nullptr && window()->isVisible();
  const bool wanted = !decider->isHiddenOrHasHiddenAncestor() && window() != nullptr && visible;
  if (!wanted) {
    pollAsleep_ = false;
    quietPolls_ = 0;
    pollWakes_.clear();
  }
  if (!wanted || pollAsleep_) {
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
  std::vector<TerminalSidebarContent> before;
  for (const auto& item : items_) before.push_back(item->content);
  polling_ = true;
  update(host->sidebarWorkspaces(), host->sidebarSelectedIndex());
  polling_ = false;
  host->refreshJobsSidebar();
  const bool same = std::ranges::equal(before, items_, {}, {}, [](const auto& item) { return item->content; });
  quietPolls_ = same && !showsMotion() ? quietPolls_ + 1 : 0;
  if (quietPolls_ >= quietPolls) sleepPoll();
}

bool TerminalSidebarView::showsMotion() const {
  return std::ranges::any_of(items_, [](const auto& item) {
    const TerminalSidebarContent& c = item->content;
    return c.running || !c.ages.empty() || c.progress || c.commandProgress;
  });
}

void TerminalSidebarView::sleepPoll() {
  pollAsleep_ = true;
  updateProcessMonitoring();
  std::weak_ptr<TerminalSidebarView> self = weakSelf();
  for (const auto& item : items_) {
    if (auto pane = item->pane()) {
      pollWakes_.push_back(pane->observeNewFrames([self] {
        if (auto view = self.lock()) view->wakePoll();
      }));
    }
  }
}

void TerminalSidebarView::wakePoll() {
  if (!pollAsleep_) return;
  pollAsleep_ = false;
  quietPolls_ = 0;
  pollWakes_.clear();
  updateProcessMonitoring();
}

void TerminalSidebarView::refreshAfterActivation() {
  if (processTimer_ || pollAsleep_) refreshFromHost();
}

}  // namespace orvane
