#include "OrvaneApp/settings/model/SettingsDestination.h"

#include <algorithm>
#include <vector>

namespace orvane {
namespace {

struct DestinationRow {
  SettingsDestination destination;
  std::string_view id;
  std::string_view title;
  std::string_view icon;
  std::string_view subtitle;
};

using D = SettingsDestination;

constexpr std::array<DestinationRow, 12> kDestinations = {{
    {D::themes, "themes", "Themes", "paintpalette", "Choose colors for your terminals."},
    {D::textAndCursor, "textAndCursor", "Text & Cursor", "textformat",
     "Choose your font, text rendering, and cursor."},
    {D::windowAndLayout, "windowAndLayout", "Window & Layout", "macwindow",
     "Style your window and its chrome."},
    {D::navigation, "navigation", "Navigation", "arrow.left.arrow.right",
     "Choose how the keyboard moves between panes."},
    {D::terminal, "terminal", "Terminal", "terminal", "Choose how new terminals start and behave."},
    {D::notifications, "notifications", "Notifications", "bell",
     "Choose which terminal events notify you outside Orvane."},
    {D::launchers, "launchers", "Launchers", "play.rectangle",
     "Configure command launchers and their shortcuts."},
    {D::shortcuts, "shortcuts", "Shortcuts", "keyboard",
     "Customize terminal, workspace, window, and launcher shortcuts."},
    {D::agents, "agents", "AI Agents", "sparkles", "Connect your coding agent to Orvane."},
    {D::automation, "automation", "Automation", "lock.shield", "Manage which apps can control Orvane."},
    {D::general, "general", "General", "gearshape", "Choose the application icon and manage settings files."},
    {D::about, "about", "About Orvane", "info.circle", "Version, changelog, credits, and licenses."},
}};

constexpr std::array<D, 12> kAllDestinations = {
    D::themes,    D::textAndCursor, D::windowAndLayout, D::navigation, D::terminal, D::notifications,
    D::launchers, D::shortcuts,     D::agents,          D::automation, D::general,  D::about};

const DestinationRow& row(D destination) { return kDestinations[static_cast<size_t>(destination)]; }

using S = SettingsSection;

constexpr std::array<std::string_view, 16> kFontKeys = {"font-family",
                                                        "font-size",
                                                        "adjust-cell-height",
                                                        "font-thicken",
                                                        "font-thicken-strength",
                                                        "font-style",
                                                        "font-style-bold",
                                                        "font-style-italic",
                                                        "font-style-bold-italic",
                                                        "font-feature",
                                                        "font-variation",
                                                        "font-variation-bold",
                                                        "font-variation-italic",
                                                        "font-variation-bold-italic",
                                                        "alpha-blending",
                                                        "minimum-contrast"};
constexpr std::array<std::string_view, 3> kCursorKeys = {"cursor-style", "cursor-style-blink",
                                                         "cursor-opacity"};
constexpr std::array<std::string_view, 5> kWindowKeys = {"background-opacity", "background-opacity-cells",
                                                         "background-blur", "macos-window-shadow",
                                                         "window-decoration"};
constexpr std::array<std::string_view, 4> kPaddingKeys = {"window-padding-x", "window-padding-y",
                                                          "window-padding-balance", "window-padding-color"};
constexpr std::array<std::string_view, 1> kChromeKeys = {"window-theme"};
constexpr std::array<std::string_view, 2> kKeyboardKeys = {"macos-option-as-alt", "macos-auto-secure-input"};
constexpr std::array<std::string_view, 1> kScrollbackKeys = {"scrollback-limit"};

struct SectionRow {
  SettingsSection section;
  std::string_view rawValue;
  std::string_view title;
  SettingsDestination destination;
  std::span<const std::string_view> keys;
};

const std::array<SectionRow, 28> kSections = {{
    {S::themes, "themes", "Available themes", D::themes, {}},
    {S::font, "font", "Font", D::textAndCursor, kFontKeys},
    {S::textOptions, "textOptions", "More text options", D::textAndCursor, {}},
    {S::cursor, "cursor", "Cursor", D::textAndCursor, kCursorKeys},
    {S::window, "window", "Window", D::windowAndLayout, kWindowKeys},
    {S::padding, "padding", "Padding", D::terminal, kPaddingKeys},
    {S::chromeWidth, "chromeWidth", "Chrome", D::windowAndLayout, kChromeKeys},
    {S::inactive, "inactive", "Inactive terminals", D::terminal, {}},
    {S::shell, "shell", "Startup", D::terminal, {}},
    {S::newTerminals, "newTerminals", "New terminals", D::terminal, {}},
    {S::newPreviews, "newPreviews", "New previews", D::terminal, {}},
    {S::keyboard, "keyboard", "Keyboard", D::terminal, kKeyboardKeys},
    {S::links, "links", "Links", D::terminal, {}},
    {S::paneFocus, "paneFocus", "Panes", D::navigation, {}},
    {S::scrollback, "scrollback", "Scrollback", D::terminal, kScrollbackKeys},
    {S::notificationDelivery, "notificationDelivery", "Delivery", D::notifications, {}},
    {S::notificationEvents, "notificationEvents", "Events", D::notifications, {}},
    {S::notificationPermission, "notificationPermission", "Permission", D::notifications, {}},
    {S::launchers, "launchers", "Launchers", D::launchers, {}},
    {S::shortcuts, "shortcuts", "Keyboard shortcuts", D::shortcuts, {}},
    {S::agentSetup, "agentSetup", "Use Orvane with your coding agent", D::agents, {}},
    {S::automationAccess, "automationAccess", "Apps that control Orvane", D::automation, {}},
    {S::automationSettings, "automationSettings", "Settings from the command line", D::automation, {}},
    {S::automationOutgoing, "automationOutgoing", "Commands that control other apps", D::automation, {}},
    {S::dockIcon, "dockIcon", "Application icon", D::general, {}},
    {S::settingsFiles, "settingsFiles", "Settings files", D::general, {}},
    {S::reset, "reset", "Reset settings", D::general, {}},
    {S::about, "about", "About Orvane", D::about, {}},
}};

const SectionRow& row(S section) { return kSections[static_cast<size_t>(section)]; }

const std::array<S, 28>& allSections() {
  static const std::array<S, 28> sections = [] {
    std::array<S, 28> out{};
    for (size_t i = 0; i < kSections.size(); ++i) out[i] = kSections[i].section;
    return out;
  }();
  return sections;
}

}  // namespace

std::span<const SettingsDestination> SettingsDestinations::allCases() { return kAllDestinations; }

std::span<const SettingsDestination> SettingsDestinations::sidebar() {
  return std::span<const SettingsDestination>(kAllDestinations).first(kAllDestinations.size() - 1);
}

std::string_view SettingsDestinations::id(SettingsDestination d) { return row(d).id; }

std::optional<SettingsDestination> SettingsDestinations::named(std::string_view rawValue) {
  for (const auto& r : kDestinations)
    if (r.id == rawValue) return r.destination;
  return std::nullopt;
}

std::string_view SettingsDestinations::title(SettingsDestination d) { return row(d).title; }
std::string_view SettingsDestinations::icon(SettingsDestination d) { return row(d).icon; }
std::string_view SettingsDestinations::subtitle(SettingsDestination d) { return row(d).subtitle; }

std::span<const SettingsSection> SettingsSections::allCases() { return allSections(); }

std::string_view SettingsSections::rawValue(SettingsSection s) { return row(s).rawValue; }

std::optional<SettingsSection> SettingsSections::named(std::string_view rawValue) {
  for (const auto& r : kSections)
    if (r.rawValue == rawValue) return r.section;
  return std::nullopt;
}

std::string SettingsSections::id(SettingsSection s) { return "section-" + std::string(row(s).rawValue); }
std::string_view SettingsSections::title(SettingsSection s) { return row(s).title; }
SettingsDestination SettingsSections::destination(SettingsSection s) { return row(s).destination; }
std::span<const std::string_view> SettingsSections::keys(SettingsSection s) { return row(s).keys; }

SettingSpec::Section SettingsSections::specs(SettingsSection s) {
  SettingSpec::Section out{std::string(title(s)), {}};
  for (std::string_view key : keys(s))
    if (const SettingSpec* spec = SettingSpec::find(key)) out.specs.push_back(*spec);
  return out;
}

}  // namespace orvane
