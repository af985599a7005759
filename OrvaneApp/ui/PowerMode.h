// The machine's power situation as the interface sees it: normal, in Low
// Power Mode, or running hot. It carries the texts and symbol names the
// power indicator shows, and decides with the animation policy whether
// repeating decoration may move.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The thermal states the system reports, coolest first.
enum class ThermalState { nominal, fair, serious, critical };

enum class PowerMode { normal, lowPower, hot };

PowerMode powerMode(bool lowPowerMode, ThermalState thermalState);
inline bool powerModeSavesPower(PowerMode mode) { return mode != PowerMode::normal; }
std::optional<std::string_view> powerModeTitle(PowerMode mode);
std::optional<std::string_view> powerModeDetail(PowerMode mode);
// The paragraphs of the explanation panel, in order.
const std::vector<std::string_view>* powerModeExplanation(PowerMode mode);
std::optional<std::string> powerModeSymbolName(PowerMode mode, std::optional<double> batteryLevel);
// "battery.0percent" up to "battery.100percent", by quarters.
std::string powerModeBatterySymbol(double level);
// "0%" to "100%".
std::string powerModeBatteryText(double level);

}  // namespace orvane
