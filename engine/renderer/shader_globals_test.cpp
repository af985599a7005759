/*
 * Runs three successive frames through one block and one clock, and checks what each frame changes
 * and what it leaves alone. The frames build on each other, so their order matters.
 */
#include "engine/renderer/shader_globals.h"

#include <gtest/gtest.h>

namespace plinket::renderer {
namespace {

TEST(ShaderGlobals, ClockFrameFocusAndCursorFollowTheFrames) {
  Renderer renderer;
  renderer.size.cell_width = 10;
  renderer.size.cell_height = 20;
  renderer.size.padding_left = 3;
  renderer.size.padding_top = 4;
  // Together with the renderer's default focus, this makes the first frame stamp the focus time
  // and clear the mark.
  renderer.marks.focus_changed = true;
  config::List<CellText> lists[3] = {};
  CellText cursor{.glyph_size = {10, 18}, .bearings = {1, 17}, .grid_pos = {2, 1}, .color = {255, 0, 0, 255}};
  lists[0] = {&cursor, 1, 1};
  CellContents contents{.text = lists, .columns = 4, .rows = 1};
  Globals globals;
  ShaderClock clock;

  // The clock starts at five seconds, not zero, to show that time counts from the first frame.
  globals_update(globals, clock, renderer, {.width = 40, .height = 20, .now = 5'000'000'000, .contents = &contents});
  EXPECT_EQ(globals.frame, 1);
  EXPECT_EQ(globals.time, 0.0f);
  EXPECT_EQ(globals.time_delta, 0.0f);
  EXPECT_EQ(globals.resolution[0], 40.0f);
  EXPECT_EQ(globals.channel_resolution[0][1], 20.0f);
  EXPECT_EQ(globals.focus, 1);
  EXPECT_FALSE(renderer.marks.focus_changed);
  // x = 3 + 2 * 10 + 1; y = 4 + 2 * 20 - 17 + 18.
  EXPECT_EQ(globals.current_cursor[0], 24.0f);
  EXPECT_EQ(globals.current_cursor[1], 45.0f);
  EXPECT_EQ(globals.current_cursor_color[0], 1.0f);

  // The list points at this record, so the edit reaches the next update: x becomes 3 + 3 * 10 + 1
  // = 34.
  cursor.grid_pos[0] = 3;
  globals_update(globals, clock, renderer, {.width = 40, .height = 20, .now = 5'500'000'000, .contents = &contents});
  EXPECT_EQ(globals.frame, 2);
  EXPECT_FLOAT_EQ(globals.time, 0.5f);
  EXPECT_FLOAT_EQ(globals.time_delta, 0.5f);
  EXPECT_EQ(globals.previous_cursor[0], 24.0f);
  EXPECT_EQ(globals.current_cursor[0], 34.0f);
  EXPECT_FLOAT_EQ(globals.time_cursor_change, 0.5f);

  // Time is now 1.0, so a cursor change time still at 0.5 proves that an unchanged cursor is not
  // stamped again.
  renderer.focused = false;
  globals_update(globals, clock, renderer, {.width = 40, .height = 20, .now = 6'000'000'000, .contents = &contents});
  EXPECT_EQ(globals.focus, 0);
  EXPECT_FLOAT_EQ(globals.time_cursor_change, 0.5f);  // the cursor did not move
}

}  // namespace
}  // namespace plinket::renderer
