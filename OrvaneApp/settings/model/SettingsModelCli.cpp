// The settings verbs of the command-line companion over the settings
// model. Themes cross by name: an imported theme is stored under its file
// path, the companion sees and sends its name. The companion is never
// asked anything, so lines that would change protected settings without
// the permission are left out and reported, and every import is checked
// in full before anything changes.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/settings/model/OutputRestoration.h"
#include "OrvaneApp/settings/model/SettingsCatalog.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsKey.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"
#include "OrvaneApp/settings/model/ThemeImportResult.h"
#include "OrvaneApp/settings/model/ThemeListResult.h"

namespace orvane {
namespace {

using Grouped = std::map<std::string, std::vector<std::string>, std::less<>>;

// Strips spaces and tabs only; line breaks stay. The early return matters because substr throws
// when its start is npos. For " \tplain text\t " first is 2 and last is 11, so ten characters are
// kept.
std::string trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Collects the values of repeated keys under one key in file order. The order between different
// keys is lost, but the order within a list key stays and counts in comparisons. With normalizing
// the values suit comparing, without it they suit showing.
Grouped grouped(const OrvaneFile::Fields& fields, bool normalizing) {
  Grouped out;
  for (const auto& [key, value] : fields)
    out[key].push_back(normalizing ? SettingsModel::normalized(value) : value);
  return out;
}

// A key without lines gives an empty list, which differs from the list holding one empty string
// that a line with an empty value gives.
std::vector<std::string> valuesOf(const Grouped& groups, std::string_view key) {
  auto it = groups.find(key);
  return it != groups.end() ? it->second : std::vector<std::string>{};
}

std::string joinedLines(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "\n" : "") + values[i];
  return out;
}

// The catalogue's view of the settings other modules define.
const SettingsCatalogSources& catalogSources() {
  // Built once, on the first call, and kept for the life of the program, so callers may hold the
  // reference. This matters because writable() asks for it on each imported line.
  static const SettingsCatalogSources sources = [] {
    SettingsCatalogSources out;
    // A default-constructed object, so the catalogue receives the default values and not the ones
    // the user has chosen.
    const NotificationSettings defaults;
    for (auto event : kNotificationEvents)
      out.notificationEvents.push_back({std::string(notificationKindRawValue(event)),
                                        std::string(notificationEventTitle(event)),
                                        std::string(notificationEventHelp(event)), defaults.includes(event)});
    out.shortcutActions = shortcutCatalogActions();
    out.notificationsEnabled = defaults.enabled;
    out.minimumCommandSeconds = defaults.minimumCommandSeconds;
    out.minimumCommandSecondsLow = NotificationSettings::minimumDuration;
    out.minimumCommandSecondsHigh = NotificationSettings::maximumDuration;
    out.defaultDelivery = std::string(NotificationSettings::rawValue(defaults.delivery));
    out.notificationSound = defaults.sound;
    out.notificationDetails = defaults.includeDetails;
    return out;
  }();
  return sources;
}

const std::set<std::string, std::less<>>& catalogueKeys() {
  static const std::set<std::string, std::less<>> keys = [] {
    std::set<std::string, std::less<>> out;
    // Defaults and theme choices are passed empty because only the key of each record is read.
    for (const auto& record : SettingsCatalog::keys({}, {}, catalogSources())) out.insert(record.key);
    return out;
  }();
  return keys;
}

bool writable(std::string_view key) { return SettingsCatalog::isWritable(key, catalogSources()); }

// Every whole occurrence of `from` in the text becomes `to`.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text is found at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again: "a" to "aa" turns "a" into "aa" and stops.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// Gives two spellings of one value the same text, for comparison. The parse is told not to throw
// and marks bad input as discarded; such plain text, for example a colour like #102030, is only
// trimmed. JSON is written out again, which evens out spacing and key order.
std::string SettingsModel::normalized(std::string_view value) {
  auto parsed = nlohmann::json::parse(value, nullptr, false);
  if (parsed.is_discarded()) return trimmedBlanks(value);
  return OrvaneFile::json(parsed);
}

OrvaneFile::Fields SettingsModel::cliExportedFields() const {
  // Maps the file path of each imported theme to its name. Bundled themes need no entry, since
  // their values already hold names.
  std::map<std::string, std::string, std::less<>> names;
  for (const auto& entry : themeEntries())
    if (entry.isImported) names.emplace(entry.id, entry.name);
  // The non-portable form is needed here: a portable one would replace an imported theme with an
  // empty line and colours, leaving no path to turn into a name.
  auto fields = exportedFields(false);
  for (auto& field : fields) {
    if (field.key != "theme") continue;
    auto selected = ThemeCatalog::selectedNames(field.value);
    if (!selected) continue;
    std::string value = field.value;
    // Replacing inside the whole text keeps the "light:" and "dark:" parts around the names. A
    // value that selectedNames cannot read is left as it is.
    for (const auto& id : *selected)
      if (auto name = names.find(id); name != names.end()) replaceAll(value, id, name->second);
    field.value = std::move(value);
  }
  return fields;
}

// The way back from cliExportedFields: names of imported themes become file paths again. Values
// that name no theme are returned unchanged, so that the import itself judges them.
std::string SettingsModel::resolvedTheme(std::string_view value) const {
  auto selected = ThemeCatalog::selectedNames(value);
  if (!selected || selected->empty()) return std::string(value);
  const auto entries = themeEntries();
  // The first imported entry with the same name wins. Bundled names, unknown names and full paths
  // match none and pass through as written.
  auto resolve = [&](std::string_view name) {
    for (const auto& entry : entries)
      if (entry.isImported && ThemeCatalog::sameName(entry.name, name)) return entry.id;
    return std::string(name);
  };
  const std::string trimmed = trimmedBlanks(value);
  // One selected name is not enough to take this path, because a value with separators must keep
  // its light and dark parts.
  if (selected->size() == 1 && trimmed.find_first_of(",:=") == std::string::npos)
    return resolve((*selected)[0]);
  std::string out;
  size_t start = 0;
  // The bound is inclusive so that a trailing comma still yields its empty last part: "light:A,"
  // has size 8, start becomes 8, and the comma is written back.
  for (bool first = true; start <= trimmed.size(); first = false) {
    size_t end = trimmed.find(',', start);
    if (end == std::string::npos) end = trimmed.size();
    std::string_view part(trimmed.data() + start, end - start);
    if (!first) out += ',';
    if (auto cut = part.find_first_of(":="); part.empty() || cut == std::string_view::npos) {
      out += part;
    } else {
      // "light : night " is cut at index 6 and becomes "light:" plus the path of Night. An equals
      // sign also comes out as a colon. Only the first separator cuts, so a later one stays part
      // of the name.
      out += trimmedBlanks(part.substr(0, cut)) + ":" + resolve(trimmedBlanks(part.substr(cut + 1)));
    }
    start = end + 1;
  }
  return out;
}

// Sorts each line into ignored, skipped or imported without changing the model. `current` must
// hold normalized values, because each incoming value is normalized before it is compared.
SettingsModel::CliLines SettingsModel::cliFields(const OrvaneFile::Fields& fields, bool allowProtected,
                                                 const GroupedValues& current) const {
  CliLines lines;
  const auto& readOnly = SettingsCatalog::readOnly();
  const auto automatic = valuesOf(current, "automatic");
  for (const auto& [key, value] : fields) {
    // Tested first, so the file can never change this key, whatever its value and even with the
    // permission.
    if (key == "cli.change-settings") {
      lines.ignored.push_back(key);
    } else if (key == "automatic" && !writable(value)) {
      // An "automatic" line names its setting in the value, so the value is what gets checked and
      // reported. The permission plays no part here.
      bool already = std::find(automatic.begin(), automatic.end(), normalized(value)) != automatic.end();
      (already ? lines.ignored : lines.skipped).push_back(value);
    } else if (!writable(key) && catalogueKeys().contains(key) &&
               !(allowProtected && readOnly.contains(key))) {
      // Only keys the catalogue knows get here; an unknown key goes on to the import, which can
      // refuse the whole file. The full list is compared, so a single line never equals a setting
      // that now has two.
      auto now = valuesOf(current, key);
      bool unchanged = now == std::vector<std::string>{normalized(value)};
      (unchanged ? lines.ignored : lines.skipped).push_back(key);
    } else {
      lines.imported.push_back({key, key == "theme" ? resolvedTheme(value) : value});
    }
  }
  return lines;
}

// Works in a fixed order: parse, sort the lines, validate, compute the changes, and only then
// apply. The steps before the apply leave the settings untouched, which lets a check share them
// all.
std::expected<SettingsImportResult, OrvaneFile::Failure> SettingsModel::cliImport(std::string_view text,
                                                                                  bool check,
                                                                                  bool allowProtected) {
  auto parsed = OrvaneFile::parse(text);
  if (!parsed) return std::unexpected(parsed.error());
  if (parsed->empty()) return std::unexpected(OrvaneFile::Failure{"The file contains no settings."});
  const auto lines = cliFields(*parsed, allowProtected, grouped(exportedFields(false), true));

  SettingsImportResult result;
  for (const auto& name : lines.ignored) result.noteIgnored(name);
  for (const auto& name : lines.skipped) result.noteSkipped(name);
  for (const auto& field : lines.imported) result.noteAccepted(field.key);
  // With nothing left to import this is still a success, with `applied` not set and the ignored
  // and skipped names reported.
  if (lines.imported.empty()) return result;

  const auto policy = allowProtected ? ImportPolicy::approved : ImportPolicy::cli;
  // A dry run: it finds bad fields but neither asks nor applies.
  if (auto checked = importSettings(lines.imported, policy, true); !checked)
    return std::unexpected(checked.error());

  // Must be read before the apply below, or old and new values would be the same. Names are used
  // for themes, and the values stay as written since they are shown to the user.
  const auto before = grouped(cliExportedFields(), false);
  // Taken from the parsed file and not from lines.imported, where theme names have already become
  // paths.
  OrvaneFile::Fields requestedLines;
  for (const auto& field : *parsed)
    if (std::find(result.keys.begin(), result.keys.end(), field.key) != result.keys.end())
      requestedLines.push_back(field);
  const auto requested = grouped(requestedLines, false);
  auto normalizedAll = [](std::vector<std::string> values) {
    for (auto& value : values) value = normalized(value);
    return values;
  };
  for (const auto& key : result.keys) {
    auto from = valuesOf(before, key);
    auto to = valuesOf(requested, key);
    if (normalizedAll(from) != normalizedAll(to))
      result.changes.push_back({key, joinedLines(from), joinedLines(to)});
  }
  if (check) return result;

  // A result of false means that the draft needs a confirmation the cli policy does not give; it
  // is turned into a failure here.
  auto applied = importSettings(lines.imported, policy, false);
  if (!applied) return std::unexpected(applied.error());
  if (!*applied)
    return std::unexpected(
        OrvaneFile::Failure{"The file changes commands, which the orvane command cannot."});
  setMessage("Changed by orvane settings import.");
  result.applied = true;
  return result;
}

std::expected<ThemeImportResult, OrvaneFile::Failure> SettingsModel::cliImportTheme(std::string_view text,
                                                                                    std::string_view name,
                                                                                    bool replacing,
                                                                                    bool applying) {
  if (!callbacks_.themes) return std::unexpected(OrvaneFile::Failure{"Themes are unavailable."});
  auto installed = callbacks_.themes->importText(text, name, replacing);
  if (!installed) return std::unexpected(OrvaneFile::Failure{installed.error()});
  // Announced before the revision and the listing change. The listing is dropped because the
  // stored themes are no longer the ones it was made from.
  willChange();
  ++themeRevision_;
  themeListing_.reset();
  const std::string path = installed->file.string();
  std::vector<std::string> selected;
  if (auto theme = values_.find("theme"); theme != values_.end())
    selected = ThemeCatalog::selectedNames(theme->second).value_or(std::vector<std::string>{});
  if (applying) {
    // Passes the path itself, which points at exactly the file just stored.
    if (auto imported = cliImport("theme = " + path, false, false); !imported)
      return std::unexpected(imported.error());
  } else if (installed->replaced && std::find(selected.begin(), selected.end(), path) != selected.end()) {
    // The engine reads the replaced file again.
    update({});
  }
  // The name comes from the stored file, so Dusk.orvane gives "Dusk". The message is set after
  // cliImport, which sets one of its own that would otherwise remain.
  const std::string stored = installed->file.stem().string();
  setMessage("Imported " + stored + ".");
  ThemeImportResult result;
  result.name = stored;
  result.replaced = installed->replaced;
  result.applied = applying;
  return result;
}

ThemeListResult SettingsModel::themeList() const {
  // While the theme is automatic the default theme stands in for it, so the list still shows a
  // selection.
  std::string current;
  if (isAutomatic("theme"))
    current = std::string(AutomaticSettings::defaultTheme);
  else if (auto theme = values_.find("theme"); theme != values_.end())
    current = theme->second;
  std::set<std::string> selected;
  if (auto names = ThemeCatalog::selectedNames(current)) selected.insert(names->begin(), names->end());

  ThemeListResult list;
  bool conceptSelected = false;
  for (const auto& theme : ThemeCatalog::concepts()) {
    // The selection must be exactly the two themes of the concept; one other or missing name
    // leaves it unchosen.
    bool chosen = selected == std::set<std::string>{theme.light(), theme.dark()};
    conceptSelected = conceptSelected || chosen;
    list.themes.push_back(
        {theme.name, "bundled", "both", ThemeCatalog::value(theme, ThemeCatalog::Mode::system), chosen});
  }
  for (const auto& entry : themeEntries()) {
    if (entry.id.empty()) continue;
    auto swatch =
        entry.isImported ? ThemeCatalog::swatchContentsOf(entry.id) : ThemeCatalog::swatchNamed(entry.name);
    auto appearance =
        ThemeListResult::appearanceOf(swatch ? std::string_view(swatch->background) : std::string_view());
    // Once a concept is chosen its two themes are not marked as well. Otherwise the selected ids
    // are compared, so both themes of a mixed pair can be marked.
    list.themes.push_back({entry.name, entry.isImported ? "imported" : "bundled", std::string(appearance),
                           entry.name, !conceptSelected && selected.contains(entry.id)});
  }
  return list;
}

SettingsKeyList SettingsModel::settingsKeys(bool changeAllowed) const {
  // Loaded without overrides or snapshot, unlike in exportedFields, so the values are defaults.
  // They are read out before the configuration is freed.
  plinket_config_t config = SettingsConfig::load({}, std::nullopt, std::nullopt);
  const auto defaults = SettingsConfig::values(config);
  plinket_config_free(config);
  std::vector<std::string> themes;
  // Concept pairs come before single themes, and the choices offered for the theme follow this
  // order.
  for (const auto& theme : ThemeCatalog::concepts())
    themes.push_back(ThemeCatalog::value(theme, ThemeCatalog::Mode::system));
  for (const auto& entry : themeEntries())
    if (!entry.id.empty()) themes.push_back(entry.name);

  SettingsKeyList list;
  list.changeAllowed = changeAllowed;
  for (auto& record : SettingsCatalog::keys(defaults, themes, catalogSources()))
    list.keys.push_back({std::move(record.key), std::move(record.title), std::move(record.description),
                         std::move(record.type), std::move(record.choices), record.minimum, record.maximum,
                         std::move(record.defaultValue), record.repeats, record.writable});
  return list;
}

}  // namespace orvane
