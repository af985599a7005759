#include "engine/terminal/screen/modes.h"

#include <gtest/gtest.h>

#include "engine/terminal/screen/modes_test_util.h"

namespace plinket::terminal {
namespace modes_test {

// Each mode is found by its number and kind, at its bit, and the same
// number of the other kind is a mode only where one exists.
TEST(Modes, EveryModeIsFoundByItsNumberAndKindAtItsBit) {
  ASSERT_EQ(kModeCount, kExpectedModes.size());
  for (size_t i = 0; i < kExpectedModes.size(); ++i) {
    const ExpectedMode& m = kExpectedModes[i];
    SCOPED_TRACE(::testing::Message() << m.number << (m.ansi ? " ansi" : " dec"));
    std::optional<Mode> mode = mode_from_int(m.number, m.ansi);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode_number(*mode), m.number);
    EXPECT_EQ(mode_is_ansi(*mode), m.ansi);
    EXPECT_EQ(mode_index(*mode), i);
    EXPECT_EQ(mode_from_int(m.number, !m.ansi).has_value(), expected_mode_exists(m.number, !m.ansi));
  }
}

TEST(Modes, Lookup) {
  EXPECT_EQ(mode_from_int(4, true), Mode::insert);
  EXPECT_EQ(mode_from_int(4, false), Mode::slow_scroll);
  EXPECT_EQ(mode_from_int(3, false), Mode::column_132);
  EXPECT_EQ(mode_from_int(5522, false), Mode::kitty_paste_events);
  EXPECT_EQ(mode_from_int(1, true), std::nullopt);
  EXPECT_EQ(mode_from_int(2, false), std::nullopt);
  EXPECT_EQ(mode_from_int(0, false), std::nullopt);
  EXPECT_EQ(mode_from_int(65535, false), std::nullopt);
  // A number carrying the ANSI bit itself is never a mode.
  EXPECT_EQ(mode_from_int(0x8002, false), std::nullopt);
  EXPECT_EQ(mode_from_int(0x8002, true), std::nullopt);
}

}  // namespace modes_test
}  // namespace plinket::terminal
