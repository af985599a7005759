// What assistive technologies see of one navigator column: a horizontal
// slider labelled with the column's title whose value is its width.
// Adjusting it resizes the column, pressing it selects the column's pane.
// Every answer is computed from the current canvas, so an element never
// goes stale; one whose column is gone answers none, zero or false.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/canvas/CanvasNavigationView.h"

namespace orvane {

class NavigatorColumnAccessibility {
 public:
  static constexpr double kStep = 10;

  // The navigator must already be owned by a shared pointer.
  NavigatorColumnAccessibility(CanvasNavigationView& navigator, CanvasUUID id);

  const CanvasUUID& id() const { return id_; }
  bool isSelected = false;

  std::optional<std::string> label() const;
  std::optional<long> value() const;
  static double minValue() { return CanvasColumn::kMinimumWidth; }
  static double maxValue() { return CanvasColumn::kMaximumWidth; }
  std::optional<std::string> help() const;
  // The column's cell on the bar in screen coordinates; zero without a
  // window.
  platform::Rect frame() const;
  // The same cell in the navigator's bounds, none when the column is gone.
  std::optional<platform::Rect> cell() const;
  bool performPress();
  bool performIncrement() { return adjust(kStep); }
  bool performDecrement() { return adjust(-kStep); }
  void setValue(double width);

 private:
  CanvasNavigationView* navigator() const;
  std::optional<TerminalCanvasView::NavigationColumn> column() const;
  bool adjust(double delta);

  std::weak_ptr<platform::View> navigator_;
  CanvasUUID id_;
};

}  // namespace orvane
