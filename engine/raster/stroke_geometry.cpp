/*
 * Turns path nodes into lists of device points, one list per sub-path, and cuts such a list into
 * the on-dashes of a pattern. Nodes pass through a Walker that collects points until a move, a
 * close or the end of the path, then hands the list to the caller's sink and empties it for the
 * next sub-path. The dash cutter takes one such list, measures its segments in user units through
 * the inverse linear map and delivers device points. Its pattern must have passed
 * DashState::usable, and linear_inverse divides by zero unless transform_is_invertible holds.
 */
#include "engine/raster/stroke_geometry.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/raster/polygon.h"

namespace plinket::raster {
namespace {

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// After a close the next segment starts from the closed sub-path's start,
// which is not a sub-path of its own until a segment arrives.
struct Walker {
  Allocator allocator;
  Growable<StrokePoint> points;
  bool open = false;
  std::optional<Point> restart;

  Result<void> push(StrokePoint p) {
    if (!open) return fail(Error::InvalidState);
    if (restart) {
      const Point start = *restart;
      // Cleared before the nested push, which would otherwise recurse for ever.
      restart.reset();
      if (auto r = push({start, false}); !r) return r;
    }
    if (points.length > 0 && same(points.back().p, p.p)) return {};
    if (!points.append(allocator, p)) return fail(Error::OutOfMemory);
    return {};
  }
};

Result<void> plot_curved(void* context, Point p) { return static_cast<Walker*>(context)->push({p, true}); }

Result<void> finish(Walker& w, const SubpathSink& sink, bool closed) {
  Result<void> r;
  if (w.points.length > 0) r = sink.finish(sink.context, w.points, closed);
  w.points.length = 0;
  return r;
}

Result<void> walk(Walker& w, const PathNode* nodes, size_t count, double tolerance, const SubpathSink& sink) {
  for (size_t i = 0; i < count; i++) {
    const PathNode& n = nodes[i];
    switch (n.kind) {
      case PathNodeKind::move_to:
        if (auto r = finish(w, sink, false); !r) return r;
        w.restart.reset();
        w.open = true;
        if (auto r = w.push({n.p1, false}); !r) return r;
        break;
      case PathNodeKind::line_to:
        if (auto r = w.push({n.p1, false}); !r) return r;
        break;
      case PathNodeKind::curve_to: {
        if (!w.open || (w.points.length == 0 && !w.restart)) return fail(Error::InvalidState);
        const PointPlotter plotter{&w, plot_curved};
        // Right after a close the curve starts at the restart point; push puts that point into the
        // list ahead of the first plotted one.
        const Point from = w.points.length > 0 ? w.points.back().p : *w.restart;
        if (auto r = bezier_flatten({from, n.p1, n.p2, n.p3, tolerance, &plotter}); !r) return r;
        break;
      }
      case PathNodeKind::close_path: {
        // A second close in a row finds no points and leaves the restart point as it was.
        if (w.points.length == 0) break;
        const StrokePoint first = w.points.data[0];
        if (auto r = finish(w, sink, true); !r) return r;
        w.restart = first.p;
        break;
      }
    }
  }
  return finish(w, sink, false);
}

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

struct DashWalk {
  Allocator allocator;
  const DashPieceSink& sink;
  Growable<StrokePoint> piece;
  Growable<StrokePoint> held;  // a closed sub-path's first dash, until the close
  bool holding = false;
  Point direction;

  Result<void> add(StrokePoint p) {
    if (piece.length > 0 && same(piece.back().p, p.p)) return {};
    if (!piece.append(allocator, p)) return fail(Error::OutOfMemory);
    return {};
  }

  // The first dash of a closed sub-path that starts on goes to `held` instead of the sink, since
  // the last dash may still run into it.
  Result<void> end_piece() {
    Result<void> r;
    if (holding) {
      std::swap(held, piece);
      holding = false;
    } else if (piece.length > 0) {
      r = sink.piece(sink.context, piece, direction);
    }
    piece.length = 0;
    return r;
  }

  void free() {
    piece.free(allocator);
    held.free(allocator);
  }
};

}  // namespace

Result<void> stroke_walk_subpaths(Allocator allocator, const PathNode* nodes, size_t count, double tolerance,
                                  const SubpathSink& sink) {
  Walker w{allocator, {}, false};
  auto r = walk(w, nodes, count, tolerance, sink);
  w.points.free(allocator);
  return r;
}

bool transform_is_invertible(const Transform& t) {
  // Tested without the product, which can underflow to zero although neither scale is zero.
  if (t.b == 0 && t.c == 0) return t.a != 0 && t.d != 0;
  return t.a * t.d - t.b * t.c != 0;
}

LinearMap linear_inverse(const Transform& t) {
  if (t.b == 0 && t.c == 0) return {1 / t.a, 0, 0, 1 / t.d};
  const double det = t.a * t.d - t.b * t.c;
  return {t.d / det, -t.b / det, -t.c / det, t.a / det};
}

// Zeros may stand beside positive lengths, but with nothing positive the walk in
// stroke_dash_subpath would take steps of zero for ever.
bool DashState::usable(std::span<const double> dashes) {
  bool positive = false;
  for (double d : dashes) {
    if (d < 0) return false;
    positive = positive || d > 0;
  }
  return positive;
}

// A positive offset can make `remaining` negative and moves forward through the pattern; a
// negative one makes it longer than the dash and moves back. `on` flips apart from the index, so
// an odd count swaps on and off at each repeat: {3} gives 3 on, 3 off.
void DashState::start(double offset) {
  const size_t n = dashes.size();
  index = 0;
  on = true;
  remaining = dashes[0] - offset;
  while (remaining < 0) {
    index = (index + 1) % n;
    on = !on;
    remaining += dashes[index];
  }
  while (remaining > dashes[index]) {
    remaining -= dashes[index];
    index = (index + n - 1) % n;
    on = !on;
  }
}

void DashState::advance() {
  index = (index + 1) % dashes.size();
  on = !on;
  remaining = dashes[index];
}

Result<void> stroke_dash_subpath(Allocator allocator, const Growable<StrokePoint>& points, bool closed,
                                 const LinearMap& inverse, std::span<const double> dashes, double offset,
                                 const DashPieceSink& sink, bool* whole) {
  DashState dash{dashes};
  dash.start(offset);
  DashWalk w{allocator, sink, {}, {}, closed && dash.on, {1, 0}};
  bool toggled = false;
  Result<void> r;
  // Needs at least one point; a closed sub-path has one more segment, from its last point back to
  // its first.
  const size_t segments = closed ? points.length : points.length - 1;
  if (dash.on) r = w.add(points.data[0]);
  for (size_t i = 0; r && i < segments; i++) {
    const StrokePoint from = points.data[i], to = points.data[(i + 1) % points.length];
    const Point diff{to.p.x - from.p.x, to.p.y - from.p.y};
    const Point user = inverse.apply(diff);
    const double length = std::hypot(user.x, user.y);
    if (length > 0) w.direction = {diff.x / std::hypot(diff.x, diff.y), diff.y / std::hypot(diff.x, diff.y)};
    double at = 0;
    while (r) {
      // With lengths {2, 1} and a segment of 3, a step of 2 ends the dash and a step of 1 ends the
      // gap right at the segment's end, where the next dash gets its first point.
      const double step = std::fmin(dash.remaining, length - at);
      at += step;
      dash.remaining -= step;
      const StrokePoint p{lerp(from.p, to.p, length > 0 ? at / length : 1), to.curved};
      if (dash.on) r = w.add(p);
      if (!r || dash.remaining > 0) break;
      // This dash is used up here: end it, or start the next at this point.
      toggled = true;
      if (dash.on) r = w.end_piece();
      dash.advance();
      if (r && dash.on) r = w.add(p);
      // What remains of the dash carries into the next segment. With nothing remaining the loop
      // runs again, so a zero-length dash at a corner still gets its point.
      if (at >= length && dash.remaining > 0) break;
    }
  }
  *whole = closed && !toggled;
  if (r && !*whole) {
    // On at the close: the first dash is appended to the last, and `add` drops the start point
    // they share.
    if (closed && dash.on && w.held.length > 0) {
      for (size_t k = 0; r && k < w.held.length; k++) r = w.add(w.held.data[k]);
      w.held.length = 0;
    }
    if (r && w.piece.length > 0) r = sink.piece(sink.context, w.piece, w.direction);
    if (r && w.held.length > 0) r = sink.piece(sink.context, w.held, w.direction);
  }
  w.free();
  return r;
}

}  // namespace plinket::raster
