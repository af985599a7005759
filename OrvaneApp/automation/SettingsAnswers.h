// The settings verbs of automation callers: settingsExport (with the values
// in force for the settings the application chooses), settingsKeys,
// settingsImport, themeList and themeImport, answered by the settings
// model of the open settings window or one made for the query. What they
// read of the application comes through the callbacks its maker sets.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/settings/model/SettingsExportResult.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "engine/plinket.h"

namespace orvane {

class SettingsModel;
class TerminalWindow;
class WindowRegistry;

class SettingsAnswers {
 public:
  explicit SettingsAnswers(WindowRegistry& windows) : windows_(windows) {}

  // The model of the open settings window, else a new one wired as the
  // window's is; the pair lives as long as the query uses it.
  std::function<SettingsModels()> models;
  // A query changed the keys of the model's settings.
  std::function<void(const SettingsModel&, const std::vector<std::string>& keys)> onImported;
  // What the resolved values of an export read of the application now.
  struct Resolving {
    bool dark = false;  // the application's appearance
    plinket_config_t explicitConfig = nullptr;
    plinket_config_t currentConfig = nullptr;
    int chromeTint = 0;  // percent
    std::string chromeTintSource;
  };
  std::function<Resolving()> resolving;
  // A terminal window's appearance; none: the application's.
  std::function<std::optional<bool>(const TerminalWindow&)> windowIsDark;
  // A terminal window's colours (none given: the application's); none
  // before the first configuration.
  std::function<std::optional<WindowSettings>(const TerminalWindow*)> windowSettings;

  // Answers the five settings verbs; false, without a reply, for others.
  bool perform(const TerminalQuery& query, bool changeAllowed, bool allowProtected,
               const QueryCompletion& completion);
  // The values in force for an export's fields that the application chooses.
  std::vector<SettingsExportResult::Field> resolvedSettings(
      const std::vector<SettingsExportResult::Field>& exported) const;
  // What importing the text would change, protected keys counted as
  // writable.
  std::vector<SettingsImportResult::Change> changes(const std::string& importing);

 private:
  WindowRegistry& windows_;
};

}  // namespace orvane
