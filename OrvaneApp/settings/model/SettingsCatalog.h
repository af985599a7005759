// Every setting key the application accepts from outside the settings
// window (the command-line companion and settings files): titles,
// descriptions, types, choices, ranges, defaults, whether a key repeats
// and whether the companion may write it. Records are built on request.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One catalogue entry as the settings-keys reply carries it.
struct SettingsKeyRecord {
  std::string key;
  std::string title;
  std::string description;
  std::string type;
  std::optional<std::vector<std::string>> choices;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<std::string> defaultValue;
  bool repeats = false;
  bool writable = false;
  friend bool operator==(const SettingsKeyRecord&, const SettingsKeyRecord&) = default;
};

// What the catalogue reads of the notification, shortcut and kept-output
// settings that other modules own; the application fills it from them.
struct SettingsCatalogSources {
  struct NotificationEvent {
    std::string rawValue;
    std::string title;
    std::string help;
    bool onByDefault = false;
  };
  struct ShortcutAction {
    std::string rawValue;
    std::string title;
    bool isLauncher = false;
    std::vector<std::string> defaultChords;  // encoded, such as "cmd+shift+k"
  };
  std::vector<NotificationEvent> notificationEvents;
  std::vector<ShortcutAction> shortcutActions;
  bool notificationsEnabled = false;
  int64_t minimumCommandSeconds = 10;
  int64_t minimumCommandSecondsLow = 1;
  int64_t minimumCommandSecondsHigh = 86400;
  std::vector<std::string> deliveryModes = {"app-inactive", "terminal-unfocused", "always"};
  std::string defaultDelivery = "app-inactive";
  bool notificationSound = true;
  bool notificationDetails = false;
  std::vector<std::string> outputModes = {"never", "until-quit", "ask", "always"};
  std::string defaultOutputMode = "ask";
  std::vector<int64_t> outputLineChoices = {1000, 5000, 10000};
  int64_t defaultOutputLines = 5000;
};

struct SettingsCatalog {
  // Keys only the settings window may change, with the reason.
  static const std::map<std::string, std::string, std::less<>>& readOnly();
  static std::span<const std::string_view> notificationKeys();
  // Keys that may be given more than once.
  static bool repeats(std::string_view key);

  static std::vector<SettingsKeyRecord> keys(const std::map<std::string, std::string, std::less<>>& defaults,
                                             const std::vector<std::string>& themes,
                                             const SettingsCatalogSources& sources);
  static bool isWritable(std::string_view key, const SettingsCatalogSources& sources);
};

}  // namespace orvane
