/*
 * Checks the heap against a sorted copy of the deadlines: insert all, pop once, remove some, then
 * drain the rest and compare. Deadlines are whole seconds, so comparing sec is enough.
 */
#include "engine/base/timer_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace plinket {
namespace {

std::vector<int64_t> drain(TimerHeap* heap) {
  std::vector<int64_t> order;
  while (Completion* c = timer_heap_pop(heap)) order.push_back(c->op.timer.next.sec);
  return order;
}

TEST(TimerHeapTest, PopsByDeadlineAfterInsertsAndRemovals) {
  struct Case {
    std::vector<int64_t> deadlines;
    std::vector<size_t> removed;  // indexes into deadlines
  };
  for (const Case& c :
       {Case{{5, 1, 4, 1, 3, 9, 2, 8, 7, 6}, {}}, Case{{5, 1, 4, 1, 3, 9, 2}, {2, 3}},
        Case{{3, 2, 1, 6, 5}, {0, 4}}, Case{{7, 8}, {1}}}) {
    // Sized once and never grown, because the heap links point into this vector.
    std::vector<Completion> timers(c.deadlines.size());
    TimerHeap heap;
    for (size_t i = 0; i < timers.size(); ++i) {
      timers[i].op = {.tag = OperationTag::timer, .timer = {.next = {.sec = c.deadlines[i]}}};
      timer_heap_insert(&heap, &timers[i]);
    }
    // A first pop melds the root's children, so removals meet nested nodes.
    std::vector<int64_t> expected = c.deadlines;
    std::sort(expected.begin(), expected.end());
    Completion* first = timer_heap_pop(&heap);
    ASSERT_EQ(first->op.timer.next.sec, expected.front());
    expected.erase(expected.begin());
    // A timer already popped must not be listed. In the second case indexes 1 and 3 are both due
    // at 1; the earlier insert stays on top of a tie, so index 1 was popped and 3 is still in the
    // heap.
    for (size_t index : c.removed) {
      timer_heap_remove(&heap, &timers[index]);
      expected.erase(std::find(expected.begin(), expected.end(), c.deadlines[index]));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drain(&heap), expected);
  }
}

}  // namespace
}  // namespace plinket
