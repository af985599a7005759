// The thin determinate bar under a job that reports progress: a faint
// track of the job's colour across the bounds and a solid bar of the same
// colour up to the reported fraction. No animation, text or interaction;
// the status line sets its frame, fraction and colour.
#pragma once

#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

class JobProgressView : public platform::View {
 public:
  // sRGB components and alpha, 0 to 1.
  struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0.85;  // the label colour
    friend bool operator==(const Color&, const Color&) = default;
  };
  // One rounded rectangle that drawing fills, in the bounds' coordinates.
  struct Fill {
    platform::Rect rect;
    double radius = 0;
    Color color;
    friend bool operator==(const Fill&, const Fill&) = default;
  };

  static constexpr double cornerRadius = 1.5;
  static constexpr double trackAlpha = 0.18;

  using View::View;

  double fraction() const { return fraction_; }
  void setFraction(double fraction);
  Color color() const { return color_; }
  void setColor(Color color);

  // The track, then the bar when anything is done.
  std::vector<Fill> fills() const;
  void draw(const platform::Rect& dirtyRect) override;
  const std::vector<Fill>& lastDrawn() const { return lastDrawn_; }

 private:
  double fraction_ = 0;
  Color color_;
  std::vector<Fill> lastDrawn_;
};

}  // namespace orvane
