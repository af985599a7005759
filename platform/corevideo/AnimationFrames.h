// Redraws a view once a frame of its window's display while an animation
// runs in the layers it paints, and stops once they have all ended:
// layers hold no pixels, so their motion is the view painting them anew.
// The view keeps one of these and calls wake() after it started an
// animation and at the end of each draw(). Frames further apart than
// about a refresh and a half (a spinner's thirty a second) are timed
// rather than ticked: the window's frame clock then rests between them,
// and another view's change (a terminal's echo) is painted at once
// instead of at the clock's next tick.
#pragma once

#include <cstdint>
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
  bool timesItsFrames() const;
  // onFrame, then the view marked for display.
  void drawFrame();
  void cancelTimedFrame();
  void scheduleTimedFrame();
  void timedFrame();

  View& view_;
  std::function<bool()> animating_;
  double interval_;
  double last_ = 0;
  const Window* window_ = nullptr;
  std::unique_ptr<DisplayLink> link_;
  bool retryPending_ = false;
  // A timed frame is due; the generation tells a timer that fires after
  // the motion stopped or changed its pace that it is stale.
  bool timed_ = false;
  uint64_t timerGeneration_ = 0;
  // Tells a retry queued on the main queue whether this still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane::platform
