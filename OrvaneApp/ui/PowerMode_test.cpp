/*
 * Pins down how heat and Low Power Mode combine into one mode, and how a battery level turns into
 * a symbol name and a percentage.
 */
#include "OrvaneApp/ui/PowerMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// Only serious and critical count as hot here; fair leaves the decision to the Low Power Mode
// flag. Normal mode has no title, detail, symbol or explanation, so the indicator has nothing to
// show.
TEST(PowerModeTest, HeatOutranksLowPower) {
  EXPECT_EQ(powerMode(true, ThermalState::serious), PowerMode::hot);
  EXPECT_EQ(powerMode(false, ThermalState::critical), PowerMode::hot);
  EXPECT_EQ(powerMode(true, ThermalState::fair), PowerMode::lowPower);
  EXPECT_EQ(powerMode(false, ThermalState::fair), PowerMode::normal);
  EXPECT_EQ(powerModeSymbolName(PowerMode::hot, 0.5), "thermometer.high");
  EXPECT_EQ(powerModeTitle(PowerMode::hot), "Running Hot");
  ASSERT_NE(powerModeExplanation(PowerMode::hot), nullptr);
  EXPECT_EQ(powerModeExplanation(PowerMode::hot)->back(), "This ends when the computer cools down.");
  EXPECT_EQ(powerModeExplanation(PowerMode::hot)->at(1), powerModeExplanation(PowerMode::lowPower)->at(1));
  EXPECT_FALSE(powerModeTitle(PowerMode::normal) || powerModeDetail(PowerMode::normal) ||
               powerModeSymbolName(PowerMode::normal, 0.5));
  EXPECT_EQ(powerModeExplanation(PowerMode::normal), nullptr);
  EXPECT_TRUE(powerModeSavesPower(PowerMode::lowPower));
  EXPECT_FALSE(powerModeSavesPower(PowerMode::normal));
}

TEST(PowerModeTest, BatterySymbolsAndTexts) {
  struct Case {
    double level;
    std::string_view symbol;
    std::string_view text;
  };
  // Symbols go to the nearest quarter with halves rounding up: 0.125 is half a quarter and gives
  // 25percent, while 0.124 stays at 0percent. Texts round in the same way, 0.005 giving 1%. Levels
  // outside 0 to 1 are clamped, and NaN counts as empty.
  const Case cases[] = {
      {0.124, "battery.0percent", "12%"},  {0.125, "battery.25percent", "13%"},
      {0.875, "battery.100percent", "88%"}, {1.7, "battery.100percent", "100%"},
      {-0.2, "battery.0percent", "0%"},    {0.005, "battery.0percent", "1%"},
      {0.004, "battery.0percent", "0%"},   {std::nan(""), "battery.0percent", "0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(powerModeBatterySymbol(c.level), c.symbol) << c.level;
    EXPECT_EQ(powerModeBatteryText(c.level), c.text) << c.level;
  }
  EXPECT_EQ(powerModeSymbolName(PowerMode::lowPower, std::nullopt), "leaf.fill");
  EXPECT_EQ(powerModeSymbolName(PowerMode::lowPower, 0.5), "battery.50percent");
}

}  // namespace
}  // namespace orvane
