/*
 * Derives one power mode from the system's power saver and thermal state, then supplies its title,
 * detail, explanation and symbol. The normal mode has no texts and no symbol, so callers get an
 * empty result for it. Battery symbol and battery text share one clamping and rounding step.
 */
#include "OrvaneApp/ui/PowerMode.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

namespace orvane {
namespace {

// Stands as the middle paragraph of both explanations, so it must hold for low power and for heat
// alike.
constexpr std::string_view kShared =
    "Orvane pauses its repeating status animations: marks for working, waiting and progress stand still and keep "
    "their color and shape. Translucent windows stay see-through without Background blur. Terminals run as usual.";

// The texts name what runs here: the system's power saver and its Settings.
const std::vector<std::string_view> kLowPower = {
    "The system is in Low Power Mode.",
    kShared,
    "This ends when the system leaves Low Power Mode. Settings \u203a Power sets when it is used.",
};
const std::vector<std::string_view> kHot = {
    "The system reports that this computer is running hot.",
    kShared,
    "This ends when the computer cools down.",
};

struct ModeText {
  std::string_view title;
  std::string_view detail;
};

// By mode; the normal mode has no texts.
constexpr std::array<ModeText, 3> kTexts = {{
    {"", ""},
    {"Low Power", "Low Power Mode is on. Status animations and Background blur are paused."},
    {"Running Hot", "This computer is running hot. Status animations and Background blur are paused."},
}};

// Clamped to [0, 1], a NaN as 0, then scaled and rounded half away from zero.
long scaledLevel(double level, double scale) {
  // Comparisons with NaN are false, so the negated test catches it where a plain "level <= 0"
  // would let it through.
  if (!(level > 0)) level = 0;
  if (level > 1) level = 1;
  return std::lround(level * scale);
}

}  // namespace

PowerMode powerMode(bool lowPowerMode, ThermalState thermalState) {
  // Heat wins over the power saver when both apply.
  if (thermalState == ThermalState::serious || thermalState == ThermalState::critical) return PowerMode::hot;
  return lowPowerMode ? PowerMode::lowPower : PowerMode::normal;
}

std::optional<std::string_view> powerModeTitle(PowerMode mode) {
  if (mode == PowerMode::normal) return std::nullopt;
  // The mode's numeric value is the row index, so the rows of kTexts must stay in the enum's
  // order.
  return kTexts[static_cast<size_t>(mode)].title;
}

std::optional<std::string_view> powerModeDetail(PowerMode mode) {
  if (mode == PowerMode::normal) return std::nullopt;
  return kTexts[static_cast<size_t>(mode)].detail;
}

// The pointer is to a static list, so callers do not free it.
const std::vector<std::string_view>* powerModeExplanation(PowerMode mode) {
  switch (mode) {
    case PowerMode::normal: return nullptr;
    case PowerMode::lowPower: return &kLowPower;
    case PowerMode::hot: return &kHot;
  }
  return nullptr;
}

std::optional<std::string> powerModeSymbolName(PowerMode mode, std::optional<double> batteryLevel) {
  switch (mode) {
    case PowerMode::normal: return std::nullopt;
    case PowerMode::hot: return "thermometer.high";
    // Without a known battery level a leaf takes the place of the battery.
    case PowerMode::lowPower: return batteryLevel ? powerModeBatterySymbol(*batteryLevel) : "leaf.fill";
  }
  return std::nullopt;
}

std::string powerModeBatterySymbol(double level) {
  // Rounds to the nearest quarter: 0.6 gives 2.4, so 2 and "battery.50percent", while 0.625 gives
  // 2.5, so 3 and "battery.75percent".
  return fmt::format("battery.{}percent", scaledLevel(level, 4) * 25);
}

std::string powerModeBatteryText(double level) { return fmt::format("{}%", scaledLevel(level, 100)); }

}  // namespace orvane
