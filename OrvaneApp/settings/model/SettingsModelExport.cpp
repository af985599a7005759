// The settings model's settings files: every exportable setting as the
// ordered fields of a ".orvane" file, the export of all settings, and the
// import of fields under a policy for protected settings. A portable
// export keeps a theme only when every theme it names is an included one;
// otherwise it writes an empty theme line and the colours in effect.
#include <algorithm>
#include <set>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"
#include "OrvaneApp/settings/model/Typography.h"

namespace orvane {
namespace {

bool contains(const auto& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every name is an included theme; an empty list counts, no list does not.
bool namesIncludedThemes(std::string_view value) {
  auto selected = ThemeCatalog::selectedNames(value);
  if (!selected) return false;
  auto included = ThemeCatalog::names();
  return std::all_of(selected->begin(), selected->end(),
                     [&](const std::string& name) { return contains(included, name); });
}

// Catalogue keys, then the theme's colour keys by name, each once.
std::vector<std::string> exportedEngineKeys() {
  std::vector<std::string> keys;
  std::set<std::string, std::less<>> seen;
  for (const auto& spec : SettingSpec::all())
    if (seen.insert(spec.id).second) keys.push_back(spec.id);
  for (const auto& key : ThemeCatalog::colorKeys())
    if (seen.insert(key).second) keys.push_back(key);
  return keys;
}

}  // namespace

// Walks the engine keys in one fixed order and writes each as plain lines, as an "automatic" line
// or not at all. The special cases end in `continue`, so their order decides which one handles a
// key.
OrvaneFile::Fields SettingsModel::exportedFields(bool portable) const {
  SettingValues current;
  {
    // The values are taken out before the configuration is freed, which has to happen here by
    // hand.
    plinket_config_t config = SettingsConfig::load(overrides_, snapshot_, std::nullopt);
    current = SettingsConfig::values(config);
    plinket_config_free(config);
  }
  const auto explicitSet = explicitKeys();
  const bool themeAutomatic = isAutomatic("theme");
  const auto themeIt = current.find("theme");
  const std::string theme = themeIt != current.end() ? themeIt->second : std::string();
  // For a portable export of "light:<path of Night>,dark:Paper Dark" one name is not included, so
  // this is false and themeLine too. The theme line is then empty and the colours are written
  // instead.
  const bool themeIncluded = !themeAutomatic && !theme.empty() && (!portable || namesIncludedThemes(theme));
  const bool themeLine = themeAutomatic || themeIncluded;
  const bool weightAutomatic = std::holds_alternative<Typography::Automatic>(weight());
  const bool ligaturesAutomatic = std::holds_alternative<Typography::Automatic>(ligatures());
  const auto& colorKeys = ThemeCatalog::colorKeys();

  OrvaneFile::Fields fields;
  auto add = [&](std::string key, std::string value) {
    fields.push_back({std::move(key), std::move(value)});
  };
  for (const auto& key : exportedEngineKeys()) {
    if (key == "theme") {
      if (themeAutomatic)
        add("automatic", "theme");
      else
        add("theme", themeIncluded ? theme : std::string());
      continue;
    }
    // The theme line already brings these colours. Only those set explicitly are written beside
    // it.
    if (themeLine && colorKeys.contains(key) && !explicitSet.contains(key)) continue;
    if (AutomaticSettings::isKey(key) && !explicitSet.contains(key)) {
      add("automatic", key);
      continue;
    }
    // The whole group becomes one line, written where font-thicken stands; its other keys are
    // dropped so that they do not fix the weight.
    if (weightAutomatic && contains(Typography::weightKeys, key)) {
      if (key == "font-thicken") add("automatic", std::string(Typography::weightGroup));
      continue;
    }
    if (weightAutomatic && contains(Typography::styleKeys, key)) continue;
    auto value = current.find(key);
    // Stands before the test for a missing value because the group line is needed even when no
    // font-feature is set.
    if (key == "font-feature" && ligaturesAutomatic) {
      std::optional<std::string> features;
      if (value != current.end()) features = value->second;
      for (auto& feature : Typography::features(features)) add(key, std::move(feature));
      add("automatic", std::string(Typography::ligaturesGroup));
      continue;
    }
    if (value == current.end()) continue;
    // A list is held as one text with line breaks: "0=#000000\n1=#aa0000" gives two palette
    // fields.
    for (auto line : splitText(value->second, "\n")) add(key, std::string(line));
  }
  for (auto setting : hostSettingAll()) add(std::string(hostSettingKey(setting)), this->value(setting));
  if (callbacks_.exportApplicationSettings)
    for (auto& field : callbacks_.exportApplicationSettings()) fields.push_back(std::move(field));
  return fields;
}

bool SettingsModel::exportSettings(const std::filesystem::path& file) {
  // Always the portable form, since another machine does not have the imported theme files.
  auto written = OrvaneFile::write(exportedFields(true), file);
  willChange();
  if (!written) {
    message_ = "Could not export settings: " + written.error().errorDescription();
    return false;
  }
  message_ = "Exported " + file.filename().string() + ".";
  if (isAutomatic("theme")) return true;
  auto theme = values_.find("theme");
  const std::string value = theme != values_.end() ? theme->second : std::string();
  // The note is for pairs only, where the colours of just one appearance reach the file. A single
  // imported theme gets none.
  if (ThemeCatalog::pair(value) && !namesIncludedThemes(value))
    message_ +=
        " Its theme pair includes an imported theme, so the file holds only the colors of the current "
        "appearance.";
  return true;
}

std::expected<bool, OrvaneFile::Failure> SettingsModel::importSettings(const OrvaneFile::Fields& fields,
                                                                       ImportPolicy policy, bool check,
                                                                       const Confirmation& confirmProtected) {
  // All fields go into a draft first, so a bad one returns an error before any setting changes.
  auto draft = importDraft(fields);
  if (!draft) return std::unexpected(draft.error());
  // Returns before the confirmation, so a check never asks and succeeds even with protected
  // changes.
  if (check) return true;
  // Without protected changes there is no confirmation, and every policy applies the draft.
  if (auto confirmation = draft->confirmation()) {
    switch (policy) {
      case ImportPolicy::user:
        // A missing callback counts as a refusal. False tells the caller that nothing was changed,
        // as distinct from an error.
        if (!confirmProtected || !confirmProtected(*confirmation)) return false;
        break;
      case ImportPolicy::cli:
        return false;
      case ImportPolicy::approved:
        break;
    }
  }
  apply(*draft);
  return true;
}

}  // namespace orvane
