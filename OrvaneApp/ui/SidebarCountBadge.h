// The capsule with a number in sidebar rows: a terminal's failure count
// and the badge of a workspace header. Short texts give a circle, longer
// ones a capsule.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class SidebarCountBadge : public platform::View {
 public:
  static constexpr double fontSize = 11;
  static constexpr SidebarFont font{fontSize, SidebarFont::Weight::semibold, true};
  static constexpr double minimumSide = 18;
  static constexpr double fillAlpha = 0.2;
  // The width of a text in the badge's font; by default the sidebar's
  // text measure.
  using Measure = std::function<double(const std::string&)>;

  explicit SidebarCountBadge(platform::Rect frame = {}, Measure measure = {});
  bool isFlipped() const override { return true; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Any assignment redraws, as colours can be equal in one appearance only.
  void setColor(SidebarColor color) {
    color_ = color;
    setNeedsDisplay();
  }
  const SidebarColor& color() const { return color_; }
  std::optional<std::string> toolTip;
  std::string toolTipAt(platform::Point) const override { return toolTip.value_or(""); }

  platform::Size idealSize() const;
  double capsuleRadius() const { return bounds().size.height / 2; }
  // A capsule in the colour, faint, with the text centred on it in the
  // colour itself.
  void draw(const platform::Rect& dirtyRect) override;

 private:
  Measure measure_;
  std::string text_;
  SidebarColor color_ = SidebarColor::secondaryLabelColor();
};

}  // namespace orvane
