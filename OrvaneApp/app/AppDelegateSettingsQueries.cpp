// Settings queries and imports: the settings model wired to apply each
// change at once, the settings window's life, importing opened settings
// files, and the five settings verbs of automation callers.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsKey.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesImport.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/ThemeImportResult.h"
#include "OrvaneApp/settings/model/ThemeListResult.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

std::string trimmedPart(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Empty parts are kept: "a,,b" gives a, an empty part and b, a text ending in the separator gives
// an empty last part, and empty text gives one empty part. That is why the loop still runs when
// start equals the size. The min keeps end from being npos, so end + 1 cannot wrap round.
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
  // With dark set, "light:Paper, dark:Ink" gives Ink; each part is trimmed before the prefix is
  // compared, so the space after the comma does no harm. A plain name has neither prefix and comes
  // back whole, as does a pair without the side asked for.
  const std::string_view prefix = dark ? "dark:" : "light:";
  for (const std::string& raw : split(text, ',')) {
    const std::string part = trimmedPart(raw);
    if (part.starts_with(prefix)) return part.substr(prefix.size());
  }
  return text;
}

std::string colorText(const WindowRGB& rgb) { return ChromeColor::hex({rgb.red, rgb.green, rgb.blue}); }

// Order and repeated keys are kept, as a map would not do: "automatic" can occur once for each
// automatic setting.
std::vector<std::pair<std::string, std::string>> fieldPairs(const OrvaneFile::Fields& fields) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(fields.size());
  for (const auto& field : fields) pairs.emplace_back(field.key, field.value);
  return pairs;
}

// A settings file as a path: an absolute path or a "file://" URL; none
// for anything else.
std::optional<std::filesystem::path> settingsFilePath(const std::string& file) {
  static constexpr std::string_view scheme = "file://";
  if (file.starts_with(scheme)) {
    std::string rest = file.substr(scheme.size());
    if (!rest.starts_with('/')) return std::nullopt;  // a host name: not a local file
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
      // An escape is decoded only if two hex digits follow, so "%20" becomes a space while "%zz"
      // or a percent sign at the end stays as written. The casts are needed because isxdigit is
      // undefined for negative char values.
      if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
        decoded += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += rest[i];
      }
    }
    // Checked after decoding, since "%00" only becomes a null byte there, and a path holding one
    // would be cut short when handed to the system.
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(decoded);
  }
  if (!file.starts_with('/') || file.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(file);
}

}  // namespace

// Builds the two models that belong together and wires their callbacks to the delegate.
// showSettings keeps the pair for as long as its controller lives, while a query without a
// controller makes one for a single call. The callbacks hold the delegate weakly and do nothing,
// or return an empty value, once it is gone.
AppDelegate::SettingsModels AppDelegate::makeSettingsModel() {
  platform::UserDefaults& defaults =
      environment_.windowDefaults ? *environment_.windowDefaults : *environment_.defaults;
  const std::filesystem::path themes =
      environment_.importedThemes.value_or(ThemeCatalog::defaultImportedDirectory());
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // The panes model is made after the settings model: its callbacks reach
  // it through this holder.
  auto panesHolder = std::make_shared<std::weak_ptr<SettingsPanesModel>>();

  SettingsModelCallbacks callbacks;
  callbacks.onHostSettingChange = [weak](HostSetting setting, const std::string& value) {
    if (auto self = weak.lock()) self->applyHostSetting(setting, value);
  };
  callbacks.accessibility = [weak] {
    auto self = weak.lock();
    return self ? self->commands_->accessibilityOptions() : AccessibilityDisplayOptions{};
  };
  callbacks.onApply = [weak](plinket_config_t config) {
    if (auto self = weak.lock()) self->applySettings(config);
  };
  callbacks.themes = std::make_shared<ImportedThemes>(themes);
  callbacks.makeImportApplication = [panesHolder, themes]() -> std::shared_ptr<ImportDraftApplication> {
    auto panes = panesHolder->lock();
    if (!panes) return nullptr;
    return std::make_shared<SettingsPanesImport>(*panes, themes);
  };
  callbacks.exportApplicationSettings = [panesHolder] {
    auto panes = panesHolder->lock();
    return panes ? panes->exportedFields() : OrvaneFile::Fields{};
  };
  callbacks.reloadApplicationSettings = [panesHolder] {
    if (auto panes = panesHolder->lock()) panes->reload();
  };
  callbacks.resetApplicationSettings = [panesHolder] {
    if (auto panes = panesHolder->lock()) panes->resetToDefaults();
  };
  auto settings = std::make_shared<SettingsModel>(defaults, std::move(callbacks));

  SettingsPanesCallbacks paneCallbacks;
  paneCallbacks.onShortcutsChange = [weak](const ShortcutSettings& shortcuts) {
    if (auto self = weak.lock()) self->applyShortcuts(shortcuts);
  };
  paneCallbacks.onLaunchersChange = [weak](const std::vector<TerminalLauncher>&) {
    if (auto self = weak.lock()) self->updateShortcutMenus();
  };
  paneCallbacks.onStartupShellChange = [weak](const StartupShell& shell) {
    if (auto self = weak.lock())
      self->terminalSettings().startupShellCommand = [shell] { return shell.usableCommand(); };
  };
  paneCallbacks.onNotificationsChange = [weak](const NotificationSettings& notifications) {
    auto self = weak.lock();
    if (!self) return;
    if (const auto& controller = self->terminalSettings().notifications) {
      controller->update(paneNotificationPreferences(notifications));
    }
  };
  paneCallbacks.notificationActions = notificationSettingsActions(terminalSettings().notifications);
  paneCallbacks.onOutputRestorationChange = [weak](const OutputRestoration& restoration, bool) {
    auto self = weak.lock();
    if (!self) return;
    // The mode is carried over by its numeric value, so the modes of OutputRestoration and
    // KeptOutputSetting must stay numbered alike.
    const KeptOutputSetting setting{static_cast<KeptOutputSetting::Mode>(restoration.mode),
                                    static_cast<int>(restoration.lines)};
    self->keptOutput().apply(setting, true);
  };
  paneCallbacks.pasteboard = environment_.pasteboard;
  // HOME may be unset, and building a string from a null pointer is undefined.
  if (const char* home = std::getenv("HOME")) paneCallbacks.home = home;
  // The panes model takes the settings model by reference, so that one is built first. Until the
  // holder is filled just below, the callbacks above find no panes model and answer with null or
  // empty results, or do nothing.
  auto panes = std::make_shared<SettingsPanesModel>(defaults, *settings, std::move(paneCallbacks));
  *panesHolder = panes;
  return {std::move(settings), std::move(panes)};
}

// Everything is built only when no controller exists; otherwise the present calls at the end bring
// back what is there. The controller marks the models as alive: it is set here and reset by the
// deferred close handler, and the queries use it to choose between the window's model and a
// temporary one.
void AppDelegate::showSettings() {
  if (!settingsController_) {
    settingsModels_ = makeSettingsModel();
    settingsModels_.panes->setAutomationPrograms(commands_->automationPrograms());
    settingsModels_.panes->removeAutomationProgram = [weak = weak_from_this()](const std::string& id) {
      if (auto self = weak.lock()) self->commands_->removeAutomationProgram(id);
    };
    settingsController_ = std::make_shared<SettingsController>(settingsModels_.settings);
    settingsWindow_ = commands_->makeSettingsWindow(*settingsController_);
    if (settingsWindow_) {
      settingsWindow_->showPage(settingsDestination_);
      if (settingsFrame_) settingsWindow_->setFrame(*settingsFrame_);
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    std::weak_ptr<SettingsModel> model = settingsModels_.settings;
    settingsModels_.settings->addObserver([weak] {
      if (auto self = weak.lock()) self->settingsWillChange();
    });
    // The source gives no fields once its model is no longer the one in settingsModels_, so a
    // source left from an earlier window cannot report the values of a discarded model.
    observeSettings([weak, model]() -> std::optional<SettingsFields> {
      auto self = weak.lock();
      auto live = model.lock();
      if (!self || !live || self->settingsModels_.settings != live) return std::nullopt;
      return settingsFields(fieldPairs(live->cliExportedFields()));
    });
    if (settingsWindow_) {
      std::weak_ptr<SettingsWindowHost> window = settingsWindow_;
      // The window is captured weakly because it holds this callback itself; a shared pointer
      // would keep it from ever being freed.
      settingsWindow_->onWillClose = [weak, window] {
        // A window shown again in the same turn keeps its controller.
        DispatchQueue::main().async([weak, window] {
          auto self = weak.lock();
          if (!self || !self->settingsController_) return;
          auto open = window.lock();
          if (open && open != self->settingsWindow_) return;  // an older window
          if (open && open->isVisible()) return;
          if (open) {
            self->settingsDestination_ = open->page();
            self->settingsFrame_ = open->frame();
          } else {
            self->settingsFrame_.reset();
          }
          self->settingsFieldsSource_ = nullptr;
          // The window holds on to the controller, and its views watch the
          // models: it goes first.
          self->settingsWindow_.reset();
          // The local pointer is a second owner; without this the window would outlive the
          // controller released on the next line.
          open.reset();
          self->settingsController_.reset();
          self->settingsModels_ = {};
        });
      };
    }
  }
  settingsController_->present(settingsWindow_ && settingsWindow_->isVisible());
  if (settingsWindow_) settingsWindow_->present();
}

void AppDelegate::showAgentSetup() {
  showSettings();
  if (settingsWindow_) settingsWindow_->showPage(SettingsDestination::agents);
}

void AppDelegate::showAbout() {
  showSettings();
  if (settingsWindow_) settingsWindow_->showPage(SettingsDestination::about);
}

// Names that are no local path are dropped without a message, and nothing is asked if none remain.
// One question covers all the files; each is then imported through the settings window's model, so
// the window and the import work on the same values.
void AppDelegate::importPendingSettingsFiles() {
  if (pendingSettingsFiles_.empty()) return;
  std::vector<std::filesystem::path> files;
  for (const std::string& file : pendingSettingsFiles_)
    if (auto path = settingsFilePath(file)) files.push_back(std::move(*path));
  // Emptied before the question, so a refusal discards the files and a call made while the
  // question is open finds none.
  pendingSettingsFiles_.clear();
  if (files.empty()) return;
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.filename().string();
  if (!confirm("Import settings from " + names + "?",
               "Settings in the file are applied and saved immediately."))
    return;
  showSettings();
  if (settingsWindow_) settingsWindow_->showImportExport();
  SettingsModel& model = settingsController_->model();
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    // Tells a refusal by the user from a real failure: only the failure brings up an alert,
    // because the user already knows of the refusal.
    bool declined = false;
    const bool imported = model.importSettings(file, [&](const std::string& changes) {
      const bool allowed = commands_->confirmProtected(name, changes);
      declined = !allowed;
      return allowed;
    });
    if (!imported && !declined && application_)
      application_->alert("Could not import " + name, model.message(), {"OK"});
  }
}

// True means the query was a settings verb and has been answered through completion, a failure
// included. False means completion was not called and the query is left to the caller.
bool AppDelegate::performSettingsQuery(const TerminalQuery& query, bool changeAllowed, bool allowProtected,
                                       const QueryCompletion& completion) {
  const auto& verbs = TerminalQuery::settingsVerbs;
  if (std::find(verbs.begin(), verbs.end(), query.verb) == verbs.end()) return false;
  if (auto valid = query.validate(); !valid) {
    completion(std::unexpected(valid.error()));
    return true;
  }
  // Owns a temporary pair of models until the function returns; model only points into it. While a
  // settings controller exists its model is used instead, so the window and the query do not work
  // on different copies.
  SettingsModels made;
  SettingsModel* model = settingsController_ ? &settingsController_->model() : nullptr;
  if (model == nullptr) {
    made = makeSettingsModel();
    model = made.settings.get();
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
      if (!query.check && !result->keys.empty()) {
        std::optional<std::any> actor = commands_->queryActor();
        commands_->recordSettingsChanged(result->keys, actor ? &*actor : nullptr);
        // The baseline follows only when the window's model did the import, since the source given
        // to observeSettings reads that model; a temporary one has no such source.
        if (settingsController_ && model == &settingsController_->model())
          settingsBaseline_ = settingsFields(fieldPairs(model->cliExportedFields()));
      }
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

// Adds what the exported fields leave open: the theme in use, the values behind settings marked
// automatic, and the appearance and colours of the active window.
std::vector<SettingsExportResult::Field> AppDelegate::resolvedSettings(
    const std::vector<SettingsExportResult::Field>& exported) const {
  std::vector<SettingsExportResult::Field> resolved;
  const bool dark = application_ && application_->isDark();
  resolved.push_back({"appearance", dark ? "dark" : "light"});

  std::string theme;
  if (explicitConfig_ != nullptr) theme = SettingsConfig::value("theme", explicitConfig_).value_or("");
  if (theme.empty()) theme = AutomaticSettings::defaultTheme;
  resolved.push_back({"theme", themeFor(theme, dark)});

  for (const auto& field : exported) {
    // The theme has been answered above and the window's appearance follows below, so these two
    // are not looked up as keys.
    if (field.key != "automatic" || field.value == "theme" || field.value == "window-theme") continue;
    std::vector<std::string> keys;
    // A group name covers several engine keys. The weight keys are sorted so that the reply has
    // the same order each time.
    if (field.value == Typography::weightGroup) {
      keys.assign(Typography::weightKeys.begin(), Typography::weightKeys.end());
      std::sort(keys.begin(), keys.end());
    } else if (field.value == Typography::ligaturesGroup) {
      keys = {"font-feature"};
    } else {
      keys = {field.value};
    }
    for (const std::string& key : keys) {
      if (currentConfig_ == nullptr) continue;
      auto value = SettingsConfig::value(key, currentConfig_);
      if (!value) continue;
      // A value with several lines becomes one comma-separated text without the empty lines: a and
      // b with a blank line between them end as "a,b".
      std::string joined;
      for (const std::string& line : split(*value, '\n'))
        if (!line.empty()) joined += (joined.empty() ? "" : ",") + line;
      resolved.push_back({key, joined});
    }
  }

  auto active = registry_.activeTerminalWindow();
  std::optional<bool> windowDark;
  if (active) windowDark = commands_->windowIsDark(*active);
  resolved.push_back({"window-appearance", windowDark.value_or(dark) ? "dark" : "light"});

  std::optional<WindowSettings> window = commands_->windowSettings(active.get());
  // Before the first configuration there are no window colours, and the reply ends here without
  // the four colour entries.
  if (!window) return resolved;
  const TerminalSettings& settings = terminalSettings();
  resolved.push_back({"background", colorText(WindowSettings::components(window->background))});
  resolved.push_back({"foreground", colorText(WindowSettings::components(window->foreground))});
  std::optional<WindowRGB> source;
  if (auto rgb = ChromeColor::rgb(settings.chromeTintSource))
    source = WindowRGB{rgb->red, rgb->green, rgb->blue};
  const WindowChromeMaths& maths = WindowChromeMaths::standard();
  // The tint is a percentage and chromeColor takes a fraction: 25 becomes 0.25. A tint source that
  // does not read as a colour leaves source empty.
  const std::optional<WindowRGB> chrome = window->chromeColor(maths, settings.chromeTint / 100.0, source);
  const std::optional<WindowRGB> line = window->lineColor(maths, source);
  resolved.push_back({"layout.chrome-color", chrome ? colorText(*chrome) : "native"});
  resolved.push_back({"navigation.line-color", line ? colorText(*line) : "native"});
  return resolved;
}

}  // namespace orvane
