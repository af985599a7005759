/*
 * Reads the dimming percentage from the model for a 0 to 100 slider and writes each slid position
 * back rounded.
 */
#include "OrvaneApp/InactiveTerminalSettingsPane.h"

#include "OrvaneApp/SettingsModel.h"

namespace orvane {

SettingsSlider InactiveTerminalSettingsPane::slider() const {
  return {"Dimming", model_.inactiveDimming(), 0, 100, 1, "%", "Inactive terminal dimming percentage"};
}

void InactiveTerminalSettingsPane::slide(double position) {
  model_.setInactiveDimming(SettingsSlider::rounded(position));
}

}  // namespace orvane
