/*
 * Marks the first nine rows of a list by hand and collects the rows the iterator returns in both
 * directions, with and without a limit. The helper runs a copy of the iterator until it is
 * finished, so each expectation is a complete walk.
 */
#include "engine/terminal/screen/screen_prompt_iterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/terminal/page/page_list_test_util.h"

namespace plinket::terminal {
namespace screen_prompt_iterator_test {

TEST(Prompts, FoundByTheirMarksBothWays) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  using enum SemanticPrompt;
  // Row 1 opens a prompt that row 2 continues, rows 4 and 5 are continuations without an opening
  // row, and row 7 is a prompt of one row.
  const SemanticPrompt marks[] = {
      none, prompt, prompt_continuation, none, prompt_continuation, prompt_continuation, none, prompt, none};
  for (uint32_t y = 0; y < std::size(marks); ++y) {
    Pin row = pin_at(list, PointTag::screen, y);
    page_row(page_node_page(*row.node), row.y).semantic_prompt = marks[y];
  }
  auto rows_of = [&](PromptIterator it) {
    std::vector<uint32_t> out;
    while (std::optional<Pin> p = screen_prompt_iterator_next(it)) {
      out.push_back(page_list_point_from_pin(list, PointTag::screen, *p)->y);
    }
    return out;
  };
  EXPECT_EQ(rows_of({pin_at(list, PointTag::screen, 0), std::nullopt, Direction::down}),
            (std::vector<uint32_t>{1, 4, 7}));
  // The limit at row 5 falls inside the second block: row 4 is still reported, but row 7 is out of
  // reach.
  EXPECT_EQ(rows_of({pin_at(list, PointTag::screen, 0), pin_at(list, PointTag::screen, 5), Direction::down}),
            (std::vector<uint32_t>{1, 4}));
  // Upwards from inside a block whose row above is unmarked: its topmost row.
  EXPECT_EQ(rows_of({pin_at(list, PointTag::screen, 5), std::nullopt, Direction::up}),
            (std::vector<uint32_t>{4, 1}));
  // Row 2 continues the prompt of row 1, so the climb reports row 1, then finds row 0 unmarked and
  // ends.
  EXPECT_EQ(rows_of({pin_at(list, PointTag::screen, 2), std::nullopt, Direction::up}),
            (std::vector<uint32_t>{1}));
}

}  // namespace screen_prompt_iterator_test
}  // namespace plinket::terminal
