// The panes a settings window is built with: the general panes and the
// themes pane, whose file panels and alerts the window's toolkit gives.
#pragma once

#include <vector>

#include "OrvaneApp/settings/panes/SettingsPaneEntry.h"
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"

namespace orvane {

std::vector<SettingsPaneEntry> settingsWindowPanes(ThemeSettingsPane::Panels panels);

}  // namespace orvane
