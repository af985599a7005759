#include "engine/terminal/screen/modes.h"

#include <gtest/gtest.h>

namespace plinket::terminal {
namespace {

TEST(Modes, EveryTableEntryIsFoundByItsNumberAndKind) {
  for (const ModeEntry& entry : kModeTable) {
    SCOPED_TRACE(static_cast<int>(entry.mode));
    EXPECT_EQ(mode_from_int(mode_number(entry.mode), mode_is_ansi(entry.mode)), entry.mode);
  }
  EXPECT_TRUE(std::is_sorted(kModeKeys.begin(), kModeKeys.end()));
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

TEST(Modes, TableOrderIsTheBitOrder) {
  EXPECT_EQ(kModeTable[0].mode, Mode::disable_keyboard);
  EXPECT_EQ(kModeTable[5].mode, Mode::column_132);
  EXPECT_EQ(kModeTable[42].mode, Mode::kitty_paste_events);
  EXPECT_EQ(kModeDefaults, 0x64002204u);
}

}  // namespace
}  // namespace plinket::terminal
