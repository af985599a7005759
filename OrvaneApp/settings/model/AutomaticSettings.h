// The engine settings whose values the application chooses until the user
// sets them, the system's display facts that decide them, and the key of a
// command-line style argument that every snapshot filter reads.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct AccessibilityDisplayOptions {
  bool increaseContrast = false;
  bool reduceTransparency = false;
  // Every screen's scale is below 2 (and there is at least one screen).
  bool lowResolution = false;
  friend bool operator==(const AccessibilityDisplayOptions&, const AccessibilityDisplayOptions&) = default;

  // Decides lowResolution from the screens' scale factors.
  static bool isLowResolution(std::span<const double> scales);
};

using SettingValues = std::map<std::string, std::string, std::less<>>;

struct AutomaticSettings {
  struct Entry {
    std::string key;
    std::string value;
    std::string reason;
    bool isAccessibility = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  struct Default {
    std::string_view key;
    std::string_view value;
    std::string_view reason;
  };

  static constexpr std::string_view defaultTheme = "light:System Light,dark:System Dark";
  static constexpr double increasedContrast = 3;

  static std::span<const std::string_view> keys();
  static std::span<const Default> defaults();
  static const Default* defaultFor(std::string_view key);
  // The description of a key whose automatic value is the engine's own.
  static std::optional<std::string_view> native(std::string_view key);
  static std::span<const std::string_view> retiredKeys();
  static bool isKey(std::string_view key);

  static std::vector<Entry> resolve(const SettingValues& explicitValues, AccessibilityDisplayOptions accessibility);
  static std::optional<std::string> summary(std::string_view key, const SettingValues& explicitValues,
                                            AccessibilityDisplayOptions accessibility);
  static std::string label(std::string_view value, std::string_view key);
  // The text after "--" up to the first "="; none without the "--".
  static std::optional<std::string_view> keyOfArgument(std::string_view argument);
};

}  // namespace orvane
