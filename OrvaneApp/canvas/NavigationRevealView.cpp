/*
 * Turns clicks and drags on a strip at the top or bottom edge into navigation settings of the
 * selected canvas. The work rests on three levels for this side: 0 for no bar here, 1 for the line
 * and 2 for labels. A press stores its point and the settings at that time, each drag event
 * computes a level from those two, and the release clears them. The canvas is asked for anew on
 * each use and may be null, so the strip holds no canvas of its own.
 */
#include "OrvaneApp/canvas/NavigationRevealView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "platform/appkit/Menu.h"

namespace orvane {

using Style = CanvasNavigationSettings::Style;

// The callback must not be empty, since it is called without a check; it may return null.
NavigationRevealView::NavigationRevealView(Position side, std::function<TerminalCanvasView*()> selectedCanvas)
    : View(platform::Rect{}), side_(side), selectedCanvas_(std::move(selectedCanvas)) {}

// A bar at the other edge counts as 0 here, so dragging inward on this strip moves it over.
int NavigationRevealView::level(const CanvasNavigationSettings& settings) const {
  if (!settings.isVisible || settings.position != side_) return 0;
  return settings.style == Style::line ? 1 : 2;
}

int NavigationRevealView::currentLevel() const {
  const TerminalCanvasView* canvas = selectedCanvas_();
  return canvas ? level(canvas->navigationSettings()) : 0;
}

void NavigationRevealView::describe() {
  const bool top = side_ == Position::top;
  const std::string in = top ? "down" : "up";
  const std::string out = top ? "up" : "down";
  const TerminalCanvasView* canvas = selectedCanvas_();
  const bool visible = canvas && canvas->navigationSettings().isVisible;
  switch (currentLevel()) {
    case 0:
      // Level 0 covers two situations, a bar at the other edge and no visible bar, so the texts
      // differ.
      toolTip_ = visible ? "Drag " + in + ": move navigation here"
                         : "Drag " + in + ": line, then labels · Double-click: show navigation";
      accessibilityLabel_ = visible ? "Move navigation here" : "Show navigation";
      break;
    case 1:
      toolTip_ = "Drag " + out + ": hide navigation · Drag " + in + ": labels";
      accessibilityLabel_ = "Resize or hide navigation";
      break;
    default:
      toolTip_ = "Drag " + out + ": line, then hide navigation";
      accessibilityLabel_ = "Resize or hide navigation";
      break;
  }
}

std::vector<platform::CursorRect> NavigationRevealView::cursorRects() const {
  const int current = currentLevel();
  const bool here = current > 0;
  const bool top = side_ == Position::top;
  platform::Rect rect = bounds();
  // A bottom strip without its bar keeps the window's lower edge free for
  // resizing the window.
  if (!here && !top) rect.size.height = std::max(rect.size.height - 4, 0.0);
  using platform::Cursor;
  // The line can go both ways. Otherwise the arrow shows the one way left: at the top, down
  // without a bar and up with labels; at the bottom, the reverse.
  const Cursor cursor = current == 1  ? Cursor::resizeUpDown
                        : here != top ? Cursor::resizeDown
                                      : Cursor::resizeUp;
  return {{rect.minX(), rect.minY(), rect.size.width, rect.size.height, cursor}};
}

// No value means there is no canvas, and an empty list means that the canvas supplies no workspace
// menu. rightMouseDown() opens nothing in either case.
std::optional<std::vector<CanvasDividerView::MenuItem>> NavigationRevealView::menu() const {
  const TerminalCanvasView* canvas = selectedCanvas_();
  if (!canvas) return std::nullopt;
  if (canvas->navigationSettings().isVisible) {
    return canvas->workspaceMenu ? canvas->workspaceMenu() : std::vector<CanvasDividerView::MenuItem>{};
  }
  return canvas->navigationRevealMenu();
}

void NavigationRevealView::rightMouseDown(const platform::MouseEvent& event) {
  const auto items = menu();
  if (!items || items->empty()) return;
  const TerminalCanvasView* canvas = selectedCanvas_();
  // A weak link, so an open menu does not keep its canvas alive.
  menuCanvas_ = canvas ? canvas->weak_from_this() : std::weak_ptr<const platform::View>();
  shownMenu_ = ContextMenu::popUp(*items, *this, convertPointFrom(event.locationInWindow, nullptr));
}

// Closes the open menu once the canvas it was opened for is gone or no longer selected, as its
// items belong to that canvas.
void NavigationRevealView::followSelection() {
  if (!shownMenu_) return;
  const std::shared_ptr<const platform::View> opened = menuCanvas_.lock();
  if (opened && opened.get() == selectedCanvas_()) return;
  menuCanvas_.reset();
  // The member is cleared before close() runs, so anything that close() calls back finds no menu
  // shown.
  std::exchange(shownMenu_, nullptr)->close();
}

void NavigationRevealView::mouseDown(const platform::MouseEvent& event) {
  TerminalCanvasView* canvas = selectedCanvas_();
  // A double-click shows a hidden bar on this side and keeps its style. It stores no press, so
  // dragging on from the second click changes nothing.
  if (event.clickCount == 2) {
    if (!canvas || canvas->navigationSettings().isVisible) return;
    canvas->changeNavigationSettings([this](CanvasNavigationSettings& s) {
      s.isVisible = true;
      s.position = side_;
    });
    return;
  }
  pressPoint_ = event.locationInWindow;
  // Without a canvas there is no original, and mouseDragged() then ignores the whole drag.
  original_ = canvas ? std::optional(canvas->navigationSettings()) : std::nullopt;
}

void NavigationRevealView::mouseDragged(const platform::MouseEvent& event) {
  if (!pressPoint_ || !original_) return;
  TerminalCanvasView* canvas = selectedCanvas_();
  if (!canvas) return;
  // Measured from the press, so only the current distance counts.
  const double dy = event.locationInWindow.y - pressPoint_->y;
  const int steps = std::abs(dy) < kRevealDistance ? 0 : std::abs(dy) < kSecondStepDistance ? 1 : 2;
  const int start = level(*original_);
  // Window coordinates grow upwards, so a downward drag has a negative dy, which is inward for the
  // top strip and outward for the bottom one.
  const bool inward = side_ == Position::top ? -dy > 0 : dy > 0;
  // From the line (1), a long outward drag gives 1 - 2 = -1, clamped to 0, which hides the bar.
  // From 0, a long inward drag gives 2, the labels.
  const int target = std::clamp(inward ? start + steps : start - steps, 0, 2);
  const CanvasNavigationSettings original = *original_;
  canvas->changeNavigationSettings([&](CanvasNavigationSettings& s) {
    // Each event starts again from the settings at the press, so dragging back undoes the change,
    // including the position and style.
    s = original;
    // Leaving early also protects a bar at the other edge: an outward drag from level 0 stays at 0
    // and must not hide it.
    if (target == start) return;
    s.isVisible = target > 0;
    if (target > 0) {
      s.position = side_;
      s.style = target == 1 ? Style::line : Style::labels;
    }
  });
  // The bar follows the drag.
  canvas->layout();
}

void NavigationRevealView::mouseUp(const platform::MouseEvent& /*event*/) {
  pressPoint_.reset();
  original_.reset();
  // The settings were already applied while dragging, so the release only asks for another layout.
  if (TerminalCanvasView* canvas = selectedCanvas_()) canvas->setNeedsLayout();
}

}  // namespace orvane
