// Resizing by pointer: what a drag began with (so Escape can undo it), the
// outline rings around the panes a handle resizes, the outline shown after
// resting on a handle, and the flash around panes that a programmatic
// resize changed.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::Rect;
using platform::View;

// Gives a column's leaf views, or with a divider just those on its two sides, upper ones first.
// The column is named by id, so the lookup still works after columns have moved. A column that is
// gone or a path that no longer leads to a split gives an empty list.
std::vector<View*> TerminalCanvasView::leaves(const CanvasUUID& id, const std::optional<SplitPath>& divider) const {
  const auto index = columnIndex(id);
  if (!index) return {};
  const CanvasStack& root = columns_[*index].root;
  if (!divider) return canvasStackViews(root);
  const auto* split = root.split(*divider);
  if (!split) return {};
  std::vector<View*> views = canvasStackViews(split->first);
  const auto lower = canvasStackViews(split->second);
  views.insert(views.end(), lower.begin(), lower.end());
  return views;
}

std::vector<Rect> TerminalCanvasView::ringFrames(const std::vector<View*>& views) const {
  std::vector<Rect> out;
  // Each frame is in its own superview's coordinates, so it is converted to the outline's before
  // it is clipped.
  for (View* view : views) out.push_back(clipped(resizeOutline_->convertRectFrom(view->frame(), view->superview()), *view));
  return out;
}

std::vector<View*> TerminalCanvasView::outlinedPanes() const {
  if (!outlined_) return {};
  std::vector<View*> out;
  for (View* view : leaves(outlined_->column, outlined_->path)) {
    auto* panel = dynamic_cast<CanvasPanelView*>(view);
    // The tree's leaf for a terminal is its panel, while callers want the pane itself.
    out.push_back(panel ? &panel->terminal() : view);
  }
  return out;
}

void TerminalCanvasView::showOutline(size_t column, std::optional<SplitPath> divider) {
  if (column >= columns_.size()) return;
  // The id and path are kept instead of the views, so placeResizeOutline can work out the rings
  // anew after the panes have moved.
  outlined_ = Outlined{columns_[column].id, std::move(divider)};
  resizeOutline_->show(ringFrames(leaves(outlined_->column, outlined_->path)));
}

void TerminalCanvasView::placeResizeOutline() {
  if (outlined_) {
    resizeOutline_->place(ringFrames(leaves(outlined_->column, outlined_->path)));
  } else if (resizeOutline_->isFlashing()) {
    // Panes that have gone since the flash began drop out here, as they are held weakly.
    std::vector<View*> views;
    for (const auto& weak : flashedLeaves_) {
      if (const auto view = weak.lock()) views.push_back(view.get());
    }
    resizeOutline_->place(ringFrames(views));
  }
}

void TerminalCanvasView::cancelHover() {
  // The waiting callback shares this flag and gives up when it finds it set. Each hover makes a
  // flag of its own, so a later hover can't bring an earlier one back.
  if (resizeHover_) *resizeHover_ = true;
  resizeHover_.reset();
}

void TerminalCanvasView::beginResize(size_t column, std::optional<SplitPath> divider) {
  if (column >= columns_.size()) return;
  cancelHover();
  const CanvasColumn& c = columns_[column];
  // Keeps the width, the split tree and the scroll position from before the drag, which is all
  // that cancelResize puts back.
  resizeStart_ = ResizeStart{c.id, c.width, c.root, scrollView_->bounds().origin};
  showOutline(column, std::move(divider));
}

// Forgets the start and hides the rings but leaves the columns alone, so the sizes the drag
// reached stay.
void TerminalCanvasView::endResize() {
  resizeStart_.reset();
  outlined_.reset();
  resizeOutline_->hide();
}

void TerminalCanvasView::cancelResize() {
  if (resizeStart_) {
    // Looked up by id because columns may have moved during the drag. If the column is gone
    // nothing is restored, but the drag still ends below.
    if (const auto index = columnIndex(resizeStart_->column)) {
      CanvasColumn& column = columns_[*index];
      column.width = resizeStart_->width;
      // Split ratios come back only while the same panes are there.
      if (canvasStackViews(column.root) == canvasStackViews(resizeStart_->root)) column.root = resizeStart_->root;
      storeColumns();
      arrangeColumns();
      // The old scroll position belongs to the old widths, so it is set after they have been
      // arranged.
      pan(resizeStart_->origin, false);
      changed();
    }
  }
  endResize();
}

void TerminalCanvasView::hoverResizeHandle(size_t column, std::optional<SplitPath> divider, CanvasDividerView* handle) {
  cancelHover();
  // Recorded even if no outline will follow, so that leaveResizeHandle and recheckResizeHover know
  // where the pointer was.
  hoveredHandle_ = handle ? handle->weak_from_this() : std::weak_ptr<View>();
  if (isResizing()) return;
  const CanvasHostCalls* host = hostCalls();
  if (panMode_ || (host && host->isOverviewOpen()) || column >= columns_.size()) return;
  const CanvasUUID id = columns_[column].id;
  auto cancelled = std::make_shared<bool>(false);
  resizeHover_ = cancelled;
  const std::weak_ptr<View> weakCanvas = weak_from_this();
  scheduleAfter(kResizeHoverDelay, [weakCanvas, cancelled, id, divider = std::move(divider)] {
    auto* self = static_cast<TerminalCanvasView*>(weakCanvas.lock().get());
    // The conditions are tested again because a drag, pan mode or the overview may have begun
    // during the delay. The column is found again by id, as its index may have changed.
    if (!self || *cancelled || self->isResizing() || self->panMode_) return;
    const CanvasHostCalls* host = self->hostCalls();
    if (host && host->isOverviewOpen()) return;
    if (const auto index = self->columnIndex(id)) self->showOutline(*index, divider);
  });
}

void TerminalCanvasView::leaveResizeHandle(CanvasDividerView* handle) {
  // A null handle matches whichever handle is hovered and ends its hover.
  const auto hovered = hoveredHandle_.lock();
  // A late exit from an old handle keeps the hover of a new one.
  if (handle && hovered.get() != handle) return;
  hoveredHandle_.reset();
  cancelHover();
  if (isResizing()) return;
  outlined_.reset();
  resizeOutline_->hide();
}

// Catches a handle that is no longer under the pointer, for instance because a layout moved it:
// the old hover ends, and a draggable handle now under the pointer starts its own.
void TerminalCanvasView::recheckResizeHover() {
  const auto hovered = hoveredHandle_.lock();
  if (isResizing() || !hovered || window() == nullptr) return;
  const auto pointer = window()->pointerLocation();
  if (!pointer) return;
  // Hit testing takes the superview's coordinates: the window's for its
  // content.
  View* hit = hitTest(superview() ? superview()->convertPointFrom(*pointer, nullptr) : *pointer);
  if (hit == hovered.get()) return;
  leaveResizeHandle(static_cast<CanvasDividerView*>(hovered.get()));
  auto* arrived = dynamic_cast<CanvasDividerView*>(hit);
  if (arrived && arrived->onDrag && arrived->onHoverBegin) arrived->onHoverBegin();
}

// Runs the change and flashes the panes whose width or height differs afterwards by more than half
// a point. Panes that only moved don't flash, nor do panes that are new. The old sizes are keyed
// by address and only compared, so a view that vanishes during the change is never touched.
void TerminalCanvasView::flashingResize(const std::function<void()>& change) {
  std::unordered_map<const View*, platform::Size> before;
  for (const CanvasColumn& column : columns_) {
    for (View* view : canvasStackViews(column.root)) before[view] = view->frame().size;
  }
  change();
  // A drag or a resting pointer already has rings on show, and a flash would replace them.
  if (isResizing() || outlined_) return;
  std::vector<View*> changedViews;
  for (const CanvasColumn& column : columns_) {
    for (View* view : canvasStackViews(column.root)) {
      const auto old = before.find(view);
      if (old == before.end()) continue;
      const platform::Size now = view->frame().size;
      if (std::abs(now.width - old->second.width) > 0.5 || std::abs(now.height - old->second.height) > 0.5) {
        changedViews.push_back(view);
      }
    }
  }
  if (changedViews.empty()) return;
  // Kept weakly so that placeResizeOutline can follow the panes during the flash without keeping
  // closed ones alive.
  flashedLeaves_.clear();
  for (View* view : changedViews) flashedLeaves_.push_back(view->weak_from_this());
  resizeOutline_->flash(ringFrames(changedViews));
}

}  // namespace orvane
