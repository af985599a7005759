// Drop targets and insertion bars from the overview's drawn tiles. Bars
// are 4 points thick: vertical for a new column, horizontal for a place in
// a column. The keyboard's bar and the mouse's bar for one target are the
// same rectangle.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/ArrangeDraft.h"

namespace orvane {

namespace {

using platform::makeRect;
using platform::Point;
using platform::Rect;

constexpr double kBarThickness = 4;

// The drawn tiles of one workspace, as geometry() fills them. rects[i] encloses the frames in
// columns[i], and neither list nor any column in it is empty; gapCentre and horizontalBar rely on
// that when they call front() and back().
struct Geometry {
  std::vector<std::vector<std::pair<CanvasUUID, Rect>>> columns;
  std::vector<Rect> rects;
  Rect area;
  // Stays at 6 for a workspace with a single column, which has no gap to measure.
  double gap = 6;

  // The x of insertion place i, from 0 to the column count. The outer places have no neighbour on
  // one side and sit half a gap outside: columns at 100...300 and 320...520 have gap 20 and
  // centres 90, 310 and 530.
  double gapCentre(size_t i) const {
    if (i == 0) return rects.front().minX() - gap / 2;
    if (i >= rects.size()) return rects.back().maxX() + gap / 2;
    return (rects[i - 1].maxX() + rects[i].minX()) / 2;
  }
  Rect verticalBar(size_t i) const {
    return makeRect(gapCentre(i) - kBarThickness / 2, area.minY(), kBarThickness, area.size.height);
  }
  // The bar above pane k of a column; k equal to the pane count is below
  // the last pane.
  Rect horizontalBar(size_t column, size_t k) const {
    const auto& panes = columns[column];
    double centre;
    if (k >= panes.size()) {
      centre = panes.back().second.maxY() + 3;
    } else if (k == 0) {
      centre = panes.front().second.minY() - 3;
    } else {
      centre = (panes[k - 1].second.maxY() + panes[k].second.minY()) / 2;
    }
    const Rect& r = rects[column];
    return makeRect(r.minX(), centre - kBarThickness / 2, r.size.width, kBarThickness);
  }
};

// Unions that start from the null rectangle: the first frame is taken as
// it is, even an empty one.
Rect unite(const Rect& a, const Rect& b, bool first) { return first ? b : a.unionWith(b); }

// None when the workspace has no columns, a column has no panes or a pane has no frame, so a
// partly drawn workspace offers neither targets nor bars.
std::optional<Geometry> geometry(const ArrangeDraft::Workspace& ws, const ArrangeDraft::Placement& placement) {
  if (ws.columns.empty()) return std::nullopt;
  Geometry g;
  for (size_t c = 0; c < ws.columns.size(); ++c) {
    const auto& panes = ws.columns[c].panes;
    if (panes.empty()) return std::nullopt;
    auto& list = g.columns.emplace_back();
    Rect rect;
    for (const CanvasUUID& pane : panes) {
      const auto frame = placement.frames.find(pane);
      if (frame == placement.frames.end()) return std::nullopt;
      // The list is still empty only for the column's first pane, so this must run before the
      // frame is appended below.
      rect = unite(rect, frame->second, list.empty());
      list.emplace_back(pane, frame->second);
    }
    g.area = unite(g.area, rect, c == 0);
    g.rects.push_back(rect);
  }
  // Measured between the first two columns and raised to at least 2, so the outer bars stay off
  // the tiles even when columns touch or overlap.
  if (g.rects.size() >= 2) g.gap = std::max(g.rects[1].minX() - g.rects[0].maxX(), 2.0);
  return g;
}

struct Candidate {
  ArrangeDraft::Target target;
  Rect bar;
};

// Picks the pane nearest in height; a point inside a tile has distance 0, and a tie keeps the
// upper pane. With tiles at 0...100 and 110...210, y 107 is 7 from the first and 3 from the
// second, so the target is above the second. The exact middle of a tile counts as below.
std::optional<Candidate> stackCandidate(const Geometry& g, size_t column, double y) {
  const auto& panes = g.columns[column];
  size_t nearest = 0;
  double best = 0;
  for (size_t i = 0; i < panes.size(); ++i) {
    const Rect& f = panes[i].second;
    const double distance = y < f.minY() ? f.minY() - y : y > f.maxY() ? y - f.maxY() : 0;
    if (i == 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  const Rect& frame = panes[nearest].second;
  const bool below = frame.minY() + frame.size.height / 2 <= y;
  return Candidate{ArrangeDraft::Stack{panes[nearest].first, below}, g.horizontalBar(column, nearest + (below ? 1 : 0))};
}

// Turns a point into a target by its x first: outside all columns, in a gap, in a column's edge
// zone, and only then by y within the column. Intervals include their left end and exclude their
// right, so a shared border belongs to one zone.
std::optional<Candidate> candidate(const Geometry& g, const CanvasUUID& workspace, Point point) {
  const size_t n = g.rects.size();
  const double x = point.x;
  const auto newColumn = [&](size_t index) {
    return Candidate{ArrangeDraft::NewColumn{workspace, index}, g.verticalBar(index)};
  };
  if (x < g.rects.front().minX()) return newColumn(0);
  if (x >= g.rects.back().maxX()) return newColumn(n);
  std::optional<size_t> hit;
  for (size_t j = 0; j < n && !hit; ++j) {
    if (j > 0 && x >= g.rects[j - 1].maxX() && x < g.rects[j].minX()) return newColumn(j);
    if (x >= g.rects[j].minX() && x < g.rects[j].maxX()) hit = j;
  }
  if (!hit) return std::nullopt;
  const Rect& r = g.rects[*hit];
  // A quarter of the width on each side, at most 40 points: a 200-point column has 40-point edges,
  // a 100-point one 25, which leaves at least the middle half for stacking.
  const double edge = std::min(r.size.width * 0.25, 40.0);
  if (x < r.minX() + edge) return newColumn(*hit);
  if (x >= r.maxX() - edge) return newColumn(*hit + 1);
  return stackCandidate(g, *hit, point.y);
}

}  // namespace

// Workspaces are tried in order, each area grown by the outset so that points just off the tiles
// still count. The first one that yields a candidate decides, even if its move is then refused.
std::optional<ArrangeDraft::DropTarget> ArrangeDraft::target(Point point, const CanvasUUID& dragging,
                                                             const Placement& placement) const {
  for (const Workspace& ws : workspaces) {
    const auto g = geometry(ws, placement);
    if (!g) continue;
    const Rect grown = makeRect(g->area.minX() - placement.outset.width, g->area.minY() - placement.outset.height,
                                g->area.size.width + 2 * placement.outset.width,
                                g->area.size.height + 2 * placement.outset.height);
    if (!grown.contains(point)) continue;
    const auto found = candidate(*g, ws.id, point);
    if (!found) continue;
    // The move is tried on a copy, so a place is offered only if move() accepts it, and this draft
    // stays unchanged.
    ArrangeDraft trial = *this;
    if (!trial.move(dragging, found->target)) return std::nullopt;
    return DropTarget{found->target, found->bar};
  }
  return std::nullopt;
}

std::optional<Rect> ArrangeDraft::bar(const Stop& stop, long slot, const Placement& placement) const {
  const CanvasUUID& id = std::visit([](const auto& s) -> const CanvasUUID& { return s.workspace; }, stop);
  const Workspace* ws = workspace(id);
  const auto g = ws ? geometry(*ws, placement) : std::nullopt;
  if (!g) return std::nullopt;
  if (const auto* gap = std::get_if<GapStop>(&stop)) {
    // Clamped: only stops of the current draft are expected here.
    return g->verticalBar(std::min(gap->index, g->rects.size()));
  }
  const size_t index = std::get<ColumnStop>(stop).index;
  if (index >= g->columns.size()) return std::nullopt;
  // Negative slots are raised to 0 before the cast, which would otherwise turn them into huge
  // indices and put the bar at the bottom.
  const size_t k = size_t(std::max(slot, 0L));
  return g->horizontalBar(index, std::min(k, g->columns[index].size()));
}

}  // namespace orvane
