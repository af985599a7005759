// What part of a rectangle no hole covers, as rectangles that do not
// overlap: the canvas's chrome backdrop fills the space between panes with
// one piece per answer. Pure and stateless, so any thread may call it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::RectComplement {

// A horizontal interval of one band; equal only when both ends are exactly
// equal, so that a span continues into the next band only unchanged.
struct Span {
  double minX = 0;
  double maxX = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

struct SpanHash {
  size_t operator()(const Span& span) const {
    const size_t a = std::hash<double>{}(span.minX);
    return a ^ (std::hash<double>{}(span.maxX) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

// The bounding rectangle minus the union of the holes, in the order the
// pieces open: by their first band (smaller y first), then by x. Holes may
// overlap and may reach outside `bounds`.
std::vector<platform::Rect> rects(platform::Rect bounds, std::span<const platform::Rect> holes);

}  // namespace orvane::RectComplement
