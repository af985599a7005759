// The navigator's track in the line style: one segment per canvas column,
// proportional to its width, consecutive segments a fixed gap apart; the
// viewport and the visible pinned area mapped onto it, and which boundary
// or segment lies under an x. Plain numbers, no views.
#pragma once

#include <optional>
#include <vector>

namespace orvane {

struct NavigatorLineGeometry {
  struct Column {
    double minX = 0;
    double width = 0;
    double maxX() const { return minX + width; }
    friend bool operator==(const Column&, const Column&) = default;
  };
  struct Span {
    double minX = 0;
    double maxX = 0;
    double width() const { return maxX - minX > 0 ? maxX - minX : 0; }
    bool contains(double x) const { return minX <= x && x < maxX; }
    friend bool operator==(const Span&, const Span&) = default;
  };

  static constexpr double kGap = 4;
  static constexpr double kBoundaryReach = 6;

  std::vector<Column> columns;  // canvas coordinates, increasing in x
  std::vector<Span> segments;
  double scale = 0;  // track points per canvas point
  Span visible;
  int pinnedCount = 0;
  std::optional<Span> pinnedVisible;

  NavigatorLineGeometry(std::vector<Column> columns, Span viewport, double lineMinX, double lineWidth, double gap,
                        int pinnedCount, double pinnedExtent);

  Span visibleFor(size_t index) const;
  bool showsEverything() const;
  // `index` must be a valid column index.
  double boundaryOf(size_t index) const;
  double reachOf(size_t index) const;
  std::optional<size_t> boundaryAt(double x) const;
  std::optional<size_t> segmentAt(double x) const;

  // Shared by both styles: the first span holding x, and the nearest
  // boundary within its reach (the lower index on ties).
  static std::optional<size_t> spanContaining(const std::vector<Span>& spans, double x);
  template <typename Boundary, typename Reach>
  static std::optional<size_t> nearestBoundary(size_t count, double x, Boundary&& boundary, Reach&& reach) {
    std::optional<size_t> best;
    double nearest = 0;
    for (size_t i = 0; i < count; ++i) {
      const double distance = boundary(i) > x ? boundary(i) - x : x - boundary(i);
      if (distance > reach(i)) continue;
      if (!best || distance < nearest) {
        best = i;
        nearest = distance;
      }
    }
    return best;
  }

  friend bool operator==(const NavigatorLineGeometry&, const NavigatorLineGeometry&) = default;

 private:
  double position(double x, double lineMinX) const;
};

}  // namespace orvane
