/*
 * Builds the dimming slider from the model's current value and sends slider positions back rounded
 * to whole percents, keeping no state of its own.
 */
#include "OrvaneApp/settings/panes/InactiveTerminalSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {

SettingsSlider InactiveTerminalSettingsPane::slider() const {
  return {"Dimming", model_.inactiveDimming(), 0, 100, 1, "%", "Inactive terminal dimming percentage"};
}

void InactiveTerminalSettingsPane::slide(double position) {
  model_.setInactiveDimming(SettingsSlider::rounded(position));
}

}  // namespace orvane
