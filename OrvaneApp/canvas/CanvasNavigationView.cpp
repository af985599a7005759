/*
 * Maps the canvas's columns onto the navigator's track and keeps what depends on that mapping
 * current. Columns are read from the canvas through a weak reference, and one such list is handed
 * from method to method so that a pass works on a single state. Layout, window moves, hiding and
 * motion changes all end in reload(), which refreshes the cached frames, tool tips, accessibility
 * elements and attention marks. It also closes a menu or ends a width drag whose column has gone.
 */
#include "OrvaneApp/canvas/CanvasNavigationView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "OrvaneApp/canvas/NavigatorColumnAccessibility.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::makeRect;
using platform::Point;
using platform::Rect;

namespace {

// The models work along one axis, so vertical values are dropped. Order is kept: index i in the
// result is index i in the columns.
std::vector<NavigatorLineGeometry::Column> geometryColumns(const CanvasNavigationView::Columns& columns) {
  std::vector<NavigatorLineGeometry::Column> out;
  for (const auto& column : columns) out.push_back({column.frame.minX(), column.frame.size.width});
  return out;
}

}  // namespace

// Holding the canvas weakly keeps the navigator from prolonging its life. Without a shared owner
// at this point the weak pointer would stay empty and canvas() would return null for good.
CanvasNavigationView::CanvasNavigationView(TerminalCanvasView& canvas, Rect frame)
    : View(frame), canvas_(canvas.weak_from_this()) {
  addSubview(attentionView_);
  labelsView_->setFrame(bounds());
  // The overlay belongs to the navigator and is cleared with it.
  labelsView_->drawing = [this](const Rect&) {
    if (cairo_t* cr = platform::GraphicsContext::current()) drawLabels(cr);
  };
  addSubview(labelsView_);
  AmbientMotion::start();
}

// The overlay is shared and may outlive the navigator, while its callback holds a plain this
// pointer, so the callback is emptied first.
CanvasNavigationView::~CanvasNavigationView() { labelsView_->drawing = nullptr; }

// The labels are drawn by a separate view, which has to be marked as well. Passing false clears
// nothing on that view.
void CanvasNavigationView::setNeedsDisplay(bool needs) {
  View::setNeedsDisplay(needs);
  if (needs) labelsView_->setNeedsDisplay();
}

void CanvasNavigationView::layout() {
  labelsView_->setFrame(bounds());
  reload();
}

void CanvasNavigationView::viewDidMoveToWindow() {
  if (window() == nullptr && shownMenu_) {
    contextColumnID_.reset();
    // The exchange empties shownMenu_ before close() runs, so anything the closing calls back into
    // already finds no menu.
    std::exchange(shownMenu_, nullptr)->close();
  }
  // The policy's listeners stay for the process, so each holds the
  // navigator weakly and is added once.
  if (!observing_) {
    observing_ = true;
    // This can't be done in the constructor, where no shared pointer owns the view yet and
    // weak_from_this() would be empty.
    std::weak_ptr<View> weak = weak_from_this();
    AmbientMotion::observe([weak] {
      if (const auto view = weak.lock()) static_cast<CanvasNavigationView&>(*view).reload();
    });
  }
  reload();
}

void CanvasNavigationView::setHidden(bool hidden) {
  // Compared before the base class stores the new value; afterwards the two would be equal and no
  // reload would follow.
  const bool changed = hidden != isHidden();
  View::setHidden(hidden);
  if (changed) reload();
}

// Null once the canvas is gone. The lock is released on return, so the pointer is for use at once
// and not for keeping.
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

// The track is centred in the bar and inset by 12 at both ends. For a line bar of 1000 by 24 at
// the origin, y is 12 - 3.5 = 8.5, rounded to 9, and the width is 976. A bar narrower than 24 gets
// width 0, not a negative one.
Rect CanvasNavigationView::trackRect() const {
  const bool line = style() == Style::line;
  const double h = line ? kLineHeight : kTrackHeight;
  double y = bounds().minY() + bounds().size.height / 2 - h / 2;
  if (line) y = std::round(y);
  return makeRect(kTrackInset, y, std::max(bounds().size.width - 2 * kTrackInset, 0.0), h);
}

// Makes the 7 high line easier to hit: with 5 added above and below the zone is 17 high, then cut
// to the bar's bounds.
Rect CanvasNavigationView::lineHitZone() const {
  const Rect t = trackRect();
  const double reach = NavigatorLineGeometry::kBoundaryReach;
  return makeRect(t.minX() - reach, t.minY() - kLineReach, t.size.width + 2 * reach,
                  t.size.height + 2 * kLineReach)
      .intersection(bounds());
}

// Limited to the list passed in, because callers use the count to index it, as in columns[p - 1].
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

double CanvasNavigationView::compressedPosition(double x, const Columns& columns) const {
  return NavigatorLabelsGeometry::compressed(x, geometryColumns(columns));
}

// Column frames are answered from the cache that reload() fills, whatever columns are passed;
// other rectangles are worked out afresh.
Rect CanvasNavigationView::mapped(Rect rect, const Columns& columns) const {
  if (const auto cached = mappedFrames_.find(keyOf(rect)); cached != mappedFrames_.end())
    return cached->second;
  const Rect track = trackRect();
  if (style() == Style::line) {
    const NavigatorLineGeometry g = lineGeometry(columns);
    // Finds the first column that starts at or after the rectangle, which relies on left to right
    // order. With starts 0, 300 and 700, a rectangle starting at 300 gives index 1.
    size_t i = 0;
    while (i < columns.size() && columns[i].frame.minX() < rect.minX()) ++i;
    // Any rectangle maps onto the whole segment of the column it starts at.
    if (i >= g.segments.size()) return {};
    return makeRect(g.segments[i].minX, track.minY(), g.segments[i].width(), track.size.height);
  }
  const auto span = labelsGeometry(columns).mapped(rect.minX(), rect.size.width);
  return makeRect(span.minX, track.minY(), span.width(), track.size.height);
}

// Both edges are compressed first and scaled after. With the track at 12, a scale of 0.5 and
// compressed edges 200 and 1000, the result starts at 112 and is 400 wide.
Rect CanvasNavigationView::viewportRect(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  const Rect track = trackRect();
  if (!c) return track;
  const double s = scale(columns);
  const Rect viewport = c->navigationViewport();
  const double a = s * compressedPosition(viewport.minX(), columns);
  const double b = s * compressedPosition(viewport.maxX(), columns);
  return makeRect(track.minX() + a, track.minY(), std::max(b - a, 0.0), track.size.height);
}

// Starts at the track's left end, which holds because pinned columns come first in navigation
// coordinates.
std::optional<Rect> CanvasNavigationView::pinnedRect(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  if (!c || columns.empty() || pinnedCount(columns) == 0) return std::nullopt;
  const Rect track = trackRect();
  const double width =
      scale(columns) * compressedPosition(columns.front().frame.minX() + c->pinnedVisibleWidth(), columns);
  return makeRect(track.minX(), track.minY(), std::max(width, 0.0), track.size.height);
}

std::vector<Rect> CanvasNavigationView::inViewRects(const Columns& columns) const {
  std::vector<Rect> out;
  if (const auto pinned = pinnedRect(columns)) out.push_back(*pinned);
  const TerminalCanvasView* c = canvas();
  // With all columns pinned nothing scrolls beside them, so the pinned part stands alone.
  if (c && c->pinnedCount() < columns.size()) out.push_back(viewportRect(columns));
  return out;
}

void CanvasNavigationView::reload() {
  setNeedsDisplay();
  const Columns columns = canvasColumns();
  // The column a menu was opened on has closed: its items would act on
  // nothing, and it would keep the keys from the pane left.
  if (shownMenu_ && contextColumnID_ &&
      std::ranges::none_of(columns, [&](const auto& column) { return column.id == *contextColumnID_; })) {
    contextColumnID_.reset();
    std::exchange(shownMenu_, nullptr)->close();
  }
  std::vector<Geometry> state;
  for (const auto& column : columns) state.push_back({column.id, column.frame});
  const Rect track = trackRect();
  // An empty cache also forces a rebuild, which is how invalidateGeometry() takes effect.
  if (state != geometryState_ || track != geometryTrack_ || mappedFrames_.empty()) {
    // Must be emptied before the loop: mapped() looks here first and would hand back the old
    // frames.
    mappedFrames_.clear();
    for (const auto& column : columns) mappedFrames_[keyOf(column.frame)] = mapped(column.frame, columns);
    geometryState_ = std::move(state);
    geometryTrack_ = track;
  }

  std::vector<Tooltip> tips;
  const bool line = style() == Style::line;
  const Rect zone = lineHitZone();
  // A width drag takes the tips away until it ends.
  for (const auto& column : resize_ ? Columns{} : columns) {
    Rect rect = mapped(column.frame, columns);
    // In the line style the tip covers the taller hit zone, not the line.
    if (line) rect = makeRect(rect.minX(), zone.minY(), rect.size.width, zone.size.height);
    tips.push_back({rect, tooltip(column)});
  }
  if (tips != tooltipState_) {
    tooltipState_ = std::move(tips);
    ++tooltipRegistrations_;
  }

  const std::optional<CanvasUUID> focused = focusedColumnID(columns);
  std::vector<std::shared_ptr<NavigatorColumnAccessibility>> elements;
  for (const auto& column : columns) {
    // Matching by id lets a column keep its element when columns are reordered. Elements of closed
    // columns are dropped when the new list replaces the old.
    const auto kept = std::find_if(accessibilityColumns_.begin(), accessibilityColumns_.end(),
                                   [&](const auto& element) { return element->id() == column.id; });
    auto element = kept != accessibilityColumns_.end()
                       ? *kept
                       : std::make_shared<NavigatorColumnAccessibility>(*this, column.id);
    element->isSelected = focused == column.id;
    elements.push_back(std::move(element));
  }
  accessibilityColumns_ = std::move(elements);

  updateAttentionLayers(columns);
  if (resize_ &&
      std::none_of(columns.begin(), columns.end(), [&](const auto& c) { return c.id == resize_->id; })) {
    // This calls reload() again, but with resize_ already cleared, so the nesting stops there and
    // the tool tips return.
    finishResize(false);
  }
}

// Gives nothing when the canvas's index lies beyond the list passed in.
std::optional<CanvasUUID> CanvasNavigationView::focusedColumnID(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  const auto index = c ? c->focusedColumnIndex() : std::nullopt;
  return index && *index < columns.size() ? std::optional(columns[*index].id) : std::nullopt;
}

std::string CanvasNavigationView::toolTip(Point point) const {
  if (resize_) return {};
  const Columns columns = canvasColumns();
  // Resize boundaries are tested before columns, so a point on a handle shows no tip even where a
  // column lies beneath it.
  if (boundary(point, columns)) return {};
  const auto id = column(point, columns);
  if (!id) return {};
  for (const auto& c : columns) {
    if (c.id == *id) return tooltip(c);
  }
  return {};
}

void CanvasNavigationView::finishResize(bool cancel) {
  if (!resize_) return;
  // The drag is copied and cleared before the canvas is called, so calls that come back here find
  // no drag to finish twice. On cancel the stored width is applied before the resize ends.
  const Resize drag = *resize_;
  resize_.reset();
  if (TerminalCanvasView* c = canvas()) {
    if (cancel) c->resizeNavigationColumn(drag.id, drag.width);
    c->endResize();
    if (const auto responder = drag.responder.lock()) c->restoreNavigatorFocus(*responder);
  }
  reload();
}

// In the line style pane titles are added without repeats: a column titled "build" with panes
// "build" and "logs" gives two lines. The preview's address and attention texts are added without
// that check.
std::string CanvasNavigationView::tooltip(const TerminalCanvasView::NavigationColumn& column) const {
  std::vector<std::string> lines{column.title};
  if (style() == Style::line) {
    for (const CanvasPanelView* panel : column.panels) {
      std::string title = panel->terminal().paneTitle();
      if (std::find(lines.begin(), lines.end(), title) == lines.end()) lines.push_back(std::move(title));
    }
  }
  if (column.preview) lines.push_back(column.preview->url());
  for (const CanvasPanelView* panel : column.panels) {
    if (auto attention = panel->terminal().navigatorAttention()) lines.push_back(std::move(*attention));
  }
  std::string text = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
  return text;
}

// The mark is 2 wide, so x - 1 centres it on the boundary. In the line style it is 13 high and
// stands out of the line: with the track at y 9 and 7 high, it starts at 9 + 3.5 - 6.5 = 6.
std::optional<Rect> CanvasNavigationView::pinMarkRect(const Columns& columns) const {
  const TerminalCanvasView* c = canvas();
  const size_t p = pinnedCount(columns);
  if (!c || c->pinnedCount() >= columns.size() || p < 1) return std::nullopt;
  const Rect track = trackRect();
  const bool line = style() == Style::line;
  const double x =
      line ? lineGeometry(columns).boundaryOf(p - 1) : mapped(columns[p - 1].frame, columns).maxX();
  const double height = line ? 13 : track.size.height - 4;
  return makeRect(x - 1, track.minY() + track.size.height / 2 - height / 2, 2, height);
}

void CanvasNavigationView::pulse(platform::Layer& layer, double from, double to, bool still) {
  if (still) {
    layer.removeAnimation(kPulseKey);
    layer.opacity = from;
    return;
  }
  if (layer.hasAnimation(kPulseKey)) return;
  // The layer's own opacity is the value shown once the animation is removed. A full cycle lasts 2
  // * 1.4 = 2.8 seconds, reaching the far value halfway.
  layer.opacity = from;
  // Auto-reversing: one repeat runs there and back.
  layer.add({"opacity", {from, to, from}, {0, 0.5, 1}, 2 * kPulseDuration, 0, true}, kPulseKey);
}

// Doesn't rebuild anything itself; until the next reload() mapped() computes each frame directly.
void CanvasNavigationView::invalidateGeometry() {
  geometryState_.clear();
  mappedFrames_.clear();
  setNeedsDisplay();
}

// Does nothing for an unknown id, or for a column with neither preview nor panels.
void CanvasNavigationView::activate(const CanvasUUID& id) {
  TerminalCanvasView* c = canvas();
  if (!c) return;
  for (const auto& column : c->navigationColumns()) {
    if (column.id != id) continue;
    if (View* pane = paneToSelect(column)) c->selectPane(*pane);
    return;
  }
}

// A preview wins over terminals. The empty check must precede front(), which is undefined on an
// empty list.
platform::View* CanvasNavigationView::paneToSelect(const TerminalCanvasView::NavigationColumn& column) {
  if (column.preview) return column.preview;
  if (column.panels.empty()) return nullptr;
  const auto focused = std::find_if(column.panels.begin(), column.panels.end(),
                                    [](const CanvasPanelView* p) { return p->terminal().isPaneFocused(); });
  return &(focused != column.panels.end() ? *focused : column.panels.front())->terminal();
}

}  // namespace orvane
