// Redraws a view once a frame of its window's display while an animation
// runs in the layers it paints, and stops once they have all ended:
// layers hold no pixels, so their motion is the view painting them anew.
// The view keeps one of these and calls wake() after it started an
// animation and at the end of each draw().
#pragma once

#include <functional>
#include <memory>

namespace orvane::platform {

class DisplayLink;
class View;
class Window;

class AnimationFrames {
 public:
  // `animating` answers whether another frame is wanted; `interval` is the
  // least time in seconds between two frames (0: every display frame).
  AnimationFrames(View& view, std::function<bool()> animating, double interval = 0);
  ~AnimationFrames();
  AnimationFrames(const AnimationFrames&) = delete;
  AnimationFrames& operator=(const AnimationFrames&) = delete;

  void wake();
  void setInterval(double interval) { interval_ = interval; }
  bool isRunning() const;

  // Runs at each frame before the view is marked for display, and once
  // more after the last: a view whose motion moves its subviews moves them
  // here, since moving them while it draws would ask for another pass at
  // once rather than at the next frame.
  std::function<void()> onFrame;

 private:
  void tick();
  void retrySoon();

  View& view_;
  std::function<bool()> animating_;
  double interval_;
  double last_ = 0;
  const Window* window_ = nullptr;
  std::unique_ptr<DisplayLink> link_;
  bool retryPending_ = false;
  // Tells a retry queued on the main queue whether this still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane::platform
