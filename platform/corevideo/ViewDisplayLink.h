// The engine's display link on the window a view is in: the functions of
// the renderer's link backend, with one ViewDisplayLink (the view whose
// layer shows the surface's frames) as their context. The renderer
// creates, asks and releases links on its own thread; they tick on the
// main thread, on the frame clock of whichever window the view is in
// when they start (and follow the view to another window). A link that
// cannot tick (the view is in no shown window) reports that it does not
// run, and the renderer falls back to its own timers.
#pragma once

#include <cstdint>
#include <memory>

namespace orvane::platform {

class View;

class ViewDisplayLink {
 public:
  // Lives until the renderer that uses it is gone.
  explicit ViewDisplayLink(std::weak_ptr<View> view) : view_(std::move(view)) {}

  // In the backend's order; 0 is success.
  static void* create(void* ctx);
  static int setOutput(void* ctx, void* link, void (*output)(void* context), void* context);
  static void release(void* ctx, void* link);
  static bool isRunning(void* ctx, void* link);
  static int start(void* ctx, void* link);
  static int stop(void* ctx, void* link);
  // The frame clock is that of the monitor the window is on: nothing to
  // set.
  static int setDisplay(void* ctx, void* link, uint32_t displayId);
  static void dispatchMain(void* ctx, void (*task)(void* arg), void* arg);

 private:
  std::weak_ptr<View> view_;
};

}  // namespace orvane::platform
