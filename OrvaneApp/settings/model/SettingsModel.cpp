/*
 * Keeps engine settings as two layers, the user's overrides and an imported snapshot, and derives
 * the published value texts from a configuration loaded from both. An engine change runs through
 * apply, which tries each key alone in tryChange, loads the combined result, compares its
 * diagnostics with the current ones and leaves storing and publishing to commit. Text given to
 * setValue also sits in drafts_, so a refused entry stays visible until the drafts are cleared.
 * Host settings take a shorter path through set. Observers are called before a published property
 * is assigned, so they still read its old value.
 */
#include "OrvaneApp/settings/model/SettingsModel.h"

#include <algorithm>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/LoadedFontFace.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/ThemeFiles.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

// Frees a configuration when it goes out of scope.
struct OwnedConfig {
  plinket_config_t handle;
  ~OwnedConfig() { plinket_config_free(handle); }
};

}  // namespace

SettingsModel::SettingsModel(platform::UserDefaults& defaults, SettingsModelCallbacks callbacks)
    : defaults_(defaults), callbacks_(std::move(callbacks)) {
  host = hostSettingDefaults();
  // Counted before the saved values are read, so an intake that lands afterwards shows up as a
  // difference in takeOutsideEdits.
  storeIntakes_ = defaults_.outsideIntakes();
  overrides_ = SettingsConfig::savedOverrides(defaults_);
  snapshot_ = SettingsConfig::savedSnapshot(defaults_);
  snapshotKeys_ = SettingsConfig::keys(snapshot_);
  // Runs reloadApplicationSettings while the model is still being constructed, so that callback
  // must not rely on a finished model. reload doesn't call onApply.
  reload();
}

uint64_t SettingsModel::addObserver(std::function<void()> observer) {
  // Tokens start at 1 and are not reused, so removing with an old token can't hit a newer
  // observer.
  observers_[nextObserver_] = std::move(observer);
  return nextObserver_++;
}

void SettingsModel::removeObserver(uint64_t token) { observers_.erase(token); }

void SettingsModel::willChange() {
  // An observer may remove itself while it runs.
  auto observers = observers_;
  // Because this walks the copy, an observer removed by an earlier one is still called in this
  // pass, and one added during it waits for the next.
  for (auto& [token, observer] : observers) observer();
}

AccessibilityDisplayOptions SettingsModel::accessibility() const {
  return callbacks_.accessibility ? callbacks_.accessibility() : AccessibilityDisplayOptions{};
}

void SettingsModel::setSnapshot(std::optional<std::string> snapshot) {
  // Compared before the move below takes the argument's text. Storing and publishing the new
  // snapshot stay with the caller.
  bool changed = snapshot != snapshot_;
  snapshot_ = std::move(snapshot);
  if (changed) snapshotKeys_ = SettingsConfig::keys(snapshot_);
}

// Rebuilds the values from the overrides_ and snapshot_ already in memory, so a caller that wants
// the stored layers must read them first, as takeOutsideEdits does. Drafts and errors are dropped.
void SettingsModel::reload() {
  if (callbacks_.reloadApplicationSettings) callbacks_.reloadApplicationSettings();
  willChange();
  host = hostSettingLoadAll(&defaults_);
  OwnedConfig config{SettingsConfig::load(overrides_, snapshot_, std::nullopt)};
  willChange();
  values_ = SettingsConfig::values(config.handle);
  drafts_.clear();
  willChange();
  errors_.clear();
  willChange();
  message_.clear();
}

bool SettingsModel::takeOutsideEdits() {
  defaults_.readAgainIfChangedOutside();
  const uint64_t intakes = defaults_.outsideIntakes();
  if (intakes == storeIntakes_) return false;
  storeIntakes_ = intakes;
  // Taken before reload overwrites host, so the loop below can report just the settings whose
  // value differs.
  const HostSettingMap before = host;
  overrides_ = SettingsConfig::savedOverrides(defaults_);
  setSnapshot(SettingsConfig::savedSnapshot(defaults_));
  reload();
  if (callbacks_.onHostSettingChange)
    for (const auto& [setting, value] : host)
      if (auto old = before.find(setting); old == before.end() || old->second != value)
        callbacks_.onHostSettingChange(setting, value);
  if (callbacks_.onOutsideEdits) callbacks_.onOutsideEdits(*this);
  return true;
}

std::set<std::string, std::less<>> SettingsModel::explicitKeys() const {
  auto keys = snapshotKeys_;
  for (const auto& [key, value] : overrides_) keys.insert(key);
  return keys;
}

// True only if the key can be automatic and neither layer sets it. A stored value that equals the
// engine's default still counts as set.
bool SettingsModel::isAutomatic(std::string_view key) const {
  return AutomaticSettings::isKey(key) && !explicitKeys().contains(key);
}

std::string SettingsModel::effectiveTheme() const {
  if (isAutomatic("theme")) return std::string(AutomaticSettings::defaultTheme);
  auto it = values_.find("theme");
  return it != values_.end() ? it->second : std::string();
}

plinket_config_t SettingsModel::configurationWithEffectiveTheme() const {
  auto copy = overrides_;
  // Goes into the copy only, so the theme stays automatic in the stored settings.
  if (isAutomatic("theme")) copy["theme"] = std::string(AutomaticSettings::defaultTheme);
  return SettingsConfig::load(copy, snapshot_, std::nullopt);
}

std::vector<std::string> SettingsModel::fontFamilies() const {
  std::vector<std::string> families;
  if (auto it = values_.find("font-family"); it != values_.end())
    for (auto piece : splitText(it->second, "\n"))
      if (auto family = Typography::trimmed(piece); !family.empty()) families.emplace_back(family);
  return families;
}

double SettingsModel::fontLineHeight() const { return LoadedFontFace::lineHeight(fontFamilies()); }

std::optional<std::string> SettingsModel::ownWeight() const {
  auto families = fontFamilies();
  if (auto axis = Typography::steppable(LoadedFontFace::weightAxis(families, LoadedFontFace::Style::regular)))
    return Typography::weightLabel(axis->value);
  if (auto named = Typography::NamedWeights::make(LoadedFontFace::familyFaces(families)))
    return named->upright[named->regular].style;
  return std::nullopt;
}

std::optional<std::string> SettingsModel::automaticSummary(std::string_view key) const {
  if (key == Typography::weightGroup) {
    if (!std::holds_alternative<Typography::Automatic>(weight())) return std::nullopt;
    return Typography::summary(key, accessibility().lowResolution, ownWeight());
  }
  if (key == Typography::ligaturesGroup) {
    if (!std::holds_alternative<Typography::Automatic>(ligatures())) return std::nullopt;
    return Typography::summary(key, false, std::nullopt);
  }
  if (key == "adjust-cell-height" && isAutomatic(key)) {
    if (auto summary = Typography::automaticLineSummary(fontLineHeight())) return summary;
    return AutomaticSettings::summary(key, {}, accessibility());
  }
  // Values that neither layer sets are filtered out of values_. With theme overridden and nothing
  // imported, explicitValues can hold theme alone, however many values the engine lists.
  auto explicitSet = explicitKeys();
  SettingValues explicitValues;
  for (const auto& [k, v] : values_)
    if (explicitSet.contains(k)) explicitValues[k] = v;
  return AutomaticSettings::summary(key, explicitValues, accessibility());
}

// Tries one change by itself and enters it in working only when accepted. Returning nothing means
// accepted, an empty string means refused without a message, and other text is the message to
// show.
std::optional<std::string> SettingsModel::tryChange(std::string_view key, const std::optional<std::string>& value,
                                                    SettingValues& working) {
  if (!SettingSpec::isKey(key)) return "Unsupported setting.";
  if (!value) {
    working.erase(std::string(key));
    return std::nullopt;
  }
  if (auto problem = Typography::problem(key, *value)) return problem;
  if (auto problem = SettingSpec::problem(key, *value)) return problem;
  plinket_config_t scratch = plinket_config_new();
  // No configuration to try it in: refused without a message.
  if (!scratch) return std::string();
  OwnedConfig owned{scratch};
  std::string keyText(key);
  // A carriage return would not survive a settings file: its reader takes
  // one off every line's end. Line feeds only separate a list's entries.
  if (value->find_first_of(std::string_view("\0\r", 2)) != std::string::npos ||
      !zindle_config_apply_setting(scratch, keyText.c_str(), value->c_str()))
    return "Invalid value.";
  auto diagnostics = SettingsConfig::diagnostics(scratch);
  if (!diagnostics.empty()) return joinTexts(diagnostics, "\n");
  if (FontFamilies::isKey(key)) {
    // Loaded afresh instead of read from values_, because setValue has already put the text being
    // tried there.
    OwnedConfig current{SettingsConfig::load(overrides_, snapshot_, std::nullopt)};
    auto was = SettingsConfig::values(current.handle);
    auto found = was.find(key);
    if (auto missing = FontFamilies::installed().firstMissing(*value, found == was.end() ? "" : found->second))
      return FontFamilies::missingMessage(*missing);
  }
  working[keyText] = *value;
  return std::nullopt;
}

const std::set<std::string>& SettingsModel::baseDiagnostics(bool dark) {
  // The cache counts only for the exact overrides, snapshot and appearance it was computed from,
  // so it needs no clearing when they change. The returned reference lasts until the next
  // recomputation or commit.
  if (baseDiagnostics_ && baseDiagnostics_->overrides == overrides_ && baseDiagnostics_->snapshot == snapshot_ &&
      baseDiagnostics_->dark == dark)
    return baseDiagnostics_->errors;
  OwnedConfig base{SettingsConfig::load(overrides_, snapshot_, dark)};
  auto list = SettingsConfig::diagnostics(base.handle);
  baseDiagnostics_ = BaseDiagnostics{overrides_, snapshot_, dark, {list.begin(), list.end()}};
  return baseDiagnostics_->errors;
}

// Checks every key against working copies and replaces the model's layers only in commit, so a
// refusal leaves no change half applied.
bool SettingsModel::apply(const SettingChanges& changes, bool preservingDrafts) {
  takeOutsideEdits();
  willChange();
  message_.clear();
  SettingValues working = overrides_;
  std::set<std::string, std::less<>> removed;
  for (const auto& [key, value] : changes)
    if (!value) removed.insert(key);
  // Erasing a key from the overrides alone would let its imported value show through again, so
  // unset keys leave the snapshot too. With theme given without a value, theme goes here and the
  // snapshot's theme colours go in the next step, since contains also finds keys that have no
  // value.
  auto workingSnapshot = SettingsConfig::removing(removed, snapshot_);
  // A newly chosen theme wins over the imported theme and its colours.
  if (changes.contains("theme")) workingSnapshot = SettingsConfig::withoutThemeColors(workingSnapshot);

  for (const auto& [key, value] : changes) {
    // Keys are tried in sorted order and the first refusal ends the attempt, so at most one key
    // gets a message here.
    if (auto failure = tryChange(key, value, working)) {
      if (!failure->empty()) {
        willChange();
        errors_[key] = *failure;
      }
      return false;
    }
  }

  bool dark = SettingsConfig::appearanceIsDark();
  plinket_config_t candidate = SettingsConfig::load(working, workingSnapshot, dark);
  const auto& base = baseDiagnostics(SettingsConfig::appearanceIsDark());
  // Only diagnostics that the base doesn't already have block the change; otherwise one old
  // problem would refuse every later edit. If the base gives A and the candidate gives A and B,
  // only B is added.
  std::vector<std::string> added;
  for (auto& diagnostic : SettingsConfig::diagnostics(candidate))
    if (!base.contains(diagnostic)) added.push_back(std::move(diagnostic));
  if (!added.empty()) {
    std::string text = joinTexts(added, "\n");
    willChange();
    for (const auto& [key, value] : changes) errors_[key] = text;
    plinket_config_free(candidate);
    return false;
  }
  // Ownership of candidate passes to commit, which frees it on return.
  commit(changes, preservingDrafts, std::move(working), std::move(workingSnapshot), candidate, dark);
  return true;
}

void SettingsModel::commit(const SettingChanges& changes, bool preservingDrafts, SettingValues working,
                           std::optional<std::string> workingSnapshot, plinket_config_t candidate, bool dark) {
  OwnedConfig owned{candidate};
  willChange();
  for (const auto& [key, value] : changes) {
    errors_.erase(key);
    if (!preservingDrafts) drafts_.erase(key);
  }
  overrides_ = std::move(working);
  setSnapshot(std::move(workingSnapshot));
  storeEngineSettings();
  auto fresh = SettingsConfig::values(candidate);
  // Kept drafts are laid over the fresh values, so a field goes on showing the text as typed even
  // where the engine would write it differently.
  for (const auto& [key, draft] : drafts_) fresh[key] = draft;
  willChange();
  values_ = std::move(fresh);
  if (callbacks_.onApply) callbacks_.onApply(candidate);
  auto list = SettingsConfig::diagnostics(candidate);
  // The accepted state becomes the new baseline, so the next apply needn't load it again while the
  // layers and the appearance stay the same.
  baseDiagnostics_ = BaseDiagnostics{overrides_, snapshot_, dark, {list.begin(), list.end()}};
}

void SettingsModel::storeEngineSettings() {
  // With nothing overridden the entry is removed, not stored as an empty dictionary.
  if (overrides_.empty()) {
    defaults_.remove(storageKey);
  } else {
    platform::DefaultsDictionary stored;
    for (const auto& [key, value] : overrides_) stored[key] = value;
    defaults_.set(storageKey, std::move(stored));
  }
  if (snapshot_) defaults_.set(snapshotKey, *snapshot_);
  else defaults_.remove(snapshotKey);
}

bool SettingsModel::setValue(const std::string& value, const std::string& key) {
  // Before the draft goes in: taking the edits in empties the drafts.
  takeOutsideEdits();
  willChange();
  // Published and kept as a draft before validation, so a refused text stays in its field beside
  // its error.
  values_[key] = value;
  drafts_[key] = value;
  return apply({{key, value}}, true);
}

void SettingsModel::setAutomatic(std::string_view key) {
  if (key == Typography::weightGroup) {
    // The whole group goes into one apply, so weights, axes and styles change together or not at
    // all. For a key named twice, the later loop wins.
    SettingChanges changes;
    for (auto k : Typography::weightKeys) changes[std::string(k)] = std::nullopt;
    for (auto& [k, v] : Typography::clearingWeightAxes(values_)) changes[k] = v;
    for (auto& [k, v] : Typography::clearingStyles()) changes[k] = v;
    apply(changes, false);
  } else if (key == Typography::ligaturesGroup) {
    setLigatures(false);
  } else if (AutomaticSettings::isKey(key)) {
    apply({{std::string(key), std::nullopt}}, false);
  }
}

Typography::WeightState SettingsModel::weight() const {
  auto explicitSet = explicitKeys();
  TypographyValues chosen;
  auto take = [&](std::string_view key, bool onlyExplicit) {
    if (onlyExplicit && !explicitSet.contains(key)) return;
    if (auto it = values_.find(key); it != values_.end()) chosen[it->first] = it->second;
  };
  // Weight and style keys count only when an override or the snapshot sets them, so an engine
  // default isn't taken for a choice. Variations are read either way.
  for (auto key : Typography::weightKeys) take(key, true);
  for (auto key : Typography::styleKeys) take(key, true);
  for (auto key : Typography::variationKeys) take(key, false);
  return familyChecked(Typography::weight(chosen), chosen);
}

Typography::Ligatures SettingsModel::ligatures() const {
  auto it = values_.find("font-feature");
  if (it == values_.end()) return Typography::Automatic{};
  return Typography::ligatures({it->second});
}

bool SettingsModel::setLigatures(bool off) {
  std::vector<std::string> current;
  if (auto it = values_.find("font-feature"); it != values_.end()) current.push_back(it->second);
  auto lines = Typography::features(current, off);
  std::optional<std::string> value;
  // No lines left means no value, which unsets font-feature.
  if (!lines.empty()) value = joinTexts(lines, "\n");
  return update({{"font-feature", value}});
}

void SettingsModel::set(HostSetting setting, std::string_view value) {
  auto canonical = hostSettingClamped(setting, value);
  if (!canonical) return;
  // Compared in canonical form, so input that clamps to the present value changes nothing and
  // notifies nobody.
  if (auto it = host.find(setting); it != host.end() && it->second == *canonical) return;
  willChange();
  host[setting] = *canonical;
  hostSettingSave(setting, *canonical, defaults_);
  if (callbacks_.onHostSettingChange) callbacks_.onHostSettingChange(setting, *canonical);
  willChange();
  message_.clear();
}

ChromeStyle SettingsModel::chromeStyle() const {
  ChromeStyle base = chromeColor() == ChromeTintSource::theme ? ChromeStyle::theme : ChromeStyle::custom;
  if (isAutomatic("window-theme")) {
    // Automatic also needs the host settings at their defaults: with window-theme unset, the theme
    // colour chosen and only the width changed, the result is theme.
    bool defaults = chromeTint() == ChromeTint::defaultValue && chromeWidth() == ChromeWidth::defaultValue &&
                    chromeOpacity() == ChromeOpacity::defaultValue;
    return base == ChromeStyle::theme && defaults ? ChromeStyle::automatic : base;
  }
  auto it = values_.find("window-theme");
  if (it == values_.end()) return base;
  if (it->second == "system") return ChromeStyle::system;
  if (it->second == "dark") return ChromeStyle::dark;
  if (it->second == "light") return ChromeStyle::light;
  return base;
}

void SettingsModel::setChromeStyle(ChromeStyle style) {
  switch (style) {
    case ChromeStyle::system:
    case ChromeStyle::dark:
    case ChromeStyle::light:
      setValue(std::string(chromeStyleRawValue(style)), "window-theme");
      return;
    case ChromeStyle::theme:
      // The text auto matches none of the names chromeStyle looks for, so the style then follows
      // the colour source.
      setValue("auto", "window-theme");
      set(HostSetting::chromeColor, ChromeTintSource::theme);
      return;
    case ChromeStyle::custom:
      setValue("auto", "window-theme");
      // A custom colour chosen before stays.
      if (chromeColor() == ChromeTintSource::theme) set(HostSetting::chromeColor, ChromeTintSource::firstCustom);
      return;
    case ChromeStyle::automatic:
      setAutomatic("window-theme");
      // If any of these stayed changed, chromeStyle would answer theme or custom instead of
      // automatic.
      setChromeWidth(ChromeWidth::defaultValue);
      setChromeOpacity(ChromeOpacity::defaultValue);
      setChromeTint(ChromeTint::defaultValue);
      set(HostSetting::chromeColor, ChromeTintSource::theme);
      return;
  }
}

void SettingsModel::resetToDefaults() {
  // Loaded from two empty layers, so it holds the engine's defaults for both the published values
  // and onApply.
  OwnedConfig config{SettingsConfig::load({}, std::nullopt, std::nullopt)};
  willChange();
  overrides_.clear();
  setSnapshot(std::nullopt);
  drafts_.clear();
  errors_.clear();
  defaults_.remove(storageKey);
  defaults_.remove(snapshotKey);
  for (auto setting : hostSettingAll()) {
    defaults_.remove(hostSettingStorageKey(setting));
    willChange();
    host[setting] = std::string(hostSettingDefault(setting));
    if (callbacks_.onHostSettingChange) callbacks_.onHostSettingChange(setting, host[setting]);
  }
  willChange();
  values_ = SettingsConfig::values(config.handle);
  if (callbacks_.resetApplicationSettings) callbacks_.resetApplicationSettings();
  if (callbacks_.onApply) callbacks_.onApply(config.handle);
  willChange();
  message_ = "Restored defaults.";
}

std::expected<ImportDraft, OrvaneFile::Failure> SettingsModel::importDraft(const OrvaneFile::Fields& fields) {
  auto application = callbacks_.makeImportApplication ? callbacks_.makeImportApplication() : nullptr;
  auto draft = ImportDraft::read(fields, HostSettingValues{host}, std::move(application));
  if (!draft) return draft;
  // The draft is validated against the settings in force, overrides included, not against the
  // stored snapshot alone.
  OwnedConfig current{SettingsConfig::load(overrides_, snapshot_, std::nullopt)};
  if (auto valid = draft->validate(SettingsConfig::snapshot(current.handle)); !valid)
    return std::unexpected(valid.error());
  return draft;
}

bool SettingsModel::importSettings(const std::filesystem::path& file,
                                   const std::function<bool(const std::string&)>& confirmProtected) {
  auto failed = [&](const std::string& reason) {
    willChange();
    message_ = "Could not import settings: " + reason;
    return false;
  };
  auto fields = OrvaneFile::read(file, true);
  if (!fields) return failed(fields.error().reason);
  auto draft = importDraft(*fields);
  if (!draft) return failed(draft.error().reason);
  // Without a confirmProtected callback, an import that needs consent counts as declined.
  if (auto confirmation = draft->confirmation(); confirmation && !(confirmProtected && confirmProtected(*confirmation))) {
    willChange();
    message_ = "Import cancelled.";
    return false;
  }
  apply(*draft);
  willChange();
  message_ = "Imported " + file.filename().string() + ".";
  return true;
}

void SettingsModel::apply(const ImportDraft& draft) {
  OwnedConfig candidate{SettingsConfig::load({}, draft.snapshot, std::nullopt)};
  willChange();
  drafts_.clear();
  errors_.clear();
  if (draft.application) draft.application->commit(draft.keys);
  for (auto setting : hostSettingAll()) {
    // Host settings that the draft's keys don't name keep their values.
    if (!draft.keys.contains(hostSettingKey(setting))) continue;
    auto value = draft.settings.value(setting);
    willChange();
    host[setting] = value;
    hostSettingSave(setting, value, defaults_);
    if (callbacks_.onHostSettingChange) callbacks_.onHostSettingChange(setting, value);
  }
  // Has to be worked out before both layers are overwritten. When it holds, the engine settings
  // stay the same and onApply is skipped.
  bool unchanged = overrides_.empty() && snapshot_ == draft.snapshot;
  overrides_.clear();
  setSnapshot(draft.snapshot);
  storeEngineSettings();
  willChange();
  values_ = SettingsConfig::values(candidate.handle);
  if (!unchanged && callbacks_.onApply) callbacks_.onApply(candidate.handle);
}

std::vector<SettingsThemes::Entry> SettingsModel::themeEntries() const {
  return callbacks_.themes ? callbacks_.themes->entries() : std::vector<SettingsThemes::Entry>{};
}

const std::vector<SettingsThemes::Entry>& SettingsModel::listedThemeEntries() {
  // Listed again once the revision has moved or the cache was reset; callers must not keep the
  // reference past either.
  if (!themeListing_ || themeListing_->first != themeRevision_) themeListing_.emplace(themeRevision_, themeEntries());
  return themeListing_->second;
}

bool SettingsModel::themeNameExists(std::string_view name) const {
  return callbacks_.themes && callbacks_.themes->nameExists(name);
}

bool SettingsModel::importTheme(const std::filesystem::path& file, const std::optional<std::string>& name) {
  auto say = [&](std::string text) {
    willChange();
    message_ = std::move(text);
  };
  if (!callbacks_.themes) {
    say("Themes are unavailable.");
    return false;
  }
  auto installed = callbacks_.themes->importFile(file, name);
  if (!installed) {
    say(installed.error());
    return false;
  }
  // The revision moves only after the theme is applied, yet observers called by setValue may ask
  // for the listing before that. Without this reset they could get one that lacks the new file.
  themeListing_.reset();
  if (setValue(installed->string(), "theme")) {
    willChange();
    ++themeRevision_;
    say("Imported " + installed->filename().string() + ".");
    return true;
  }
  std::error_code ignored;
  // The theme was refused, so its file is taken out again; failing to remove it doesn't change the
  // result. The second reset drops a listing that an observer may have cached while the file
  // existed.
  std::filesystem::remove(*installed, ignored);
  themeListing_.reset();
  auto error = errors_.find("theme");
  say(error != errors_.end() && !error->second.empty() ? error->second : "Could not apply the imported theme.");
  return false;
}

bool SettingsModel::deleteImportedTheme(const SettingsThemes::Entry& entry) {
  auto say = [&](std::string text) {
    willChange();
    message_ = std::move(text);
  };
  // Checked against a fresh listing, because entry.id is the path that gets deleted and the
  // caller's entry may be out of date. A null catalogue gives an empty list and so ends here,
  // which is why callbacks_.themes can be used below.
  auto entries = themeEntries();
  bool present = std::any_of(entries.begin(), entries.end(),
                             [&](const auto& e) { return e.isImported && e.id == entry.id; });
  if (!entry.isImported || !present) {
    say("Only imported themes can be deleted.");
    return false;
  }
  std::string current;
  {
    // Read from a loaded configuration because values_ may hold a draft that was refused.
    OwnedConfig config{SettingsConfig::load(overrides_, snapshot_, std::nullopt)};
    current = SettingsConfig::value("theme", config.handle).value_or("");
  }
  auto selected = callbacks_.themes->selectedNames(current);
  if (selected && std::find(selected->begin(), selected->end(), entry.id) != selected->end()) {
    // The theme is unset before its file goes, so the settings don't go on naming a deleted file.
    // When the value selects several themes, one match is enough.
    if (!apply({{"theme", std::nullopt}}, false)) {
      say("Could not switch to the default theme.");
      return false;
    }
  }
  std::error_code error;
  // For a file that doesn't exist, remove returns false without setting an error, hence the two
  // messages.
  if (!std::filesystem::remove(entry.id, error) || error) {
    say(error ? error.message() + "." : "The theme file is already gone.");
    return false;
  }
  willChange();
  ++themeRevision_;
  say("Deleted " + entry.name + ".");
  return true;
}

bool SettingsModel::exportTheme(const std::filesystem::path& file) {
  // An automatic theme is exported as the default theme it stands for.
  OwnedConfig config{configurationWithEffectiveTheme()};
  const auto written = ThemeFiles::exportTheme(config.handle, file);
  willChange();
  message_ = written ? "Exported " + file.filename().string() + "." : written.error().errorDescription();
  return written.has_value();
}

}  // namespace orvane
