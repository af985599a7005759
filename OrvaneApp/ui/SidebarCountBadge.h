// The capsule with a number in sidebar rows: a terminal's failure count
// and the badge of a workspace header. Short texts give a circle, longer
// ones a capsule.
#pragma once

#include <functional>
#include <string>

#include "platform/appkit/View.h"

namespace orvane {

class SidebarCountBadge : public platform::View {
 public:
  static constexpr double fontSize = 11;  // monospaced digits, semibold
  static constexpr double minimumSide = 18;
  static constexpr double fillAlpha = 0.2;
  // The width of a text in the badge's font; the backend's text layer
  // supplies the real one.
  using Measure = std::function<double(const std::string&)>;

  explicit SidebarCountBadge(platform::Rect frame = {}, Measure measure = {});
  bool isFlipped() const override { return true; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Any assignment redraws, as colours can be equal in one appearance only.
  void setColorName(std::string color) {
    color_ = std::move(color);
    setNeedsDisplay();
  }
  const std::string& colorName() const { return color_; }

  platform::Size idealSize() const;
  double capsuleRadius() const { return bounds().size.height / 2; }

 private:
  Measure measure_;
  std::string text_;
  std::string color_ = "secondaryLabelColor";
};

}  // namespace orvane
