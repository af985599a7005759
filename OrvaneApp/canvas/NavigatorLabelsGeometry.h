// The navigator's track in the labels style: touching segments, one per
// canvas column and proportional to its width, with the mapping of canvas
// spans onto the track that leaves the gaps between columns out.
#pragma once

#include <optional>
#include <vector>

#include "OrvaneApp/canvas/NavigatorLineGeometry.h"

namespace orvane {

struct NavigatorLabelsGeometry {
  using Column = NavigatorLineGeometry::Column;
  using Span = NavigatorLineGeometry::Span;

  static constexpr double kBoundaryReach = 7;

  std::vector<Column> columns;
  double trackMinX = 0;
  double scale = 0;
  std::vector<Span> segments;

  NavigatorLabelsGeometry(std::vector<Column> columns, double trackMinX, double trackWidth);

  // The length of column material left of x, gaps left out.
  static double compressed(double x, const std::vector<Column>& columns);
  Span mapped(double minX, double width) const;
  std::optional<size_t> boundaryAt(double x) const;
  std::optional<size_t> columnAt(double x) const;

  friend bool operator==(const NavigatorLabelsGeometry&, const NavigatorLabelsGeometry&) = default;
};

}  // namespace orvane
