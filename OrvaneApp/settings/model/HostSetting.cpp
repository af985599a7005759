/*
 * Describes the application's own settings in one table and converts their values between
 * settings-file text, stored defaults and typed reads. Texts coming in pass through
 * hostSettingParse, which refuses bad values, or hostSettingClamped, which first pulls numbers
 * into range. Loading reads the stored type that belongs to the setting's kind and falls back to
 * the row's default text; saving writes that same type. HostSettingValues then reads a map of such
 * texts, with the defaults filling its gaps.
 */
#include "OrvaneApp/settings/model/HostSetting.h"

#include <charconv>

#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

// One setting's fixed data. The key is the name used in settings files, storageKey the one in user
// defaults; they differ, as in "app.icon" and "appIcon". The default is returned without being
// parsed, so it must itself be a valid text for the kind.
struct Row {
  HostSetting setting;
  std::string_view key;
  std::string_view storageKey;
  HostSettingKind kind;
  std::string_view defaultValue;
  std::string_view title;
  std::string_view description;
};

// Takes the bounds from the preference type, so that this table and the type's own clamping cannot
// drift apart.
template <typename P>
HostSettingKind::Integer rangeOf() {
  return {P::minimum, P::maximum};
}

std::vector<std::string> iconChoices() { return {kAppIconIdentifiers.begin(), kAppIconIdentifiers.end()}; }

const std::vector<Row>& rows() {
  using K = HostSettingKind;
  // Rows must stand in the order of the HostSetting enum, because row() uses the enum value as an
  // index. The table is built on first use and lives until the program ends, so the views and
  // references handed out from it stay valid.
  static const std::vector<Row> table = {
      {HostSetting::appIcon, "app.icon", "appIcon", {K::Choice{iconChoices()}}, "onebit-light", "General: Application icon",
       "The icon docks and launchers show for Orvane."},
      {HostSetting::inactiveDimming, "terminal.inactive-dimming", InactiveTerminalDimming::storageKey,
       {rangeOf<InactiveTerminalDimming>()}, "25", "Inactive terminals: Dimming",
       "How much terminals other than the focused one are dimmed, in percent."},
      {HostSetting::newTerminalWidth, "terminal.new-width", NewTerminalWidth::storageKey,
       {rangeOf<NewTerminalWidth>()}, "80", "New terminals: Width", "The width of a new terminal, in characters."},
      {HostSetting::newPreviewWidth, "preview.new-width", NewPreviewWidth::storageKey, {rangeOf<NewPreviewWidth>()},
       "100", "New previews: Width", "The width of a new preview, in characters of the terminal font."},
      {HostSetting::chromeWidth, "layout.chrome-width", ChromeWidth::storageKey, {rangeOf<ChromeWidth>()}, "10",
       "Chrome: Width", "The space in points between terminals and around them."},
      {HostSetting::chromeOpacity, "layout.chrome-opacity", ChromeOpacity::storageKey, {rangeOf<ChromeOpacity>()},
       "100", "Chrome: Opacity",
       "How solid the sidebar, the navigation bar and the space between terminals are, in percent."},
      {HostSetting::chromeTint, "layout.chrome-tint", ChromeTint::storageKey, {rangeOf<ChromeTint>()}, "20",
       "Chrome: Tint",
       "How much of the theme's color, or of layout.chrome-color's, the chrome takes when the window appearance "
       "matches the theme, in percent."},
      {HostSetting::chromeColor, "layout.chrome-color", ChromeTintSource::storageKey, {K::Color{}}, "theme",
       "Chrome: Color",
       "Where the chrome takes its color from when the window appearance matches the theme: theme for the theme's "
       "own, or a color as #rrggbb, whose hue and colorfulness it takes at the brightness it would have anyway."},
      {HostSetting::linkFileAction, "links.file-action", kLinkFileActionStorageKey,
       {K::Choice{{"open", "quick-look"}}}, "open", "Links: Ctrl-click on a file",
       "What Ctrl-click does with a link to a local file: open it in its app, or preview it in the default viewer."},
      {HostSetting::cycleWindowPanes, "focus.cycle-window", CycleWindowPanes::storageKey, {K::Boolean{}}, "false",
       "Panes: Cycle through the window's panes",
       "Focus Next Pane and Focus Previous Pane go on into the next or previous workspace past a workspace's last or "
       "first pane, and around from the window's last pane to its first: true or false. false stops them at the "
       "workspace's edges."},
  };
  return table;
}

const Row& row(HostSetting setting) { return rows()[static_cast<size_t>(setting)]; }

// The functions that build whole maps walk this list. A setting with a row but no entry here would
// be missing from the defaults and from hostSettingLoadAll.
constexpr std::array<HostSetting, 10> kAll = {
    HostSetting::appIcon,     HostSetting::inactiveDimming, HostSetting::newTerminalWidth, HostSetting::newPreviewWidth,
    HostSetting::chromeWidth, HostSetting::chromeOpacity,   HostSetting::chromeTint,       HostSetting::chromeColor,
    HostSetting::linkFileAction, HostSetting::cycleWindowPanes,
};

}  // namespace

std::optional<int64_t> parseWholeNumber(std::string_view text) {
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus, so the plus is removed by hand. Without the check
  // for a following minus, "+-7" would then read as -7.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be consumed, which refuses "7.0". Empty text and numbers beyond 64 bits
  // fail through the error code.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<bool> parseBoolean(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::span<const HostSetting> hostSettingAll() { return kAll; }
std::string_view hostSettingKey(HostSetting setting) { return row(setting).key; }
// Compares settings-file keys exactly; a storage key such as "appIcon" is not found.
std::optional<HostSetting> hostSettingNamed(std::string_view key) {
  for (const auto& r : rows())
    if (r.key == key) return r.setting;
  return std::nullopt;
}
const HostSettingKind& hostSettingKind(HostSetting setting) { return row(setting).kind; }
std::string_view hostSettingStorageKey(HostSetting setting) { return row(setting).storageKey; }
std::string_view hostSettingDefault(HostSetting setting) { return row(setting).defaultValue; }
std::string_view hostSettingTitle(HostSetting setting) { return row(setting).title; }
std::string_view hostSettingDescription(HostSetting setting) { return row(setting).description; }

std::string_view hostSettingCatalogType(HostSetting setting) {
  // Indexed by the variant's active alternative, so the names must follow the order Integer,
  // Choice, Boolean, Color.
  static constexpr std::string_view kNames[] = {"integer", "choice", "boolean", "color"};
  return kNames[hostSettingKind(setting).value.index()];
}

std::optional<std::string> hostSettingParse(HostSetting setting, std::string_view text) {
  const auto& kind = hostSettingKind(setting).value;
  if (const auto* range = std::get_if<HostSettingKind::Integer>(&kind)) {
    auto number = parseWholeNumber(text);
    if (!number || *number < range->minimum || *number > range->maximum) return std::nullopt;
    // Printing the number again gives one spelling per value: "+07" becomes "7".
    return std::to_string(*number);
  }
  if (const auto* choice = std::get_if<HostSettingKind::Choice>(&kind)) {
    for (const auto& value : choice->values)
      if (value == text) return value;
    return std::nullopt;
  }
  if (std::holds_alternative<HostSettingKind::Boolean>(kind)) {
    auto flag = parseBoolean(text);
    if (!flag) return std::nullopt;
    return *flag ? "true" : "false";
  }
  // Color is the one kind left at this point. A kind added to the variant needs its own branch
  // above, or its texts would be read as colors.
  return ChromeTintSource::normalized(text);
}

// For an integer setting, "1000" with a range of 4 to 48 gives "48". A text that is no 64-bit
// number is not clamped to a bound; it goes on to hostSettingParse and is refused there. Other
// kinds are simply parsed.
std::optional<std::string> hostSettingClamped(HostSetting setting, std::string_view text) {
  if (const auto* range = std::get_if<HostSettingKind::Integer>(&hostSettingKind(setting).value)) {
    if (auto number = parseWholeNumber(text))
      return std::to_string(std::min(std::max(*number, range->minimum), range->maximum));
  }
  return hostSettingParse(setting, text);
}

std::string hostSettingLoad(HostSetting setting, const platform::UserDefaults* defaults) {
  const auto& kind = hostSettingKind(setting).value;
  auto key = hostSettingStorageKey(setting);
  // The stored type has to match the kind: a stored text "12" does not count for an integer
  // setting. A stored number out of range is clamped, not dropped, so 3 loads as "4" for the
  // chrome width.
  if (std::holds_alternative<HostSettingKind::Integer>(kind)) {
    if (auto number = storedInteger(defaults, key))
      if (auto value = hostSettingClamped(setting, std::to_string(*number))) return *value;
  } else if (std::holds_alternative<HostSettingKind::Boolean>(kind)) {
    if (auto flag = storedBoolean(defaults, key)) return *flag ? "true" : "false";
  } else if (auto text = storedString(defaults, key)) {
    // A stored text that no longer parses, such as an unknown icon name, falls through to the
    // default.
    if (auto value = hostSettingParse(setting, *text)) return *value;
  }
  return std::string(hostSettingDefault(setting));
}

// Stores the text in the kind's own type, as the load expects it. Ranges and choices are not
// checked here: a chrome width of "500" is stored as 500 and comes back as "48".
void hostSettingSave(HostSetting setting, std::string_view text, platform::UserDefaults& defaults) {
  const auto& kind = hostSettingKind(setting).value;
  auto key = hostSettingStorageKey(setting);
  if (std::holds_alternative<HostSettingKind::Integer>(kind)) {
    // Text that is no number removes the entry, so the next load gives the default and not the
    // previous value.
    if (auto number = parseWholeNumber(text)) defaults.set(key, *number);
    else defaults.remove(key);
  } else if (std::holds_alternative<HostSettingKind::Boolean>(kind)) {
    if (auto flag = parseBoolean(text)) defaults.set(key, *flag);
    else defaults.remove(key);
  } else {
    defaults.set(key, std::string(text));
  }
}

HostSettingMap hostSettingDefaults() {
  HostSettingMap out;
  for (auto setting : kAll) out[setting] = std::string(hostSettingDefault(setting));
  return out;
}

HostSettingMap hostSettingLoadAll(const platform::UserDefaults* defaults) {
  HostSettingMap out;
  for (auto setting : kAll) out[setting] = hostSettingLoad(setting, defaults);
  return out;
}

std::string HostSettingValues::value(HostSetting setting) const {
  if (auto it = host.find(setting); it != host.end()) return it->second;
  return std::string(hostSettingDefault(setting));
}

// Text that does not parse gives the setting's default. The final 0 is reached for a setting whose
// default is no number, such as the icon.
int64_t HostSettingValues::integer(HostSetting setting) const {
  if (auto number = parseWholeNumber(value(setting))) return *number;
  return parseWholeNumber(hostSettingDefault(setting)).value_or(0);
}

std::string_view HostSettingValues::appIcon() const {
  auto chosen = value(HostSetting::appIcon);
  // Returns the matching constant rather than the chosen text, because that string is local and a
  // view of it would dangle.
  for (auto id : kAppIconIdentifiers)
    if (id == chosen) return id;
  return kAppIconIdentifiers.front();
}

LinkFileAction HostSettingValues::linkFileAction() const {
  // A name that is not recognized opens the file.
  return linkFileActionNamed(value(HostSetting::linkFileAction)).value_or(LinkFileAction::open);
}

}  // namespace orvane
