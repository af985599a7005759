/*
 * Maps column and viewport positions of a canvas onto a track centred in this view. The canvas is
 * looked up anew through a weak link by each method that needs it, with a fallback when it is
 * gone. Style picks the line or the labels geometry, and both are built on demand from the columns
 * passed in. Mapped column frames are the part that is cached: reload fills the cache, and mapped
 * reads it before computing anything.
 */
#include "OrvaneApp/CanvasNavigationView.h"

#include <algorithm>
#include <cmath>

namespace orvane {

using platform::makeRect;
using platform::Rect;

namespace {

std::vector<NavigatorLineGeometry::Column> geometryColumns(const CanvasNavigationView::Columns& columns) {
  std::vector<NavigatorLineGeometry::Column> out;
  for (const auto& column : columns) out.push_back({column.frame.minX(), column.frame.size.width});
  return out;
}

}  // namespace

// Without a shared owner weak_from_this yields an empty link, and canvas() would return null from
// the start.
CanvasNavigationView::CanvasNavigationView(TerminalCanvasView& canvas, Rect frame)
    : View(frame), canvas_(canvas.weak_from_this()) {}

// The lock lasts only for this expression, so the returned pointer does not keep the canvas alive
// and should not be stored.
TerminalCanvasView* CanvasNavigationView::canvas() const {
  return static_cast<TerminalCanvasView*>(canvas_.lock().get());
}

CanvasNavigationView::Columns CanvasNavigationView::canvasColumns() const {
  const TerminalCanvasView* c = canvas();
  return c ? c->navigationColumns() : Columns{};
}

CanvasNavigationView::Style CanvasNavigationView::style() const {
  const TerminalCanvasView* c = canvas();
  return c ? c->navigationSettings().style : Style::labels;
}

Rect CanvasNavigationView::trackRect() const {
  const bool line = style() == Style::line;
  const double h = line ? kLineHeight : kTrackHeight;
  double y = bounds().minY() + bounds().size.height / 2 - h / 2;
  // The line's odd height of 7 puts its centred top on a half: in a view 30 high, 15 - 3.5 = 11.5
  // becomes 12.
  if (line) y = std::round(y);
  return makeRect(kTrackInset, y, std::max(bounds().size.width - 2 * kTrackInset, 0.0), h);
}

// Grows the thin line into an easier target, 7 + 2 * 5 = 17 high in line style, then clips it to
// the view.
Rect CanvasNavigationView::lineHitZone() const {
  const Rect t = trackRect();
  const double reach = NavigatorLineGeometry::kBoundaryReach;
  return makeRect(t.minX() - reach, t.minY() - kLineReach, t.size.width + 2 * reach, t.size.height + 2 * kLineReach)
      .intersection(bounds());
}

// Clamped because the columns passed in may be fewer than the canvas counts as pinned.
size_t CanvasNavigationView::pinnedCount(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  return c ? std::min(columns.size(), c->pinnedCount()) : 0;
}

NavigatorLineGeometry CanvasNavigationView::lineGeometry(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  const Rect viewport = c ? c->navigationViewport() : Rect{};
  const Rect track = trackRect();
  return NavigatorLineGeometry(geometryColumns(columns), {viewport.minX(), viewport.maxX()}, track.minX(),
                               track.size.width, NavigatorLineGeometry::kGap, int(pinnedCount(columns)),
                               c ? c->pinnedVisibleWidth() : 0);
}

NavigatorLabelsGeometry CanvasNavigationView::labelsGeometry(const Columns& columns) const {
  const Rect track = trackRect();
  return NavigatorLabelsGeometry(geometryColumns(columns), track.minX(), track.size.width);
}

double CanvasNavigationView::scale(const Columns& columns) const {
  return style() == Style::line ? lineGeometry(columns).scale : labelsGeometry(columns).scale;
}

// The result is not yet in track units; callers multiply it by scale and add the track's left edge
// where they need a position.
double CanvasNavigationView::compressedPosition(double x, const Columns& columns) const {
  return NavigatorLabelsGeometry::compressed(x, geometryColumns(columns));
}

Rect CanvasNavigationView::mapped(Rect rect, const Columns& columns) const {
  // A hit ignores the columns argument and needs exactly equal coordinates, so the cache must be
  // emptied before frames are mapped anew.
  if (const auto cached = mappedFrames_.find(keyOf(rect)); cached != mappedFrames_.end()) return cached->second;
  const Rect track = trackRect();
  if (style() == Style::line) {
    const NavigatorLineGeometry g = lineGeometry(columns);
    // Finds the first column starting at or after the rectangle, which relies on columns ordered
    // from left to right. With starts 0, 100 and 200, a rectangle at 100 gives 1, while one at 250
    // gives 3, past the last of three segments, and maps to an empty rectangle.
    size_t i = 0;
    while (i < columns.size() && columns[i].frame.minX() < rect.minX()) ++i;
    // Any rectangle maps onto the whole segment of the column it starts at.
    if (i >= g.segments.size()) return {};
    return makeRect(g.segments[i].minX, track.minY(), g.segments[i].width(), track.size.height);
  }
  const auto span = labelsGeometry(columns).mapped(rect.minX(), rect.size.width);
  return makeRect(span.minX, track.minY(), span.width(), track.size.height);
}

Rect CanvasNavigationView::viewportRect(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  const Rect track = trackRect();
  // With no canvas to ask, the whole track counts as in view.
  if (!c) return track;
  const double s = scale(columns);
  const Rect viewport = c->navigationViewport();
  const double a = s * compressedPosition(viewport.minX(), columns);
  const double b = s * compressedPosition(viewport.maxX(), columns);
  return makeRect(track.minX() + a, track.minY(), std::max(b - a, 0.0), track.size.height);
}

std::optional<Rect> CanvasNavigationView::pinnedRect(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  if (!c || columns.empty() || pinnedCount(columns) == 0) return std::nullopt;
  const Rect track = trackRect();
  // Measured from the first column's left edge over the pinned width now visible, then compressed
  // and scaled like the viewport's edges.
  const double width = scale(columns) * compressedPosition(columns.front().frame.minX() + c->pinnedVisibleWidth(), columns);
  return makeRect(track.minX(), track.minY(), std::max(width, 0.0), track.size.height);
}

std::vector<Rect> CanvasNavigationView::inViewRects(const Columns& columns) const {
  std::vector<Rect> out;
  if (const auto pinned = pinnedRect(columns)) out.push_back(*pinned);
  const TerminalCanvasView* c = canvas();
  // Once every column is pinned nothing is left to scroll, so the pinned part stands alone.
  if (c && c->pinnedCount() < columns.size()) out.push_back(viewportRect(columns));
  return out;
}

void CanvasNavigationView::reload() {
  const Columns columns = canvasColumns();
  std::vector<Geometry> state;
  for (const auto& column : columns) state.push_back({column.id, column.frame});
  const Rect track = trackRect();
  // An empty cache forces a rebuild even when columns and track are unchanged; with no columns it
  // stays empty, so each call goes on to request a redraw.
  if (state == geometryState_ && track == geometryTrack_ && !mappedFrames_.empty()) return;
  // Must come before the loop, or mapped would hand back the old frames.
  mappedFrames_.clear();
  for (const auto& column : columns) {
    const Rect frame = mapped(column.frame, columns);
    mappedFrames_[keyOf(column.frame)] = frame;
  }
  geometryState_ = std::move(state);
  geometryTrack_ = track;
  setNeedsDisplay();
}

// Until the next reload, mapped finds no cached frame and computes each one directly.
void CanvasNavigationView::invalidateGeometry() {
  geometryState_.clear();
  geometryTrack_ = {};
  mappedFrames_.clear();
  setNeedsDisplay();
}

}  // namespace orvane
