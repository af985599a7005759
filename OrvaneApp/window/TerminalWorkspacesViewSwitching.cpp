// Switching workspaces with a Command-scroll gesture (Ctrl+Shift on this
// desktop, as every Command chord is), once per gesture, and the slide of
// the outgoing and incoming canvases.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Event.h"
#include "platform/quartzcore/MediaClock.h"
#include "platform/quartzcore/TimingCurve.h"

namespace orvane {

namespace {

constexpr double kPreciseSwitchDistance = 30;
constexpr double kLineSwitchDistance = 1;
constexpr double kWheelGestureGap = 0.25;

bool onlyCommand(uint32_t flags) {
  return (flags & overview_keys::chordModifiers) == TerminalWorkspacesView::kSwitchModifiers;
}

}  // namespace

bool TerminalWorkspacesView::handleWorkspaceScroll(const WorkspaceScroll& event) {
  const bool gesture = event.phase != WorkspaceScroll::none || event.momentumPhase != WorkspaceScroll::none;
  const bool command = onlyCommand(event.modifierFlags);
  bool reset = (event.phase & (WorkspaceScroll::began | WorkspaceScroll::mayBegin)) != 0;
  if (!gesture && (event.timestamp - lastScrollTime_ > kWheelGestureGap || !command)) reset = true;
  if (reset) {
    scrollClaimed_ = false;
    scrollSwitched_ = false;
    scrollDistance_ = 0;
  }
  lastScrollTime_ = event.timestamp;
  if (event.momentumPhase != WorkspaceScroll::none) return scrollClaimed_;
  if (!scrollClaimed_) {
    // A claimed gesture stays claimed even if Command is let go midway.
    if (!command || !(std::abs(event.deltaY) > std::abs(event.deltaX))) return false;
    scrollClaimed_ = true;
  }
  if (scrollSwitched_ || (event.phase & WorkspaceScroll::cancelled) != 0) return true;
  scrollDistance_ += event.deltaY;
  const double threshold = event.precise ? kPreciseSwitchDistance : kLineSwitchDistance;
  if (std::abs(scrollDistance_) < threshold) return true;
  scrollSwitched_ = true;
  // No wrap-around: past either end the rest of the gesture is swallowed.
  const bool previous = scrollDistance_ > 0;
  if (previous && selectedIndex_ > 0) {
    select(selectedIndex_ - 1, true);
  } else if (!previous && selectedIndex_ + 1 < workspaces().size()) {
    select(selectedIndex_ + 1, true);
  }
  return true;
}

// The two canvases move together by the view's height, a frame at a time:
// towards a later workspace the outgoing one goes up and the incoming one
// follows from below.
void TerminalWorkspacesView::slide(const std::shared_ptr<WorkspaceCanvas>& from,
                                   const std::shared_ptr<WorkspaceCanvas>& to, double direction) {
  transitionCanvases_ = {from, to};
  from->setHidden(false);
  slideStart_ = platform::MediaClock::current().now();
  slideDistance_ = direction * bounds().size.height;
  moveSlide();
  slideFrames_.wake();
  transitionCompletion_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weakSelf()] {
    if (auto self = weak.lock()) self->finishTransition();
  });
  transitionCompletion_->schedule(platform::dispatchNow() + kSlideDuration);
}

void TerminalWorkspacesView::moveSlide() {
  if (transitionCanvases_.size() != 2) return;
  const double duration = std::chrono::duration<double>(kSlideDuration).count();
  const double fraction =
      std::clamp((platform::MediaClock::current().now() - slideStart_) / duration, 0.0, 1.0);
  const double moved = platform::easeInEaseOut(fraction);
  const platform::Rect rest = bounds();
  transitionCanvases_[0]->setFrame(platform::makeRect(rest.origin.x, rest.origin.y - slideDistance_ * moved,
                                                      rest.size.width, rest.size.height));
  transitionCanvases_[1]->setFrame(platform::makeRect(rest.origin.x, rest.origin.y + slideDistance_ * (1 - moved),
                                                      rest.size.width, rest.size.height));
}

void TerminalWorkspacesView::finishTransition() {
  if (closingOverview_ && closingOverview_->isClosing()) closingOverview_->finishMotion();
  if (transitionCompletion_) {
    transitionCompletion_->cancel();
    transitionCompletion_.reset();
  }
  const std::shared_ptr<TerminalWorkspace> shown = selected();
  for (const auto& canvas : transitionCanvases_) {
    if (!shown || canvas != shown->canvas()) canvas->setHidden(true);
    canvas->setFrame(bounds());
  }
  transitionCanvases_.clear();
}

}  // namespace orvane
