// The pointer over a window besides its button events: tracking areas
// hear it enter, leave and move (in AppKit's terms: only while the area is
// active, and during a drag only when the area asks), and the cursor
// rectangles of the view under it decide its shape.
#include <algorithm>
#include <functional>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

void eachVisibleView(View& view, const std::function<void(View&)>& visit) {
  if (view.isHidden()) return;
  visit(view);
  // A visit may change the tree.
  const std::vector<std::shared_ptr<View>> children = view.subviews();
  for (const std::shared_ptr<View>& child : children) eachVisibleView(*child, visit);
}

bool areaActive(const TrackingArea& area, const View& view, const Window& window) {
  if ((area.options & kTrackingActiveAlways) != 0) return true;
  if ((area.options & kTrackingActiveInActiveApp) != 0) return Application::shared().isActive();
  if ((area.options & kTrackingActiveInKeyWindow) != 0) return window.isKeyWindow();
  if ((area.options & kTrackingActiveWhenFirstResponder) != 0) return window.firstResponder() == &view;
  return false;
}

}  // namespace

void Window::pointerStep(const MouseEvent& event, PointerStep step) {
  pointer_ = step == PointerStep::exited ? std::nullopt : std::optional<Point>(event.locationInWindow);
  trackAreas(event, step);
  if (step == PointerStep::exited) return;
  if (step != PointerStep::entered) unhideCursor();
  // A drag keeps the shape it started with.
  if (step == PointerStep::dragged) return;
  const Cursor under = cursorAt(event.locationInWindow);
  if (under != rectCursor_ || step == PointerStep::entered) {
    rectCursor_ = under;
    showCursor(under);
  }
}

void Window::trackAreas(const MouseEvent& event, PointerStep step) {
  if (!contentView_) return;
  std::vector<std::pair<std::weak_ptr<View>, size_t>> inside;
  std::vector<const View*> visited;
  std::vector<std::function<void()>> calls;
  // The pointer leaving the window with a button held is still the drag's:
  // an area that did not ask for drags hears the exit at the release.
  const bool dragging = step == PointerStep::dragged || (step == PointerStep::exited && !mouseCapture_.expired());
  eachVisibleView(*contentView_, [&](View& view) {
    visited.push_back(&view);
    const std::vector<TrackingArea> areas = view.trackingAreas();
    for (size_t i = 0; i < areas.size(); ++i) {
      const TrackingArea& area = areas[i];
      Responder* owner = area.owner != nullptr ? area.owner : &view;
      const bool was = std::any_of(insideAreas_.begin(), insideAreas_.end(), [&](const auto& entry) {
        return entry.second == i && entry.first.lock().get() == &view;
      });
      if (dragging && (area.options & kTrackingEnabledDuringMouseDrag) == 0) {
        if (was) inside.emplace_back(view.weak_from_this(), i);
        continue;
      }
      const Rect rect = (area.options & kTrackingInVisibleRect) != 0 ? view.visibleRect() : area.rect;
      const bool now = step != PointerStep::exited && areaActive(area, view, *this) &&
                       rect.contains(view.convertPointFrom(event.locationInWindow, nullptr));
      if (now) inside.emplace_back(view.weak_from_this(), i);
      if ((area.options & kTrackingMouseEnteredAndExited) != 0 && now != was) {
        calls.push_back([owner, now, event] { now ? owner->mouseEntered(event) : owner->mouseExited(event); });
      }
      // The first responder has the motion already when the window takes it.
      const bool delivered = acceptsMouseMoved_ && owner == firstResponder_ && step == PointerStep::moved;
      if (now && (area.options & kTrackingMouseMoved) != 0 && step != PointerStep::entered && !delivered) {
        calls.push_back([owner, event] { owner->mouseMoved(event); });
      }
    }
  });
  // A view hidden or taken out of the window with the pointer over it was
  // not visited: it hears the pointer leave all the same, or its hover
  // would stay lit whenever it shows again.
  for (const auto& [weak, index] : insideAreas_) {
    const std::shared_ptr<View> view = weak.lock();
    if (!view || std::find(visited.begin(), visited.end(), view.get()) != visited.end()) continue;
    const std::vector<TrackingArea> areas = view->trackingAreas();
    if (index >= areas.size() || (areas[index].options & kTrackingMouseEnteredAndExited) == 0) continue;
    Responder* owner = areas[index].owner != nullptr ? areas[index].owner : view.get();
    calls.push_back([view, owner, event] { owner->mouseExited(event); });
  }
  insideAreas_ = std::move(inside);
  for (const auto& call : calls) call();
}

Cursor Window::cursorAt(Point locationInWindow) const {
  for (const View* view = hitTest(locationInWindow); view != nullptr; view = view->superview()) {
    const std::vector<CursorRect> rects = view->cursorRects();
    const Point local = view->convertPointFrom(locationInWindow, nullptr);
    const Rect visible = view->visibleRect();
    for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect) {
      const Rect area = makeRect(rect->x, rect->y, rect->width, rect->height).intersection(visible);
      if (area.contains(local)) return rect->cursor;
    }
  }
  return Cursor::arrow;
}

void Window::setCursor(Cursor cursor) { showCursor(cursor); }

void Window::invalidateCursorRects(View&) {
  if (!pointer_) return;
  rectCursor_ = cursorAt(*pointer_);
  showCursor(rectCursor_);
}

void Window::hideCursorUntilMouseMoves() {
  if (cursorHidden_) return;
  cursorHidden_ = true;
  if (backend_) backend_->setCursor(shownCursor_, true);
}

void Window::unhideCursor() {
  if (!cursorHidden_) return;
  cursorHidden_ = false;
  showCursor(shownCursor_);
}

void Window::showCursor(Cursor cursor) {
  shownCursor_ = cursor;
  if (backend_) backend_->setCursor(cursor, cursorHidden_);
}

}  // namespace orvane::platform
