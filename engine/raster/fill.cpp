/*
 * Checks the paint and the path, flattens the path into polygon edges and passes the polygon to
 * the scan converter. Builder walks the nodes and keeps its place in a ContourRing, which both
 * straight lines and flattened curves advance through line_to. The polygon lives for one fill_plot
 * call and is released on success and failure alike.
 */
#include "engine/raster/fill.h"

#include <cmath>

namespace plinket::raster {
namespace {

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Needs at least one node, since it reads nodes[0] first. A move_to leaves the flag alone, so one
// that follows a close_path at the end of the path still passes.
Result<void> check_closed(const PathNode* nodes, size_t count) {
  bool closed = nodes[0].kind == PathNodeKind::close_path;
  for (size_t i = 1; i < count; i++) {
    switch (nodes[i].kind) {
      case PathNodeKind::move_to:
        if (!closed) return fail(Error::PathNotClosed);
        break;
      case PathNodeKind::close_path: closed = true; break;
      default: closed = false;
    }
  }
  if (!closed) return fail(Error::PathNotClosed);
  return {};
}

struct Builder {
  Polygon& polygon;
  ContourRing ring;
  Allocator allocator;

  Result<void> line_to(Point p) {
    // Without a start point there is no edge to draw from.
    if (ring.count == 0) return fail(Error::InvalidState);
    const Point last = ring.last();
    // A repeated point adds no edge and does not count towards the three points that closing asks
    // for.
    if (same(p, last)) return {};
    if (auto r = polygon_add_edge(polygon, allocator, last.x, last.y, p.x, p.y); !r) return r;
    ring.push(p);
    return {};
  }
};

Result<void> fill_plot_point(void* context, Point p) { return static_cast<Builder*>(context)->line_to(p); }

Result<void> build_polygon(Builder& b, const PathNode* nodes, size_t count, double tolerance) {
  for (size_t i = 0; i < count; i++) {
    const PathNode& node = nodes[i];
    switch (node.kind) {
      case PathNodeKind::move_to:
        // A final move_to starts nothing, so it ends the walk.
        if (i + 1 == count) return {};
        b.ring.reset(node.p1);
        break;
      case PathNodeKind::line_to:
        if (auto r = b.line_to(node.p1); !r) return r;
        break;
      case PathNodeKind::curve_to: {
        if (b.ring.count == 0) return fail(Error::InvalidState);
        const PointPlotter plotter{&b, fill_plot_point};
        if (auto r = bezier_flatten({b.ring.last(), node.p1, node.p2, node.p3, tolerance, &plotter}); !r) return r;
        break;
      }
      case PathNodeKind::close_path:
        // The ring's count stops at 3, so this means three or more points. Shorter contours
        // enclose no area and get no closing edge.
        if (b.ring.count == 3 && !same(b.ring.last(), b.ring.first)) {
          const Point last = b.ring.last(), first = b.ring.first;
          if (auto r = polygon_add_edge(b.polygon, b.allocator, last.x, last.y, first.x, first.y); !r) return r;
          // Makes the start point the latest one, so a line that follows without a move_to
          // continues from there.
          b.ring.push(first);
        }
        break;
    }
  }
  return {};
}

}  // namespace

// Needs a reset first, because a count of 0 would index before the array. After reset(A), pushing
// B, C and D leaves recent as C, D and the count at 3.
void ContourRing::push(Point p) {
  if (count < 3) {
    recent[count - 1] = p;
    count++;
    return;
  }
  recent[0] = recent[1];
  recent[1] = p;
}

Result<void> fill_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                       size_t node_count, const FillOptions& options) {
  // Runs before the empty-path return, so a bad colour is reported even when nothing would be
  // drawn.
  if (auto r = pattern_check_premultiplied(pattern); !r) return r;
  if (node_count == 0) return {};
  if (auto r = check_closed(nodes, node_count); !r) return r;
  const AntiAliasMode mode = anti_alias_mode_for(options.anti_alias, surface.format);
  Polygon polygon;
  polygon.scale = mode == AntiAliasMode::none ? 1 : 4;
  Builder builder{polygon, {}, allocator};
  // fmax also turns a NaN tolerance into 0.001.
  auto result = build_polygon(builder, nodes, node_count, std::fmax(options.tolerance, 0.001));
  if (result) {
    const FillRule rule = FillRule(uint8_t(options.rule) & 1);
    result = scan_convert(mode, allocator, surface, pattern, polygon, rule, options.op, options.precision);
  }
  polygon_deinit(polygon, allocator);
  return result;
}

}  // namespace plinket::raster
