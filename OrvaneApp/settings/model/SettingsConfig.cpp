/*
 * Turns stored settings into engine configurations and reads configurations back as text. The
 * functions that edit a snapshot share one path: `elements` decodes the JSON array, a predicate
 * picks what stays, and `encode` writes the rest. `load` applies the snapshot and then the
 * overrides, leaving out values that `rangeProblem` rejects, and `refused` repeats those checks to
 * report them. `runtime` reads a configuration through `snapshot` and `values`, then layers
 * automatic choices, unbound triggers and host settings onto a new one. The appearance hook is the
 * only changeable state kept between calls.
 */
#include "OrvaneApp/settings/model/SettingsConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <nlohmann/json.hpp>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/LoadedFontFace.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

// A function-local static is built on first use, so the hook can be set during start-up whatever
// the order of static initialisation. It stays empty until then.
std::function<bool()>& appearanceProvider() {
  static std::function<bool()> provider;
  return provider;
}

// For failures that leave no usable configuration to return: the process aborts, so callers need
// no error path.
[[noreturn]] void fatal(const char* message) {
  std::fprintf(stderr, "Fatal error: %s\n", message);
  std::abort();
}

// Never returns null. The caller owns the result.
plinket_config_t newConfig() {
  plinket_config_t config = plinket_config_new();
  if (!config) fatal("config allocation failed");
  return config;
}

// The elements of snapshot text, or none when it is no JSON array of strings.
std::optional<std::vector<std::string>> elements(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(json.size());
  for (const auto& element : json) {
    // One element of another type rejects the whole array: ["--a=1", 2] gives nullopt, not a list
    // of one.
    if (!element.is_string()) return std::nullopt;
    out.push_back(element.get<std::string>());
  }
  return out;
}

// Writes compact JSON. The replace handler substitutes invalid UTF-8, where the default handler
// would throw.
std::string encode(const std::vector<std::string>& list) {
  return nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Keeps the elements `keep` accepts; `unchangedWhenAllKept` answers the
// input itself when nothing was dropped.
template <typename Keep>
std::optional<std::string> filter(const std::optional<std::string>& snapshot, Keep keep, bool unchangedWhenAllKept) {
  // A missing snapshot stays missing, and text that `elements` cannot decode comes back untouched,
  // so the predicate sees decoded strings only. When every element is dropped the result is "[]",
  // not nullopt.
  if (!snapshot) return std::nullopt;
  auto list = elements(*snapshot);
  if (!list) return snapshot;
  std::vector<std::string> kept;
  for (auto& element : *list)
    if (keep(element)) kept.push_back(std::move(element));
  // Moving strings out of `list` does not change its size, so equal sizes mean nothing was
  // dropped. Returning the input keeps its exact spelling; otherwise [ "--a=1" ] would come back
  // as ["--a=1"].
  if (unchangedWhenAllKept && kept.size() == list->size()) return snapshot;
  return encode(kept);
}

// Takes over the engine's string: the bytes are copied before the free, and `text` must not be
// used afterwards. The copy goes by length, not by a terminating zero.
std::string takeString(plinket_string_s text) {
  std::string out = text.ptr ? std::string(text.ptr, text.len) : std::string();
  plinket_string_free(text);
  return out;
}

bool isThemeKey(std::string_view key) {
  return key == "theme" || std::find(kThemeColorKeys.begin(), kThemeColorKeys.end(), key) != kThemeColorKeys.end();
}

// A value written by hand as a number or a flag reads as its text; one that
// has no text is left out. Dropping every override for one such entry would
// lose them all at the next change, which writes the overrides back.
std::optional<std::string> overrideText(const platform::DefaultsValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
  if (const auto* integer = std::get_if<int64_t>(&value.value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value.value)) {
    char digits[32];
    // `to_chars` writes the shortest text that reads back as the same number, whatever the locale:
    // 13.0 becomes "13" and 13.5 stays "13.5". It also writes infinities and NaN as words, so the
    // finite check below is what leaves those out.
    const auto written = std::to_chars(digits, digits + sizeof digits, *real);
    if (std::isfinite(*real) && written.ec == std::errc()) return std::string(digits, written.ptr);
  }
  if (const auto* flag = std::get_if<bool>(&value.value)) return *flag ? "true" : "false";
  return std::nullopt;
}

// The engine takes a size of 0 or a padding beyond any window, so a value
// the settings window would refuse is kept from it too.
std::optional<std::string> rangeProblem(std::string_view key, std::string_view value) {
  // The typography check goes first, so its message is the one reported when both would object.
  if (auto problem = Typography::problem(key, value)) return problem;
  return SettingSpec::problem(key, value);
}

// The value is repaired because it may hold any bytes from a settings file, while the line is
// meant for display. A size of 0 reads: font-size: invalid value "0": followed by the problem.
std::string refusal(std::string_view key, std::string_view value, std::string_view problem) {
  return std::string(key) + ": invalid value \"" + DisplayText::repairedUtf8(value) + "\": " + std::string(problem);
}

// The problem of a snapshot element "--key=value", if its value is out of range.
std::optional<std::string> elementProblem(std::string_view element) {
  auto key = AutomaticSettings::keyOfArgument(element);
  // The first equals sign ends the key, so "--key=a=b" has the value "a=b". An element without one
  // has no value to check and counts as having no problem.
  size_t equals = element.find('=');
  if (!key || equals == std::string_view::npos) return std::nullopt;
  std::string_view value = element.substr(equals + 1);
  if (auto problem = rangeProblem(*key, value)) return refusal(*key, value, *problem);
  return std::nullopt;
}

}  // namespace

void SettingsConfig::setAppearanceIsDark(std::function<bool()> provider) {
  appearanceProvider() = std::move(provider);
}

bool SettingsConfig::appearanceIsDark() {
  auto& provider = appearanceProvider();
  // An empty `std::function` throws when called, so an unset hook is answered here with false,
  // meaning light.
  return provider ? provider() : false;
}

// The order matters: the snapshot goes in first, the overrides are applied over it, and finalizing
// comes last. A value out of range is skipped on its own, so the other settings still load. Change
// the checks here together with those in `refused`, or its report will no longer match what was
// left out.
plinket_config_t SettingsConfig::load(const SettingValues& overrides, const std::optional<std::string>& snapshot,
                                      std::optional<bool> dark) {
  plinket_config_t config = newConfig();
  bool isDark = dark ? *dark : appearanceIsDark();
  std::string text =
      filter(snapshot, [](const std::string& element) { return !elementProblem(element); }, true).value_or("[]");
  zindle_config_load_snapshot(config, text.c_str(), isDark);
  // Catalogue order, never the dictionary's: later overrides may depend on
  // earlier ones.
  for (const auto& spec : SettingSpec::all())
    if (auto it = overrides.find(spec.id); it != overrides.end() && !rangeProblem(spec.id, it->second))
      zindle_config_apply_setting(config, spec.id.c_str(), it->second.c_str());
  plinket_config_finalize(config);
  return config;
}

// Reads the stored overrides entry by entry. Unknown keys and values without a text form are
// skipped, and a missing dictionary gives an empty map.
SettingValues SettingsConfig::savedOverrides(const platform::UserDefaults& defaults) {
  auto stored = defaults.dictionary(overridesKey);
  if (!stored) return {};
  SettingValues out;
  for (const auto& [key, value] : *stored) {
    if (!SettingSpec::isKey(key)) continue;
    if (auto text = overrideText(value)) out[key] = std::move(*text);
  }
  return out;
}

// Lists snapshot problems first, in snapshot order, then override problems in catalogue order. A
// key bad in both places gives two lines. An undecodable snapshot adds none, because there are no
// elements to name.
std::vector<std::string> SettingsConfig::refused(const SettingValues& overrides,
                                                 const std::optional<std::string>& snapshot) {
  std::vector<std::string> out;
  if (auto list = snapshot ? elements(*snapshot) : std::nullopt)
    for (const auto& element : *list)
      if (auto problem = elementProblem(element)) out.push_back(std::move(*problem));
  for (const auto& spec : SettingSpec::all())
    if (auto it = overrides.find(spec.id); it != overrides.end())
      if (auto problem = rangeProblem(spec.id, it->second)) out.push_back(refusal(spec.id, it->second, *problem));
  return out;
}

std::optional<std::string> SettingsConfig::savedSnapshot(const platform::UserDefaults& defaults) {
  auto stored = defaults.object(snapshotKey);
  if (!stored) return std::nullopt;
  const auto* text = std::get_if<std::string>(&stored->value);
  if (!text) return std::nullopt;
  // Unsupported keys are dropped on each read. The stored text itself is not rewritten.
  return supported(*text);
}

// Passing no appearance leaves the choice of dark or light to the hook at the moment of the call.
plinket_config_t SettingsConfig::loadSaved(const platform::UserDefaults& defaults) {
  return load(savedOverrides(defaults), savedSnapshot(defaults), std::nullopt);
}

// Decides which snapshot elements survive `supported`. A new key that comes only from files must
// be in one of these lists, or it is dropped when the saved snapshot is read.
bool SettingsConfig::isSupportedKey(std::string_view key) {
  const auto in = [key](std::span<const std::string_view> keys) { return std::ranges::find(keys, key) != keys.end(); };
  return SettingSpec::isKey(key) || isThemeKey(key) || in(kPictureKeys) || in(kTextWidthKeys) || in(kUpdateKeys) ||
         in(kClipboardKeys) || in(kWindowSizeKeys) || in(kSelectionKeys) ||
         in(kPointerKeys);
}

std::optional<std::string> SettingsConfig::supported(const std::optional<std::string>& snapshot) {
  return filter(
      snapshot,
      [](const std::string& element) {
        auto key = AutomaticSettings::keyOfArgument(element);
        // An element whose key cannot be read is dropped here, whereas `removing` keeps it.
        return key && isSupportedKey(*key);
      },
      true);
}

std::optional<std::string> SettingsConfig::removing(const std::set<std::string, std::less<>>& keys,
                                                    const std::optional<std::string>& snapshot) {
  return filter(
      snapshot,
      [&](const std::string& element) {
        auto key = AutomaticSettings::keyOfArgument(element);
        // Only a readable key that is in the set removes an element, and every occurrence of that
        // key goes. As `filter` is called with false, the result is encoded again even when
        // nothing matched.
        return !key || !keys.contains(*key);
      },
      false);
}

// Repeated keys collapse into one. A missing or undecodable snapshot gives an empty set.
std::set<std::string, std::less<>> SettingsConfig::keys(const std::optional<std::string>& snapshot) {
  std::set<std::string, std::less<>> out;
  if (!snapshot) return out;
  auto list = elements(*snapshot);
  if (!list) return out;
  for (const auto& element : *list)
    if (auto key = AutomaticSettings::keyOfArgument(element)) out.emplace(*key);
  return out;
}

std::optional<std::string> SettingsConfig::withoutThemeColors(const std::optional<std::string>& snapshot) {
  return filter(
      snapshot,
      [](const std::string& element) {
        auto key = AutomaticSettings::keyOfArgument(element);
        // Removes assignments to the theme key as well as to the seven colours. An element without
        // an equals sign stays, even when it names one of them.
        return !(key && element.find('=') != std::string::npos && isThemeKey(*key));
      },
      false);
}

std::string SettingsConfig::snapshot(plinket_config_t config) {
  plinket_string_s text = zindle_config_snapshot(config);
  // A null pointer is still handed back to the engine to free, and "[]" keeps the result decodable
  // for callers.
  if (!text.ptr) {
    plinket_string_free(text);
    return "[]";
  }
  // The JSON parser rejects invalid UTF-8, so without the repair one bad byte would make
  // `elements` refuse the whole snapshot.
  return DisplayText::repairedUtf8(takeString(text));
}

// The engine formats a setting as lines of "key = value", one for each occurrence. The values are
// joined by line feeds: "font-family = A" and "font-family = B" give "A", a line feed, then "B".
// Nullopt means the engine returned no text for the key.
std::optional<std::string> SettingsConfig::value(std::string_view key, plinket_config_t config) {
  std::string keyText(key);
  plinket_string_s formatted = zindle_config_format_setting(config, keyText.c_str());
  if (!formatted.ptr) {
    plinket_string_free(formatted);
    return std::nullopt;
  }
  std::string text = DisplayText::repairedUtf8(takeString(formatted));
  std::string prefix = keyText + " = ";
  std::vector<std::string> kept;
  for (auto line : splitText(text, "\n")) {
    if (!line.starts_with(prefix)) continue;
    // The writer quotes a value that a configuration file would trim or
    // unquote; the value itself is what is inside.
    std::string_view written = line.substr(prefix.size());
    // The length check stops a lone quote from counting as both the opening and the closing one,
    // which would turn it into an empty value.
    if (written.size() >= 2 && written.front() == '"' && written.back() == '"')
      written = written.substr(1, written.size() - 2);
    kept.emplace_back(written);
  }
  return joinTexts(kept, "\n");
}

// Includes values the user never set, since the engine formats its defaults too; `runtime` narrows
// them by the snapshot's keys. Keys without a value are absent from the map.
SettingValues SettingsConfig::values(plinket_config_t config) {
  SettingValues out;
  auto take = [&](std::string_view key) {
    if (auto v = value(key, config)) out[std::string(key)] = key == "adjust-cell-height" ? Typography::normalizedCellHeight(*v) : *v;
  };
  for (const auto& spec : SettingSpec::all()) take(spec.id);
  for (auto key : kThemeColorKeys) take(key);
  return out;
}

// Builds a new configuration and leaves `from` to its owner, who must still free it. Later steps
// build on earlier ones: the snapshot, the automatic settings, the cell height, the font weight,
// the unbound triggers, the host settings, and finalizing at the end.
plinket_config_t SettingsConfig::runtime(plinket_config_t from, AccessibilityDisplayOptions accessibility,
                                         std::optional<bool> dark, const SettingsRuntimeSources& sources) {
  std::string text = snapshot(from);
  auto list = elements(text).value_or(std::vector<std::string>{});
  std::set<std::string, std::less<>> explicitKeys;
  for (const auto& element : list)
    if (auto key = AutomaticSettings::keyOfArgument(element)) explicitKeys.emplace(*key);
  SettingValues all = values(from);
  SettingValues explicitValues;
  // Only keys named in the snapshot count as the user's choice. Passing `all` to the automatic
  // rules would make an engine default look like an explicit setting.
  for (auto& [key, v] : all)
    if (explicitKeys.contains(key)) explicitValues[key] = v;

  plinket_config_t config = newConfig();
  bool isDark = dark ? *dark : appearanceIsDark();
  // Undecodable text loads as an empty list.
  zindle_config_load_snapshot(config, elements(text) ? text.c_str() : "[]", isDark);
  for (const auto& entry : AutomaticSettings::resolve(explicitValues, accessibility))
    zindle_config_apply_setting(config, entry.key.c_str(), entry.value.c_str());

  // A height the user chose is left alone. Otherwise it is derived from the line height of the
  // families in `all`, not in `explicitValues`, so an engine default family is measured too.
  if (!explicitKeys.contains("adjust-cell-height")) {
    std::vector<std::string> families;
    std::string_view familyText;
    if (auto it = all.find("font-family"); it != all.end()) familyText = it->second;
    // `value` joins repeated families with line feeds, so they are split again here and blank
    // pieces are dropped.
    for (auto piece : splitText(familyText, "\n"))
      if (auto family = Typography::trimmed(piece); !family.empty()) families.emplace_back(family);
    double natural = sources.lineHeight ? sources.lineHeight(families) : LoadedFontFace::lineHeight(families);
    // With no automatic height for this line height, nothing is applied and the earlier
    // configuration stands.
    if (auto height = Typography::automaticCellHeight(natural))
      zindle_config_apply_setting(config, "adjust-cell-height", height->c_str());
  }
  for (const auto& [key, v] : Typography::runtimeWeight(explicitValues, accessibility.lowResolution))
    zindle_config_apply_setting(config, key.c_str(), v.c_str());

  // Each distinct trigger reaches the engine once, in order of first appearance: a, b, a becomes
  // a, b.
  std::vector<std::string> triggers;
  for (const auto& trigger : sources.unboundTriggers)
    if (std::find(triggers.begin(), triggers.end(), trigger) == triggers.end()) triggers.push_back(trigger);
  // A refused trigger ends the process, so the sources must hold only triggers the engine can
  // parse and unbind.
  for (const auto& trigger : triggers)
    if (!zindle_config_unbind_key(config, trigger.c_str())) fatal("the engine refused to unbind a shortcut trigger");
  // Host settings come after the user's and the automatic ones. A refusal here also ends the
  // process.
  for (const auto& [key, v] : hostSettings())
    if (!zindle_config_host_setting(config, key.c_str(), v.c_str())) fatal("the engine refused a host setting");
  plinket_config_finalize(config);
  return config;
}

std::string SettingsConfig::windowTheme(plinket_config_t explicitConfig) {
  auto list = elements(snapshot(explicitConfig)).value_or(std::vector<std::string>{});
  constexpr std::string_view prefix = "--window-theme=";
  // Searches from the end so that the last assignment wins: "--window-theme=dark" followed by
  // "--window-theme=light" gives "light".
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->starts_with(prefix)) return it->substr(prefix.size());
  // The result is dereferenced without a check, so window-theme must keep an entry among the
  // automatic defaults.
  return std::string(AutomaticSettings::defaultFor("window-theme")->value);
}

std::vector<std::string> SettingsConfig::diagnostics(plinket_config_t config) {
  std::vector<std::string> out;
  uint32_t count = plinket_config_diagnostics_count(config);
  for (uint32_t i = 0; i < count; ++i) {
    const char* message = plinket_config_get_diagnostic(config, i).message;
    // A null message becomes empty text, because building a `std::string` from null is undefined.
    // The list keeps one entry for each diagnostic.
    out.emplace_back(message ? message : "");
  }
  return out;
}

// The list is built once and lives until exit, so callers may keep the reference. `runtime` aborts
// if the engine refuses an entry, so a pair added here must be one it accepts.
const std::vector<std::pair<std::string, std::string>>& SettingsConfig::hostSettings() {
  static const std::vector<std::pair<std::string, std::string>> pairs = {{"shell-integration-features", "no-cursor"}};
  return pairs;
}

}  // namespace orvane
