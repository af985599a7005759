// The floating strip of one workspace's panes beside the rail: the
// workspace's title, a button per pane (twelve slots at most), a count of
// the panes left out, and a "New Terminal" button. It reports clicks,
// hovers, drags and the end of a press to callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/activity/RailPaneButton.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

// The strip's borderless "+" that opens a terminal in its workspace, under
// a pointing hand.
class RailStripPlusButton : public SidebarButton {
 public:
  RailStripPlusButton();
  std::vector<platform::CursorRect> cursorRects() const override {
    return {{0, 0, bounds().size.width, bounds().size.height, platform::Cursor::pointingHand}};
  }
};

// The width of a strip label's text, and the height of its line; the
// labels' own text measure unless a test gives others.
struct RailPaneStripMeasure {
  std::function<double(const std::string&)> titleWidth;
  std::function<double(const std::string&)> overflowWidth;
  double titleHeight = 17;
  double overflowHeight = 14;
};

class RailPaneStrip : public platform::View, public RailPaneButtonOwner {
 public:
  static constexpr int paneLimit = 12;
  static constexpr double maximumTitleWidth = 240;
  static constexpr std::string_view newTerminalToolTip = "New Terminal in this workspace";
  using Measure = RailPaneStripMeasure;

  explicit RailPaneStrip(Measure measure = {});
  bool isFlipped() const override { return true; }

  std::function<void(platform::View&)> onSelectPane;
  std::function<void()> onNewTerminal;
  std::function<void()> onDragStart;
  std::function<void(RailPaneButton*)> onHoverPane;
  std::function<void()> onPressEnd;

  platform::Size set(const SidebarRailView::Workspace& workspace, bool dark);
  // The focused pane's selection bar, left of its button.
  void draw(const platform::Rect& dirtyRect) override;
  const std::string& name() const { return workspace_.title; }
  const std::string& overflowText() const { return overflowText_; }
  const std::shared_ptr<SidebarLabel>& title() const { return title_; }
  const std::shared_ptr<SidebarLabel>& overflow() const { return overflow_; }
  const std::shared_ptr<RailStripPlusButton>& newTerminalButton() const { return newTerminal_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = workspace_.title};
  }

  std::vector<std::shared_ptr<RailPaneButton>> paneButtons() const override { return buttons_; }
  void paneButtonSelected(platform::View& pane) override {
    if (onSelectPane) onSelectPane(pane);
  }
  void paneButtonHovered(RailPaneButton* button) override {
    if (onHoverPane) onHoverPane(button);
  }
  void paneButtonDragStarted() override {
    if (onDragStart) onDragStart();
  }
  void paneButtonPressEnded() override {
    if (onPressEnd) onPressEnd();
  }

 private:
  Measure measure_;
  // The labels' line heights are still to be measured.
  bool measureTitleLine_ = false;
  bool measureOverflowLine_ = false;
  SidebarRailView::Workspace workspace_;
  std::string overflowText_;
  std::shared_ptr<SidebarLabel> title_;
  std::shared_ptr<SidebarLabel> overflow_;
  std::shared_ptr<RailStripPlusButton> newTerminal_;
  std::vector<std::shared_ptr<RailPaneButton>> buttons_;
};

}  // namespace orvane
