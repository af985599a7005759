// Where a window's frame lands among the desktop's screens. A frame kept
// from a start at another display scale keeps its size and place in the
// screen's pixels (frames are in points, which the scale makes larger or
// smaller), and a frame is made no larger than the screen that shows most
// of it, else the nearest. A frame that fits stays where it is while that
// screen shows at least half of it and its top edge, where the title is;
// otherwise, and when it was made smaller, it moves wholly onto the
// screen.
#pragma once

#include <optional>
#include <span>

#include "platform/appkit/Geometry.h"

namespace orvane {

// The frame in points at `scale`, from a frame in points at `savedScale`
// (unknown: already at `scale`).
platform::Rect frameAtScale(platform::Rect frame, std::optional<double> savedScale, double scale);

// The frame shrunk to, and if need be moved onto, the screens' visible
// frames; as it is without screens.
platform::Rect frameOnScreens(platform::Rect frame, std::span<const platform::Rect> screens);

// The frame with its top-left corner kept where it can be: shrunk, not
// below `minimum`, to end at its screen's right and bottom edges, and then
// moved onto the screen as far as it still overhangs.
platform::Rect frameFromCornerOnScreens(platform::Rect frame, std::span<const platform::Rect> screens,
                                        platform::Size minimum);

}  // namespace orvane
