// A stroke kept inside its outline: the path is flattened into straight
// runs per sub-path, each contour is moved inward by half the line width
// (corners where the moved lines meet), and the moved contours are stroked.
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"
#include "engine/raster/polygon.h"
#include "engine/raster/polyline.h"

namespace plinket::font {

using raster::Growable;
using raster::PathNode;
using raster::PathNodeKind;
using raster::Point;
using raster::PolylineRun;
using raster::PolylineRuns;
using raster::PolylineTurn;

namespace {

constexpr double kPathTolerance = 0.1;

// One sub-path as straight runs. A run's `turn` belongs to the corner at its start, between the
// previous run and itself, and `closed` decides how add_contour treats the two ends.
struct Contour {
  PolylineRuns runs;
  bool closed = false;
};

// The runs have to go first, because they are reached through the array that is freed last.
void contours_deinit(Growable<Contour>& contours, Allocator allocator) {
  for (Contour& c : contours) raster::polyline_runs_deinit(c.runs, allocator);
  contours.free(allocator);
}

// Collects contours while the path's nodes are walked. The plotter writes through a pointer to the
// newest contour's runs, so it is set up again after each append, which may move the array. A
// plotter count of 0 means that no sub-path has begun.
struct Flattener {
  Allocator allocator;
  Growable<Contour> contours;
  raster::PolylinePlotter plotter;
  Point start;

  Result<void> begin(Point p) {
    if (!contours.append(allocator, Contour{})) return fail(Error::OutOfMemory);
    plotter = {allocator, &contours.back().runs, {p, {}}, 1};
    start = p;
    return {};
  }

  Result<void> close() {
    if (plotter.count == 0) return fail(Error::InvalidState);
    // Returning to the start adds the closing run, so the last corner gets its turn like the
    // others.
    if (auto r = raster::polyline_plot_point(&plotter, start); !r) return r;
    PolylineRuns& runs = contours.back().runs;
    if (runs.length >= 2) {
      // The first run had no predecessor when it was plotted, so its turn is worked out here from
      // the last run. For a square going right, down, left and up, a = (0, -1) and b = (1, 0) give
      // a cross of -1, a negative turn.
      const Point a = runs.back().direction, b = runs.data[0].direction;
      const double cross = a.y * b.x - a.x * b.y;
      runs.data[0].turn = cross > 0 ? PolylineTurn::positive : cross < 0 ? PolylineTurn::negative : PolylineTurn::none;
    }
    contours.back().closed = true;
    return {};
  }

  Result<void> curve(const PathNode& n) {
    if (plotter.count == 0) return fail(Error::InvalidState);
    const raster::PointPlotter sink{&plotter, raster::polyline_plot_point};
    // The curve starts from the last point plotted, and its flattened points go into the same run
    // list as the lines.
    return raster::bezier_flatten({plotter.ring[plotter.count - 1], n.p1, n.p2, n.p3, kPathTolerance, &sink});
  }
};

Result<void> flatten(const raster::Path& path, Flattener& f) {
  for (const PathNode& n : path.nodes) {
    Result<void> r;
    switch (n.kind) {
      case PathNodeKind::move_to: r = f.begin(n.p1); break;
      case PathNodeKind::line_to: r = raster::polyline_plot_point(&f.plotter, n.p1); break;
      case PathNodeKind::curve_to: r = f.curve(n); break;
      case PathNodeKind::close_path: r = f.close(); break;
    }
    if (!r) return r;
  }
  return {};
}

// The inner side's offset of a run: the turn at a convex corner tells
// which side is inside.
Point offset(const PolylineRun& run, double d, PolylineTurn side) {
  // The direction has unit length, so the result is d long and perpendicular to the run. For a run
  // to the right with d = 1, a positive side gives (0, -1) and any other gives (0, 1).
  const Point u = run.direction;
  return side == PolylineTurn::positive ? Point{d * u.y, -d * u.x} : Point{-d * u.y, d * u.x};
}

// Where the moved lines of runs a and b meet; b's moved start when they are
// parallel.
Point corner(const PolylineRun& a, const PolylineRun& b, double d, PolylineTurn side) {
  if (d == 0) return b.start;
  const Point oa = offset(a, d, side), ob = offset(b, d, side);
  const Point pa{a.start.x + oa.x, a.start.y + oa.y}, pb{b.start.x + ob.x, b.start.y + ob.y};
  const Point da = a.direction, db = b.direction;
  const double cross = da.x * db.y - da.y * db.x;
  if (cross == 0) return pb;
  // s is the distance along a's moved line to b's. With d = 1 and a negative side, a run up from
  // (3, 13) and one right from (3, 3) start at (4, 13) and (3, 4) once moved; s is 9 and the
  // corner is (4, 4).
  const double s = ((pb.x - pa.x) * db.y - (pb.y - pa.y) * db.x) / cross;
  return {pa.x + s * da.x, pa.y + s * da.y};
}

Result<void> add_point(raster::Path& out, Allocator allocator, Point p, bool first) {
  if (first) return raster::path_move_to(out, allocator, p.x, p.y);
  // Leaves out a point equal to the current one, which would only add a segment of no length.
  if (out.current && out.current->x == p.x && out.current->y == p.y) return {};
  return raster::path_line_to(out, allocator, p.x, p.y);
}

Result<void> add_contour(raster::Path& out, Allocator allocator, const Contour& c, double d) {
  const PolylineRuns& runs = c.runs;
  const size_t n = runs.length;
  if (n == 0) return {};
  if (!c.closed) {
    // An open contour has no inside, so the first run's side serves for all of them. Its two ends
    // are simply shifted, and only the corners between runs are intersected.
    const PolylineTurn side = runs.data[0].turn;
    const Point o0 = offset(runs.data[0], d, side);
    if (auto r = add_point(out, allocator, {runs.data[0].start.x + o0.x, runs.data[0].start.y + o0.y}, true); !r) {
      return r;
    }
    for (size_t i = 1; i < n; i++) {
      if (auto r = add_point(out, allocator, corner(runs.data[i - 1], runs.data[i], d, side), false); !r) return r;
    }
    const PolylineRun& last = runs.data[n - 1];
    const Point ol = offset(last, d, side);
    return add_point(out, allocator, {last.end.x + ol.x, last.end.y + ol.y}, false);
  }
  // The leftmost corner of a contour that doesn't cross itself can't be a dent, so its turn tells
  // the inner side for the whole contour, even where other corners turn the opposite way.
  size_t k = 0;
  for (size_t i = 1; i < n; i++) {
    if (runs.data[i].start.x < runs.data[k].start.x) k = i;
  }
  const PolylineTurn side = runs.data[k].turn;
  for (size_t j = 0; j < n; j++) {
    const size_t i = (k + j) % n;
    // Adding n before subtracting keeps the unsigned index from wrapping at run 0, whose
    // predecessor is the last run.
    const PolylineRun& prev = runs.data[(i + n - 1) % n];
    if (auto r = add_point(out, allocator, corner(prev, runs.data[i], d, side), j == 0); !r) return r;
  }
  return raster::path_close(out, allocator);
}

}  // namespace

Result<void> sprite_stroke_outline(raster::SpriteCanvas& canvas, const raster::Path& path,
                                   const raster::StrokeOptions& options) {
  const Allocator allocator = canvas.allocator;
  Flattener f{allocator, {}, {}, {}};
  raster::Path moved;
  Result<void> r = flatten(path, f);
  const double d = options.line_width / 2;
  // The loop stops at the first error, and stroking starts only after all contours are moved, so a
  // failure up to here leaves the surface untouched.
  for (size_t i = 0; r && i < f.contours.length; i++) r = add_contour(moved, allocator, f.contours.data[i], d);
  if (r) {
    r = raster::stroke_plot(allocator, canvas.surface, sprite_pattern(), moved.nodes.data, moved.nodes.length,
                            options);
  }
  // Success and failure both pass through here, so the moved path and the contours are released
  // either way.
  raster::path_deinit(moved, allocator);
  contours_deinit(f.contours, allocator);
  return r;
}

}  // namespace plinket::font
