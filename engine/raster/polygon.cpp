/*
 * Turns path segments into scaled edges with a running bounding box, lists the rows where those
 * edges start or end, and breaks cubic curves into points. Edges are added one at a time, and the
 * row list is built from whatever the polygon holds at that moment. Curve flattening is separate
 * from the polygon: it halves the curve recursively and hands points to a callback, whose first
 * error ends the work.
 */
#include "engine/raster/polygon.h"

#include <cmath>
#include <cstring>

#include "engine/raster/float_ops.h"

namespace plinket::raster {
namespace {

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// The distance of a control from the chord a–d, squared (from a when a = d).
double control_error(Point control, Point a, Point d) {
  Point u = minus(control, a);
  if (!same(a, d)) {
    const Point chord = minus(d, a);
    const double v = dot(chord, chord);
    const double along = dot(u, chord);
    // The control projects to d or beyond, so the distance is taken from d: u minus the chord
    // equals control minus d.
    if (along >= v) {
      u = minus(u, chord);
    } else {
      const double k = along / v;
      u = {u.x - k * chord.x, u.y - k * chord.y};
    }
  }
  return dot(u, u);
}

// Past this depth a piece counts as flat: finite coordinates never get
// there, and a NaN or infinite one would otherwise recurse without end.
constexpr int kMaxDepth = 64;

struct Flattener {
  const PointPlotter& plotter;
  Point skip;
  double limit;

  // Delivers the start points of flat pieces in curve order. A piece is flat when the farther of
  // its two controls is within the limit.
  Result<void> subdivide(Point a, Point b, Point c, Point d, int depth = 0) const {
    const double eb = control_error(b, a, d), ec = control_error(c, a, d);
    const double error = eb > ec ? eb : ec;
    if (error < limit || depth >= kMaxDepth) {
      if (same(a, skip)) return {};
      return plotter.plot(plotter.context, a);
    }
    // Splits the curve at its midpoint by repeated averaging; m lies on the curve and is the end
    // of the left half and the start of the right. The left half goes first to keep the points in
    // order, and its error stops the right half from running.
    const Point ab = mid(a, b), bc = mid(b, c), cd = mid(c, d);
    const Point abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
    if (auto r = subdivide(a, ab, abc, m, depth + 1); !r) return r;
    return subdivide(m, bcd, cd, d, depth + 1);
  }
};

// Keeps rows sorted and distinct: the search finds the first entry not below value, and an equal
// entry counts as success without an insert.
bool insert_row(Growable<int32_t>& rows, Allocator allocator, int32_t value) {
  size_t lo = 0, hi = rows.length;
  while (lo < hi) {
    const size_t m = lo + (hi - lo) / 2;
    if (rows.data[m] < value) lo = m + 1;
    else hi = m;
  }
  if (lo < rows.length && rows.data[lo] == value) return true;
  // Room has to be secured before the move, which writes one element past the current length.
  if (!rows.reserve(allocator, 1)) return false;
  std::memmove(rows.data + lo + 1, rows.data + lo, (rows.length - lo) * sizeof(int32_t));
  rows.data[lo] = value;
  rows.length++;
  return true;
}

}  // namespace

Result<void> polygon_add_edge(Polygon& p, Allocator allocator, double x0, double y0, double x1, double y1) {
  x0 *= p.scale;
  y0 *= p.scale;
  x1 *= p.scale;
  y1 *= p.scale;
  if (y0 == y1 || std::isnan(y0) || std::isnan(y1)) return {};
  const bool down = y0 < y1;
  const double top_x = down ? x0 : x1, top_y = down ? y0 : y1;
  const double bottom_x = down ? x1 : x0, bottom_y = down ? y1 : y0;
  // The divisor is positive, since equal heights returned earlier and the ends are ordered by y.
  const double slope = (bottom_x - top_x) / (bottom_y - top_y);
  const double left = std::fmin(x0, x1), right = std::fmax(x0, x1);
  // The first edge overwrites the box, because merging with the initial zeros would stretch it to
  // the origin.
  if (p.edges.length == 0) {
    p.top = top_y;
    p.bottom = bottom_y;
    p.left = left;
    p.right = right;
  } else {
    p.top = std::fmin(p.top, top_y);
    p.bottom = std::fmax(p.bottom, bottom_y);
    p.left = std::fmin(p.left, left);
    p.right = std::fmax(p.right, right);
  }
  // y0 and y1 stay in path order, which preserves the edge's direction, while top_x and slope
  // describe it from its upper end.
  if (!p.edges.append(allocator, {y0, y1, top_x, slope})) return fail(Error::OutOfMemory);
  return {};
}

void polygon_deinit(Polygon& polygon, Allocator allocator) { polygon.edges.free(allocator); }

Result<Growable<int32_t>> polygon_edge_rows(const Polygon& polygon, Allocator allocator) {
  Growable<int32_t> rows;
  // Two rows per edge is the upper bound; shared rows leave some of the space unused.
  if (polygon.edges.length > 0 && !rows.reserve(allocator, polygon.edges.length * 2)) return fail(Error::OutOfMemory);
  for (const PolygonEdge& e : polygon.edges) {
    if (!insert_row(rows, allocator, round_to_int32(e.y0 < e.y1 ? e.y0 : e.y1)) ||
        !insert_row(rows, allocator, round_to_int32(e.y0 < e.y1 ? e.y1 : e.y0))) {
      // The partial list is released here because the caller receives an error and no list to
      // free.
      rows.free(allocator);
      return fail(Error::OutOfMemory);
    }
  }
  return rows;
}

Result<void> bezier_flatten(const CurveFlattening& c) {
  // The plotter must be set by the caller, as its default is null and it is dereferenced at once.
  const PointPlotter& plotter = *c.plotter;
  if (same(c.p0, c.p1) && same(c.p2, c.p3)) return plotter.plot(plotter.context, c.p3);
  // The limit is squared to match the squared distances, so a tolerance of 0.1 compares against
  // 0.01 without a square root.
  const Flattener flattener{plotter, c.p0, c.tolerance * c.tolerance};
  if (auto r = flattener.subdivide(c.p0, c.p1, c.p2, c.p3); !r) return r;
  return plotter.plot(plotter.context, c.p3);
}

}  // namespace plinket::raster
