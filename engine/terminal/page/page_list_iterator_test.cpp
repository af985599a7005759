/*
 * Checks that chunk, row and cell walks yield the right places in the right order across page
 * borders. The chunk test drains an iterator into spans and compares the whole walk at once. The
 * other test turns yielded row pins back into screen rows, then walks cells over the border
 * between two pages in both directions.
 */
#include "engine/terminal/page/page_list_iterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/terminal/page/page_list_test_util.h"

namespace plinket::terminal {
namespace page_list_iterator_test {

// The fields of a PageChunk with the equality that the vector comparisons need.
struct Span {
  PageNode* node;
  uint16_t start, end;
  friend bool operator==(const Span&, const Span&) = default;
};

std::vector<Span> chunks(PageChunkIterator it) {
  std::vector<Span> out;
  while (std::optional<PageChunk> chunk = page_list_page_iterator_next(it)) {
    out.push_back({chunk->node, chunk->start, chunk->end});
  }
  return out;
}

TEST(PageChunks, LimitsByCountAndByPinBothWays) {
  TestPageList f({.cols = 80, .rows = 24});
  f.add_pages(2);
  f.grow(9);  // pages of 592, 588 and 10 rows
  PageNode* a = f.list.first;
  PageNode* b = a->next;
  PageNode* c = f.list.last;
  Pin start{a, 590, 0};
  EXPECT_EQ(chunks(page_chunk_iterator(start, Direction::down)),
            (std::vector<Span>{{a, 590, 592}, {b, 0, 588}, {c, 0, 10}}));
  // Rows 590 and 591 use up two of the five, which leaves rows 0 to 2 of the next page.
  EXPECT_EQ(chunks(page_chunk_iterator(start, Direction::down, {.kind = ChunkLimitKind::count, .count = 5})),
            (std::vector<Span>{{a, 590, 592}, {b, 0, 3}}));
  EXPECT_EQ(
      chunks(page_chunk_iterator(start, Direction::down, {.kind = ChunkLimitKind::pin, .pin = {b, 4, 0}})),
      (std::vector<Span>{{a, 590, 592}, {b, 0, 5}}));
  Pin low{c, 2, 0};
  // The start row counts too: rows 2 to 0 of the last page make three, and the other seven start
  // at 588 - 7 = 581.
  EXPECT_EQ(chunks(page_chunk_iterator(low, Direction::up, {.kind = ChunkLimitKind::count, .count = 10})),
            (std::vector<Span>{{c, 0, 3}, {b, 581, 588}}));
  EXPECT_EQ(
      chunks(page_chunk_iterator(low, Direction::up, {.kind = ChunkLimitKind::pin, .pin = {a, 591, 0}})),
      (std::vector<Span>{{c, 0, 3}, {b, 0, 588}, {a, 591, 592}}));
  // An end pin on the wrong side of the start yields nothing.
  EXPECT_TRUE(
      chunks(page_chunk_iterator(low, Direction::down, {.kind = ChunkLimitKind::pin, .pin = {c, 1, 0}}))
          .empty());
}

TEST(RowsAndCells, CoverTheRangeInOrder) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(600 - 24);
  for (Direction direction : {Direction::down, Direction::up}) {
    RowIterator rows = page_list_row_iterator_init(list, direction);
    uint32_t count = 0;
    while (std::optional<Pin> row = row_iterator_next(rows)) {
      // The 600 rows are numbered 0 to 599, so the first one upwards is 599.
      uint32_t expected = direction == Direction::down ? count : 599 - count;
      ASSERT_EQ(page_list_point_from_pin(list, PointTag::screen, *row)->y, expected);
      ++count;
    }
    EXPECT_EQ(count, 600u);
  }

  Pin from = pin_at(list, PointTag::screen, 591, 78);  // the end of the first page
  Pin to = pin_at(list, PointTag::screen, 592, 0);
  CellIterator cells = cell_iterator(from, Direction::down, to);
  std::vector<Pin> seen;
  while (std::optional<Pin> cell = cell_iterator_next(cells)) seen.push_back(*cell);
  // Columns 78 and 79 of the first row, then all 80 of the last, although the end pin names column
  // 0.
  ASSERT_EQ(seen.size(), 2u + 80u);  // whole rows to the end
  EXPECT_EQ(seen[1], (Pin{list.first, 591, 79}));
  EXPECT_EQ(seen[2], (Pin{list.last, 0, 0}));

  CellIterator back = cell_iterator(to, Direction::up, from);
  EXPECT_EQ(cell_iterator_next(back), to);
  // Leftwards from column 0 comes the last column of the row above, here on the page before.
  EXPECT_EQ(cell_iterator_next(back), (Pin{list.first, 591, 79}));
}

}  // namespace page_list_iterator_test
}  // namespace plinket::terminal
