/*
 * Looks up a list of codes and compares the function pointer returned for each with the expected
 * one, so nothing is drawn and no canvas is needed. A null pointer means that no sprite covers the
 * code. The list pairs ends of ranges with neighbours outside them, so a range that grows or
 * shrinks by one there shows up.
 */
#include "engine/font/sprite/sprite_codepoint_table.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_block.h"
#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_braille.h"
#include "engine/font/sprite/sprite_branch.h"
#include "engine/font/sprite/sprite_decoration.h"
#include "engine/font/sprite/sprite_legacy_diagonal.h"
#include "engine/font/sprite/sprite_mosaic.h"
#include "engine/font/sprite/sprite_powerline.h"
#include "engine/font/sprite/sprite_supplement.h"

namespace plinket::font {
namespace {

TEST(SpriteCodepointTableTest, EachFamilyAnswersItsRangeAndNothingAround) {
  struct Case {
    uint32_t code;
    SpriteDrawFn draw;
  };
  // 0x25FB is a gap inside the outline triangles' block, and 0xE0D3 sits one below 0xE0D4, which
  // is drawn. 0x1FBBD and 0x1FBEF expect the narrower functions, not sprite_draw_legacy_diagonal,
  // which would draw the same glyphs.
  const Case cases[] = {
      {0x24FF, nullptr},
      {0x2500, sprite_draw_box},
      {0x257F, sprite_draw_box},
      {0x2580, sprite_draw_block},
      {0x259F, sprite_draw_block},
      {0x25E1, nullptr},
      {0x25E6, nullptr},
      {0x27FF, nullptr},
      {0x2800, sprite_draw_braille},
      {0x28FF, sprite_draw_braille},
      {0x2900, nullptr},
      {0x25E2, sprite_draw_triangle},
      {0x25FB, nullptr},
      {0x25FF, sprite_draw_triangle_outline},
      {0xE0B9, sprite_draw_powerline},
      {0xE0BF, sprite_draw_powerline},
      {0xE0C0, nullptr},
      {0xE0D3, nullptr},
      {0xE0D4, sprite_draw_powerline},
      {0xF5D0, sprite_draw_branch},
      {0xF60E, nullptr},
      {0x1CC20, nullptr},
      {0x1CDE6, nullptr},
      {0x1FB93, sprite_draw_legacy_block},
      {0x1FBB0, nullptr},
      {0x1FBBD, sprite_draw_legacy_misc},
      {0x1FBEF, sprite_draw_circle_piece},
      {0x1FBF0, nullptr},
      {0x1FFFFF, nullptr},
      {0x200000, sprite_draw_underline},
      {0x200004, sprite_draw_underline_curly},
      {0x20000A, sprite_draw_cursor_underline},
      {0x20000B, sprite_draw_cursor_lock},
      {0x20000C, nullptr},
      {0xFFFFFFFF, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sprite_draw_fn_for_codepoint(c.code), c.draw) << std::hex << c.code;
  }
}

}  // namespace
}  // namespace plinket::font
