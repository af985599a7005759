// The share slide's still card: the application's icon on a soft gradient
// with a heart badge, the same at every moment, centred on the stage.
#pragma once

#include "OrvaneApp/ui/AppIcon.h"
#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeShareCard {
  static constexpr WelcomeDemo::Color gradientTopLeading{0.87, 0.90, 0.96, 1};
  static constexpr WelcomeDemo::Color gradientBottomTrailing{0.93, 0.88, 0.90, 1};
  static constexpr platform::Point centre{WelcomeDemo::stage.width / 2, WelcomeDemo::stage.height / 2};

  static constexpr double haloDiameter = 390;
  static constexpr WelcomeDemo::Color halo{1, 1, 1, 0.22};

  // The colour-light icon, else the application's own.
  static constexpr AppIcon icon = AppIcon::colourLight;
  static constexpr platform::Rect iconFrame{{centre.x - 160, centre.y - 160}, {320, 320}};
  struct Shadow {
    double opacity, radius;
    platform::Point offset;
  };
  static constexpr Shadow iconShadow{0.15, 18, {0, 12}};

  static constexpr const char* heartSymbol = "heart.fill";
  static constexpr double heartPointSize = 34;
  static constexpr WelcomeDemo::Color heart{0.81, 0.24, 0.31, 1};
  static constexpr double badgePadding = 18;
  static constexpr platform::Point badgeCentre{centre.x + 140, centre.y + 126};
  static constexpr Shadow badgeShadow{0.10, 9, {0, 4}};

  static constexpr platform::Rect haloFrame() {
    return {{centre.x - haloDiameter / 2, centre.y - haloDiameter / 2}, {haloDiameter, haloDiameter}};
  }
};

}  // namespace orvane
