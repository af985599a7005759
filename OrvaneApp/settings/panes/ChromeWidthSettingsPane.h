// The window chrome pane's logic: the style picker with each style's
// description and the refused "window-theme" value under it, then, unless
// the style is automatic, the width and opacity sliders, the tint slider
// for the tinted styles and the colour well for the custom one, with the
// explanations that depend on the style. The style is read once per draw.
// Chrome below full opacity lets the desktop show through the window, which
// needs a compositing manager as the background's opacity does: without
// one, the opacity slider is unavailable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/panes/SettingsSlider.h"

namespace orvane {

class SettingsModel;

class ChromeWidthSettingsPane {
 public:
  enum class Slider { width, opacity, tint };

  static constexpr std::string_view title = "Chrome";
  static constexpr std::string_view widthExplanation =
      "The space between terminals, and between them and the window's edges, the sidebar and the navigation "
      "bar.";
  static constexpr std::string_view colorExplanation =
      "The chrome takes this color's hue and colorfulness, at the brightness that suits the theme, so its "
      "labels "
      "stay readable.";

  static std::string_view description(ChromeStyle style);
  // Automatic, a separator (none), then the other styles in order.
  static std::vector<std::optional<ChromeStyle>> pickerItems();
  static std::string opacityExplanation(ChromeStyle style);
  // None for the untinted styles.
  static std::optional<std::string> tintExplanation(ChromeStyle style);

  ChromeWidthSettingsPane(SettingsModel& model, DesktopFacilities desktop) : model_(model), desktop_(desktop) {}

  // Everything below is for one drawing of the pane at this style.
  ChromeStyle style() const;
  std::optional<std::string> styleError() const;
  // The search targets the style block answers for.
  static std::vector<std::string_view> styleTargets(ChromeStyle style);
  std::vector<std::pair<Slider, SettingsSlider>> sliders(ChromeStyle style) const;
  static bool showsColor(ChromeStyle style) { return style == ChromeStyle::custom; }
  // Mid grey when the stored colour is not #rrggbb.
  ChromeColor::RGB color() const;

  void chooseStyle(ChromeStyle style);
  void slide(Slider slider, double position);
  // A colour in sRGB components.
  void pickColor(ChromeColor::RGB color);

 private:
  SettingsModel& model_;
  DesktopFacilities desktop_;
};

}  // namespace orvane
