/*
 * Draws text blocks into arena surfaces and compares the painted cells, row by row, with expected
 * strings. Each case runs through the public draw function, so wrapping, alignment, overflow and
 * sizing are tested together.
 */
#include "engine/tui/text_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/values/arena.h"

namespace plinket::tui {
namespace {

using Rows = std::vector<std::string>;

// Each row as text, covered cells of wide graphemes left out.
Rows rows_of(const TuiSurface& surface) {
  Rows rows;
  for (uint16_t row = 0; row < surface.height; row++) {
    std::string text;
    for (uint16_t col = 0; col < surface.width; col++) {
      const TuiCell& cell = surface.buffer[size_t(row) * surface.width + col];
      text += cell.grapheme;
      // A wide grapheme's covered cells are skipped; the loop's own increment takes the remaining
      // column, hence the minus one.
      col += cell.width > 1 ? cell.width - 1 : 0;
    }
    rows.push_back(text);
  }
  return rows;
}

// `name` is printed on failure, to tell the cases of the one loop apart.
struct Case {
  const char* name;
  std::string_view text;
  uint16_t max_width;
  uint16_t max_height;
  TextBlock::Align align;
  bool softwrap;
  TextBlock::Overflow overflow;
  Rows rows;
};

TEST(TextBlock, LaysRowsOut) {
  using A = TextBlock::Align;
  using O = TextBlock::Overflow;
  // Rows come out padded to the surface width, which is why an empty line next to "ab" is two
  // spaces and "gh" next to "abc" has one behind it. In the tab case the width is 8 + 1 = 9.
  const Case cases[] = {
      {"fits", "Screen must be", 40, 5, A::left, true, O::ellipsis, {"Screen must be"}},
      {"wraps at words", "Screen must be at least", 12, 5, A::left, true, O::ellipsis, {"Screen must ", "be at least "}},
      {"hard lines", "ab\r\ncd\ref\ngh", 10, 9, A::left, true, O::ellipsis, {"ab", "cd", "ef", "gh"}},
      {"empty line kept", "ab\n\ncd", 10, 9, A::left, true, O::ellipsis, {"ab", "  ", "cd"}},
      {"long word broken", "abcdefgh", 3, 9, A::left, true, O::ellipsis, {"abc", "def", "gh "}},
      {"trailing blanks go", "ab   ", 10, 9, A::left, true, O::ellipsis, {"ab"}},
      {"centred", "ab\nabcd", 10, 9, A::center, false, O::ellipsis, {" ab ", "abcd"}},
      {"right", "ab\nabcd", 10, 9, A::right, false, O::ellipsis, {"  ab", "abcd"}},
      {"ellipsis", "abcdef", 4, 9, A::left, false, O::ellipsis, {"abc…"}},
      {"clip", "abcdef", 4, 9, A::left, false, O::clip, {"abcd"}},
      {"rows beyond the height", "a b c", 2, 2, A::left, true, O::ellipsis, {"a ", "b "}},
      {"tab is eight spaces", "\tx", 20, 2, A::left, false, O::clip, {"        x"}},
      {"wide graphemes", "\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80", 4, 9, A::left, true, O::ellipsis,
       {"\xe4\xb8\x80\xe4\xb8\x80", "\xe4\xb8\x80  "}},
  };
  for (const Case& c : cases) {
    TextBlock block{c.text};
    block.align = c.align;
    block.softwrap = c.softwrap;
    block.overflow = c.overflow;
    // A new arena for each case keeps the layouts apart.
    config::Arena arena;
    TuiDrawContext context;
    context.arena = config::arena_allocator(arena);
    context.max_size = {c.max_width, c.max_height};
    auto surface = text_block_draw(&block, context);
    ASSERT_TRUE(surface) << c.name;
    EXPECT_EQ(rows_of(*surface), c.rows) << c.name;
    // Released after the comparison, since the surface's cells live in this arena.
    config::arena_deinit(arena);
  }
}

}  // namespace
}  // namespace plinket::tui
