// The screens as the desktop describes them: each monitor's visible area
// (without the desktop's panels, where the window manager says where they
// are), in the model's screen coordinates, y up from the bottom of the
// X screen. Without a display there is none.
#pragma once

#include <optional>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class Window;

// The main screen first.
std::vector<Rect> screenVisibleFrames();
// Of the screen the window shows on; none while it is not on one.
std::optional<Rect> screenVisibleFrameOf(const Window& window);

}  // namespace orvane::platform
