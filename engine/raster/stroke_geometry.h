// What the outline stroker and the hairline stroker share: the sub-paths of
// a path as lists of device points (curves flattened, repeated points
// dropped) and the dash pattern walked along them in user units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/growable.h"
#include "engine/raster/path.h"

namespace plinket::raster {

// `curved` marks a point a flattened curve delivered: the join before it is
// always round.
struct StrokePoint {
  Point p;
  bool curved = false;
};

// Calls `finish(points, closed)` for every sub-path of the nodes.
struct SubpathSink {
  void* context = nullptr;
  Result<void> (*finish)(void* context, const Growable<StrokePoint>& points, bool closed) = nullptr;
};
Result<void> stroke_walk_subpaths(Allocator allocator, const PathNode* nodes, size_t count, double tolerance,
                                  const SubpathSink& sink);

// The linear part of a transform and its inverse.
struct LinearMap {
  double a, b, c, d;
  Point apply(Point p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
};
LinearMap linear_inverse(const Transform& t);
bool transform_is_invertible(const Transform& t);

// A pattern of on and off lengths; unusable (no dashing) when a length is
// negative or all are zero.
struct DashState {
  std::span<const double> dashes;
  size_t index = 0;
  double remaining = 0;
  bool on = true;

  static bool usable(std::span<const double> dashes);
  void start(double offset);
  void advance();  // the current dash is used up: on to the next
};

// One on-dash of a sub-path, its points in order; a dash of zero length is
// one point, and `direction` the device direction of its segment.
struct DashPieceSink {
  void* context = nullptr;
  Result<void> (*piece)(void* context, const Growable<StrokePoint>& points, Point direction) = nullptr;
};
// Cuts the sub-path into its on-dashes; a closed sub-path that ends on
// joins its last dash to its first. `whole` is set when one dash covers the
// whole closed sub-path (then nothing is delivered).
Result<void> stroke_dash_subpath(Allocator allocator, const Growable<StrokePoint>& points, bool closed,
                                 const LinearMap& inverse, std::span<const double> dashes, double offset,
                                 const DashPieceSink& sink, bool* whole);

}  // namespace plinket::raster
