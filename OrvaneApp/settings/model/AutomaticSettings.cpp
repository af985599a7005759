/*
 * Works out which engine settings get an automatic value and words the line that explains each
 * one. The constant tables supply keys, values, reasons and labels; resolve combines them with the
 * user's explicit values and the accessibility options, and summary turns its result into a
 * sentence. An explicit value wins over a default, but Increase contrast can still override a low
 * minimum contrast.
 */
#include "OrvaneApp/settings/model/AutomaticSettings.h"

#include <algorithm>

#include "OrvaneApp/base/DisplayText.h"

namespace orvane {
namespace {

// The order here is the order of the entries resolve returns. "adjust-cell-height" has no row in
// kDefaults, so it yields no entry and is described by native instead.
constexpr std::string_view kKeys[] = {"alpha-blending", "minimum-contrast", "adjust-cell-height", "window-theme",
                                      "theme"};
constexpr AutomaticSettings::Default kDefaults[] = {
    {"alpha-blending", "linear-corrected", "avoids dark edges on colored text"},
    {"minimum-contrast", "1.1", "keeps invisible text readable"},
    {"window-theme", "auto", "takes its appearance and color from the theme"},
    {"theme", AutomaticSettings::defaultTheme, "follows the system appearance"},
};
constexpr std::string_view kRetired[] = {"window-padding-color"};

struct Label {
  std::string_view value;
  std::string_view label;
};
constexpr Label kLabels[] = {
    {"native", "Native (Display P3)"}, {"linear", "Linear"},           {"linear-corrected", "Linear, corrected"},
    {"background", "Background color"}, {"extend", "Extend edge cells"}, {"extend-always", "Always extend"},
    {"auto", "Theme"},                  {"system", "Follow system"},     {"light", "Light"},
    {"dark", "Dark"},
};

}  // namespace

bool AccessibilityDisplayOptions::isLowResolution(std::span<const double> scales) {
  // all_of is true for an empty range, so without the first test having no screens would count as
  // low resolution.
  return !scales.empty() && std::all_of(scales.begin(), scales.end(), [](double s) { return s < 2.0; });
}

std::span<const std::string_view> AutomaticSettings::keys() { return kKeys; }
std::span<const AutomaticSettings::Default> AutomaticSettings::defaults() { return kDefaults; }
std::span<const std::string_view> AutomaticSettings::retiredKeys() { return kRetired; }

// The pointer leads into a constant table and stays valid for the whole run. Null is a normal
// answer, for instance for "adjust-cell-height".
const AutomaticSettings::Default* AutomaticSettings::defaultFor(std::string_view key) {
  for (const auto& d : kDefaults)
    if (d.key == key) return &d;
  return nullptr;
}

std::optional<std::string_view> AutomaticSettings::native(std::string_view key) {
  if (key == "adjust-cell-height") return "the font's own line spacing";
  return std::nullopt;
}

bool AutomaticSettings::isKey(std::string_view key) { return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys); }

std::vector<AutomaticSettings::Entry> AutomaticSettings::resolve(const SettingValues& explicitValues,
                                                                 AccessibilityDisplayOptions accessibility) {
  std::vector<Entry> entries;
  for (auto key : kKeys) {
    // Presence alone counts: a key set to empty text is still the user's choice and gets no
    // default.
    if (explicitValues.contains(key)) continue;
    if (const auto* d = defaultFor(key)) entries.push_back({std::string(key), std::string(d->value), std::string(d->reason)});
  }
  if (!accessibility.increaseContrast) return entries;
  std::optional<double> current;
  if (auto it = explicitValues.find("minimum-contrast"); it != explicitValues.end()) current = parseDouble(it->second);
  // Covers both an unset value and one that is no number. The table's text must stay parsable,
  // because current is dereferenced next without another check.
  if (!current) current = parseDouble(defaultFor("minimum-contrast")->value);
  // An explicit 2 is raised to 3, while exactly 3 or a 4 is left alone.
  if (*current < increasedContrast) {
    // Drops the ordinary default first so that the key does not appear twice. The forced entry
    // goes to the end of the list, also when the user has set the key.
    std::erase_if(entries, [](const Entry& e) { return e.key == "minimum-contrast"; });
    entries.push_back({"minimum-contrast", DisplayText::number(increasedContrast), "Increase contrast is on", true});
  }
  return entries;
}

std::optional<std::string> AutomaticSettings::summary(std::string_view key, const SettingValues& explicitValues,
                                                      AccessibilityDisplayOptions accessibility) {
  auto entries = resolve(explicitValues, accessibility);
  auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
  bool isExplicit = explicitValues.contains(key);
  if (entry != entries.end()) {
    // Comes before the test for an explicit value, because a forced contrast has to be explained
    // even when the user has set one.
    if (entry->isAccessibility) return "Currently " + entry->value + ": " + entry->reason + ". Your setting is kept.";
    if (isExplicit) return std::nullopt;
    return "Automatic: " + label(entry->value, key) + ", " + entry->reason + ".";
  }
  if (!isExplicit)
    if (auto description = native(key)) return "Automatic: " + std::string(*description) + ".";
  return std::nullopt;
}

std::string AutomaticSettings::label(std::string_view value, std::string_view key) {
  // A minimum contrast is a number, so its text is returned as it is. Other values missing from
  // the table, such as the light and dark theme pair, also come back unchanged.
  if (key != "minimum-contrast")
    for (const auto& l : kLabels)
      if (l.value == value) return std::string(l.label);
  return std::string(value);
}

std::optional<std::string_view> AutomaticSettings::keyOfArgument(std::string_view argument) {
  if (!argument.starts_with("--")) return std::nullopt;
  argument.remove_prefix(2);
  // Without "=" find returns npos and substr keeps the whole rest; "--=x" gives an empty key, not
  // none. The view points into the caller's text and must not outlive it.
  return argument.substr(0, argument.find('='));
}

}  // namespace orvane
