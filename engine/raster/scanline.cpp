/*
 * Turns polygon edges into sorted x crossings, one sample row at a time. Init collects the event
 * rows and reserves one crossing per edge; each later call consumes the events that are due,
 * regroups the active edges if needed, and reduces the crossings by the fill rule. Rows must be
 * asked for in rising order, and the borrowed polygon must outlive the scan with its edges
 * unchanged.
 */
#include <cmath>
#include <utility>

#include "engine/raster/float_ops.h"
#include "engine/raster/scan_convert.h"

namespace plinket::raster {
namespace {

// Edges are never NaN in y (polygon_add_edge drops those): plain compares.
double low_end(const PolygonEdge& e) { return e.y0 < e.y1 ? e.y0 : e.y1; }
double high_end(const PolygonEdge& e) { return e.y0 < e.y1 ? e.y1 : e.y0; }

void find_active(Scanline& s, double sample) {
  PolygonEdge* edges = s.polygon->edges.data;
  s.active = 0;
  for (size_t i = 0; i < s.polygon->edges.length; i++) {
    // Excluding the low end and including the high one makes an edge and its continuation count
    // once at a shared vertex on the sample row. Horizontal edges never match.
    if (low_end(edges[i]) < sample && sample <= high_end(edges[i])) std::swap(edges[s.active++], edges[i]);
  }
}

}  // namespace

Result<Scanline> scanline_init(Polygon& polygon, Allocator allocator) {
  Scanline s;
  s.polygon = &polygon;
  auto rows = polygon_edge_rows(polygon, allocator);
  if (!rows) return fail(rows.error());
  s.rows = *rows;
  s.crossing_capacity = polygon.edges.length;
  // Skipping the allocation for a polygon without edges keeps its null pointer from being taken
  // for lack of memory.
  if (s.crossing_capacity > 0) {
    s.crossings = allocator.alloc_array<Scanline::Crossing>(s.crossing_capacity).data();
    if (s.crossings == nullptr) {
      s.rows.free(allocator);
      return fail(Error::OutOfMemory);
    }
  }
  return s;
}

void scanline_deinit(Scanline& s, Allocator allocator) {
  allocator.free_array(std::span<Scanline::Crossing>(s.crossings, s.crossing_capacity));
  s.crossings = nullptr;
  s.rows.free(allocator);
}

size_t scanline_crossings(Scanline& s, int32_t y, FillRule rule) {
  const double sample = double(y) + 0.5;
  bool rebuild = !s.started;
  // Skipped rows are caught up with here: several passed events lead to a single rebuild.
  while (s.next_row < s.rows.length && s.rows.data[s.next_row] <= y) {
    rebuild = true;
    s.next_row++;
  }
  if (rebuild) find_active(s, sample);
  s.started = true;
  const PolygonEdge* edges = s.polygon->edges.data;
  size_t n = 0;
  for (size_t i = 0; i < s.active; i++) {
    const PolygonEdge& e = edges[i];
    // With x_top 2, slope 0.5 and low end 1, the sample 4.5 gives 3.75 before rounding.
    const int32_t x = round_to_int32(e.x_top + e.slope * (sample - low_end(e)));
    // Insertion sort: a row rarely has more than a few crossings.
    size_t at = n++;
    while (at > 0 && s.crossings[at - 1].x > x) {
      s.crossings[at] = s.crossings[at - 1];
      at--;
    }
    s.crossings[at] = {x, e.y0 < e.y1 ? -1 : 1};
  }
  if (rule == FillRule::even_odd) return n;
  size_t kept = 0;
  int32_t winding = 0;
  for (size_t i = 0; i < n; i++) {
    const int32_t before = winding;
    winding += s.crossings[i].winding;
    // Keeps only crossings where the winding leaves or returns to zero: steps 1, 1, -1, -1 run
    // through 1, 2, 1, 0, so the first and last stay. Writing in place works because `kept` never
    // passes `i`.
    if (before == 0 || winding == 0) s.crossings[kept++] = s.crossings[i];
  }
  return kept;
}

}  // namespace plinket::raster
