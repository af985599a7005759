// An invisible strip along the top or bottom edge of the terminal area.
// Dragging from it into the canvas shows the navigation bar on its side,
// first as a line and then with labels; dragging back out goes the other
// way and finally hides the bar. A double click shows a hidden bar here.
// The workspace container owns one per side; the canvas's layout places
// them and calls `describe()`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/CanvasMetrics.h"
#include "OrvaneApp/ui/CanvasDividerView.h"
#include "platform/appkit/View.h"

namespace orvane::platform {
class Menu;
}

namespace orvane {

class TerminalCanvasView;

class NavigationRevealView : public platform::View {
 public:
  using Position = CanvasNavigationSettings::Position;

  static constexpr double kRevealDistance = 16;
  static constexpr double kSecondStepDistance = 40;
  static constexpr double kThickness = 10;
  static constexpr double kTerminalReach = 6;
  static constexpr double kBarReach = 4;
  static constexpr double kPaddingReach = 2;

  // `selectedCanvas` is asked anew at every use: the selected workspace
  // changes under the strip.
  NavigationRevealView(Position side, std::function<TerminalCanvasView*()> selectedCanvas);

  bool isFlipped() const override { return true; }
  Position side() const { return side_; }
  // A press runs; the layout leaves a tracking strip where it is.
  bool isTracking() const { return pressPoint_.has_value(); }

  void describe();
  const std::string& toolTip() const { return toolTip_; }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  // The strip draws nothing: a screen reader finds it by its label, and
  // its tool tip says what dragging it does.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::splitter,
            .label = accessibilityLabel_,
            .help = toolTip_,
            .horizontal = true};
  }
  // One rectangle: the way a drag from here moves the bar.
  std::vector<platform::CursorRect> cursorRects() const override;
  std::optional<std::vector<CanvasDividerView::MenuItem>> menu() const;

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  // A secondary click opens the strip's menu at the pointer.
  void rightMouseDown(const platform::MouseEvent& event) override;
  // Takes the menu down once the workspace it was opened in is no longer
  // the selected one.
  void followSelection();

 private:
  // 0 without a bar on this side, 1 for a line bar here, 2 for labels.
  int level(const CanvasNavigationSettings& settings) const;
  int currentLevel() const;

  const Position side_;
  const std::function<TerminalCanvasView*()> selectedCanvas_;
  std::optional<platform::Point> pressPoint_;
  std::optional<CanvasNavigationSettings> original_;
  std::string toolTip_;
  std::string accessibilityLabel_;
  std::shared_ptr<platform::Menu> shownMenu_;
  std::weak_ptr<const platform::View> menuCanvas_;
};

}  // namespace orvane
