#include <gtest/gtest.h>

#include "engine/terminal/screen/modes.h"

namespace plinket::terminal {
namespace {

TEST(ModeState, LookupByNumberAndKind) {
  EXPECT_EQ(mode_from_int(2027, false), Mode::grapheme_cluster);
  EXPECT_EQ(mode_from_int(4, true), Mode::insert);
  EXPECT_EQ(mode_from_int(4, false), Mode::slow_scroll);
  EXPECT_EQ(mode_index(Mode::disable_keyboard), 0);
  EXPECT_EQ(mode_index(Mode::grapheme_cluster), 38);
  EXPECT_EQ(mode_index(Mode::kitty_paste_events), 42);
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

}  // namespace
}  // namespace plinket::terminal
