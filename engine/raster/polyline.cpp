/*
 * Builds straight runs from outline points as they arrive. The caller seeds the plotter with the
 * first point; the second distinct point opens the first run, and later ones either lengthen the
 * last run or start another. The lists own their runs' records, so the two release functions work
 * from the inside outwards.
 */
#include "engine/raster/polyline.h"

#include <cmath>

namespace plinket::raster {
namespace {

constexpr double kSnap = 2.220446049250313e-16;

Point direction_to(Point from, Point to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  // Axis-aligned steps get exact unit values with no rounding from a division. Equal points would
  // give (0, -1), but polyline_plot_point drops a repeated point first.
  if (dx == 0) return {0, dy > 0 ? 1.0 : -1.0};
  if (dy == 0) return {dx > 0 ? 1.0 : -1.0, 0};
  const double length = std::hypot(dx, dy);
  return {dx / length, dy / length};
}

}  // namespace

Result<void> polyline_append_run(PolylineRuns& runs, Allocator allocator, const PolylineRun& run) {
  if (!runs.append(allocator, run)) return fail(Error::OutOfMemory);
  return {};
}

// Needs at least one run, since it reads the last.
Result<void> stroke_segment_turn(PolylineRuns& runs, Allocator allocator, Point point) {
  PolylineRun& last = runs.back();
  Point next = direction_to(last.end, point);
  // Snapping removes rounding noise, so that a continued line gives a cross product of exactly 0
  // below.
  if (std::fabs(next.x - last.direction.x) <= kSnap) next.x = last.direction.x;
  if (std::fabs(next.y - last.direction.y) <= kSnap) next.y = last.direction.y;
  // Going from (1, 0) to (0, 1) gives 0 * 0 - 1 * 1 = -1, a negative turn.
  const double cross = last.direction.y * next.x - last.direction.x * next.y;
  if (cross == 0) {
    // The run keeps its original direction, so small deviations are measured against that and do
    // not add up.
    last.end = point;
    return {};
  }
  const PolylineTurn turn = cross > 0 ? PolylineTurn::positive : PolylineTurn::negative;
  // The first run was opened before a turn was known and takes the first one found. This comes
  // before the append, which may move the array that last refers to.
  if (runs.length == 1) last.turn = turn;
  return polyline_append_run(runs, allocator, {last.end, point, {}, next, turn});
}

Result<void> polyline_plot_point(void* context, Point point) {
  PolylinePlotter& p = *static_cast<PolylinePlotter*>(context);
  if (p.count == 0) return fail(Error::InvalidState);
  const Point last = p.ring[p.count - 1];
  if (last.x == point.x && last.y == point.y) return {};
  PolylineRuns& runs = *p.runs;
  if (runs.length == 0) {
    if (!runs.reserve(p.allocator, 2)) return fail(Error::OutOfMemory);
    runs.data[runs.length++] = {last, point, {}, direction_to(last, point), PolylineTurn::none};
  } else if (auto r = stroke_segment_turn(runs, p.allocator, point); !r) {
    return r;
  }
  // The first slot keeps the starting point and the second follows the latest. It changes after
  // the run is stored, so a failed append leaves it as it was.
  if (p.count < 2) p.ring[p.count++] = point;
  else p.ring[1] = point;
  return {};
}

void polyline_runs_deinit(PolylineRuns& runs, Allocator allocator) {
  for (PolylineRun& run : runs) run.records.free(allocator);
  runs.free(allocator);
}

void polyline_run_lists_deinit(Growable<PolylineRuns>& lists, Allocator allocator) {
  for (PolylineRuns& runs : lists) polyline_runs_deinit(runs, allocator);
  lists.free(allocator);
}

}  // namespace plinket::raster
