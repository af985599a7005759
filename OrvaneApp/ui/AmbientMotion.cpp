// The policy's system inputs on Linux: the desktop's animation setting for
// Reduce Motion, the power-saver profile for Low Power Mode, the battery
// from UPower, or else the kernel's power-supply class. The thermal state
// is serious while the power profiles' daemon holds performance back for
// the heat, and nominal otherwise: the kernel's thermal zones announce no
// change, so only a poll could follow them. UPower's changes of power
// source and charge stand for the power-source notification.

#include "OrvaneApp/ui/AmbientMotion.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/appkit/DesktopAppearance.h"
#include "platform/iokit/PowerSource.h"

namespace orvane {
namespace {

std::vector<std::function<void()>>& listeners() {
  static std::vector<std::function<void()>> all;
  return all;
}

std::optional<std::string> readLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

std::optional<double> readNumber(const std::filesystem::path& path) {
  auto line = readLine(path);
  if (!line) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
  if (error != std::errc() || end != line->data() + line->size()) return std::nullopt;
  return value;
}

// A battery of the machine itself (not a mouse's or a phone's) with usable
// current and full capacities, in energy or in charge.
std::optional<double> internalBatteryLevel(const std::filesystem::path& supply) {
  if (readLine(supply / "type") != "Battery") return std::nullopt;
  if (auto scope = readLine(supply / "scope"); scope && *scope != "System") return std::nullopt;
  for (auto [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
    auto current = readNumber(supply / now);
    auto maximum = readNumber(supply / full);
    if (!current || !maximum || !(*maximum > 0)) continue;
    double level = *current / *maximum;
    return level > 0 ? std::min(level, 1.0) : 0.0;
  }
  return std::nullopt;
}

}  // namespace

AmbientMotion::System& AmbientMotion::system() {
  static System current{
      [] { return platform::DesktopAppearance::reducesMotion(); },
      [] { return platform::PowerSource::lowPowerMode(); },
      [] { return platform::PowerSource::runningHot() ? ThermalState::serious : ThermalState::nominal; },
      // UPower tells of every change of the charge; the kernel's folder
      // serves where UPower does not run.
      [] {
        const std::optional<double> reported = platform::PowerSource::batteryLevel();
        return reported ? reported : systemBatteryLevel();
      },
  };
  return current;
}

bool AmbientMotion::start() {
  static bool started = false;
  if (started) return false;
  started = true;
  static std::shared_ptr<void> display = platform::DesktopAppearance::observe(postChange);
  static std::shared_ptr<void> power = platform::PowerSource::observe(postChange);
  return true;
}

void AmbientMotion::observe(std::function<void()> listener) { listeners().push_back(std::move(listener)); }

void AmbientMotion::postChange() {
  for (const auto& listener : listeners()) listener();
}

PowerMode AmbientMotion::powerMode() { return orvane::powerMode(system().lowPowerMode(), system().thermalState()); }

std::optional<double> AmbientMotion::systemBatteryLevel(const std::string& powerSupplyFolder) {
  std::error_code error;
  std::vector<std::filesystem::path> supplies;
  for (const auto& entry : std::filesystem::directory_iterator(powerSupplyFolder, error)) supplies.push_back(entry.path());
  // Directory order is arbitrary; a stable order picks the same battery each time.
  std::ranges::sort(supplies);
  for (const auto& supply : supplies) {
    if (auto level = internalBatteryLevel(supply)) return level;
  }
  return std::nullopt;
}

AmbientMotion::Animation AmbientMotion::workingFade() {
  Animation fade{"opacity", 1, 0.35, 1.6, true, true, true, std::nullopt};
  apply(fade);
  return fade;
}

}  // namespace orvane
