/*
 * Answers a screen reader's questions about one navigator column and builds the bar's list of
 * sliders from those answers. Each column element holds only a weak reference to the navigator and
 * an id, and looks the column up in the canvas's current list on every call; a failed lookup
 * yields the empty answer. Changes go the other way, through the navigator for a press and the
 * canvas for a new width. The slider list wraps kept elements in callbacks that hold them weakly.
 */
#include "OrvaneApp/canvas/NavigatorColumnAccessibility.h"

#include <cmath>

#include "platform/appkit/Window.h"

namespace orvane {

// weak_from_this() gives an empty reference if no shared pointer owns the navigator yet, and then
// every later lookup would come back empty.
NavigatorColumnAccessibility::NavigatorColumnAccessibility(CanvasNavigationView& navigator, CanvasUUID id)
    : navigator_(navigator.weak_from_this()), id_(id) {}

// The lock ends with this statement, so the returned pointer keeps nothing alive. Use it within
// the current call and don't store it. The cast holds because the constructor accepts only a
// CanvasNavigationView.
CanvasNavigationView* NavigatorColumnAccessibility::navigator() const {
  return static_cast<CanvasNavigationView*>(navigator_.lock().get());
}

std::optional<TerminalCanvasView::NavigationColumn> NavigatorColumnAccessibility::column() const {
  const CanvasNavigationView* nav = navigator();
  const TerminalCanvasView* canvas = nav ? nav->canvas() : nullptr;
  if (!canvas) return std::nullopt;
  for (auto& column : canvas->navigationColumns()) {
    if (column.id == id_) return column;
  }
  return std::nullopt;
}

std::optional<std::string> NavigatorColumnAccessibility::label() const {
  const auto c = column();
  return c ? std::optional(c->title) : std::nullopt;
}

// Rounds to the nearest whole point, halves away from zero: 640.5 reads as 641 and 640.4 as 640.
std::optional<long> NavigatorColumnAccessibility::value() const {
  const auto c = column();
  return c ? std::optional(std::lround(c->frame.size.width)) : std::nullopt;
}

std::optional<std::string> NavigatorColumnAccessibility::help() const {
  const auto c = column();
  if (!c) return std::nullopt;
  // Needs no null check: column() has just found a value, which takes both a navigator and a
  // canvas.
  const TerminalCanvasView* canvas = navigator()->canvas();
  const auto focused = canvas->focusedColumnIndex();
  const auto columns = canvas->navigationColumns();
  // The index and the list come from separate calls, so the index is checked against the size
  // before use.
  const bool active = focused && *focused < columns.size() && columns[*focused].id == id_;
  std::string text = active ? "Active column" : "Column";
  text += ". Press to select; adjust to resize";
  // A column may hold several stacked panels. Their notices are appended in panel order, giving
  // for example "Column. Press to select; adjust to resize. Needs input. Finished".
  for (const CanvasPanelView* panel : c->panels) {
    if (auto attention = panel->terminal().navigatorAttention()) text += ". " + *attention;
  }
  return text;
}

platform::Rect NavigatorColumnAccessibility::frame() const {
  const CanvasNavigationView* nav = navigator();
  const auto c = column();
  if (!nav || !c || !nav->window()) return {};
  // Goes from the navigator's bounds to window coordinates, which is what the null target stands
  // for, and from there to the screen.
  return nav->window()->convertRectToScreen(nav->convertRectTo(nav->mapped(c->frame), nullptr));
}

std::optional<platform::Rect> NavigatorColumnAccessibility::cell() const {
  const CanvasNavigationView* nav = navigator();
  const auto c = column();
  if (!nav || !c) return std::nullopt;
  return nav->mapped(c->frame);
}

bool NavigatorColumnAccessibility::performPress() {
  CanvasNavigationView* nav = navigator();
  // The navigator is asked even if the column is gone. The result comes from a lookup made
  // afterwards, so a closed column reports false.
  if (nav) nav->activate(id_);
  return column().has_value();
}

bool NavigatorColumnAccessibility::adjust(double delta) {
  const auto c = column();
  if (!c) return false;
  // Adds to the exact width, not to the rounded value(): 640.5 plus a step of 10 asks for 650.5.
  // The limits are not applied here, and the result is true even if the width ends up clamped.
  navigator()->canvas()->resizeNavigationColumn(id_, c->frame.size.width + delta);
  return true;
}

void NavigatorColumnAccessibility::setValue(double width) {
  CanvasNavigationView* nav = navigator();
  if (TerminalCanvasView* canvas = nav ? nav->canvas() : nullptr) canvas->resizeNavigationColumn(id_, width);
}

// The navigator's side of what screen readers see: the bar and its sliders.

platform::AccessibilityProperties CanvasNavigationView::accessibilityProperties() const {
  const TerminalCanvasView* shown = canvas();
  return {.role = platform::AccessibilityRole::group,
          .label = kAccessibilityLabel,
          .help = kAccessibilityHelp,
          .value = shown != nullptr ? shown->visibleColumnsDescription() : std::string()};
}

std::vector<platform::AccessibilityElement> CanvasNavigationView::accessibilityElements() const {
  std::vector<platform::AccessibilityElement> elements;
  for (const auto& column : accessibilityColumns_) {
    // Elements kept since the last reload may belong to closed columns. Skipping those without a
    // cell or value drops them at once and makes the dereferences below valid.
    const auto cell = column->cell();
    const auto value = column->value();
    if (!cell || !value) continue;
    // The callbacks can outlive the element. Holding it weakly lets a late press or step return
    // false and a late width do nothing.
    std::weak_ptr<NavigatorColumnAccessibility> weak = column;
    elements.push_back(
        {column->id().text(),
         {.role = platform::AccessibilityRole::slider,
          .label = column->label().value_or(""),
          .help = column->help().value_or(""),
          .value = std::to_string(*value),
          .range = platform::AccessibilityRange{double(*value), NavigatorColumnAccessibility::minValue(),
                                                NavigatorColumnAccessibility::maxValue()},
          .horizontal = true,
          .selected = column->isSelected,
          .pressable = true},
         *cell,
         [weak] {
           const auto element = weak.lock();
           return element && element->performPress();
         },
         [weak](double width) {
           if (const auto element = weak.lock()) element->setValue(width);
         },
         [weak](int direction) {
           const auto element = weak.lock();
           // Anything not above zero counts as a step down, zero included.
           return element && (direction > 0 ? element->performIncrement() : element->performDecrement());
         }});
  }
  return elements;
}

}  // namespace orvane
