/*
 * Checks the text formatted for the viewer commands and the ring's behaviour when it wraps, grows
 * and fails to grow. The queue tests number their entries through `pane_id`, so draining the queue
 * shows both order and loss. A failing allocator counts live bytes in one test and refuses an
 * allocation in the other.
 */
#include "engine/terminal/tmux/tmux_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace tmux_command_test {

using K = ViewerCommandKind;

// Copies the text out before the growing writer's buffer is freed.
std::string format(const ViewerCommand& command) {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(tmux_viewer_format_command(command, growing.writer));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

TEST(TmuxCommandTest, FormatsEachKind) {
  EXPECT_EQ(format({.kind = K::list_windows}).size(), 95u);
  EXPECT_EQ(format({.kind = K::list_panes}).size(), 447u);
  EXPECT_EQ(format({.kind = K::tmux_version}), "display-message -p '#{version}'\n");
  EXPECT_EQ(format({.pane_id = 7, .alternate = true, .kind = K::capture_history}),
            "capture-pane -p -e -q -a -S - -E -1 -t %7\n");
  EXPECT_EQ(format({.pane_id = 7, .alternate = false, .kind = K::capture_visible}), "capture-pane -p -e -q -t %7\n");
  EXPECT_EQ(format({.pane_id = UINT64_MAX, .alternate = true, .kind = K::capture_visible}),
            "capture-pane -p -e -q -a -t %18446744073709551615\n");
}

std::vector<uint64_t> drain(CommandQueue& queue) {
  std::vector<uint64_t> ids;
  while (auto command = command_queue_pop(queue)) ids.push_back(command->pane_id);
  return ids;
}

TEST(TmuxCommandTest, QueueGrowsKeepingOrderAcrossTheWrap) {
  FailingAllocator counting;
  Allocator allocator = counting.allocator();
  auto queue = command_queue_init(allocator);
  ASSERT_TRUE(queue);
  // Move the read index off slot 0 so the contents wrap before growing.
  for (uint64_t i = 0; i < 5; i++) {
    ASSERT_TRUE(command_queue_ensure_capacity(*queue, allocator, 1));
    command_queue_append(*queue, {.pane_id = 100 + i});
  }
  // Five appends and five pops leave both indexes at 5 with the queue empty. The next eight
  // entries fill slots 5 to 7, then 0 to 4, so no growth is needed and the write index returns to
  // 5.
  for (int i = 0; i < 5; i++) command_queue_pop(*queue);
  for (uint64_t i = 0; i < 8; i++) {
    ASSERT_TRUE(command_queue_ensure_capacity(*queue, allocator, 1));
    command_queue_append(*queue, {.pane_id = i});
  }
  EXPECT_TRUE(queue->full);
  EXPECT_EQ(queue->capacity, 8u);
  ASSERT_TRUE(command_queue_ensure_capacity(*queue, allocator, 3));
  EXPECT_EQ(queue->capacity, 11u);
  EXPECT_EQ(queue->read_index, 0u);
  EXPECT_EQ(queue->write_index, 8u);
  // Three appends take the write index from 8 past slot 10 back to 0, where it meets the read
  // index and the queue is full again.
  for (uint64_t i = 8; i < 11; i++) command_queue_append(*queue, {.pane_id = i});
  EXPECT_EQ(command_queue_count(*queue), 11u);
  EXPECT_EQ(command_queue_head(*queue)->pane_id, 0u);
  EXPECT_EQ(drain(*queue), (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(command_queue_head(*queue));
  command_queue_deinit(*queue, allocator);
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(TmuxCommandTest, QueueGrowthFailureKeepsTheQueue) {
  FailingAllocator failing;
  // Index 0 is the allocation in init, so the first growth is the one that fails.
  failing.fail_index = 1;
  Allocator allocator = failing.allocator();
  auto queue = command_queue_init(allocator);
  ASSERT_TRUE(queue);
  command_queue_append(*queue, {.pane_id = 1});
  EXPECT_EQ(command_queue_ensure_capacity(*queue, allocator, 8).error(), Error::OutOfMemory);
  // With one entry held, count + n would pass 64 bits, so this is refused before the allocator is
  // asked.
  EXPECT_EQ(command_queue_ensure_capacity(*queue, allocator, UINT64_MAX).error(), Error::OutOfMemory);
  EXPECT_EQ(drain(*queue), (std::vector<uint64_t>{1}));
  command_queue_deinit(*queue, allocator);
}

}  // namespace tmux_command_test
}  // namespace plinket::terminal
