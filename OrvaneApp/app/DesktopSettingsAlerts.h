// The settings window's questions as the desktop's dialogs: importing
// protected settings, naming an imported theme, deleting one. Each is
// over the window `parent` names when it is asked (the settings window
// while it is open; none for the key window).
#pragma once

#include <functional>

#include "OrvaneApp/settings/panes/SettingsWindow.h"

namespace orvane {

SettingsWindowAlerts desktopSettingsAlerts(std::function<platform::Window*()> parent);

}  // namespace orvane
