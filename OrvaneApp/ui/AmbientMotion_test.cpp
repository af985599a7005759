/*
 * Tests the animation policy against substituted system inputs, and the battery reading against a
 * made-up power-supply folder. The first fixture swaps the process-wide input functions and puts
 * them back afterwards; the second builds a temporary folder and deletes it.
 */
#include "OrvaneApp/ui/AmbientMotion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace orvane {
namespace {

struct AmbientMotionInputs : ::testing::Test {
  // Member initialisers run before the constructor's body, so this copy holds the functions as
  // they were before being replaced.
  AmbientMotion::System saved = AmbientMotion::system();
  bool reduce = false;
  bool lowPower = false;
  // The replacements capture `this`; left in place, they would refer to a destroyed fixture in
  // later tests.
  ~AmbientMotionInputs() override { AmbientMotion::system() = saved; }
  AmbientMotionInputs() {
    AmbientMotion::system().reduceMotion = [this] { return reduce; };
    AmbientMotion::system().lowPowerMode = [this] { return lowPower; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
  }
};

TEST_F(AmbientMotionInputs, ReduceMotionAndPowerSavingPauseDifferentThings) {
  struct Case {
    bool reduce, lowPower, allowed, fade, entrances;
  };
  // Reduce Motion alone swaps movement for the fade, while saving power stops both. Entrances
  // depend on Reduce Motion alone.
  const Case cases[] = {
      {false, false, true, false, true},
      {true, false, false, true, false},
      {false, true, false, false, true},
      {true, true, false, false, false},
  };
  for (const auto& c : cases) {
    reduce = c.reduce;
    lowPower = c.lowPower;
    EXPECT_EQ(AmbientMotion::isAllowed(), c.allowed) << c.reduce << c.lowPower;
    EXPECT_EQ(AmbientMotion::allowsWorkingFade(), c.fade) << c.reduce << c.lowPower;
    EXPECT_EQ(AmbientMotion::allowsEntrances(), c.entrances) << c.reduce << c.lowPower;
  }
  // The last case left both inputs on. They are cleared one at a time, to show that Reduce Motion
  // still blocks movement by itself.
  EXPECT_FALSE(AmbientMotion::mayMove(std::nullopt));
  lowPower = false;
  EXPECT_FALSE(AmbientMotion::mayMove(std::nullopt));
  reduce = false;
  EXPECT_TRUE(AmbientMotion::mayMove(std::nullopt));
  EXPECT_TRUE(AmbientMotion::mayMove(true));
  EXPECT_FALSE(AmbientMotion::mayMove(false));
}

TEST(AmbientMotionTest, FadePollAndStart) {
  auto fade = AmbientMotion::workingFade();
  EXPECT_EQ(fade.keyPath, "opacity");
  EXPECT_EQ(fade.from, 1);
  EXPECT_EQ(fade.to, 0.35);
  EXPECT_EQ(fade.duration, 1.6);
  EXPECT_TRUE(fade.autoreverses && fade.repeatsForever && fade.easeInEaseOut);
  EXPECT_EQ(fade.frameRate, AmbientMotion::frameRate);
  EXPECT_EQ(AmbientMotion::pollInterval(true).interval, 1);
  EXPECT_EQ(AmbientMotion::pollInterval(false).tolerance, 1);
  // Starting is once per process, so this first result depends on what ran earlier and is not
  // checked; the second call must return false.
  AmbientMotion::start();
  EXPECT_FALSE(AmbientMotion::start());
  // Listeners stay for the process, and the desktop's changes may reach
  // them after this test.
  auto heard = std::make_shared<int>(0);
  AmbientMotion::observe([heard] { ++*heard; });
  AmbientMotion::postChange();
  EXPECT_EQ(*heard, 1);
}

struct PowerSupplies : ::testing::Test {
  std::filesystem::path folder;
  PowerSupplies() {
    char pattern[] = "/tmp/orvane-power-XXXXXX";
    // mkdtemp fills in the X's in place, which is why the pattern is a writable array.
    folder = mkdtemp(pattern);
  }
  ~PowerSupplies() override { std::filesystem::remove_all(folder); }
  void supply(const std::string& name, std::map<std::string, std::string> files) {
    std::filesystem::create_directories(folder / name);
    // Opening the stream truncates an existing file, so a second call for the same supply replaces
    // the named files and keeps the others.
    for (const auto& [file, text] : files) std::ofstream(folder / name / file) << text << "\n";
  }
};

TEST_F(PowerSupplies, OnlyAnInternalBatteryWithCapacitiesCounts) {
  supply("AC", {{"type", "Mains"}, {"online", "1"}});
  EXPECT_FALSE(AmbientMotion::systemBatteryLevel(folder));
  // A full capacity of zero gives no usable ratio, so this battery is passed over.
  supply("BAT0", {{"type", "Battery"}, {"charge_now", "10"}, {"charge_full", "0"}});
  // Its level would be 0.5, but the scope marks it as a peripheral's battery.
  supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"energy_now", "5"}, {"energy_full", "10"}});
  EXPECT_FALSE(AmbientMotion::systemBatteryLevel(folder));
  supply("BAT1", {{"type", "Battery"}, {"energy_now", "42"}, {"energy_full", "100"}});
  EXPECT_DOUBLE_EQ(*AmbientMotion::systemBatteryLevel(folder), 0.42);
  // Only the current energy changes: 120 of 100 gives 1.2, which is capped at 1.
  supply("BAT1", {{"energy_now", "120"}});
  EXPECT_EQ(AmbientMotion::systemBatteryLevel(folder), 1.0);
  EXPECT_FALSE(AmbientMotion::systemBatteryLevel(folder / "missing"));
}

}  // namespace
}  // namespace orvane
