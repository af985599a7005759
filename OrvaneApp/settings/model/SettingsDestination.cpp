/*
 * Holds the fixed tables behind the settings window: one row for each page and one for each
 * section, with the section rows pointing to their page and to the setting keys they show. Lookups
 * by enum value index straight into a table, so the rows must stand in the same order as the
 * enumerators. Lookups by name scan the table and compare text exactly. The only step that leaves
 * these tables is specs(), which turns a section's keys into catalogue entries. The tables are
 * constant and live as long as the program, so the views and spans returned stay valid.
 */
#include "OrvaneApp/settings/model/SettingsDestination.h"

#include <algorithm>
#include <vector>

namespace orvane {
namespace {

struct DestinationRow {
  // Repeats the row's own position. destinationRow() does not read it, but named() returns it, so
  // a row out of place would make the two directions disagree.
  SettingsDestination destination;
  std::string_view id;
  std::string_view title;
  std::string_view icon;
  std::string_view subtitle;
};

using D = SettingsDestination;

// Row order must follow the enum. For a new page, raise the size here and in kAllDestinations: too
// many rows do not compile, but too few leave a last row of empty text whose destination is
// themes, the enumerator with value 0.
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

// A separate list because a span needs the enum values side by side, which the rows of
// kDestinations do not offer. About has to stay last, as sidebar() cuts off the final entry.
constexpr std::array<D, 12> kAllDestinations = {
    D::themes,    D::textAndCursor, D::windowAndLayout, D::navigation, D::terminal, D::notifications,
    D::launchers, D::shortcuts,     D::agents,          D::automation, D::general,  D::about};

// No search and no bounds check: D::navigation has the value 3 and reads the fourth row. The
// argument must be one of the declared enumerators.
const DestinationRow& destinationRow(D destination) { return kDestinations[static_cast<size_t>(destination)]; }

using Sect = SettingsSection;

// The key lists are named arrays with static storage because the section rows keep only spans over
// them. The stated size has to match the entries: a larger one would add empty keys at the end,
// which keys() would report.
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
// These rows show on the Terminal page, although the section stands among the window sections in
// the enum.
constexpr std::array<std::string_view, 4> kPaddingKeys = {"window-padding-x", "window-padding-y",
                                                          "window-padding-balance", "window-padding-color"};
constexpr std::array<std::string_view, 1> kChromeKeys = {"window-theme"};
constexpr std::array<std::string_view, 2> kKeyboardKeys = {"macos-option-as-alt", "macos-auto-secure-input"};
constexpr std::array<std::string_view, 1> kScrollbackKeys = {"scrollback-limit"};

// One section with its page and its keys. An empty span means that no settings are listed by key.
struct SectionRow {
  SettingsSection section;
  std::string_view rawValue;
  std::string_view title;
  SettingsDestination destination;
  // Does not own the keys, so it may point only to arrays that outlive the table.
  std::span<const std::string_view> keys;
};

// Rows follow the SettingsSection enum, since they are found by position. Sections of one page
// need not be neighbours: padding, on the Terminal page, sits between window and chromeWidth, both
// on Window & Layout. To collect a page's sections, test each row's destination instead of taking
// a range.
const std::array<SectionRow, 28> kSections = {{
    {Sect::themes, "themes", "Available themes", D::themes, {}},
    {Sect::font, "font", "Font", D::textAndCursor, kFontKeys},
    {Sect::textOptions, "textOptions", "More text options", D::textAndCursor, {}},
    {Sect::cursor, "cursor", "Cursor", D::textAndCursor, kCursorKeys},
    {Sect::window, "window", "Window", D::windowAndLayout, kWindowKeys},
    {Sect::padding, "padding", "Padding", D::terminal, kPaddingKeys},
    {Sect::chromeWidth, "chromeWidth", "Chrome", D::windowAndLayout, kChromeKeys},
    {Sect::inactive, "inactive", "Inactive terminals", D::terminal, {}},
    {Sect::shell, "shell", "Startup", D::terminal, {}},
    {Sect::newTerminals, "newTerminals", "New terminals", D::terminal, {}},
    {Sect::newPreviews, "newPreviews", "New previews", D::terminal, {}},
    {Sect::keyboard, "keyboard", "Keyboard", D::terminal, kKeyboardKeys},
    {Sect::links, "links", "Links", D::terminal, {}},
    {Sect::paneFocus, "paneFocus", "Panes", D::navigation, {}},
    {Sect::scrollback, "scrollback", "Scrollback", D::terminal, kScrollbackKeys},
    {Sect::notificationDelivery, "notificationDelivery", "Delivery", D::notifications, {}},
    {Sect::notificationEvents, "notificationEvents", "Events", D::notifications, {}},
    {Sect::notificationPermission, "notificationPermission", "Permission", D::notifications, {}},
    {Sect::launchers, "launchers", "Launchers", D::launchers, {}},
    {Sect::shortcuts, "shortcuts", "Keyboard shortcuts", D::shortcuts, {}},
    {Sect::agentSetup, "agentSetup", "Use Orvane with your coding agent", D::agents, {}},
    {Sect::automationAccess, "automationAccess", "Apps that control Orvane", D::automation, {}},
    {Sect::automationSettings, "automationSettings", "Settings from the command line", D::automation, {}},
    {Sect::automationOutgoing, "automationOutgoing", "Commands that control other apps", D::automation, {}},
    {Sect::dockIcon, "dockIcon", "Application icon", D::general, {}},
    {Sect::settingsFiles, "settingsFiles", "Settings files", D::general, {}},
    {Sect::reset, "reset", "Reset settings", D::general, {}},
    {Sect::about, "about", "About Orvane", D::about, {}},
}};

// An overload beside the one for pages. Scoped enums do not convert to each other, so the
// argument's type picks the table.
const SectionRow& destinationRow(Sect section) { return kSections[static_cast<size_t>(section)]; }

// Copies the section column of kSections into an array of its own, once, on the first call; C++
// makes that first call thread-safe. Being derived from the rows, it needs no second list to keep
// in step, and being static, it can back the span that allCases() returns.
const std::array<Sect, 28>& allSections() {
  static const std::array<Sect, 28> sections = [] {
    std::array<Sect, 28> out{};
    for (size_t i = 0; i < kSections.size(); ++i) out[i] = kSections[i].section;
    return out;
  }();
  return sections;
}

}  // namespace

std::span<const SettingsDestination> SettingsDestinations::allCases() { return kAllDestinations; }

std::span<const SettingsDestination> SettingsDestinations::sidebar() {
  // Takes the first 11 of the 12 pages, which leaves out About because of its place at the end.
  return std::span<const SettingsDestination>(kAllDestinations).first(kAllDestinations.size() - 1);
}

std::string_view SettingsDestinations::id(SettingsDestination d) { return destinationRow(d).id; }

// Matches the id, not the title, and is case-sensitive: "about" finds the page while "About" gives
// nullopt.
std::optional<SettingsDestination> SettingsDestinations::named(std::string_view rawValue) {
  for (const auto& r : kDestinations)
    if (r.id == rawValue) return r.destination;
  return std::nullopt;
}

std::string_view SettingsDestinations::title(SettingsDestination d) { return destinationRow(d).title; }
std::string_view SettingsDestinations::icon(SettingsDestination d) { return destinationRow(d).icon; }
std::string_view SettingsDestinations::subtitle(SettingsDestination d) { return destinationRow(d).subtitle; }

std::span<const SettingsSection> SettingsSections::allCases() { return allSections(); }

std::string_view SettingsSections::rawValue(SettingsSection s) { return destinationRow(s).rawValue; }

// Compares with the raw value alone, so neither a title nor the "section-" form made by id() is
// found.
std::optional<SettingsSection> SettingsSections::named(std::string_view rawValue) {
  for (const auto& r : kSections)
    if (r.rawValue == rawValue) return r.section;
  return std::nullopt;
}

// Builds a new string at each call, for example "section-font".
std::string SettingsSections::id(SettingsSection s) { return "section-" + std::string(destinationRow(s).rawValue); }
std::string_view SettingsSections::title(SettingsSection s) { return destinationRow(s).title; }
SettingsDestination SettingsSections::destination(SettingsSection s) { return destinationRow(s).destination; }
std::span<const std::string_view> SettingsSections::keys(SettingsSection s) { return destinationRow(s).keys; }

// Sections without keys still get their title, with an empty list of specs. The entries are
// copied, so the result does not point into the catalogue and the caller may change it.
SettingSpec::Section SettingsSections::specs(SettingsSection s) {
  SettingSpec::Section out{std::string(title(s)), {}};
  for (std::string_view key : keys(s))
    if (const SettingSpec* spec = SettingSpec::find(key)) out.specs.push_back(*spec);
  return out;
}

}  // namespace orvane
