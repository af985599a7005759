// The canvas answering the pointer and trackpad directly: a closing pinch
// opens the overview, swipes and horizontal scrolls pan, pan mode turns
// the canvas into a surface dragged by the pointer, and the band above the
// terminal area moves the window. Also how the canvas hides its content
// under the overview.
#include <cmath>
#include <limits>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::Point;
using platform::Rect;
using platform::View;

namespace {

// Command-Option, or Ctrl+Shift+Alt where the desktop owns Super (and
// moves windows by Super and the pointer).
bool commandOption(uint32_t flags) {
  constexpr uint32_t both = platform::kModifierCommand | platform::kModifierOption;
  constexpr uint32_t mapped = platform::kModifierControl | platform::kModifierShift | platform::kModifierOption;
  return (flags & both) == both || (flags & mapped) == mapped;
}

// A mouse wheel reports line steps, a trackpad points.
double scrollFactor(const platform::ScrollEvent& event) { return event.hasPreciseScrollingDeltas ? 1 : 20; }

}  // namespace

void TerminalCanvasView::setHidesTerminals(bool hides) {
  hidesTerminals_ = hides;
  scrollView_->setHidden(hides);
  pinnedDocument_->setHidden(hides || pinnedCount() == 0);
  focusClip_->setHidden(hides);
  updatePreviewVisibility();
}

void TerminalCanvasView::setFadesTerminals(bool fades) {
  const double alpha = fades ? 0 : 1;
  scrollView_->setAlphaValue(alpha);
  pinnedDocument_->setAlphaValue(alpha);
  focusClip_->setAlphaValue(alpha);
}

bool TerminalCanvasView::isOverviewVisible() const {
  const CanvasHostCalls* host = hostCalls();
  return host && host->isOverviewOpen();
}

void TerminalCanvasView::toggleOverview() {
  if (const CanvasHostCalls* host = hostCalls()) host->toggleOverview();
}

void TerminalCanvasView::dismissOverview() {
  if (const CanvasHostCalls* host = hostCalls()) host->dismissOverview(false);
}

void TerminalCanvasView::magnify(double magnification, bool beginsGesture) {
  if (beginsGesture) pinch_ = 0;
  pinch_ += magnification;
  if (pinch_ >= -kOverviewPinchThreshold) return;
  const CanvasHostCalls* host = hostCalls();
  if (host && host->isOverviewOpen()) return;
  // Inert until the next gesture begins.
  pinch_ = std::numeric_limits<double>::infinity();
  if (host) host->toggleOverview();
}

bool TerminalCanvasView::cancelInteraction() {
  const CanvasHostCalls* host = hostCalls();
  if (!panMode_ && !(host && host->isOverviewOpen())) return false;
  panMode_ = false;
  setPanCursor(PanCursor::none);
  if (host) host->dismissOverview(true);
  updateControls();
  return true;
}

void TerminalCanvasView::swipe(double deltaX) {
  if (!swipeToPan_ || deltaX == 0) return;
  const Rect b = viewport();
  pan({b.minX() + deltaX * b.size.width * -0.8, 0}, true);
}

void TerminalCanvasView::scrollWheel(const platform::ScrollEvent& event) { panScroll(event, true); }

void TerminalCanvasView::panScroll(const platform::ScrollEvent& event, bool overChrome) {
  const bool vertical = overChrome && std::abs(event.deltaX) < std::abs(event.deltaY);
  const double d = vertical ? event.deltaY : event.deltaX;
  pan({viewport().minX() - d * scrollFactor(event), 0});
}

bool TerminalCanvasView::panScrollOverPane(const platform::ScrollEvent& event) {
  const bool pans = panMode_ || commandOption(event.modifierFlags) ||
                    (swipeToPan_ && std::abs(event.deltaY) < std::abs(event.deltaX));
  if (!pans) return false;
  pan({viewport().minX() - event.deltaX * scrollFactor(event), 0});
  return true;
}

void TerminalCanvasView::togglePan() {
  panMode_ = !panMode_;
  setPanCursor(panMode_ ? PanCursor::openHand : PanCursor::none);
  updateControls();
}

void TerminalCanvasView::setPanCursor(PanCursor cursor) {
  panCursor_ = cursor;
  platform::Window* shown = window();
  if (shown == nullptr) return;
  switch (panCursor_) {
    case PanCursor::closedHand:
      shown->setCursor(platform::Cursor::closedHand);
      return;
    case PanCursor::openHand: {
      // A toggle from a key or a menu: the hand shows at once where the
      // pointer rests over the panes, not at its next move.
      shown->invalidateCursorRects(*this);
      const std::optional<Point> pointer = shown->pointerLocation();
      if (pointer && scrollView_->frame().contains(convertPointFrom(*pointer, nullptr)))
        shown->setCursor(platform::Cursor::openHand);
      return;
    }
    case PanCursor::none:
      shown->invalidateCursorRects(*this);
      return;
  }
}

View* TerminalCanvasView::hitTest(Point point) {
  const CanvasHostCalls* host = hostCalls();
  if (!host || !host->isShown()) return nullptr;
  if (host->isOverviewOpen()) return View::hitTest(point);
  // Pan mode, or Command-Option held, makes a left press over the panes
  // the start of a pan drag: the panes beneath see none of it.
  const Point q = convertPointFrom(point, superview());
  const platform::Event* event = platform::Application::shared().currentEvent();
  const bool leftButton = event && (event->type == platform::EventType::leftMouseDown ||
                                    event->type == platform::EventType::leftMouseUp ||
                                    event->type == platform::EventType::leftMouseDragged);
  // In pan mode the pointer moving over the panes is the canvas's too, so
  // that its open hand, not a pane's shape, shows there.
  const bool moving = event && (event->type == platform::EventType::mouseMoved ||
                                event->type == platform::EventType::mouseEntered);
  const bool captures = (leftButton && (panMode_ || commandOption(event->modifierFlags()))) || (moving && panMode_);
  if (captures && scrollView_->frame().contains(q)) return this;
  return View::hitTest(point);
}

std::optional<Rect> TerminalCanvasView::panCursorRect() const {
  if (!panMode_) return std::nullopt;
  return scrollView_->frame();
}

std::vector<platform::CursorRect> TerminalCanvasView::cursorRects() const {
  const std::optional<Rect> area = panCursorRect();
  if (!area) return {};
  return {{area->origin.x, area->origin.y, area->size.width, area->size.height, platform::Cursor::openHand}};
}

void TerminalCanvasView::mouseDown(const platform::MouseEvent& event) {
  const Point q = convertPointFrom(event.locationInWindow, nullptr);
  const CanvasMetrics m = metrics();
  const Rect area = scrollView_->frame();
  const bool aboveArea = q.y < area.minY() + m.frameInsets().top;
  const bool onBottomBar = m.barEdge() == CanvasNavigationSettings::Position::bottom && m.navigationY() <= q.y &&
                           q.y < m.navigationY() + m.navigationHeight();
  if (aboveArea || onBottomBar) {
    if (const CanvasHostCalls* host = hostCalls()) host->moveOrZoom(event);
    return;
  }
  if ((panMode_ || commandOption(event.modifierFlags)) && area.minX() <= q.x && q.x < area.maxX()) {
    panStart_ = PanStart{event.locationInWindow, scrollView_->bounds().origin};
    setPanCursor(PanCursor::closedHand);
  }
}

void TerminalCanvasView::mouseDragged(const platform::MouseEvent& event) {
  if (!panStart_) return;
  // The document follows the pointer one to one.
  pan({panStart_->origin.x - (event.locationInWindow.x - panStart_->location.x), 0});
}

void TerminalCanvasView::mouseUp(const platform::MouseEvent& /*event*/) {
  if (!panStart_) return;
  panStart_.reset();
  panCursor_ = panMode_ ? PanCursor::openHand : PanCursor::none;
  if (platform::Window* shown = window())
    shown->setCursor(panMode_ ? platform::Cursor::openHand : platform::Cursor::arrow);
}

}  // namespace orvane
