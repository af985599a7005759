/*
 * Holds the table of engine settings and answers questions about it. groups() builds the nested
 * table on first use, all() copies it into one flat list in the same order, and find() searches
 * that list for a key. problem() uses find() to check a typed value against the range of its
 * specification. DesktopFacilities::missing() is separate from the table: it turns a need and the
 * desktop's flags into a reason to show. Both tables stay unchanged once built, so references and
 * pointers to their entries stay valid until the program ends.
 */
#include "OrvaneApp/settings/model/SettingSpec.h"

#include <cmath>

#include "OrvaneApp/base/DisplayText.h"

namespace orvane {
namespace {

using S = SettingSpec;

// Each entry is filled by position: id, title, editor, help, then needs, which falls back to
// Needs::nothing when left out. Reordering entries reorders all() and whatever is built from it. A
// section with std::nullopt for its title has no heading of its own.
std::vector<S::Group> makeGroups() {
  S::Choice blending{{"native", "linear", "linear-corrected"}};
  S::Choice paddingColor{{"background", "extend", "extend-always"}};
  S::Choice cursorStyle{{"block", "bar", "underline", "block_hollow"}};
  // The empty string is a value of its own here, a third state beside true and false.
  S::Choice blink{{"", "true", "false"}};
  S::Choice optionAsAlt{{"false", "true", "left", "right"}};
  S::Choice decoration{{"auto", "none", "client", "server"}};
  S::Choice windowTheme{{"auto", "system", "light", "dark"}};
  return {
      {"Theme", {{std::nullopt, {{"theme", "Theme", S::Text{}, ""}}}}},
      {"Terminal",
       {
           {"Font",
            {
                {"font-family", "Font family", S::List{}, "Choose the typeface and size of terminal text."},
                {"font-size", "Font size", S::Number{1, 255, 1}, ""},
                {"adjust-cell-height", "Line spacing", S::Text{}, "Space between lines."},
                {"font-thicken", "Thicken strokes", S::Toggle{}, "Thicken the strokes of terminal text."},
                {"font-thicken-strength", "Thickening strength", S::Number{0, 255, 1},
                 "Choose the strength of stroke thickening."},
                {"font-style", "Font style", S::Text{}, ""},
                {"font-style-bold", "Bold font style", S::Text{}, ""},
                {"font-style-italic", "Italic font style", S::Text{}, ""},
                {"font-style-bold-italic", "Bold italic font style", S::Text{}, ""},
                {"font-feature", "Font features", S::List{}, ""},
                {"font-variation", "Font variations", S::List{}, ""},
                {"font-variation-bold", "Bold font variations", S::List{}, ""},
                {"font-variation-italic", "Italic font variations", S::List{}, ""},
                {"font-variation-bold-italic", "Bold italic font variations", S::List{}, ""},
                {"alpha-blending", "Text blending", blending, "How text edges blend with colors."},
                {"window-padding-color", "Padding color", paddingColor,
                 "What fills the space around the terminal grid."},
                {"minimum-contrast", "Minimum contrast", S::Number{1, 21, 0.5},
                 "Make hard-to-read terminal text more legible."},
            }},
           {"Cursor",
            {
                {"cursor-style", "Style", cursorStyle, "Choose the shape of the terminal cursor."},
                {"cursor-style-blink", "Blink", blink, "Choose whether the terminal cursor blinks."},
                {"cursor-opacity", "Opacity", S::Opacity{}, "Set how opaque the cursor appears."},
            }},
           {"Padding",
            {
                {"window-padding-x", "Horizontal padding", S::Text{}, ""},
                {"window-padding-y", "Vertical padding", S::Text{}, ""},
                {"window-padding-balance", "Balance padding", S::Toggle{},
                 "Distribute unused grid space evenly around the terminal."},
            }},
           {"Keyboard",
            {
                {"macos-option-as-alt", "Option as Alt", optionAsAlt,
                 "Use Alt for terminal shortcuts instead of typing special characters."},
                {"macos-auto-secure-input", "Secure input for passwords", S::Toggle{},
                 "Protect keyboard input from other apps when a password prompt is detected in the focused "
                 "terminal.",
                 S::Needs::secureKeyboard},
            }},
           {"Scrollback",
            {
                {"scrollback-limit", "Scrollback memory", S::Number{0, 1000000000000, 1000000},
                 "Maximum scrollback memory for each terminal."},
            }},
       }},
      {"Window",
       {{std::nullopt,
         {
             {"background-opacity", "Background opacity", S::Opacity{},
              "Set how much of the desktop shows through terminals.", S::Needs::translucency},
             {"background-opacity-cells", "Transparent colored cells", S::Toggle{},
              "Apply background transparency to colored terminal cells.", S::Needs::translucentBackground},
             {"background-blur", "Background blur", S::Text{},
              "Blur the desktop behind a translucent window. Requires background opacity below 100%.",
              S::Needs::windowBlur},
             {"macos-window-shadow", "Window shadow", S::Toggle{}, "Draw a shadow around terminal windows.",
              S::Needs::windowShadow},
             {"window-decoration", "Decorations", decoration, "Choose how the window draws its frame."},
             {"window-theme", "Style", windowTheme,
              "Choose a light or dark window appearance. auto takes light or dark from the theme, and colors the "
              "sidebar and navigation bar with the hue of the theme's background, or of its text in a light theme, "
              "or with Chrome color's, as much as Chrome tint says."},
         }}}},
  };
}

}  // namespace

const std::vector<S::Group>& SettingSpec::groups() {
  // A function-local static is built once, on the first call, and C++ makes that first call safe
  // when several threads arrive together.
  static const std::vector<Group> table = makeGroups();
  return table;
}

const std::vector<SettingSpec>& SettingSpec::all() {
  // These are copies of the specifications in groups(), so the address of an entry here differs
  // from that of its counterpart there. Compare by id or by value, not by pointer.
  static const std::vector<SettingSpec> flat = [] {
    std::vector<SettingSpec> out;
    for (const auto& group : groups())
      for (const auto& section : group.sections) out.insert(out.end(), section.specs.begin(), section.specs.end());
    return out;
  }();
  return flat;
}

// The match is exact and case-sensitive, and the first hit wins. An unknown key gives null, which
// is what isKey() tests. The pointer leads into the static list, so the caller must not delete it.
const SettingSpec* SettingSpec::find(std::string_view id) {
  for (const auto& spec : all())
    if (spec.id == id) return &spec;
  return nullptr;
}

// No message does not mean that the value is valid. Unknown keys, settings without a numeric
// editor and text that does not parse as a number give none either, so "big" for font-size passes
// through here without a message.
std::optional<std::string> SettingSpec::problem(std::string_view key, std::string_view value) {
  const SettingSpec* spec = find(key);
  if (!spec) return std::nullopt;
  // An opacity is a number whose range is 0 to 1.
  static constexpr Number kOpacity{0, 1, 0.01};
  // The editor is either an Opacity, which borrows the fixed 0 to 1 range, or a Number with its
  // own range. For the other editors get_if gives null and the check ends.
  const auto* number = std::holds_alternative<Opacity>(spec->editor) ? &kOpacity : std::get_if<Number>(&spec->editor);
  if (!number) return std::nullopt;
  auto parsed = parseDouble(trimBlanks(value));
  if (!parsed) return std::nullopt;
  // Both ends are inclusive: for minimum-contrast 21 passes and 21.0001 does not. NaN and infinity
  // parse as numbers but are not finite, so they go on to the message.
  if (std::isfinite(*parsed) && *parsed >= number->minimum && *parsed <= number->maximum) return std::nullopt;
  // The title stands alone, without its section, so cursor-opacity with 7 reads "Opacity must be
  // between 0 and 1."
  return spec->title + " must be between " + DisplayText::number(number->minimum) + " and " +
         DisplayText::number(number->maximum) + ".";
}

// The views returned here point at string literals, so they outlive the DesktopFacilities object
// that was asked.
std::optional<std::string_view> DesktopFacilities::missing(SettingSpec::Needs needs) const {
  const auto unless = [](bool offered, std::string_view reason) -> std::optional<std::string_view> {
    if (offered) return std::nullopt;
    return reason;
  };
  switch (needs) {
    case SettingSpec::Needs::nothing:
      return std::nullopt;
    case SettingSpec::Needs::translucency:
      return unless(translucency, "Without a compositing manager, this desktop shows nothing through windows.");
    // Tests the same flag as translucency. Only the reason differs, because this setting depends
    // on the background opacity row and not on the desktop directly.
    case SettingSpec::Needs::translucentBackground:
      return unless(translucency, "Needs background opacity, which this desktop cannot show.");
    case SettingSpec::Needs::windowBlur:
      return unless(windowBlur, "This desktop's compositor does not blur behind windows.");
    case SettingSpec::Needs::windowShadow:
      return unless(windowShadow, "The window manager draws window shadows on this desktop.");
    case SettingSpec::Needs::secureKeyboard:
      return unless(secureKeyboard, "This desktop lets no program keep keyboard input from the others.");
  }
  // The switch has no default, which lets a compiler warn when a new Needs value has no case. Such
  // a value would end up here and count as available.
  return std::nullopt;
}

}  // namespace orvane
