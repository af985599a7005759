// The process-wide animation policy. From the desktop's reduce-motion
// setting, the power-saver mode, the thermal state and the battery it
// answers whether repeating status animations may run, whether working
// marks may fade instead, whether entrances may play, at which frame rates
// animations run and how often sidebars poll processes. It pauses only
// decoration. Every read asks the system afresh; listeners hear of every
// change of the inputs through one notification and re-read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/ui/PowerMode.h"

namespace orvane {

// Frames per second of every repeating animation.
struct AnimationFrameRate {
  float minimum = 10;
  float maximum = 30;
  float preferred = 30;
  friend bool operator==(const AnimationFrameRate&, const AnimationFrameRate&) = default;
};

struct AmbientMotion {
  static constexpr std::string_view didChangeNotification = "OrvaneAmbientMotionDidChange";

  // Where the policy reads the system; replaced by tests.
  struct System {
    std::function<bool()> reduceMotion;
    std::function<bool()> lowPowerMode;
    std::function<ThermalState()> thermalState;
    std::function<std::optional<double>()> batteryLevel;
  };
  static System& system();

  using FrameRate = AnimationFrameRate;
  static constexpr FrameRate frameRate{};

  // What a repeating animation asks of the layer it runs on.
  struct Animation {
    std::string keyPath;
    double from = 0;
    double to = 0;
    double duration = 0;
    bool autoreverses = false;
    bool repeatsForever = false;
    bool easeInEaseOut = false;
    std::optional<FrameRate> frameRate;
  };

  struct Poll {
    double interval;
    double tolerance;
  };

  // Starts watching the system once; later calls do nothing. Returns
  // whether this call started it.
  static bool start();
  // Adds a listener to the change notification; they stay for the process.
  static void observe(std::function<void()> listener);
  // Tells every listener that an input may have changed.
  static void postChange();

  static bool reduceMotion() { return system().reduceMotion(); }
  static PowerMode powerMode();
  static bool savesPower() { return powerModeSavesPower(powerMode()); }
  static std::optional<double> batteryLevel() { return system().batteryLevel(); }
  // The internal battery's charge from the power-supply class folder.
  static std::optional<double> systemBatteryLevel(const std::string& powerSupplyFolder = "/sys/class/power_supply");

  static bool isAllowed() { return !reduceMotion() && !savesPower(); }
  static bool allowsWorkingFade() { return reduceMotion() && !savesPower(); }
  static bool allowsEntrances() { return !reduceMotion(); }
  static void apply(Animation& animation) { animation.frameRate = frameRate; }
  // `windowVisible` is none without a window, else whether any of it is on
  // screen.
  static bool mayMove(std::optional<bool> windowVisible) { return isAllowed() && windowVisible.value_or(true); }
  static bool mayFadeWorking(std::optional<bool> windowVisible) {
    return allowsWorkingFade() && windowVisible.value_or(true);
  }
  static Animation workingFade();
  static Poll pollInterval(bool active) { return active ? Poll{1, 0.3} : Poll{5, 1}; }
};

}  // namespace orvane
