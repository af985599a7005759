/*
 * Rescales and repositions window frames by plain arithmetic on rectangles, keeping no state.
 * Coordinates run upwards, so maxY is a frame's top edge, and a frame made shorter has its origin
 * raised to hold that edge. The corner variant works out only a size and hands the result to
 * frameOnScreens, which has the last word on place.
 */
#include "OrvaneApp/window/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {

namespace {

double area(platform::Rect rect) { return rect.isEmpty() ? 0 : rect.size.width * rect.size.height; }

// How far apart two rectangles are: 0 when they touch or overlap.
double distance(platform::Rect a, platform::Rect b) {
  const double dx = std::max({0.0, a.minX() - b.maxX(), b.minX() - a.maxX()});
  const double dy = std::max({0.0, a.minY() - b.maxY(), b.minY() - a.maxY()});
  return std::hypot(dx, dy);
}

// The largest overlap wins; distance decides only while no screen shows any of the frame, and ties
// keep the earlier screen. The result refers into the span, which must not be empty, so both
// callers return first when there are no screens.
const platform::Rect& screenFor(platform::Rect frame, std::span<const platform::Rect> screens) {
  const platform::Rect* best = &screens.front();
  double shown = 0;
  double nearest = std::numeric_limits<double>::infinity();
  for (const platform::Rect& screen : screens) {
    const double overlap = area(screen.intersection(frame));
    const double away = distance(screen, frame);
    if (overlap > shown || (shown == 0 && overlap == 0 && away < nearest)) {
      best = &screen;
      shown = overlap;
      nearest = away;
    }
  }
  return *best;
}

}  // namespace

platform::Rect frameAtScale(platform::Rect frame, std::optional<double> savedScale, double scale) {
  // The negated comparisons turn away a NaN scale along with zero and negative ones.
  if (!savedScale || !(*savedScale > 0) || !(scale > 0) || *savedScale == scale) return frame;
  const double factor = *savedScale / scale;
  return platform::makeRect(frame.origin.x * factor, frame.origin.y * factor, frame.size.width * factor,
                            frame.size.height * factor);
}

platform::Rect frameOnScreens(platform::Rect frame, std::span<const platform::Rect> screens) {
  if (screens.empty()) return frame;
  const platform::Rect& screen = screenFor(frame, screens);
  const double width = std::min(frame.size.width, screen.size.width);
  const double height = std::min(frame.size.height, screen.size.height);
  const platform::Rect shrunk = platform::makeRect(frame.origin.x, frame.maxY() - height, width, height);
  const bool fits = width == frame.size.width && height == frame.size.height;
  const bool reachable = shrunk.maxY() <= screen.maxY() && shrunk.maxY() > screen.minY();
  if (fits && reachable && area(screen.intersection(shrunk)) * 2 >= area(shrunk)) return shrunk;
  // Width and height are already capped by the screen, so each upper bound is no less than its
  // lower one, as clamp requires.
  const double x = std::clamp(frame.origin.x, screen.minX(), screen.maxX() - width);
  const double y = std::clamp(frame.origin.y, screen.minY(), screen.maxY() - height);
  return platform::makeRect(x, y, width, height);
}

platform::Rect frameFromCornerOnScreens(platform::Rect frame, std::span<const platform::Rect> screens,
                                        platform::Size minimum) {
  if (screens.empty()) return frame;
  const platform::Rect& screen = screenFor(frame, screens);
  const double top = frame.maxY();
  // A 600 wide frame at x 900 on a 1000 wide screen has 100 left, which a minimum of 300 raises to
  // 300; frameOnScreens then moves x back to 700.
  const double width = std::max(std::min(frame.size.width, screen.maxX() - frame.origin.x), minimum.width);
  const double height = std::max(std::min(frame.size.height, top - screen.minY()), minimum.height);
  return frameOnScreens(platform::makeRect(frame.origin.x, top - height, width, height), screens);
}

}  // namespace orvane
