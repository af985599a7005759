// Points, sizes and rectangles in AppKit's terms: one unit is one logical
// pixel, and whether y grows up or down is the coordinate system's own
// (a view's flipping), never the rectangle's.
#pragma once

#include <algorithm>
#include <cmath>

namespace orvane::platform {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
  // Half-open, as AppKit's mouse-in-rect test: the far edges are outside.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  Rect insetBy(double dx, double dy) const {
    return {{origin.x + dx, origin.y + dy}, {std::max(0.0, size.width - 2 * dx), std::max(0.0, size.height - 2 * dy)}};
  }
  Rect intersection(const Rect& other) const {
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }
  Rect unionWith(const Rect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    return {{x0, y0}, {std::max(maxX(), other.maxX()) - x0, std::max(maxY(), other.maxY()) - y0}};
  }
  // The smallest rectangle of whole units that contains this one.
  Rect integral() const {
    if (isEmpty()) return {};
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    return {{x0, y0}, {std::ceil(maxX()) - x0, std::ceil(maxY()) - y0}};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect makeRect(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

}  // namespace orvane::platform
