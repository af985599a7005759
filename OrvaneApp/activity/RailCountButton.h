// The rail's pill with the activity count; it opens the activity popover
// and tells the rail when the pointer is over it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "OrvaneApp/activity/RailHoverArea.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class RailCountButton : public platform::View {
 public:
  static constexpr double countFontSize = 11;  // monospaced digits, semibold
  // The width of the count in its font; the backend's text layer supplies
  // the real one.
  using Measure = std::function<double(const std::string&)>;

  explicit RailCountButton(Measure measure = {})
      : measure_(measure ? std::move(measure) : Measure([](const std::string& text) {
          return static_cast<double>(text.size()) * countFontSize * 0.6;
        })),
        label_(std::make_shared<SidebarLabel>()) {
    label_->font = {countFontSize, SidebarFont::Weight::semibold, true};
    label_->alignment = SidebarLabel::Alignment::center;
    addSubview(label_);
  }
  bool isFlipped() const override { return true; }

  std::string title;
  std::function<void(bool)> onHover;
  std::function<void()> action;
  std::string accessibilityLabel;
  std::string accessibilityValue;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = accessibilityLabel,
            .value = accessibilityValue,
            .pressable = true};
  }
  bool performAccessibilityPress() override {
    if (action) action();
    return true;
  }
  void mouseUp(const platform::MouseEvent& event) override {
    if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr)) && action) action();
  }
  std::vector<platform::TrackingArea> trackingAreas() const override { return railHoverArea(); }
  void mouseEntered(const platform::MouseEvent&) override {
    if (onHover) onHover(true);
  }
  void mouseExited(const platform::MouseEvent&) override {
    if (onHover) onHover(false);
  }
  void viewDidHide() override {
    if (onHover) onHover(false);
  }
  std::optional<StatusColor> tint() const { return tint_; }  // none: the secondary colour
  void setTint(std::optional<StatusColor> tint) {
    tint_ = tint;
    setNeedsLayout();
    setNeedsDisplay();
  }
  bool isOpen() const { return open_; }
  void setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    setNeedsDisplay();
  }
  bool highlighted = false;

  platform::Size idealSize() const {
    double width = std::max(SidebarRailView::caretSize, std::ceil(measure_(title)) + 8);
    return {width, SidebarRailView::caretSize};
  }
  double fillAlpha() const { return highlighted || open_ ? 0.32 : 0.2; }
  // The colour the pill and its count take.
  SidebarColor tintColor(bool dark) const;
  const std::shared_ptr<SidebarLabel>& titleLabel() const { return label_; }

  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  Measure measure_;
  std::shared_ptr<SidebarLabel> label_;
  std::optional<StatusColor> tint_;
  bool open_ = false;
};

// A transparent container that reports the pointer entering and leaving;
// clicks on its own area go to the views behind it.
class RailHoverView : public platform::View {
 public:
  using View::View;
  std::function<void(bool)> onHover;
  std::vector<platform::TrackingArea> trackingAreas() const override { return railHoverArea(); }
  void mouseEntered(const platform::MouseEvent&) override {
    if (onHover) onHover(true);
  }
  void mouseExited(const platform::MouseEvent&) override {
    if (onHover) onHover(false);
  }
  platform::View* hitTest(platform::Point point) override {
    platform::View* hit = View::hitTest(point);
    return hit == this ? nullptr : hit;
  }
};

}  // namespace orvane
