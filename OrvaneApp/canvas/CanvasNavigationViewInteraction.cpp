// The navigator under the pointer and the keyboard: which column or
// boundary a point is over, hover and the canvas's resize outline, the
// cursor rectangles, the press that drags a column's width, clicks that
// select a column's pane, drags that move a pane, and the arrow, Home and
// End keys.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::makeRect;
using platform::Point;
using platform::Rect;

namespace {

// XKB key codes.
constexpr uint16_t kEscape = 9;
constexpr uint16_t kHome = 110;
constexpr uint16_t kLeft = 113;
constexpr uint16_t kRight = 114;
constexpr uint16_t kEnd = 115;

std::optional<size_t> indexOf(const CanvasNavigationView::Columns& columns,
                              const std::optional<CanvasUUID>& id) {
  if (!id) return std::nullopt;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].id == *id) return i;
  }
  return std::nullopt;
}

std::optional<CanvasUUID> idAt(const CanvasNavigationView::Columns& columns, std::optional<size_t> index) {
  return index && *index < columns.size() ? std::optional(columns[*index].id) : std::nullopt;
}

}  // namespace

std::optional<CanvasUUID> CanvasNavigationView::boundary(Point point, const Columns& columns) const {
  if (style() == Style::line) {
    if (!lineHitZone().contains(point)) return std::nullopt;
    return idAt(columns, lineGeometry(columns).boundaryAt(point.x));
  }
  const Rect track = trackRect();
  const double reach = NavigatorLabelsGeometry::kBoundaryReach;
  const Rect zone =
      makeRect(track.minX() - reach, track.minY(), track.size.width + 2 * reach, track.size.height)
          .intersection(bounds());
  if (!zone.contains(point)) return std::nullopt;
  return idAt(columns, labelsGeometry(columns).boundaryAt(point.x));
}

std::optional<CanvasUUID> CanvasNavigationView::column(Point point, const Columns& columns) const {
  if (style() == Style::line) {
    if (!lineHitZone().contains(point)) return std::nullopt;
    return idAt(columns, lineGeometry(columns).segmentAt(point.x));
  }
  if (!trackRect().contains(point)) return std::nullopt;
  return idAt(columns, labelsGeometry(columns).columnAt(point.x));
}

platform::View* CanvasNavigationView::hitTest(Point point) {
  const Point local = convertPointFrom(point, superview());
  const Columns columns = canvasColumns();
  if (column(local, columns) || boundary(local, columns)) return View::hitTest(point);
  return nullptr;
}

void CanvasNavigationView::updateTrackingAreas() {
  hoverArea_ =
      platform::TrackingArea{{},
                             platform::kTrackingMouseEnteredAndExited | platform::kTrackingMouseMoved |
                                 platform::kTrackingActiveInKeyWindow | platform::kTrackingInVisibleRect,
                             this};
}

void CanvasNavigationView::setHovered(std::optional<CanvasUUID>& field, std::optional<CanvasUUID> value) {
  if (field == value) return;
  field = value;
  setNeedsDisplay();
}

void CanvasNavigationView::updateHover(Point point) {
  const Columns columns = canvasColumns();
  setHovered(hoveredBoundary_, boundary(point, columns));
  // A boundary wins over the cell around it.
  setHovered(hoveredColumn_, hoveredBoundary_ ? std::nullopt : column(point, columns));
  outlineHoveredBoundary();
}

void CanvasNavigationView::outlineHoveredBoundary() {
  const std::optional<CanvasUUID> target =
      style() == Style::labels && !resize_ ? hoveredBoundary_ : std::optional<CanvasUUID>{};
  if (target == outlinedBoundary_) return;
  outlinedBoundary_ = target;
  TerminalCanvasView* c = canvas();
  if (!c) return;
  if (const auto index = indexOf(c->navigationColumns(), target)) {
    c->hoverResizeHandle(*index, std::nullopt, nullptr);
  } else {
    c->leaveResizeHandle(nullptr);
  }
}

std::vector<platform::TrackingArea> CanvasNavigationView::trackingAreas() const {
  using namespace platform;
  return {{{},
           kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveInKeyWindow | kTrackingInVisibleRect,
           nullptr}};
}

void CanvasNavigationView::mouseMoved(const platform::MouseEvent& event) {
  updateHover(convertPointFrom(event.locationInWindow, nullptr));
}

void CanvasNavigationView::mouseExited(const platform::MouseEvent&) {
  setHovered(hoveredColumn_, std::nullopt);
  setHovered(hoveredBoundary_, std::nullopt);
  outlineHoveredBoundary();
}

std::vector<platform::CursorRect> CanvasNavigationView::cursorRects() const {
  std::vector<platform::CursorRect> out;
  if (!canvas()) return out;
  const Columns columns = canvasColumns();
  const auto add = [&](Rect r) {
    r = r.intersection(bounds());
    if (!r.isEmpty()) {
      out.push_back({r.minX(), r.minY(), r.size.width, r.size.height, platform::Cursor::resizeLeftRight});
    }
  };
  if (style() == Style::line) {
    const NavigatorLineGeometry geometry = lineGeometry(columns);
    const Rect zone = lineHitZone();
    for (size_t i = 0; i < geometry.segments.size(); ++i) {
      const double x = geometry.boundaryOf(i);
      const double r = geometry.reachOf(i);
      add(makeRect(x - r, zone.minY(), 2 * r, zone.size.height));
    }
    return out;
  }
  const Rect track = trackRect();
  const double reach = NavigatorLabelsGeometry::kBoundaryReach;
  for (const auto& c : columns) {
    add(makeRect(mapped(c.frame, columns).maxX() - reach, track.minY(), 2 * reach, track.size.height));
  }
  return out;
}

bool CanvasNavigationView::becomeFirstResponder() {
  auto* before = window() ? dynamic_cast<View*>(window()->firstResponder()) : nullptr;
  keysBefore_ = before && before != this ? before->weak_from_this() : std::weak_ptr<View>();
  return true;
}

void CanvasNavigationView::mouseDown(const platform::MouseEvent& event) {
  const Point p = convertPointFrom(event.locationInWindow, nullptr);
  pressedColumn_.reset();
  pressPoint_ = p;
  TerminalCanvasView* c = canvas();
  const Columns columns = canvasColumns();
  if (const auto index = c ? indexOf(columns, boundary(p, columns)) : std::nullopt) {
    if (event.clickCount == 2) {
      c->fitColumn(*index, CanvasColumnFitMode::doubleClick(event.modifierFlags & platform::kModifierOption,
                                                            event.modifierFlags & platform::kModifierShift));
      return;
    }
    // The window hands the keys to the navigator before the press.
    std::weak_ptr<View> responder = keysBefore_;
    if (auto* first = window() ? dynamic_cast<View*>(window()->firstResponder()) : nullptr; first && first != this) {
      responder = first->weak_from_this();
    }
    resize_ =
        Resize{columns[*index].id, columns[*index].frame.size.width, p.x, 0, p.x, scale(columns), responder};
    c->beginResize(*index, std::nullopt);
    if (window()) window()->makeFirstResponder(this);
    // The tips come back with the reload that ends the drag.
    tooltipState_.clear();
    return;
  }
  pressedColumn_ = column(p, columns);
}

void CanvasNavigationView::mouseDragged(const platform::MouseEvent& event) {
  const Point p = convertPointFrom(event.locationInWindow, nullptr);
  TerminalCanvasView* c = canvas();
  if (resize_) {
    if (resize_->scale <= 0) return;
    resize_->travel += p.x - resize_->last;
    resize_->last = p.x;
    if (c) c->resizeNavigationColumn(resize_->id, resize_->travel / resize_->scale + resize_->width);
    return;
  }
  if (!pressPoint_ || !pressedColumn_ ||
      std::hypot(p.x - pressPoint_->x, p.y - pressPoint_->y) < kPaneDragDistance) {
    return;
  }
  if (!c) return;
  const CanvasUUID pressed = *pressedColumn_;
  pressedColumn_.reset();
  const Columns columns = c->navigationColumns();
  const auto index = indexOf(columns, pressed);
  if (!index) return;
  platform::View* pane = c->titlePane(*index);
  if (!pane) return;
  platform::Event drag;
  drag.type = platform::EventType::leftMouseDragged;
  drag.mouse = event;
  // Dropped on the window's list of terminals, the pane moves there.
  std::shared_ptr<TerminalSidebarView> list;
  if (TerminalSidebarView* sidebar = c->terminalSidebar()) {
    list = std::static_pointer_cast<TerminalSidebarView>(sidebar->shared_from_this());
  }
  TerminalSidebarDrag::track(
      pane->shared_from_this(), list, shared_from_this(), mapped(columns[*index].frame, columns), drag,
      [] {}, [] {});
}

void CanvasNavigationView::mouseUp(const platform::MouseEvent& event) {
  if (resize_) {
    finishResize(false);
    return;
  }
  const Point p = convertPointFrom(event.locationInWindow, nullptr);
  if (pressedColumn_ && column(p) == pressedColumn_) activate(*pressedColumn_);
  pressedColumn_.reset();
  pressPoint_.reset();
}

void CanvasNavigationView::keyDown(const platform::KeyEvent& event) {
  if (event.keyCode == kEscape && resize_) {
    finishResize(true);
    return;
  }
  TerminalCanvasView* c = canvas();
  if (!c || c->columnCount() == 0) return;
  const Columns columns = c->navigationColumns();
  if (columns.empty()) return;
  const size_t last = columns.size() - 1;
  const size_t index = std::min(c->focusedColumnIndex().value_or(0), last);
  switch (event.keyCode) {
    case kLeft:
    case kRight: {
      const bool right = event.keyCode == kRight;
      if (event.modifierFlags & platform::kModifierShift) {
        const double width = columns[index].frame.size.width;
        c->resizeNavigationColumn(columns[index].id, width + (right ? kKeyResizeStep : -kKeyResizeStep));
      } else {
        activate(columns[right ? std::min(index + 1, last) : (index == 0 ? 0 : index - 1)].id);
      }
      break;
    }
    case kHome:
      activate(columns.front().id);
      break;
    case kEnd:
      activate(columns.back().id);
      break;
    default:
      View::keyDown(event);
      return;
  }
  // Activation focused a pane; repeated keys keep moving through the bar.
  if (window()) window()->makeFirstResponder(this);
}

void CanvasNavigationView::scrollWheel(const platform::ScrollEvent& event) {
  if (TerminalCanvasView* c = canvas()) c->panScroll(event, true);
}

}  // namespace orvane
