// The machine's power state as the desktop's services report it: the
// power-saver profile of power-profiles-daemon (through GLib's
// power-profile monitor) stands for Low Power Mode, the same daemon's
// performance degraded by a high temperature says the machine runs hot,
// and UPower's OnBattery says whether the battery feeds the machine, its
// display device how full the system's batteries are. Both live on the
// system bus; a service that is not there reads as off or unknown. Every change is announced on the main context, as the
// power-source notification is.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace orvane::platform {

class PowerSource {
 public:
  static bool lowPowerMode();
  static bool runningHot();
  // None while UPower does not answer.
  static std::optional<bool> onBattery();
  // The system's batteries' charge from 0 to 1; none while UPower does not
  // answer or the machine has no battery.
  static std::optional<double> batteryLevel();
  // Runs `observer` after every change, for as long as the returned token
  // lives. The first call starts watching the services.
  [[nodiscard]] static std::shared_ptr<void> observe(std::function<void()> observer);
};

}  // namespace orvane::platform
