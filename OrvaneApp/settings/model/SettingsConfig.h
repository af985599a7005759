// Builds every engine configuration in memory from the user's settings:
// the imported snapshot (a JSON array of "--key=value" arguments) and the
// overrides (engine key to value text). The explicit configuration is the
// two and nothing else; the runtime one adds what the application decides
// at run time. Every configuration returned is the caller's to free.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "engine/plinket.h"

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

// The engine keys a theme holds; the theme catalogue owns the same list.
inline constexpr std::array<std::string_view, 7> kThemeColorKeys = {
    "background", "foreground", "selection-background", "selection-foreground", "palette", "cursor-color",
    "cursor-text"};

// The engine keys of the pictures drawn into frames. The settings window
// offers no editor for them: they come from an imported file alone.
inline constexpr std::array<std::string_view, 7> kPictureKeys = {
    "background-image",     "background-image-opacity", "background-image-position",
    "background-image-fit", "background-image-repeat",  "custom-shader",
    "custom-shader-animation"};

// The engine key of how terminals measure a grapheme cluster (and whether
// programs start with clustering on): no editor either, set from a file.
inline constexpr std::array<std::string_view, 1> kTextWidthKeys = {"grapheme-width-method"};

// How the application checks for updates and which releases it takes: no
// editor either, set from a file.
inline constexpr std::array<std::string_view, 2> kUpdateKeys = {"auto-update", "auto-update-channel"};

// Whether a program's write of the clipboard is allowed, refused or asked
// about: no editor either, set from a file.
inline constexpr std::array<std::string_view, 1> kClipboardKeys = {"clipboard-write"};

// A new window's terminal size in cells: no editor either, set from a file.
inline constexpr std::array<std::string_view, 2> kWindowSizeKeys = {"window-width", "window-height"};

// Where a selection is copied, whether typing or copying clears it, and
// what bounds a word: no editor either, set from a file.
inline constexpr std::array<std::string_view, 4> kSelectionKeys = {
    "copy-on-select", "selection-clear-on-typing", "selection-clear-on-copy", "selection-word-chars"};

// Whether typing hides the pointer until it moves: no editor either, set
// from a file.
inline constexpr std::array<std::string_view, 1> kPointerKeys = {"mouse-hide-while-typing"};

// What the runtime configuration needs from the fonts and the shortcuts,
// which other modules own.
struct SettingsRuntimeSources {
  // The natural line height of font families, as a multiple of the size;
  // the installed fonts' when empty.
  std::function<double(const std::vector<std::string>& families)> lineHeight;
  // Engine triggers of the built-in default chords of every application
  // shortcut, then the triggers that application actions replace.
  std::vector<std::string> unboundTriggers;
};

struct SettingsConfig {
  static constexpr std::string_view overridesKey = "terminalSettingOverrides";
  static constexpr std::string_view snapshotKey = "importedTerminalSettings";

  // The application's appearance where a caller gives none: a hook the
  // window layer sets; light until it does.
  static void setAppearanceIsDark(std::function<bool()> provider);
  static bool appearanceIsDark();

  static plinket_config_t load(const SettingValues& overrides, const std::optional<std::string>& snapshot,
                               std::optional<bool> dark);
  static plinket_config_t loadSaved(const platform::UserDefaults& defaults);
  static SettingValues savedOverrides(const platform::UserDefaults& defaults);
  // What `load` leaves out of the snapshot and the overrides for a value
  // outside its setting's range, each as a diagnostic line: key, value and
  // the range.
  static std::vector<std::string> refused(const SettingValues& overrides,
                                          const std::optional<std::string>& snapshot = std::nullopt);
  static std::optional<std::string> savedSnapshot(const platform::UserDefaults& defaults);

  static bool isSupportedKey(std::string_view key);
  static std::optional<std::string> supported(const std::optional<std::string>& snapshot);
  static std::optional<std::string> removing(const std::set<std::string, std::less<>>& keys,
                                             const std::optional<std::string>& snapshot);
  static std::set<std::string, std::less<>> keys(const std::optional<std::string>& snapshot);
  static std::optional<std::string> withoutThemeColors(const std::optional<std::string>& snapshot);

  static std::string snapshot(plinket_config_t config);
  static std::optional<std::string> value(std::string_view key, plinket_config_t config);
  static SettingValues values(plinket_config_t config);
  static plinket_config_t runtime(plinket_config_t from, AccessibilityDisplayOptions accessibility,
                                  std::optional<bool> dark, const SettingsRuntimeSources& sources);
  static std::string windowTheme(plinket_config_t explicitConfig);
  static std::vector<std::string> diagnostics(plinket_config_t config);
  static const std::vector<std::pair<std::string, std::string>>& hostSettings();
};

}  // namespace orvane
