// The application icon pane's logic: one tile per alternative icon, in
// order, marking the chosen one and the default, the grid's column count
// for a width, and the choice, which the settings model stores and the
// application applies at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/AppIcon.h"

namespace orvane {

class SettingsModel;

class AppIconSettingsPane {
 public:
  static constexpr std::string_view caption = "Change Orvane’s icon immediately.";
  static constexpr std::string_view howItWorks =
      "Your icon choice is remembered. Files and document icons use the bundled artwork.";
  static constexpr double minimumColumnWidth = 150;
  static constexpr double spacing = 12;
  // A tile's picture fits a square of this side.
  static constexpr double artworkSize = 104;

  struct Tile {
    AppIcon icon;
    std::string_view id;  // the icon's raw value
    std::string_view title;
    bool chosen = false;
    // "Default" on the bundled icon; a space elsewhere keeps tiles level.
    std::string_view caption;
  };

  explicit AppIconSettingsPane(SettingsModel& model) : model_(model) {}

  std::vector<Tile> tiles() const;
  // As many columns of at least 150 points, 12 apart, as fit; at least one.
  static size_t columns(double width);
  void choose(AppIcon icon);

 private:
  SettingsModel& model_;
};

}  // namespace orvane
