// The key-hint bar at the foot of the overview: a row of groups, each a
// few key caps followed by what they do, showing only the leading groups
// that fit. Its mode is browsing, or picking while a pane is lifted with
// the keyboard. It never takes a click from the overview beneath it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

class OverviewHintView : public platform::View {
 public:
  enum class Mode { browsing, picking };
  static constexpr double kHeight = 30;

  struct Item {
    std::vector<std::string> keys;
    std::string description;
  };
  static const std::vector<Item>& items(Mode mode);

  // One built group: its key caps' and description's frames in the
  // group, and its width.
  struct Group {
    std::vector<platform::Rect> caps;
    platform::Rect description;
    double width = 0;
    platform::Rect frame;  // in the panel, once laid out
    bool hidden = false;
  };

  // Text widths in points for a font size; by default the interface's
  // own text measure (Pango).
  using Measure = std::function<double(std::string_view text, double size)>;

  explicit OverviewHintView(platform::Rect frame = {}, Measure measure = nullptr);
  bool isFlipped() const override { return true; }
  View* hitTest(platform::Point) override { return nullptr; }
  void layout() override;

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);

  const std::vector<Group>& groups() const { return groups_; }
  platform::Rect panelFrame() const { return panel_; }
  bool panelHidden() const { return panelHidden_; }
  const std::string& accessibilityLabel() const { return label_; }
  // The hints as one line of text, each item's keys and what they do.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::staticText, .label = label_};
  }
  int rebuilds() const { return rebuilds_; }

  // The panel, its key caps and their descriptions, at the bar's alpha;
  // nothing while no group fits.
  void draw(const platform::Rect& dirtyRect) override;

 private:
  void rebuild();

  Measure measure_;
  Mode mode_ = Mode::browsing;
  double alpha_ = 1;
  std::vector<Group> groups_;
  platform::Rect panel_;
  bool panelHidden_ = true;
  std::string label_;
  int rebuilds_ = 0;
};

}  // namespace orvane
