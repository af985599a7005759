#include "platform/corevideo/AnimationFrames.h"

#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/corevideo/DisplayLink.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane::platform {

AnimationFrames::AnimationFrames(View& view, std::function<bool()> animating, double interval)
    : view_(view), animating_(std::move(animating)), interval_(interval) {}

AnimationFrames::~AnimationFrames() { *alive_ = false; }

bool AnimationFrames::isRunning() const { return link_ && link_->isRunning(); }

void AnimationFrames::wake() {
  Window* window = view_.window();
  if (window != window_) {
    // A link follows the frame clock of the window it was made for.
    link_.reset();
    window_ = window;
  }
  if (window == nullptr || !animating_()) {
    if (link_ && link_->isRunning()) {
      // The motion may have ended after the frame just drawn read its
      // values: the rest state is drawn once more.
      if (onFrame) onFrame();
      view_.setNeedsDisplay();
      link_->stop();
    }
    return;
  }
  if (!link_) link_ = DisplayLink::create(*window, [this] { tick(); });
  if (link_) {
    link_->start();
  } else if (window->backend() != nullptr) {
    retrySoon();
  }
}

// A window drawn before it has a frame clock gives no link yet; without
// one the frame just drawn would stay, mid-motion, until something else
// redrew the view.
void AnimationFrames::retrySoon() {
  if (retryPending_) return;
  retryPending_ = true;
  DispatchQueue::main().asyncAfter(std::chrono::milliseconds(33), [this, alive = alive_] {
    if (!*alive) return;
    retryPending_ = false;
    if (onFrame) onFrame();
    view_.setNeedsDisplay();
    wake();
  });
}

void AnimationFrames::tick() {
  if (view_.window() != window_ || !animating_()) {
    // The last frame shows the rest state.
    if (onFrame) onFrame();
    view_.setNeedsDisplay();
    link_->stop();
    return;
  }
  const double now = MediaClock::current().now();
  if (interval_ > 0 && now - last_ < interval_) return;
  last_ = now;
  if (onFrame) onFrame();
  view_.setNeedsDisplay();
}

}  // namespace orvane::platform
