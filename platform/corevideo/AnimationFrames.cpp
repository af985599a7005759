#include "platform/corevideo/AnimationFrames.h"

#include <algorithm>
#include <chrono>

#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/corevideo/DisplayLink.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane::platform {

namespace {

// Frames at least this far apart are timed (a 60 Hz refresh is 16.7 ms).
constexpr double kTimedFrameInterval = 0.025;

}  // namespace

AnimationFrames::AnimationFrames(View& view, std::function<bool()> animating, double interval)
    : view_(view), animating_(std::move(animating)), interval_(interval) {}

AnimationFrames::~AnimationFrames() { *alive_ = false; }

bool AnimationFrames::isRunning() const { return timed_ || (link_ && link_->isRunning()); }

bool AnimationFrames::timesItsFrames() const { return interval_ >= kTimedFrameInterval; }

void AnimationFrames::wake() {
  Window* window = view_.window();
  if (window != window_) {
    // A link follows the frame clock of the window it was made for.
    link_.reset();
    window_ = window;
    cancelTimedFrame();
  }
  if (window == nullptr || !animating_()) {
    if ((link_ && link_->isRunning()) || timed_) {
      // The motion may have ended after the frame just drawn read its
      // values: the rest state is drawn once more.
      cancelTimedFrame();
      drawFrame();
      if (link_) link_->stop();
    }
    return;
  }
  if (timesItsFrames()) {
    if (link_) link_->stop();
    if (!timed_) scheduleTimedFrame();
    return;
  }
  // The pace may have quickened: the frame clock takes over.
  cancelTimedFrame();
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
    drawFrame();
    wake();
  });
}

void AnimationFrames::drawFrame() {
  if (onFrame) onFrame();
  view_.setNeedsDisplay();
}

void AnimationFrames::cancelTimedFrame() {
  if (!timed_) return;
  timed_ = false;
  ++timerGeneration_;
}

void AnimationFrames::scheduleTimedFrame() {
  timed_ = true;
  const double wait = std::max(0.0, last_ + interval_ - MediaClock::current().now());
  DispatchQueue::main().asyncAfter(
      std::chrono::duration_cast<DispatchDuration>(std::chrono::duration<double>(wait)),
      [this, alive = alive_, generation = timerGeneration_] {
        if (*alive && generation == timerGeneration_) timedFrame();
      });
}

void AnimationFrames::timedFrame() {
  timed_ = false;
  // Once the motion has ended this is the rest state's frame.
  const bool moving = view_.window() == window_ && animating_();
  if (moving) last_ = MediaClock::current().now();
  drawFrame();
  if (moving) scheduleTimedFrame();
}

void AnimationFrames::tick() {
  if (view_.window() != window_ || !animating_()) {
    // The last frame shows the rest state.
    drawFrame();
    link_->stop();
    return;
  }
  const double now = MediaClock::current().now();
  if (interval_ > 0 && now - last_ < interval_) return;
  last_ = now;
  drawFrame();
}

}  // namespace orvane::platform
