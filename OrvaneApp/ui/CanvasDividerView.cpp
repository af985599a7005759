/*
 * Tracks a divider's drag and hover and builds its menu, reporting to the owner through callbacks.
 * `previousPoint_` is the drag state: a press sets it, each move advances it, and the first of
 * button-up, Escape or leaving the window clears it, so that a later ending finds no drag. Each
 * ending clears the state before its callback runs, which therefore sees `isDragging()` false. The
 * Escape monitor is registered with the application, and all these endings remove it.
 */
#include "OrvaneApp/ui/CanvasDividerView.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "OrvaneApp/ui/ContextMenu.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Window.h"

namespace orvane {

// The application holds the monitor, so a view destroyed in the middle of a drag has to take it
// out itself.
CanvasDividerView::~CanvasDividerView() { stopWatchingEscape(); }

double CanvasDividerView::movement(const platform::MouseEvent& /*event*/, bool vertical, platform::Point from,
                                   platform::Point to) {
  // Window coordinates grow upward: downward movement is from.y - to.y.
  return vertical ? to.x - from.x : from.y - to.y;
}

std::vector<platform::CursorRect> CanvasDividerView::cursorRects() const {
  if (!onDrag) return {};
  const platform::Rect b = bounds();
  // The inset comes off the leading edge only: a divider 10 wide with inset 4 gets a rectangle 6
  // wide. An inset beyond the width gives an empty rectangle, not a negative one.
  return {{b.minX() + cursorLeadingInset, b.minY(), std::max(0.0, b.size.width - cursorLeadingInset),
           b.size.height,
           cursor_.value_or(vertical ? platform::Cursor::resizeLeftRight : platform::Cursor::resizeUpDown)}};
}

void CanvasDividerView::setCursor(std::optional<platform::Cursor> cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  // Outside a window only the value is kept, and `cursorRects` uses it when next asked.
  if (platform::Window* shown = window()) shown->invalidateCursorRects(*this);
}

void CanvasDividerView::setLine(std::optional<std::array<double, 4>> color, double inset) {
  if (color == lineColor_ && inset == lineInset_) return;
  lineColor_ = color;
  lineInset_ = inset;
  setNeedsDisplay();
}

void CanvasDividerView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !lineColor_) return;
  const platform::Rect b = bounds();
  const double width = std::min(kLineWidth, vertical ? b.size.width : b.size.height);
  const double length = std::max(0.0, (vertical ? b.size.height : b.size.width) - 2 * lineInset_);
  const auto& [red, green, blue, alpha] = *lineColor_;
  cairo_set_source_rgba(cr, red, green, blue, alpha);
  if (vertical) {
    cairo_rectangle(cr, b.minX() + (b.size.width - width) / 2, b.minY() + lineInset_, width, length);
  } else {
    cairo_rectangle(cr, b.minX() + lineInset_, b.minY() + (b.size.height - width) / 2, length, width);
  }
  cairo_fill(cr);
}

// The first source that applies wins: the provider, whose answer stands even when it is none, then
// the gutter items, then the titled double click. With none, `rightMouseDown` passes the press on.
std::optional<std::vector<CanvasDividerView::MenuItem>> CanvasDividerView::menu() const {
  if (menuProvider) return menuProvider();
  const auto item = [this](std::string title, std::function<void()> action, std::string_view shortcut) {
    MenuItem made{std::move(title), std::move(action)};
    if (const auto chord = chords ? chords(shortcut) : std::nullopt) ContextMenu::showChord(made, *chord);
    return made;
  };
  if (onFit) {
    // The items may be chosen after the divider has gone, and what they
    // run may take it away.
    const std::weak_ptr<const View> weak = weak_from_this();
    const auto fit = [weak](CanvasColumnFitMode::Kind kind) {
      return [weak, kind] {
        const auto view = weak.lock();
        // The locked pointer keeps the view alive until the action returns, and running a copy
        // lets the owner replace `onFit` during the call.
        if (const auto run = view ? static_cast<const CanvasDividerView&>(*view).onFit : nullptr) run({kind, 0});
      };
    };
    std::vector<MenuItem> items{item("Fit to Viewport", fit(CanvasColumnFitMode::Kind::viewport), "fitColumn")};
    if (!fitsViewportOnly) {
      items.push_back(item("Fit to Default Width", fit(CanvasColumnFitMode::Kind::defaultWidth), "fitColumnDefault"));
      items.push_back(item("Fit to Text", fit(CanvasColumnFitMode::Kind::visibleText), "fitColumnText"));
    }
    // An entry without title, action or submenu counts as a separator.
    items.push_back({"", nullptr});
    items.push_back(item(
        "Fit All Columns in Viewport",
        [weak] {
          const auto view = weak.lock();
          if (const auto run = view ? static_cast<const CanvasDividerView&>(*view).onFitAll : nullptr) run();
        },
        "fitAllColumns"));
    return items;
  }
  if (onDoubleClick && doubleClickTitle)
    return std::vector<MenuItem>{item(*doubleClickTitle, onDoubleClick, "equalize")};
  return std::nullopt;
}

// Both double-click branches return before any drag state is set, so the second press starts no
// drag. The first press has already run as an ordinary drag, with its begin and end callbacks.
void CanvasDividerView::mouseDown(const platform::MouseEvent& event) {
  if (event.clickCount == 2 && onFit) {
    const bool option = event.modifierFlags & platform::kModifierOption;
    const bool shift = event.modifierFlags & platform::kModifierShift;
    onFit(fitsViewportOnly ? CanvasColumnFitMode{} : CanvasColumnFitMode::doubleClick(option, shift));
    return;
  }
  if (event.clickCount == 2 && onDoubleClick) {
    onDoubleClick();
    return;
  }
  // Set before `onDragBegin`, so that the callback already sees a drag in progress.
  previousPoint_ = event.locationInWindow;
  if (onDragBegin) onDragBegin();
  // Only one monitor ID is kept, so one left by a press whose release never arrived is removed
  // before a new one replaces it.
  stopWatchingEscape();
  if (onCancel) watchEscape();
}

void CanvasDividerView::watchEscape() {
  // The application stores this closure; a strong pointer in it would keep the view alive for as
  // long as the monitor stays.
  const std::weak_ptr<View> weak = weak_from_this();
  escapeMonitor_ = platform::Application::shared().addLocalMonitor(
      platform::eventMask(platform::EventType::keyDown),
      [weak](const platform::Event& event) -> std::optional<platform::Event> {
        const auto self = std::static_pointer_cast<CanvasDividerView>(weak.lock());
        if (self && self->handleKeyDown(event.key)) return std::nullopt;
        return event;
      });
}

void CanvasDividerView::stopWatchingEscape() {
  // Zero means no monitor, which makes repeated calls harmless.
  if (escapeMonitor_ != 0) platform::Application::shared().removeMonitor(escapeMonitor_);
  escapeMonitor_ = 0;
}

void CanvasDividerView::rightMouseDown(const platform::MouseEvent& event) {
  auto items = menu();
  if (!items) {
    View::rightMouseDown(event);
    return;
  }
  if (auto shown = ContextMenu::popUp(std::move(*items), *this, convertPointFrom(event.locationInWindow, nullptr)))
    shownMenu_ = std::move(shown);
}

void CanvasDividerView::mouseDragged(const platform::MouseEvent& event) {
  if (!previousPoint_) return;
  const platform::Point from = *previousPoint_;
  // Each step is measured from the last location, not from the press: moving x from 100 to 104 to
  // 109 reports 4, then 5. Storing the point before the callback means a drag ended inside it
  // stays ended.
  previousPoint_ = event.locationInWindow;
  if (onDrag) onDrag(movement(event, vertical, from, event.locationInWindow));
}

void CanvasDividerView::mouseUp(const platform::MouseEvent& /*event*/) {
  stopWatchingEscape();
  // Read before the reset below. It is false after Escape or a handled double click, and then
  // `onDragEnd` is not called.
  const bool dragging = isDragging();
  previousPoint_.reset();
  if (dragging && onDragEnd) onDragEnd();
}

std::vector<platform::TrackingArea> CanvasDividerView::trackingAreas() const {
  using namespace platform;
  return {{{}, kTrackingMouseEnteredAndExited | kTrackingActiveInKeyWindow | kTrackingInVisibleRect, nullptr}};
}

void CanvasDividerView::mouseEntered(const platform::MouseEvent&) {
  if (onDrag && onHoverBegin) onHoverBegin();
}

void CanvasDividerView::mouseExited(const platform::MouseEvent&) {
  // Not tied to `onDrag`, so a hover still ends if dragging was turned off while the pointer
  // rested here.
  if (onHoverEnd) onHoverEnd();
}

bool CanvasDividerView::handleKeyDown(const platform::KeyEvent& event) {
  if (!onCancel || !isDragging() || event.keyCode != kEscapeKeyCode) return false;
  // A cancelled drag ends without onDragEnd: the button-up finds no drag.
  previousPoint_.reset();
  stopWatchingEscape();
  onCancel();
  return true;
}

void CanvasDividerView::closeMenu() {
  // The member is emptied before closing, so a nested call finds nothing left to close.
  if (const std::shared_ptr<platform::Menu> menu = std::exchange(shownMenu_, nullptr)) menu->close();
}

void CanvasDividerView::viewDidMoveToWindow() {
  // Only leaving a window needs cleaning up; arriving in one changes nothing.
  if (window() != nullptr) return;
  // Its items would act on a divider no longer there.
  closeMenu();
  stopWatchingEscape();
  if (!isDragging()) return;
  previousPoint_.reset();
  // Losing the window counts as an end, not a cancel, so an owner that saw the drag begin also
  // sees it finish.
  if (onDragEnd) onDragEnd();
}

}  // namespace orvane
