// The ten settings the application applies itself rather than the engine:
// each has a settings-file key, a user-defaults key, a kind with its range
// or choices, a default and a title. Values travel as text; the parsers
// here turn any text into a valid value or refuse it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/ClampedPreference.h"

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

// The application's Dock icon identifiers, in their declared order; the
// icon type itself lives with the start-up code.
inline constexpr std::array<std::string_view, 6> kAppIconIdentifiers = {
    "onebit-light", "colour-light", "colour-dark", "onebit-dark", "green-screen", "braille"};

enum class HostSetting {
  appIcon,
  inactiveDimming,
  newTerminalWidth,
  newPreviewWidth,
  chromeWidth,
  chromeOpacity,
  chromeTint,
  chromeColor,
  linkFileAction,
  cycleWindowPanes,
};

struct HostSettingKind {
  struct Integer {
    int64_t minimum;
    int64_t maximum;
    friend bool operator==(const Integer&, const Integer&) = default;
  };
  struct Choice {
    std::vector<std::string> values;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  struct Boolean {
    friend bool operator==(const Boolean&, const Boolean&) = default;
  };
  struct Color {
    friend bool operator==(const Color&, const Color&) = default;
  };
  std::variant<Integer, Choice, Boolean, Color> value;
  friend bool operator==(const HostSettingKind&, const HostSettingKind&) = default;
};

using HostSettingMap = std::map<HostSetting, std::string>;

std::span<const HostSetting> hostSettingAll();
std::string_view hostSettingKey(HostSetting setting);
std::optional<HostSetting> hostSettingNamed(std::string_view key);
const HostSettingKind& hostSettingKind(HostSetting setting);
std::string_view hostSettingStorageKey(HostSetting setting);
std::string_view hostSettingDefault(HostSetting setting);
std::string_view hostSettingTitle(HostSetting setting);
std::string_view hostSettingDescription(HostSetting setting);
// "integer", "choice", "boolean" or "color".
std::string_view hostSettingCatalogType(HostSetting setting);
// Validation without correction.
std::optional<std::string> hostSettingParse(HostSetting setting, std::string_view text);
// Validation that pulls whole numbers into range.
std::optional<std::string> hostSettingClamped(HostSetting setting, std::string_view text);
std::string hostSettingLoad(HostSetting setting, const platform::UserDefaults* defaults);
void hostSettingSave(HostSetting setting, std::string_view text, platform::UserDefaults& defaults);
HostSettingMap hostSettingDefaults();
HostSettingMap hostSettingLoadAll(const platform::UserDefaults* defaults);

// Strict decimal: an optional sign and ASCII digits, within 64 bits.
std::optional<int64_t> parseWholeNumber(std::string_view text);
// Exactly "true" or "false".
std::optional<bool> parseBoolean(std::string_view text);

// Typed reads of a map of host values; a missing entry is the default.
// The readers do not clamp: the map holds texts that parse or clamped made.
struct HostSettingValues {
  HostSettingMap host;

  std::string value(HostSetting setting) const;
  int64_t integer(HostSetting setting) const;
  // The identifier of the chosen Dock icon; the first icon when none matches.
  std::string_view appIcon() const;
  int64_t inactiveDimming() const { return integer(HostSetting::inactiveDimming); }
  int64_t newTerminalColumns() const { return integer(HostSetting::newTerminalWidth); }
  int64_t newPreviewColumns() const { return integer(HostSetting::newPreviewWidth); }
  int64_t chromeWidth() const { return integer(HostSetting::chromeWidth); }
  int64_t chromeOpacity() const { return integer(HostSetting::chromeOpacity); }
  int64_t chromeTint() const { return integer(HostSetting::chromeTint); }
  std::string chromeColor() const { return value(HostSetting::chromeColor); }
  LinkFileAction linkFileAction() const;
  bool cycleWindowPanes() const { return value(HostSetting::cycleWindowPanes) == "true"; }
};

}  // namespace orvane
