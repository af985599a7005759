// Font faces as the application sees them: the value types of a face's
// variation axis and of a named face of a family, which the typography
// settings reason about. The font queries behind them live with the fonts.
#pragma once

#include <string>

namespace orvane {

struct LoadedFontFace {
  struct Axis {
    std::string tag;  // four-character OpenType tag, such as "wght"
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
    double value = 0;  // the setting the face uses now
    friend bool operator==(const Axis&, const Axis&) = default;
  };
  struct FamilyFace {
    std::string style;  // the name "font-style" settings accept
    double weight = 0;  // normalised: 0 regular, below lighter, above heavier
    bool italic = false;
    friend bool operator==(const FamilyFace&, const FamilyFace&) = default;
  };
};

}  // namespace orvane
