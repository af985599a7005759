/*
 * Takes the general panes from SettingsView and appends the themes pane last, moving the given
 * panels into its entry.
 */
#include "OrvaneApp/settings/panes/SettingsWindowPanes.h"

#include <utility>

#include "OrvaneApp/settings/panes/SettingsView.h"

namespace orvane {

std::vector<SettingsPaneEntry> settingsWindowPanes(ThemeSettingsPane::Panels panels) {
  std::vector<SettingsPaneEntry> panes = SettingsView::generalPanes();
  panes.push_back(ThemeSettingsPane::paneEntry(std::move(panels)));
  return panes;
}

}  // namespace orvane
