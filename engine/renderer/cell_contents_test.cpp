/*
 * Checks what a resize builds, and that one which runs out of memory changes nothing.
 * FailingAllocator counts live bytes and fails the allocation it is told to, so each test also
 * shows that deinit gives every byte back.
 */
#include "engine/renderer/cell_contents.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::renderer {
namespace {

TEST(CellContents, ResizeMakesRowsPlusTwoListsAndZeroRowsKeepsCursorLists) {
  FailingAllocator memory;
  CellContents contents;
  ASSERT_TRUE(cell_contents_resize(contents, memory.allocator(), 4, 3));
  EXPECT_EQ(contents.columns, 4);
  EXPECT_EQ(contents.rows, 3);
  EXPECT_EQ(contents.text[0].capacity, 1u);
  // 3 records a column times 4 columns gives 12.
  EXPECT_GE(contents.text[cell_contents_row_list(0)].capacity, 12u);
  EXPECT_EQ(contents.text[cell_contents_cursor_front_list(contents)].capacity, 1u);
  for (size_t i = 0; i < cell_contents_bg_count(contents); ++i) EXPECT_EQ(contents.bg[i], CellBg{});

  // Zero rows still leave lists 0 and 1, so the cursor steps can index both without a check; there
  // is no background array.
  ASSERT_TRUE(cell_contents_resize(contents, memory.allocator(), 4, 0));
  EXPECT_EQ(cell_contents_list_count(contents), 2u);
  EXPECT_EQ(contents.bg, nullptr);
  EXPECT_EQ(contents.text[0].count, 0u);
  EXPECT_EQ(contents.text[1].count, 0u);
  cell_contents_deinit(contents, memory.allocator());
  EXPECT_EQ(memory.live_bytes, 0u);
}

TEST(CellContents, FailedResizeKeepsTheOldStoreAndFreesTheNewOne) {
  for (size_t fail_at = 0; fail_at < 6; ++fail_at) {
    FailingAllocator memory;
    CellContents contents;
    ASSERT_TRUE(cell_contents_resize(contents, memory.allocator(), 2, 2));
    cell_contents_bg(contents, 1, 1) = CellBg{1, 2, 3, 4};
    ASSERT_TRUE(cell_contents_append(contents, memory.allocator(), cell_contents_row_list(1), CellText{}));
    const size_t live = memory.live_bytes;
    // Each pass lets fail_at more allocations through and fails the next, so the unwinding is
    // tried with more and more of the 3 x 3 store already made.
    memory.fail_index = memory.allocations + fail_at;
    EXPECT_EQ(cell_contents_resize(contents, memory.allocator(), 3, 3).error(), Error::OutOfMemory) << fail_at;
    EXPECT_EQ(memory.live_bytes, live);
    EXPECT_EQ(contents.columns, 2);
    EXPECT_EQ(cell_contents_bg(contents, 1, 1), (CellBg{1, 2, 3, 4}));
    EXPECT_EQ(cell_contents_text_count(contents), 1u);
    memory.fail_index = SIZE_MAX;
    cell_contents_deinit(contents, memory.allocator());
    EXPECT_EQ(memory.live_bytes, 0u);
  }
}

}  // namespace
}  // namespace plinket::renderer
