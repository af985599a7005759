/*
 * Describes each chrome style and works out which controls go with it, reading current values from
 * the settings model. The style decides the rest: automatic has no sliders, the others have width
 * and opacity, and tinted ones add a tint slider. Slider moves and color picks are converted to
 * the form the model stores and written straight back, so the pane holds no setting of its own.
 */
#include "OrvaneApp/settings/panes/ChromeWidthSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {

std::string_view ChromeWidthSettingsPane::description(ChromeStyle style) {
  // With no default label, a compiler can warn when a new style has no text; the empty return at
  // the end covers values outside the enumerators.
  switch (style) {
    case ChromeStyle::automatic:
      return "Orvane chooses: light or dark from the theme, a little of the theme's color in the sidebar and "
             "navigation bar, and the standard width and opacity.";
    case ChromeStyle::theme:
      return "Light or dark from the theme, with the theme's color in the sidebar and navigation bar.";
    case ChromeStyle::custom:
      return "Light or dark from the theme, with a color you pick in the sidebar and navigation bar.";
    case ChromeStyle::system:
      return "Light or dark with the desktop, in the native sidebar material.";
    case ChromeStyle::dark:
      return "Always dark, in the native sidebar material.";
    case ChromeStyle::light:
      return "Always light, in the native sidebar material.";
  }
  return "";
}

std::vector<std::optional<ChromeStyle>> ChromeWidthSettingsPane::pickerItems() {
  // The empty optional separates automatic from the other styles. Automatic is already first, so
  // the loop skips it to avoid listing it twice.
  std::vector<std::optional<ChromeStyle>> items{ChromeStyle::automatic, std::nullopt};
  for (auto style : kChromeStyles)
    if (style != ChromeStyle::automatic) items.emplace_back(style);
  return items;
}

std::string ChromeWidthSettingsPane::opacityExplanation(ChromeStyle style) {
  std::string text =
      "Below 100%, the sidebar, the navigation bar and the chrome along the window's edges let the desktop "
      "show "
      "through, and the space between terminals is clear.";
  if (!chromeStyleIsTinted(style)) text += " The desktop decides how much shows through.";
  return text;
}

std::optional<std::string> ChromeWidthSettingsPane::tintExplanation(ChromeStyle style) {
  if (!chromeStyleIsTinted(style)) return std::nullopt;
  const bool theme = style == ChromeStyle::theme;
  std::string text = "How much of the ";
  // Any tinted style other than theme is described by the color picked in the pane.
  text += theme ? "theme's color" : "color below";
  text += " the chrome takes: a neutral gray at 0%, the color's full colorfulness at 100%.";
  if (theme) text += " The color is the theme's background, or its text in a light theme.";
  return text;
}

ChromeStyle ChromeWidthSettingsPane::style() const { return model_.chromeStyle(); }

std::optional<std::string> ChromeWidthSettingsPane::styleError() const {
  const auto found = model_.errors().find("window-theme");
  if (found == model_.errors().end()) return std::nullopt;
  return found->second;
}

std::vector<std::string_view> ChromeWidthSettingsPane::styleTargets(ChromeStyle style) {
  // While the sliders are hidden, their search results land on the style.
  if (style == ChromeStyle::automatic) return {"window-theme", "layout.chrome-width"};
  return {"window-theme"};
}

std::vector<std::pair<ChromeWidthSettingsPane::Slider, SettingsSlider>> ChromeWidthSettingsPane::sliders(
    ChromeStyle style) const {
  std::vector<std::pair<Slider, SettingsSlider>> rows;
  // Goes together with styleTargets(), which sends the width slider's search results to the style
  // while this list is empty. Both conditions have to change together.
  if (style == ChromeStyle::automatic) return rows;
  rows.push_back({Slider::width,
                  {"Width", model_.chromeWidth(), ChromeWidth::minimum, ChromeWidth::maximum, 1, " pt",
                   "Chrome width in points"}});
  SettingsSlider opacity{"Opacity", model_.chromeOpacity(), ChromeOpacity::minimum, ChromeOpacity::maximum, 5, "%",
                         "Chrome opacity in percent"};
  // On a desktop without translucency the slider is still listed, carrying the reason it is
  // unavailable, so the row does not silently disappear.
  if (const auto reason = desktop_.missing(SettingSpec::Needs::translucency)) opacity.unavailable = std::string(*reason);
  rows.push_back({Slider::opacity, std::move(opacity)});
  if (chromeStyleIsTinted(style))
    rows.push_back({Slider::tint,
                    {"Tint", model_.chromeTint(), ChromeTint::minimum, ChromeTint::maximum, 5, "%",
                     "Chrome tint in percent"}});
  return rows;
}

ChromeColor::RGB ChromeWidthSettingsPane::color() const {
  // Stored text that does not parse as a color gives a middle gray, so there is always a color to
  // show.
  return ChromeColor::rgb(model_.chromeColor()).value_or(ChromeColor::RGB{0.5, 0.5, 0.5});
}

void ChromeWidthSettingsPane::chooseStyle(ChromeStyle style) { model_.setChromeStyle(style); }

void ChromeWidthSettingsPane::slide(Slider slider, double position) {
  // Positions are fractional while the settings are whole numbers, so the value is rounded once
  // here for all three sliders.
  const int64_t value = SettingsSlider::rounded(position);
  switch (slider) {
    case Slider::width:
      model_.setChromeWidth(value);
      return;
    case Slider::opacity:
      model_.setChromeOpacity(value);
      return;
    case Slider::tint:
      model_.setChromeTint(value);
      return;
  }
}

void ChromeWidthSettingsPane::pickColor(ChromeColor::RGB color) {
  // Stored as hex text, the form that color() parses back.
  model_.setChromeColor(ChromeColor::hex(color));
}

}  // namespace orvane
