// The loop's timers: a pairing heap of timer completions by deadline, linked
// through the heap fields of their timer operation.
#pragma once

#include "engine/base/completion.h"

namespace plinket {

struct TimerHeap {
  Completion* root = nullptr;
};

// The new timer becomes the root only when its deadline is strictly earlier.
void timer_heap_insert(TimerHeap* heap, Completion* timer);
Completion* timer_heap_pop(TimerHeap* heap);
void timer_heap_remove(TimerHeap* heap, Completion* timer);

}  // namespace plinket
