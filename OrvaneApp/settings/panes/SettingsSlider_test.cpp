/*
 * Checks that a slider position becomes the nearest whole number, with halves away from zero on
 * both sides: 37.5 gives 38 and -2.5 gives -3.
 */
#include "OrvaneApp/settings/panes/SettingsSlider.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsSlider, RoundsHalvesAwayFromZero) {
  const std::pair<double, int64_t> cases[] = {{37.4, 37}, {37.5, 38}, {-2.5, -3}, {0.49, 0}, {100, 100}};
  for (const auto& [position, value] : cases) EXPECT_EQ(SettingsSlider::rounded(position), value) << position;
}

}  // namespace
}  // namespace orvane
