/*
 * Appends nodes to a path and breaks arcs into cubic curves. Each append reserves room first, then
 * maps the point to device coordinates, writes the node and updates the current point, so a failed
 * reservation changes nothing. Arcs work in user coordinates: `path_arc` halves a long sweep,
 * sizes the curves from the tolerance and sends them to a sink. The sink made by `path_arc_sink`
 * feeds them back into the ordinary append functions, where the path's own transform is applied.
 */
#include "engine/raster/path.h"

#include <cmath>

#include "engine/raster/float_ops.h"

namespace plinket::raster {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// An upward sweep longer than these 65536 turns is shortened by `path_arc`, which bounds the
// number of curves.
constexpr double kMaxSweep = kTwoPi * 65536;  // 411774.83229132136

// Coordinates are clamped to the signed 24-bit range before the transform;
// a NaN becomes the upper bound.
Point prepare(const Path& path, double x, double y) {
  // The upper bound is applied first, so a NaN is already replaced when the lower bound is
  // applied.
  const auto clamp = [](double v) { return max_num(min_num(v, 8388607.0), -8388608.0); };
  return transform_apply(path.transform, {clamp(x), clamp(y)});
}

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Needs one reserved node and a point already in device coordinates. When the last node is a move
// to the same point, start and current already hold it and nothing needs to change.
void move_to_prepared(Path& path, Point p) {
  if (path.nodes.length > 0) {
    const PathNode& last = path.nodes.back();
    if (last.kind == PathNodeKind::move_to && same(last.p1, p)) return;
  }
  path.nodes.data[path.nodes.length++] = {p, {}, {}, PathNodeKind::move_to};
  path.start = p;
  path.current = p;
}

// The largest piece angle whose error stays below `e`.
double arc_segment_angle(double e) {
  // Entry k is the error for pieces of π/(k + 1), in falling order, so the first entry below `e`
  // gives the largest usable piece. For a radius of 10 and a tolerance of 0.1, `e` is 0.01: 0.0185
  // is too large, 0.00027 fits, and the piece is π/2.
  static constexpr double kErrors[] = {
      0.018518518518518504,  0.0002725671437301798, 2.3864704365146105e-05, 4.245537744322244e-06,
      1.1128100149438908e-06, 3.726620009427347e-07, 1.477836855742844e-07,  6.632404320226011e-08,
      3.271552013753698e-08,  1.7386322349902122e-08, 9.81410988043554e-09,
  };
  for (int k = 0; k < 11; k++) {
    if (kErrors[k] < e) return kPi / (k + 1);
  }
  double angle = kPi / 11;
  // Tighter tolerances than the table covers are searched by formula. The loop ends at π/999 even
  // if the error is still above `e`, which also bounds the search for a NaN.
  for (int n = 11; n < 1000; n++) {
    angle = kPi / n;
    const double s = std::sin(angle / 4), c = std::cos(angle / 4);
    if ((2.0 / 27.0) * std::pow(s, 6) / (c * c) <= e) break;
  }
  return angle;
}

Result<void> arc_piece(const ArcSink& sink, double xc, double yc, double r, double a, double b) {
  // The control points lie on the tangents at both ends, at h times the radius; a quarter turn
  // gives h ≈ 0.5523. When b < a, h is negative and the tangents point the other way, so
  // decreasing arcs need no separate case.
  const double h = 4.0 / 3.0 * std::tan((b - a) / 4);
  const double ca = r * std::cos(a), sa = r * std::sin(a), cb = r * std::cos(b), sb = r * std::sin(b);
  return sink.curve(sink.context, sink.allocator, xc + ca - h * sa, yc + sa + h * ca, xc + cb + h * sb, yc + sb - h * cb,
                    xc + cb, yc + sb);
}

}  // namespace

Result<void> path_move_to(Path& path, Allocator allocator, double x, double y) {
  if (!path.nodes.reserve(allocator, 1)) return fail(Error::OutOfMemory);
  move_to_prepared(path, prepare(path, x, y));
  return {};
}

Result<void> path_line_to(Path& path, Allocator allocator, double x, double y) {
  if (!path.nodes.reserve(allocator, 1)) return fail(Error::OutOfMemory);
  path_line_to_assume_capacity(path, x, y);
  return {};
}

void path_line_to_assume_capacity(Path& path, double x, double y) {
  const Point p = prepare(path, x, y);
  // The move also sets the sub-path's start, and it fits in the one node the caller reserved.
  if (!path.current) return move_to_prepared(path, p);
  path.nodes.data[path.nodes.length++] = {p, {}, {}, PathNodeKind::line_to};
  path.current = p;
}

Result<void> path_curve_to(Path& path, Allocator allocator, double x1, double y1, double x2, double y2, double x3,
                           double y3) {
  // Tested before reserving, so this error never costs an allocation.
  if (!path.current) return fail(Error::NoCurrentPoint);
  if (!path.nodes.reserve(allocator, 1)) return fail(Error::OutOfMemory);
  const PathNode node{prepare(path, x1, y1), prepare(path, x2, y2), prepare(path, x3, y3), PathNodeKind::curve_to};
  path.nodes.data[path.nodes.length++] = node;
  path.current = node.p3;
  return {};
}

Result<void> path_close(Path& path, Allocator allocator) {
  if (!path.current) return {};
  // Both nodes are reserved together, so a close can't be stored without the move that follows it.
  if (!path.nodes.reserve(allocator, 2)) return fail(Error::OutOfMemory);
  const Point start = path.start.value_or(*path.current);
  path.nodes.data[path.nodes.length++] = {{}, {}, {}, PathNodeKind::close_path};
  path.nodes.data[path.nodes.length++] = {start, {}, {}, PathNodeKind::move_to};
  // `path.start` is left alone, so drawing on and closing again returns to the same point.
  path.current = start;
  return {};
}

// Clearing both points makes the next line act as a move. The transform is kept.
void path_deinit(Path& path, Allocator allocator) {
  path.nodes.free(allocator);
  path.start.reset();
  path.current.reset();
}

Result<void> path_arc(const ArcSink& sink, const Transform& transform, double xc, double yc, double radius,
                      double angle1, double angle2, double tolerance) {
  while (true) {
    // The test is repeated in each round because shortening an infinite upward sweep yields NaN,
    // which then ends the arc with nothing sent.
    if (std::isnan(angle2) || std::isnan(angle1)) return {};
    double delta = angle2 - angle1;
    if (delta > kMaxSweep) {
      // Brings the start into 0..2π; the second `fmod` handles negative angles, so -1 becomes
      // about 5.283. The end keeps the sweep's remainder beyond whole turns, so the arc still
      // finishes in the right direction.
      const double a1 = angle1 < 0 ? std::fmod(std::fmod(angle1, kTwoPi) + kTwoPi, kTwoPi) : std::fmod(angle1, kTwoPi);
      angle2 = std::fmod(delta, kTwoPi) + a1 + kMaxSweep;
      angle1 = a1;
      delta = angle2 - angle1;
    }
    if (delta <= kPi) break;
    const double middle = angle1 + delta / 2;
    // Recurses into the first half and loops on the second, so the pieces are sent in order and
    // the depth grows only with the logarithm of the sweep.
    if (auto r = path_arc(sink, transform, xc, yc, radius, angle1, middle, tolerance); !r) return r;
    angle1 = middle;
  }
  if (angle2 == angle1) {
    return sink.line(sink.context, sink.allocator, xc + radius * std::cos(angle1), yc + radius * std::sin(angle1));
  }
  const double delta = angle2 - angle1;
  // Dividing by the transformed radius turns the tolerance into an error for a unit circle, so
  // larger circles get smaller pieces.
  const double angle = arc_segment_angle(tolerance / transform_major_axis(transform, radius));
  if (auto r = sink.line(sink.context, sink.allocator, xc + radius * std::cos(angle1), yc + radius * std::sin(angle1));
      !r) {
    return r;
  }
  // The sweep is negative for a decreasing arc, hence the absolute value; the step keeps the sign.
  const double segments = std::ceil(std::fabs(delta) / angle);
  double from = angle1;
  if (segments >= 2) {
    const double step = delta / segments;
    for (double k = 1; k < segments; k++) {
      if (auto r = arc_piece(sink, xc, yc, radius, from, from + step); !r) return r;
      from += step;
    }
  }
  // Ends on `angle2` itself rather than on the summed steps, so rounding doesn't build up and the
  // next half starts from exactly the same angle.
  return arc_piece(sink, xc, yc, radius, from, angle2);
}

Result<void> path_arc_line_to(void* context, Allocator allocator, double x, double y) {
  Path& path = *static_cast<Path*>(context);
  if (path.current && path.current->x == x && path.current->y == y) return {};
  return path_line_to(path, allocator, x, y);
}

Result<void> path_arc_curve_to(void* context, Allocator allocator, double x1, double y1, double x2, double y2,
                               double x3, double y3) {
  return path_curve_to(*static_cast<Path*>(context), allocator, x1, y1, x2, y2, x3, y3);
}

// The sink keeps a pointer to the path, which must stay alive and in place while the sink is used.
ArcSink path_arc_sink(Path& path, Allocator allocator) {
  return {&path, allocator, path_arc_line_to, path_arc_curve_to};
}

}  // namespace plinket::raster
