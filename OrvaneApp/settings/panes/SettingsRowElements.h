// The engine settings as the settings pages show them: a section's titled
// card with its arrangement (font, padding, cursor, list), the generic row
// with its editor, the automatic row, the scrollback row, the fine-tuning
// block with the typography pane, the padding editor and the font family
// editor, each built from the row models of the same names.
#pragma once

#include <string>

#include "OrvaneApp/settings/panes/SettingsElements.h"

namespace orvane {

class AutomaticSettingRow;
class FineTuningView;
class PaddingSettingsPane;
class ScrollbackMemoryRow;
class SettingRow;
class SettingsSectionView;

namespace settings_ui {

// Title and help on the left taking the free width, the editor on the
// right, at least `editorWidth` wide (sharing the free width without one):
// the row shape most panes share.
Element titledRow(std::string key, std::string title, std::string help, Element editor,
                  std::optional<double> editorWidth);

Element section(SettingsBuild& build, SettingsSectionView& section, std::string key);
Element settingRow(SettingsBuild& build, const SettingRow& row, std::string key);
Element automaticRow(SettingsBuild& build, const AutomaticSettingRow& row, std::string key);
Element scrollbackRow(SettingsBuild& build, ScrollbackMemoryRow& row, std::string key);
Element fineTuning(SettingsBuild& build, FineTuningView& view);
Element padding(SettingsBuild& build, PaddingSettingsPane& pane);
Element typography(SettingsBuild& build);

}  // namespace settings_ui
}  // namespace orvane
