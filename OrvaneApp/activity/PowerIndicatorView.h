// Tells the user why status animations and the background blur stand
// still: a card row in the jobs sidebar ("Low Power" with the battery, or
// "Running Hot") whose click unfolds the explanation, and in the narrow
// rail a 22-point tile whose click shows the explanation in a side panel.
// Hidden in the normal power mode. The jobs sidebar feeds it the mode and
// battery level on every ambient-motion change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/activity/RailHoverArea.h"
#include "OrvaneApp/ui/PowerMode.h"
#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/View.h"

namespace orvane {

// The layout measures that place the card; the sidebar's unless a caller
// lays it out differently.
struct PowerIndicatorMetrics {
  double cardInset = SidebarCardMetrics::cardInset;
  double headerCenterY = SidebarCardMetrics::headerCenterY;
  double selectionHeight = SidebarCardMetrics::selectionHeight;
  double actionColumnCenter = SidebarCardMetrics::actionColumnCenter;
  double titleInset = SidebarCardMetrics::titleInset;
  double contentInset = SidebarCardMetrics::contentInset;
  double cardBottomPadding = WorkspaceCard::bottomPadding;
};

class PowerIndicatorView : public platform::View {
 public:
  static constexpr double height = 44;
  static constexpr double tileSize = 22;
  static constexpr double panelWidth = 284;
  static constexpr double labelWidth = 260;
  using Metrics = PowerIndicatorMetrics;
  // Height of a text wrapped at a width, in a font size; the text layer
  // of the backend supplies the real one.
  using Measure = std::function<double(const std::string& text, double fontSize, double width)>;

  enum class Tint { yellow, red };
  // What drawing paints, for the backend and for tests.
  struct Drawing {
    platform::Rect card;
    double cardAlpha = 0;        // compact form: the fill of the whole tile
    std::optional<platform::Rect> hotTile;
    Tint tint = Tint::yellow;
    std::string symbol;
    double symbolPointSize = 13;
    bool whiteSymbol = false;
    platform::Point center;
    std::optional<std::string> charge;
    std::optional<double> titleX;
    std::optional<double> bodyY;
  };

  explicit PowerIndicatorView(platform::Rect frame = {}, Metrics metrics = {}, Measure measure = {});
  bool isFlipped() const override { return true; }

  PowerMode mode() const { return mode_; }
  void setMode(PowerMode mode);
  std::optional<double> batteryLevel() const { return batteryLevel_; }
  void setBatteryLevel(std::optional<double> level);
  bool compact() const { return compact_; }
  void setCompact(bool compact);
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  std::function<void()> onToggle;

  void setHovered(bool hovered);
  std::vector<platform::TrackingArea> trackingAreas() const override { return railHoverArea(); }
  void mouseEntered(const platform::MouseEvent&) override { setHovered(true); }
  void mouseExited(const platform::MouseEvent&) override { setHovered(false); }
  void viewDidHide() override;
  void viewDidMoveToWindow() override;
  bool explanationVisible() const { return panel_ && panel_->isVisible(); }
  const RailSidePanel* panel() const { return panel_.get(); }

  const std::string& toolTip() const { return toolTip_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  const std::optional<std::string>& accessibilityValue() const { return accessibilityValue_; }

  std::optional<std::string> symbolName() const { return powerModeSymbolName(mode_, batteryLevel_); }
  std::optional<std::string> chargeText() const;
  platform::Rect cardFrame() const;
  std::string bodyText() const;
  // The panel's text: a heading line, then the paragraphs.
  std::string explanationText() const;
  // The same as the panel draws it: the heading in its bolder font.
  std::vector<SidebarTextRun> explanationRuns() const;
  double preferredHeight(double width) const;
  std::optional<Drawing> drawing() const;

  void placePanel(bool showing);
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void accessibilityPerformPress() { toggle(); }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = accessibilityLabel_,
            .help = toolTip_,
            .value = accessibilityValue_.value_or(""),
            .expanded = accessibilityExpanded_,
            .pressable = true};
  }
  bool performAccessibilityPress() override {
    toggle();
    return true;
  }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  void draw(const platform::Rect& dirtyRect) override;
  const std::optional<Drawing>& lastDrawn() const { return lastDrawn_; }

 private:
  bool inCard(const platform::MouseEvent& event) const;
  void toggle();
  void hidePanel();

  Metrics metrics_;
  Measure measure_;
  PowerMode mode_ = PowerMode::normal;
  std::optional<double> batteryLevel_;
  bool expanded_ = false;
  bool compact_ = false;
  bool hovered_ = false;
  std::shared_ptr<SidebarLabel> explanationLabel_;
  std::unique_ptr<RailSidePanel> panel_;
  std::string toolTip_;
  std::string accessibilityLabel_;
  std::optional<std::string> accessibilityValue_;
  // None until the user first opens or closes the explanation.
  std::optional<bool> accessibilityExpanded_;
  std::optional<Drawing> lastDrawn_;
};

}  // namespace orvane
