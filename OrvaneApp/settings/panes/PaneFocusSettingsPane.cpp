/*
 * Reads and writes the pane-cycling switch through the settings model and builds the caption from
 * the shortcut table on each call, so neither is cached here.
 */
#include "OrvaneApp/settings/panes/PaneFocusSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {

std::string PaneFocusSettingsPane::caption(const ShortcutSettings& shortcuts) {
  const auto previous = shortcuts.label(ShortcutAction::previousTerminal);
  const auto next = shortcuts.label(ShortcutAction::nextTerminal);
  // One missing shortcut is enough to drop the whole sentence.
  if (!previous || !next) return std::string(help);
  return std::string(help) + " Shortcuts: " + *previous + " and " + *next + ".";
}

bool PaneFocusSettingsPane::isOn() const { return model_.cycleWindowPanes(); }

void PaneFocusSettingsPane::setOn(bool on) { model_.setCycleWindowPanes(on); }

}  // namespace orvane
