#include <gtest/gtest.h>

#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/modes_test_util.h"

namespace plinket::terminal {
namespace mode_state_test {

// A fresh state holds each mode's built-in default, and setting a mode
// writes its own bit of the current values and nothing else.
TEST(ModeState, DefaultsAndOneBitPerMode) {
  for (size_t i = 0; i < kExpectedModes.size(); ++i) {
    const ExpectedMode& m = kExpectedModes[i];
    SCOPED_TRACE(::testing::Message() << m.number << (m.ansi ? " ansi" : " dec"));
    const Mode mode = *mode_from_int(m.number, m.ansi);
    ModeState state;
    EXPECT_EQ(modes_get(state, mode), m.default_set);
    const ModeState before = state;
    modes_set(state, mode, !m.default_set);
    EXPECT_EQ(state.values ^ before.values, uint64_t{1} << i);
    EXPECT_EQ(state.saved, before.saved);
    EXPECT_EQ(state.default_, before.default_);
  }
}

TEST(ModeState, RestoreBringsBackOnlyTheSavedMode) {
  ModeState state;
  modes_set(state, Mode::origin, true);
  modes_save(state, Mode::origin);
  EXPECT_EQ(state.saved, kModeDefaults | mode_bit(Mode::origin));

  modes_set(state, Mode::origin, false);
  modes_set(state, Mode::insert, true);
  modes_set(state, Mode::wraparound, false);
  ModePacked before = state.values;

  EXPECT_TRUE(modes_restore(state, Mode::origin));
  EXPECT_EQ(state.values, before | mode_bit(Mode::origin));
  EXPECT_TRUE(modes_get(state, Mode::insert));
  EXPECT_FALSE(modes_get(state, Mode::wraparound));

  // Never saved: restores the built-in default.
  EXPECT_TRUE(modes_restore(state, Mode::wraparound));
  EXPECT_FALSE(modes_restore(state, Mode::insert));
}

}  // namespace mode_state_test
}  // namespace plinket::terminal
