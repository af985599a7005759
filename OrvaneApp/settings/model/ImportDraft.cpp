/*
 * Turns the fields of a settings file into a draft of changes and tests it against the engine
 * before anything is applied. ImportDraft::read sorts each field into host settings, values the
 * application takes, explicit terminal settings or keys to make automatic, then refuses
 * contradictions between them. validate merges the terminal part into the current snapshot, loads
 * the result in the engine and collects the changes to protected settings. confirmation puts those
 * into words, so it has something to say only after validate has run.
 */
#include "OrvaneApp/settings/model/ImportDraft.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/LoadedFontFace.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsCatalog.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/Typography.h"

namespace orvane {
namespace {

using DraftFailure = ImportDraft::Failure;

std::unexpected<DraftFailure> failDraft(std::string reason) { return std::unexpected(DraftFailure{std::move(reason)}); }

bool isThemeColorKey(std::string_view key) {
  return std::find(kThemeColorKeys.begin(), kThemeColorKeys.end(), key) != kThemeColorKeys.end();
}

bool isVariationKey(std::string_view key) {
  return std::find(Typography::variationKeys.begin(), Typography::variationKeys.end(), key) !=
         Typography::variationKeys.end();
}

// The configuration a snapshot alone makes, or none when the engine
// refuses the snapshot.
plinket_config_t loadSnapshot(const std::string& snapshot, bool dark) {
  plinket_config_t config = plinket_config_new();
  if (!config) return nullptr;
  // A refused configuration is freed here, so null leaves the caller nothing to release; any other
  // result is the caller's to free.
  if (!zindle_config_load_snapshot(config, snapshot.c_str(), dark)) {
    plinket_config_free(config);
    return nullptr;
  }
  plinket_config_finalize(config);
  return config;
}

std::string preview(std::string_view value) { return value.empty() ? "(none)" : DisplayText::commandPreview(value); }

}  // namespace

DraftFailure ImportDraft::invalidSetting(std::string_view key) {
  return DraftFailure{"Unsupported or invalid setting: " + std::string(key) + "."};
}

std::expected<ImportDraft, DraftFailure> ImportDraft::read(const OrvaneFile::Fields& fields, const HostSettingValues& base,
                                                      std::shared_ptr<ImportDraftApplication> application) {
  if (fields.empty()) return failDraft("The file contains no settings.");
  ImportDraft draft;
  draft.current = base;
  // Starting from the base values keeps the settings the file does not mention.
  draft.settings = base;
  draft.application = std::move(application);
  // The keys are gathered before any field is read, and the complete set goes to the application's
  // finish step.
  for (const auto& field : fields) draft.keys.insert(field.key);
  for (const auto& field : fields)
    if (auto read = draft.readField(field); !read) return std::unexpected(read.error());
  if (draft.application)
    if (auto finished = draft.application->finish(draft.keys); !finished) return std::unexpected(finished.error());
  // Conflicts can be judged only once all fields are read, since the automatic line may come
  // before or after the explicit one.
  if (auto conflicts = draft.checkConflicts(fields); !conflicts) return std::unexpected(conflicts.error());
  return draft;
}

std::expected<void, DraftFailure> ImportDraft::readField(const OrvaneFile::Field& field) {
  const auto& [key, value] = field;
  // What is left of a line ending in several carriage returns: no setting
  // holds one, and a file written from it would not read back the same.
  if (value.find('\r') != std::string::npos) return std::unexpected(invalidSetting(key));
  // The order of these checks decides who owns a key: host settings, then the application, then
  // the special keys, and last the engine's. A key nobody claims fails the whole import.
  if (auto setting = hostSettingNamed(key)) {
    auto parsed = hostSettingParse(*setting, value);
    if (!parsed) return std::unexpected(invalidSetting(key));
    settings.host[*setting] = *parsed;
    return {};
  }
  // An empty result means the application does not handle the key. Otherwise its answer is final,
  // errors included.
  if (application)
    if (auto taken = application->readField(key, value)) return *taken;
  // Written by older exports; it changes nothing.
  if (key == "cli.change-settings") return {};
  if (key == "automatic") return readAutomatic(value);
  if (key == "theme") {
    // Without an application there is nothing to look the theme up in, so it counts as not
    // installed.
    if (!application || !application->isKnownTheme(value))
      return failDraft("The theme " + value + " is not installed. Import it as a theme first.");
    terminal.emplace_back(key, value);
    return {};
  }
  if (!SettingsConfig::isSupportedKey(key)) return std::unexpected(invalidSetting(key));
  if (auto problem = Typography::problem(key, value)) return failDraft(*problem);
  if (auto problem = SettingSpec::problem(key, value)) return failDraft(*problem);
  terminal.emplace_back(key, value);
  return {};
}

std::expected<void, DraftFailure> ImportDraft::readAutomatic(std::string_view value) {
  if (value == Typography::weightGroup) {
    // The group stands for the weight and style keys together. Variation settings are not added as
    // targets, because they can carry other axes; the flag makes later steps judge them by value.
    for (auto k : Typography::weightKeys) automaticTargets.emplace(k);
    for (auto k : Typography::styleKeys) automaticTargets.emplace(k);
    automaticWeight = true;
    return {};
  }
  if (value == Typography::ligaturesGroup) {
    automaticLigatures = true;
    return {};
  }
  auto retired = AutomaticSettings::retiredKeys();
  // Retired keys are accepted without effect, so a file that names one still imports.
  if (std::find(retired.begin(), retired.end(), value) != retired.end()) return {};
  if (AutomaticSettings::isKey(value)) {
    automaticTargets.emplace(value);
    return {};
  }
  return failDraft(std::string(value) + " cannot be set to automatic.");
}

std::expected<void, DraftFailure> ImportDraft::checkConflicts(const OrvaneFile::Fields& fields) const {
  std::set<std::string> both;
  // The set is sorted, so the message names the alphabetically first key, whatever the order in
  // the file.
  for (const auto& [key, value] : terminal)
    if (automaticTargets.contains(key)) both.insert(key);
  if (!both.empty()) return failDraft("The file sets " + *both.begin() + " both automatically and explicitly.");
  for (const auto& field : fields) {
    // Other font features may stand beside automatic ligatures. The value is split first, since
    // one field can list several features and a single ligature feature is enough for a conflict.
    if (automaticLigatures && field.key == "font-feature") {
      auto entries = Typography::features(std::optional<std::string>(field.value));
      if (std::any_of(entries.begin(), entries.end(), [](const auto& e) { return Typography::isLigatureFeature(e); }))
        return failDraft("The file sets ligatures both automatically and explicitly.");
    }
    if (automaticWeight && isVariationKey(field.key) && Typography::isWeightVariation(field.value))
      return failDraft("The file sets the font weight both automatically and explicitly.");
  }
  return {};
}

// Builds the new snapshot from the current entries: those the file replaces or makes automatic are
// removed, then the file's own are appended. The list is taken by value because it is edited in
// place.
std::vector<std::string> ImportDraft::mergedSnapshot(std::vector<std::string> list) const {
  // Entries holding several features are split into one entry each, so that ligature features can
  // be dropped below without losing their neighbours.
  if (automaticLigatures) {
    std::vector<std::string> split;
    constexpr std::string_view prefix = "--font-feature=";
    for (auto& entry : list) {
      auto features = entry.starts_with(prefix)
                          ? Typography::features(std::optional<std::string>(entry.substr(prefix.size())))
                          : std::vector<std::string>{};
      // Entries of other keys, and feature entries that yield nothing, stay as they are.
      if (features.empty()) {
        split.push_back(std::move(entry));
        continue;
      }
      for (const auto& feature : features) split.push_back(std::string(prefix) + feature);
    }
    list = std::move(split);
  }
  std::set<std::string, std::less<>> fileKeys;
  std::set<std::string, std::less<>> paletteSlots;
  for (const auto& [key, value] : terminal) {
    fileKeys.insert(key);
    // Palette values start with their slot, so "3=#112233" puts "3" in the set and replaces that
    // slot alone.
    if (key == "palette") paletteSlots.insert(value.substr(0, value.find('=')));
  }
  // Setting the theme or making it automatic also drops the current palette and theme color
  // entries, which would otherwise remain beside the new theme.
  bool themeChanges = fileKeys.contains("theme") || automaticTargets.contains("theme");
  auto replaced = [&](const std::string& entry) {
    if (!entry.starts_with("--")) return false;
    // Only the first "=" separates key and value: "--palette=3=#112233" gives the key "palette"
    // and the value "3=#112233". Entries without the dashes or without "=" are kept.
    size_t equals = entry.find('=');
    if (equals == std::string::npos) return false;
    std::string_view key(entry.data() + 2, equals - 2);
    std::string_view value(entry.data() + equals + 1, entry.size() - equals - 1);
    // Palette entries return here, before the general key test; otherwise one slot in the file
    // would remove all the others.
    if (key == "palette") return themeChanges || paletteSlots.contains(value.substr(0, value.find('=')));
    return (key == "font-feature" && automaticLigatures && Typography::isLigatureFeature(value)) ||
           (isVariationKey(key) && automaticWeight && Typography::isWeightVariation(value)) ||
           fileKeys.contains(key) || automaticTargets.contains(key) || (themeChanges && isThemeColorKey(key));
  };
  std::erase_if(list, replaced);
  // An empty entry first empties the list key, so the file's entries make
  // up the whole list.
  std::vector<std::string_view> listKeys = {"font-family", "font-feature"};
  listKeys.insert(listKeys.end(), Typography::variationKeys.begin(), Typography::variationKeys.end());
  for (auto key : listKeys)
    if (fileKeys.contains(key)) list.push_back("--" + std::string(key) + "=");
  // The file's entries come last, one for each terminal pair. validate counts on this when it cuts
  // them off the end again.
  for (const auto& [key, value] : terminal) list.push_back("--" + key + "=" + value);
  return list;
}

std::expected<void, DraftFailure> ImportDraft::validate(std::string_view currentSnapshot) {
  // Parsing is told not to throw, so broken JSON shows up as a discarded value.
  auto decoded = nlohmann::json::parse(currentSnapshot, nullptr, false);
  if (decoded.is_discarded()) return failDraft("The current settings are not valid JSON.");
  if (!decoded.is_array()) return failDraft("The current settings are not a list of settings.");
  std::vector<std::string> list;
  for (const auto& element : decoded) {
    if (!element.is_string()) return failDraft("The current settings are not a list of settings.");
    list.push_back(element.get<std::string>());
  }
  auto encoded = [](const std::vector<std::string>& entries) {
    // Bytes that are not valid UTF-8 are replaced; the default handling would throw.
    return nlohmann::json(entries).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const std::vector<std::string> merged = mergedSnapshot(std::move(list));
  // Assigned before the checks below, so a failed validate leaves the refused snapshot here.
  snapshot = encoded(merged);
  // Problems of the current entries the file keeps do not block it; a bad
  // value of the file's own does, even one the current settings already
  // hold for the key the file replaces.
  const std::string kept = encoded({merged.begin(), merged.end() - static_cast<ptrdiff_t>(terminal.size())});
  std::string current(currentSnapshot);
  SettingValues newValues;
  SettingValues currentValues;
  // The snapshot has to pass in both the light and the dark appearance.
  for (bool dark : {false, true}) {
    plinket_config_t fresh = loadSnapshot(snapshot, dark);
    if (!fresh) return failDraft("The file contains unsupported terminal settings.");
    plinket_config_t before = loadSnapshot(current, dark);
    plinket_config_t keeping = loadSnapshot(kept, dark);
    // Messages are counted, not just remembered. If the kept entries give a message once and the
    // merged ones give it twice, the second counts as the file's own.
    std::map<std::string, int> known;
    if (keeping)
      for (auto& d : SettingsConfig::diagnostics(keeping)) ++known[std::move(d)];
    std::vector<std::string> added;
    for (auto& d : SettingsConfig::diagnostics(fresh))
      if (auto found = known.find(d); found != known.end() && found->second > 0)
        --found->second;
      else
        added.push_back(std::move(d));
    // Values for the comparisons further down come from the light pass. If the current snapshot
    // does not load, its values stay empty and the import still goes on.
    if (!dark) {
      newValues = SettingsConfig::values(fresh);
      if (before) currentValues = SettingsConfig::values(before);
    }
    // Released before the return below, so a refused file leaves no configuration behind.
    plinket_config_free(fresh);
    plinket_config_free(before);
    plinket_config_free(keeping);
    if (!added.empty()) return failDraft(joinTexts(added, "\n"));
  }
  std::optional<FontFamilies> installed;
  for (auto key : FontFamilies::keys) {
    auto chosen = newValues.find(key);
    if (chosen == newValues.end() || chosen->second.empty()) continue;
    // The installed families are looked up once, and not at all when no family is set.
    if (!installed) installed = FontFamilies::installed();
    auto was = currentValues.find(key);
    if (auto missing = installed->firstMissing(chosen->second, was == currentValues.end() ? "" : was->second))
      return failDraft(FontFamilies::missingMessage(*missing));
  }

  // Cleared first, so that validating again does not list the same changes twice.
  protectedChanges.clear();
  if (application) {
    auto leading = application->leadingChanges();
    protectedChanges.insert(protectedChanges.end(), leading.begin(), leading.end());
  }
  for (const auto& spec : SettingSpec::all()) {
    if (!SettingsCatalog::readOnly().contains(spec.id)) continue;
    // A missing value counts as empty, so a setting that goes from absent to empty is no change.
    auto was = currentValues.contains(spec.id) ? currentValues.at(spec.id) : std::string();
    auto now = newValues.contains(spec.id) ? newValues.at(spec.id) : std::string();
    if (was == now) continue;
    protectedChanges.push_back(
        {{spec.id}, spec.title + " (" + spec.id + "): " + preview(was) + " \u2192 " + preview(now)});
  }
  if (application) {
    auto trailing = application->trailingChanges();
    protectedChanges.insert(protectedChanges.end(), trailing.begin(), trailing.end());
  }
  return {};
}

std::optional<std::string> ImportDraft::confirmation() const {
  // None means there is nothing to ask about. Otherwise the texts keep the order validate gave
  // them: the application's leading changes, the read-only settings, then its trailing changes.
  if (protectedChanges.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& change : protectedChanges) texts.push_back(change.text);
  return joinTexts(texts, "\n\n");
}

}  // namespace orvane
