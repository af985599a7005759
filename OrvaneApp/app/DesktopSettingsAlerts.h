// The settings window's questions as the desktop's dialogs: importing
// protected settings, naming an imported theme, deleting one.
#pragma once

#include "OrvaneApp/settings/panes/SettingsWindow.h"

namespace orvane {

SettingsWindowAlerts desktopSettingsAlerts();

}  // namespace orvane
