/*
 * Builds the settings window's three questions as callbacks over modal alerts. Each callback holds
 * its own copy of the parent function, fills in an alert, runs it through one shared helper and
 * turns the button index into a yes, a name or nothing.
 */
#include "OrvaneApp/app/DesktopSettingsAlerts.h"

#include <glib.h>

#include "OrvaneApp/settings/panes/SettingsTransferActions.h"
#include "platform/appkit/Alert.h"

namespace orvane {

namespace {

// g_strstrip edits the buffer in place and returns that same buffer, so the result is copied out
// before the free. " Dusk " gives "Dusk", and blanks alone give "".
std::string trimmed(std::string text) {
  char* copy = g_strdup(text.c_str());
  std::string out = g_strstrip(copy);
  g_free(copy);
  return out;
}

using Parent = std::function<platform::Window*()>;

// The parent is looked up at the moment of asking, not when the callbacks are made; an empty
// function means no parent.
size_t run(platform::Alert& alert, const Parent& parent) { return alert.runModal(parent ? parent() : nullptr); }

bool confirmProtected(const Parent& parent, const std::filesystem::path& file, const std::string& changes) {
  platform::Alert alert;
  alert.style = platform::Alert::Style::warning;
  alert.messageText = SettingsTransferActions::confirmTitle(file);
  alert.informativeText = std::string(SettingsTransferActions::confirmInformative);
  alert.preview = changes;
  // Cancel is the default and what Escape answers.
  alert.buttons = {std::string(SettingsTransferActions::cancelButton),
                   std::string(SettingsTransferActions::importButton)};
  alert.escapeButton = 0;
  // Cancel is listed first here, so importing is button 1, unlike the other two questions, where 0
  // goes ahead.
  return run(alert, parent) == 1;
}

std::optional<std::string> askName(const Parent& parent, std::string_view suggestion, const std::string& informative) {
  platform::Alert alert;
  alert.style = platform::Alert::Style::informational;
  alert.messageText = "Name Imported Theme";
  alert.informativeText = informative;
  alert.buttons = {"Import", "Cancel"};
  alert.fieldText = std::string(suggestion);
  // Cancel gives nullopt, while a blank field confirmed with Import gives an empty string; callers
  // can tell the two apart.
  if (run(alert, parent) != 0) return std::nullopt;
  return trimmed(alert.fieldText.value_or(""));
}

bool confirmDelete(const Parent& parent, const std::string& message, std::string_view informative) {
  platform::Alert alert;
  alert.style = platform::Alert::Style::warning;
  alert.messageText = message;
  alert.informativeText = std::string(informative);
  alert.buttons = {"Delete", "Cancel"};
  alert.destructiveButton = 0;
  return run(alert, parent) == 0;
}

}  // namespace

// The result is filled by position: protected import, theme name, then deletion.
SettingsWindowAlerts desktopSettingsAlerts(std::function<platform::Window*()> parent) {
  return {[parent](const std::filesystem::path& file, const std::string& changes) {
            return confirmProtected(parent, file, changes);
          },
          [parent](std::string_view suggestion, const std::string& informative) {
            return askName(parent, suggestion, informative);
          },
          [parent](const std::string& message, std::string_view informative) {
            return confirmDelete(parent, message, informative);
          }};
}

}  // namespace orvane
