// The pages of the settings window and the titled sections they are made
// of. Sections are where search targets are filed and what a reveal
// anchors at ("section-" and the raw value); the sections that show
// engine settings name them by key, in the order their rows appear.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/SettingSpec.h"

namespace orvane {

enum class SettingsDestination {
  themes,
  textAndCursor,
  windowAndLayout,
  navigation,
  terminal,
  notifications,
  launchers,
  shortcuts,
  agents,
  automation,
  general,
  about,
};

struct SettingsDestinations {
  static std::span<const SettingsDestination> allCases();
  // Every page but About, which has an entry of its own.
  static std::span<const SettingsDestination> sidebar();
  static std::string_view id(SettingsDestination destination);
  static std::optional<SettingsDestination> named(std::string_view rawValue);
  static std::string_view title(SettingsDestination destination);
  // A system symbol name.
  static std::string_view icon(SettingsDestination destination);
  static std::string_view subtitle(SettingsDestination destination);
};

enum class SettingsSection {
  themes,
  font,
  textOptions,
  cursor,
  window,
  padding,
  chromeWidth,
  inactive,
  shell,
  newTerminals,
  newPreviews,
  keyboard,
  links,
  paneFocus,
  scrollback,
  notificationDelivery,
  notificationEvents,
  notificationPermission,
  launchers,
  shortcuts,
  agentSetup,
  automationAccess,
  automationSettings,
  automationOutgoing,
  dockIcon,
  settingsFiles,
  reset,
  about,
};

struct SettingsSections {
  static std::span<const SettingsSection> allCases();
  static std::string_view rawValue(SettingsSection section);
  static std::optional<SettingsSection> named(std::string_view rawValue);
  // "section-" and the raw value.
  static std::string id(SettingsSection section);
  static std::string_view title(SettingsSection section);
  static SettingsDestination destination(SettingsSection section);
  // Empty for a section whose pane makes its own rows.
  static std::span<const std::string_view> keys(SettingsSection section);
  // The first catalogue entry of each key, in key order; keys the
  // catalogue lacks are skipped.
  static SettingSpec::Section specs(SettingsSection section);
};

}  // namespace orvane
