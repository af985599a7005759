/*
 * Builds the settings window's pane list: the general panes in their own order, then the theme
 * pane with its panels.
 */
#include "OrvaneApp/SettingsWindowPanes.h"

#include <utility>

#include "OrvaneApp/SettingsView.h"

namespace orvane {

std::vector<SettingsPaneEntry> settingsWindowPanes(ThemeSettingsPane::Panels panels) {
  std::vector<SettingsPaneEntry> panes = SettingsView::generalPanes();
  panes.push_back(ThemeSettingsPane::paneEntry(std::move(panels)));
  return panes;
}

}  // namespace orvane
