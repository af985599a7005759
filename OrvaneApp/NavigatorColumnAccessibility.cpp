/*
 * Presents one navigator column as an accessibility element that can be read, pressed and resized.
 * It keeps only a weak reference to the navigator and the column's id, and looks the column up
 * again on every query. Once the navigator, its canvas or the column is gone, the queries return
 * nothing and resizing does nothing.
 */
#include "OrvaneApp/NavigatorColumnAccessibility.h"

#include <cmath>

#include "platform/appkit/Window.h"

namespace orvane {

// The navigator must already be owned by a shared_ptr, or the weak reference stays empty.
NavigatorColumnAccessibility::NavigatorColumnAccessibility(CanvasNavigationView& navigator, CanvasUUID id)
    : navigator_(navigator.weak_from_this()), id_(id) {}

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

std::optional<long> NavigatorColumnAccessibility::value() const {
  const auto c = column();
  return c ? std::optional(std::lround(c->frame.size.width)) : std::nullopt;
}

std::optional<std::string> NavigatorColumnAccessibility::help() const {
  const auto c = column();
  if (!c) return std::nullopt;
  const TerminalCanvasView* canvas = navigator()->canvas();
  const auto focused = canvas->focusedColumnIndex();
  const auto columns = canvas->navigationColumns();
  // The focused index is checked against the list just fetched before it is used, and the ids are
  // compared because this element knows its column only by id.
  const bool active = focused && *focused < columns.size() && columns[*focused].id == id_;
  std::string text = active ? "Active column" : "Column";
  text += ". Press to select; adjust to resize";
  for (const CanvasPanelView* panel : c->panels) {
    if (auto attention = panel->terminal().navigatorAttention()) text += ". " + *attention;
  }
  return text;
}

platform::Rect NavigatorColumnAccessibility::frame() const {
  const CanvasNavigationView* nav = navigator();
  const auto c = column();
  if (!nav || !c || !nav->window()) return {};
  // Goes from canvas to navigator coordinates with mapped(), then to the window's, and last adds
  // the content origin to reach the screen.
  const platform::Rect inWindow = nav->convertRectTo(nav->mapped(c->frame), nullptr);
  return inWindow.offsetBy(nav->window()->contentRect().origin.x, nav->window()->contentRect().origin.y);
}

bool NavigatorColumnAccessibility::performPress() {
  CanvasNavigationView* nav = navigator();
  if (nav) nav->activate(id_);
  // The result says whether the column exists after the press, not whether the press changed the
  // selection.
  return column().has_value();
}

bool NavigatorColumnAccessibility::adjust(double delta) {
  const auto c = column();
  if (!c) return false;
  // The delta is added to the current width, so -20 on a 300 wide column asks for 280.
  navigator()->canvas()->resizeNavigationColumn(id_, c->frame.size.width + delta);
  return true;
}

void NavigatorColumnAccessibility::setValue(double width) {
  CanvasNavigationView* nav = navigator();
  if (TerminalCanvasView* canvas = nav ? nav->canvas() : nullptr) canvas->resizeNavigationColumn(id_, width);
}

}  // namespace orvane
