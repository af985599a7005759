// The desktop's screens as GDK reports its monitors: each one's frame, the
// part of it the desktop leaves to windows (X11's work area, the whole
// frame where the desktop tells none) and its scale, announced as monitors
// come, go or change. Frames are in the windows' screen coordinates: y
// upward from the bottom edge of the first screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class Window;

struct Screen {
  Rect frame;
  Rect visibleFrame;
  double backingScaleFactor = 1;

  // Empty without a display.
  static std::vector<Screen> screens();
  // The screen that shows most of the window, else the first; none
  // without screens.
  static std::optional<Screen> of(const Window& window);
  // Runs `observer` after every change of the screens, for as long as the
  // returned token lives.
  [[nodiscard]] static std::shared_ptr<void> observe(std::function<void()> observer);
};

}  // namespace orvane::platform
