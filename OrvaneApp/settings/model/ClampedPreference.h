// The application's own window and pane preferences that are not engine
// configuration: six integers kept inside a range, the chrome's tint source
// and style, what a click on a file link does, pane-focus cycling and the
// background behind previews. Reading is lenient and never writes back.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

// The stored whole number under `key`, when it is one (an integral real
// counts; text, Booleans and fractions do not).
std::optional<int64_t> storedInteger(const platform::UserDefaults* defaults, std::string_view key);
std::optional<std::string> storedString(const platform::UserDefaults* defaults, std::string_view key);
std::optional<bool> storedBoolean(const platform::UserDefaults* defaults, std::string_view key);

// An adopter supplies storageKey, defaultValue, minimum and maximum.
template <typename P>
struct ClampedPreference {
  static int64_t clamp(int64_t value) { return std::min(std::max(value, P::minimum), P::maximum); }
  static int64_t load(const platform::UserDefaults* defaults) {
    return clamp(storedInteger(defaults, P::storageKey).value_or(P::defaultValue));
  }
};

#define ORVANE_CLAMPED_PREFERENCE(Name, key, fallback, low, high)  \
  struct Name : ClampedPreference<Name> {                          \
    static constexpr std::string_view storageKey = key;            \
    static constexpr int64_t defaultValue = fallback;              \
    static constexpr int64_t minimum = low;                        \
    static constexpr int64_t maximum = high;                       \
  };
ORVANE_CLAMPED_PREFERENCE(ChromeWidth, "chromeWidth", 10, 4, 48)
ORVANE_CLAMPED_PREFERENCE(ChromeOpacity, "chromeOpacity", 100, 0, 100)
ORVANE_CLAMPED_PREFERENCE(ChromeTint, "chromeTint", 20, 0, 100)
ORVANE_CLAMPED_PREFERENCE(NewTerminalWidth, "newTerminalColumns", 80, 20, 500)
ORVANE_CLAMPED_PREFERENCE(NewPreviewWidth, "newPreviewColumns", 100, 20, 500)
ORVANE_CLAMPED_PREFERENCE(InactiveTerminalDimming, "inactiveTerminalDimming", 25, 0, 100)
#undef ORVANE_CLAMPED_PREFERENCE

// "theme" or a colour as #rrggbb in lower case.
struct ChromeTintSource {
  static constexpr std::string_view storageKey = "chromeColor";
  static constexpr std::string_view theme = "theme";
  static constexpr std::string_view firstCustom = "#3d6fb8";
  static std::optional<std::string> normalized(std::string_view text);
  static std::string load(const platform::UserDefaults* defaults);
};

enum class ChromeStyle { automatic, theme, custom, system, dark, light };
inline constexpr std::array<ChromeStyle, 6> kChromeStyles = {ChromeStyle::automatic, ChromeStyle::theme,
                                                            ChromeStyle::custom,    ChromeStyle::system,
                                                            ChromeStyle::dark,      ChromeStyle::light};
std::string_view chromeStyleRawValue(ChromeStyle style);
std::string_view chromeStyleTitle(ChromeStyle style);
std::optional<ChromeStyle> chromeStyleNamed(std::string_view rawValue);
// Only these two show the tint controls.
inline bool chromeStyleIsTinted(ChromeStyle style) {
  return style == ChromeStyle::theme || style == ChromeStyle::custom;
}

enum class LinkFileAction { open, quickLook };
inline constexpr std::array<LinkFileAction, 2> kLinkFileActions = {LinkFileAction::open, LinkFileAction::quickLook};
inline constexpr std::string_view kLinkFileActionStorageKey = "linkFileAction";
std::string_view linkFileActionRawValue(LinkFileAction action);
std::string_view linkFileActionTitle(LinkFileAction action);
std::optional<LinkFileAction> linkFileActionNamed(std::string_view rawValue);
LinkFileAction linkFileActionLoad(const platform::UserDefaults* defaults);

struct CycleWindowPanes {
  static constexpr std::string_view storageKey = "cycleWindowPanes";
  static constexpr std::string_view settingsKey = "focus.cycle-window";
  static constexpr bool defaultValue = false;
  static bool load(const platform::UserDefaults* defaults);
};

enum class PreviewBackground { system, orvane };
inline constexpr std::array<PreviewBackground, 2> kPreviewBackgrounds = {PreviewBackground::system,
                                                                         PreviewBackground::orvane};
std::string_view previewBackgroundRawValue(PreviewBackground background);
std::optional<PreviewBackground> previewBackgroundNamed(std::string_view rawValue);
// The lenient reader of a saved background: anything but "orvane" is system.
PreviewBackground previewBackgroundSaved(const std::optional<std::string>& saved);
std::optional<std::string> previewBackgroundSavedText(PreviewBackground background);
// "system or orvane", for messages that list the accepted values.
const std::string& previewBackgroundNames();

}  // namespace orvane
