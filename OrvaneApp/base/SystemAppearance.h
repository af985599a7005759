// The desktop's appearance under the system's appearance names, and the
// one test of darkness that everything choosing colours asks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

struct SystemAppearance {
  static constexpr std::string_view aqua = "NSAppearanceNameAqua";
  static constexpr std::string_view darkAqua = "NSAppearanceNameDarkAqua";
  static constexpr std::string_view vibrantLight = "NSAppearanceNameVibrantLight";
  static constexpr std::string_view vibrantDark = "NSAppearanceNameVibrantDark";
  static constexpr std::string_view highContrastAqua = "NSAppearanceNameAccessibilityHighContrastAqua";
  static constexpr std::string_view highContrastDarkAqua =
      "NSAppearanceNameAccessibilityHighContrastDarkAqua";

  std::string name;

  // libadwaita's dark and high-contrast flags as an appearance.
  static SystemAppearance desktop(bool dark, bool highContrast);
  // The first of `names` this appearance falls under: a variant falls
  // under the standard appearance of its side; an unknown name under none.
  std::optional<std::string_view> bestMatch(std::span<const std::string_view> names) const;
  bool isDark() const;
};

}  // namespace orvane
