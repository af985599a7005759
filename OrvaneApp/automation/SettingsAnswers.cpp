// The settings verbs, each answered by one settings model and encoded as
// its result record.
#include "OrvaneApp/automation/SettingsAnswers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "OrvaneApp/automation/EncodedReply.h"
#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsKey.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ThemeImportResult.h"
#include "OrvaneApp/settings/model/ThemeListResult.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

// Text that is empty or all blanks gives an empty string.
std::string trimmedPart(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Keeps empty parts: "a," gives "a" and "", and an empty text gives one empty part. When no
// separator is left, the end is clamped to the size, and the next start lies one past it, which
// ends the loop.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The theme of a light-and-dark pair for an appearance, or the whole text.
std::string themeFor(const std::string& text, bool dark) {
  // With "light:Day, dark:Night" and dark set, the second part is trimmed to "dark:Night" and
  // "Night" is returned. A plain name matches no prefix and comes back unchanged.
  const std::string_view prefix = dark ? "dark:" : "light:";
  for (const std::string& raw : split(text, ',')) {
    const std::string part = trimmedPart(raw);
    if (part.starts_with(prefix)) return part.substr(prefix.size());
  }
  return text;
}

std::string colorText(const WindowRGB& rgb) { return ChromeColor::hex({rgb.red, rgb.green, rgb.blue}); }

}  // namespace

// Returns false without touching `completion` when the verb is not a settings verb, so the caller
// can try elsewhere. A refusal counts as handled: the error goes to `completion` and the result is
// true.
bool SettingsAnswers::perform(const TerminalQuery& query, bool changeAllowed, bool allowProtected,
                              const QueryCompletion& completion) {
  const auto& verbs = TerminalQuery::settingsVerbs;
  if (std::find(verbs.begin(), verbs.end(), query.verb) == verbs.end()) return false;
  if (auto valid = query.validate(); !valid) {
    completion(std::unexpected(valid.error()));
    return true;
  }
  // `made` stays in scope for the whole call, because `model` is a bare pointer into it. No
  // factory, or a factory without a settings model, is answered as unavailable.
  const SettingsModels made = models ? models() : SettingsModels{};
  SettingsModel* model = made.settings.get();
  if (model == nullptr) {
    completion(std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
    return true;
  }
  auto failure = [](const OrvaneFile::Failure& f) {
    return QueryResult(std::unexpected(QueryFailure{ReplyCode::cannotServe, f.errorDescription()}));
  };
  using Verb = TerminalQuery::Verb;
  switch (query.verb) {
    case Verb::settingsExport: {
      SettingsExportResult result;
      for (const auto& field : model->cliExportedFields()) result.fields.push_back({field.key, field.value});
      result.changeAllowed = changeAllowed;
      // Needs the exported fields already filled in, as it looks for the "automatic" entries among
      // them.
      result.resolved = resolvedSettings(result.fields);
      completion(encodedReply(result));
      return true;
    }
    case Verb::settingsKeys:
      completion(encodedReply(model->settingsKeys(changeAllowed)));
      return true;
    case Verb::settingsImport: {
      auto result = model->cliImport(query.text.value_or(""), query.check, allowProtected);
      if (!result) {
        completion(failure(result.error()));
        return true;
      }
      // Told only of a real import that touched at least one key, not of a check, and before the
      // reply is sent.
      if (!query.check && !result->keys.empty() && onImported) onImported(*model, result->keys);
      completion(encodedReply(*result));
      return true;
    }
    case Verb::themeList:
      completion(encodedReply(model->themeList()));
      return true;
    case Verb::themeImport: {
      auto result =
          model->cliImportTheme(query.text.value_or(""), query.name.value_or(""), query.force, query.apply);
      completion(result ? encodedReply(*result) : failure(result.error()));
      return true;
    }
    default:
      return false;
  }
}

// Works out the values in effect, as opposed to those written in the config. The rows come in a
// fixed order: appearance, theme, the settings left automatic, then the window's appearance and
// colours. The colour rows are left out when no window settings can be had.
std::vector<SettingsExportResult::Field> SettingsAnswers::resolvedSettings(
    const std::vector<SettingsExportResult::Field>& exported) const {
  std::vector<SettingsExportResult::Field> resolved;
  const Resolving now = resolving ? resolving() : Resolving{};
  const bool dark = now.dark;
  resolved.push_back({"appearance", dark ? "dark" : "light"});

  std::string theme;
  // The theme is read from the explicit config; if that is missing or names no theme, the default
  // theme is used. A light-and-dark pair is then reduced to the side that applies.
  if (now.explicitConfig != nullptr) theme = SettingsConfig::value("theme", now.explicitConfig).value_or("");
  if (theme.empty()) theme = AutomaticSettings::defaultTheme;
  resolved.push_back({"theme", themeFor(theme, dark)});

  for (const auto& field : exported) {
    // Each "automatic" field carries the name of a setting or group in its value. The theme
    // already has its row above, so it is not repeated here.
    if (field.key != "automatic" || field.value == "theme" || field.value == "window-theme") continue;
    std::vector<std::string> keys;
    if (field.value == Typography::weightGroup) {
      // A group name stands for several keys, so it is expanded into them; sorting makes their
      // order independent of how the group lists them.
      keys.assign(Typography::weightKeys.begin(), Typography::weightKeys.end());
      std::sort(keys.begin(), keys.end());
    } else if (field.value == Typography::ligaturesGroup) {
      keys = {"font-feature"};
    } else {
      keys = {field.value};
    }
    for (const std::string& key : keys) {
      if (now.currentConfig == nullptr) continue;
      auto value = SettingsConfig::value(key, now.currentConfig);
      // A key without a value in the current config gets no row.
      if (!value) continue;
      std::string joined;
      // A setting given several times arrives as lines and leaves as one text: "a", an empty line
      // and "b" become "a,b".
      for (const std::string& line : split(*value, '\n'))
        if (!line.empty()) joined += (joined.empty() ? "" : ",") + line;
      resolved.push_back({key, joined});
    }
  }

  auto active = windows_.activeTerminalWindow();
  std::optional<bool> windowDark;
  // Stays empty without an active window or a way to ask it, and the row below then follows the
  // general appearance.
  if (active && windowIsDark) windowDark = windowIsDark(*active);
  resolved.push_back({"window-appearance", windowDark.value_or(dark) ? "dark" : "light"});

  // Called with a null pointer when no terminal window is active, so the callback must accept one.
  std::optional<WindowSettings> window = windowSettings ? windowSettings(active.get()) : std::nullopt;
  if (!window) return resolved;
  resolved.push_back({"background", colorText(WindowSettings::components(window->background))});
  resolved.push_back({"foreground", colorText(WindowSettings::components(window->foreground))});
  std::optional<WindowRGB> source;
  // Text that does not parse as a colour leaves `source` empty, and the two calculations below are
  // handed no source.
  if (auto rgb = ChromeColor::rgb(now.chromeTintSource)) source = WindowRGB{rgb->red, rgb->green, rgb->blue};
  const WindowChromeMaths& maths = WindowChromeMaths::standard();
  // The tint is held as a percentage and passed as a fraction, so 25 becomes 0.25.
  const std::optional<WindowRGB> chrome = window->chromeColor(maths, now.chromeTint / 100.0, source);
  const std::optional<WindowRGB> line = window->lineColor(maths, source);
  // "native" stands for having no computed colour, so both rows are present whenever there are
  // window settings.
  resolved.push_back({"layout.chrome-color", chrome ? colorText(*chrome) : "native"});
  resolved.push_back({"navigation.line-color", line ? colorText(*line) : "native"});
  return resolved;
}

// Lists what importing this text would change. No model, a failed import and an import that
// changes nothing all give an empty list, so the caller cannot tell them apart.
std::vector<SettingsImportResult::Change> SettingsAnswers::changes(const std::string& importing) {
  if (!models) return {};
  const SettingsModels made = models();
  if (!made.settings) return {};
  // A dry run that counts the protected keys as writable.
  auto result = made.settings->cliImport(importing, true, true);
  return result ? result->changes : std::vector<SettingsImportResult::Change>{};
}

}  // namespace orvane
