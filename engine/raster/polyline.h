// Following a flattened outline as straight runs and the turns between
// them, for the sprite face's outline code: points arrive one by one (as a
// curve flattener's plotter), collinear points extend the last run, and
// each turn starts a new run marked with its direction.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/growable.h"
#include "engine/raster/transform.h"

namespace plinket::raster {

enum class PolylineTurn : uint8_t {
  none = 0,
  negative = 1,  // the cross product of the two directions is negative
  positive = 2,
};

// `records` belongs to the run; it is made empty here and filled by the
// outline code that follows the runs.
struct PolylineRun {
  Point start;
  Point end;
  Growable<Point> records;
  Point direction;  // unit
  PolylineTurn turn = PolylineTurn::none;
};

using PolylineRuns = Growable<PolylineRun>;

// The plotter's state: the runs so far and the first and latest points.
struct PolylinePlotter {
  Allocator allocator;
  PolylineRuns* runs = nullptr;
  Point ring[2];
  int count = 0;
};

// A point of the outline; fails with `InvalidState` before any point.
Result<void> polyline_plot_point(void* plotter, Point point);
Result<void> polyline_append_run(PolylineRuns& runs, Allocator allocator, const PolylineRun& run);
// Extends the last run to `point` when it goes on straight, else appends a
// run there marked with the turn.
Result<void> stroke_segment_turn(PolylineRuns& runs, Allocator allocator, Point point);
void polyline_runs_deinit(PolylineRuns& runs, Allocator allocator);
void polyline_run_lists_deinit(Growable<PolylineRuns>& lists, Allocator allocator);

}  // namespace plinket::raster
