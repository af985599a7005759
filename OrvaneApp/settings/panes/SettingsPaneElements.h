// The panes of the settings pages as elements: each pane's model (the
// general panes, shortcuts, shell, widths, links, themes, about, settings
// files, agents) drawn with the standard controls. The panes the window
// adds to the general ones (about, settings files, agents) are made here
// too.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OrvaneApp/settings/panes/SettingsElements.h"
#include "OrvaneApp/settings/panes/SettingsPaneEntry.h"
#include "OrvaneApp/settings/panes/SettingsView.h"

namespace orvane {

// The settings-files pane's view state: its disclosure and its one
// question, which the window's alerts answer.
struct SettingsTransferPane {
  SettingsModel& model;
  SettingsNavigation& navigation;
  // The protected-settings question; none refuses such a file.
  std::function<bool(const std::filesystem::path& file, const std::string& changes)> confirm;
  bool howItWorksExpanded = false;
};

// What the about page reads: the install tree's resources.
struct SettingsAboutPane {
  std::filesystem::path resources;
};

// The panes beyond the general ones that the window itself provides.
std::vector<SettingsPaneEntry> settingsWindowExtraPanes(
    std::function<bool(const std::filesystem::path&, const std::string&)> confirmProtected,
    std::filesystem::path resources);

namespace settings_ui {

// The element of one pane item of a page; none for a pane this layer does
// not know.
std::optional<Element> pane(SettingsBuild& build, const SettingsView::PaneItem& item, std::string key);

}  // namespace settings_ui
}  // namespace orvane
