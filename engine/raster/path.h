// The geometry fills and strokes draw: a list of move, line, cubic-curve
// and close nodes in device coordinates, with the state to append to it and
// the transform that maps the caller's coordinates to the device when a node
// is appended. Arcs become lines and curves through a sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/growable.h"
#include "engine/raster/transform.h"

namespace plinket::raster {

enum class PathNodeKind : uint8_t {
  move_to = 0,
  line_to = 1,
  curve_to = 2,  // p1, p2 controls, p3 end
  close_path = 3,
};

struct PathNode {
  Point p1, p2, p3;
  PathNodeKind kind = PathNodeKind::move_to;
};

// The current point is present whenever there are nodes; every close node
// produced by path_close is followed by a move back to the sub-path's start.
struct Path {
  Growable<PathNode> nodes;
  std::optional<Point> start;
  std::optional<Point> current;
  Transform transform;
};

Result<void> path_move_to(Path& path, Allocator allocator, double x, double y);
// Without a current point, a move.
Result<void> path_line_to(Path& path, Allocator allocator, double x, double y);
// For a caller that has made room for one node.
void path_line_to_assume_capacity(Path& path, double x, double y);
Result<void> path_curve_to(Path& path, Allocator allocator, double x1, double y1, double x2, double y2, double x3,
                           double y3);
Result<void> path_close(Path& path, Allocator allocator);
void path_deinit(Path& path, Allocator allocator);

// Where path_arc sends its lines and curves (user coordinates).
struct ArcSink {
  void* context = nullptr;
  Allocator allocator;
  Result<void> (*line)(void* context, Allocator allocator, double x, double y) = nullptr;
  Result<void> (*curve)(void* context, Allocator allocator, double x1, double y1, double x2, double y2, double x3,
                        double y3) = nullptr;
};

inline constexpr double kArcDefaultTolerance = 0.1;

// The arc from angle1 to angle2 (radians; decreasing when angle2 < angle1)
// in pieces of at most π; `transform`'s linear part sizes the pieces. Stops
// at the first failing callback, keeping what was sent before.
Result<void> path_arc(const ArcSink& sink, const Transform& transform, double xc, double yc, double radius,
                      double angle1, double angle2, double tolerance = kArcDefaultTolerance);

// The sink callbacks for a `Path` (the context). A line landing exactly on
// the stored current point is dropped.
Result<void> path_arc_line_to(void* context, Allocator allocator, double x, double y);
Result<void> path_arc_curve_to(void* context, Allocator allocator, double x1, double y1, double x2, double y2,
                               double x3, double y3);
ArcSink path_arc_sink(Path& path, Allocator allocator);

}  // namespace plinket::raster
