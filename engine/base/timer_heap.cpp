/*
 * Orders timers by deadline in a pairing heap whose links sit inside the completions, so no call
 * allocates and the caller keeps ownership. Insert, pop and remove all rest on the same meld of
 * two roots. The heap_prev link names the parent for a first child and the left sibling otherwise,
 * which lets remove unhook a timer without a search.
 */
#include "engine/base/timer_heap.h"

#include <utility>

namespace plinket {

namespace {

TimerOp& links(Completion* c) { return c->op.timer; }

bool earlier(Completion* a, Completion* b) {
  return timespec_ns(links(a).next) < timespec_ns(links(b).next);
}

// Melds two roots; `a` stays on top on a tie.
Completion* meld(Completion* a, Completion* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  if (earlier(b, a)) std::swap(a, b);
  links(b).heap_prev = a;
  links(b).heap_sibling = links(a).heap_child;
  if (links(b).heap_sibling != nullptr) links(links(b).heap_sibling).heap_prev = b;
  links(a).heap_child = b;
  links(a).heap_sibling = nullptr;
  links(a).heap_prev = nullptr;
  return a;
}

// Melds a sibling list pairwise from the left, then the pairs from the right.
Completion* merge_siblings(Completion* first) {
  if (first == nullptr) return nullptr;
  Completion* pairs = nullptr;  // melded pairs, last pair first, linked by heap_sibling
  Completion* node = first;
  // Children due at 5, 2 and 4 give the pairs 2 and 4, held as 4, 2; the second loop melds those
  // and 2 comes out on top.
  while (node != nullptr) {
    Completion* a = node;
    Completion* b = links(a).heap_sibling;
    // Read the next node now, since the links of both nodes are rewritten below.
    node = b != nullptr ? links(b).heap_sibling : nullptr;
    links(a).heap_sibling = nullptr;
    if (b != nullptr) links(b).heap_sibling = nullptr;
    Completion* pair = meld(a, b);
    links(pair).heap_sibling = pairs;
    pairs = pair;
  }
  Completion* root = nullptr;
  while (pairs != nullptr) {
    Completion* pair = pairs;
    pairs = links(pair).heap_sibling;
    links(pair).heap_sibling = nullptr;
    root = meld(root, pair);
  }
  return root;
}

}  // namespace

void timer_heap_insert(TimerHeap* heap, Completion* timer) {
  links(timer).heap_child = nullptr;
  links(timer).heap_sibling = nullptr;
  links(timer).heap_prev = nullptr;
  heap->root = meld(heap->root, timer);
}

Completion* timer_heap_pop(TimerHeap* heap) {
  Completion* root = heap->root;
  if (root == nullptr) return nullptr;
  heap->root = merge_siblings(links(root).heap_child);
  // A root that came through without a real meld, as an only child does, still points back at the
  // old root.
  if (heap->root != nullptr) links(heap->root).heap_prev = nullptr;
  links(root).heap_child = nullptr;
  return root;
}

void timer_heap_remove(TimerHeap* heap, Completion* timer) {
  if (timer == heap->root) {
    timer_heap_pop(heap);
    return;
  }
  // Any timer but the root has a heap_prev, so the timer must be in this heap.
  Completion* prev = links(timer).heap_prev;
  Completion* sibling = links(timer).heap_sibling;
  if (links(prev).heap_child == timer) {
    links(prev).heap_child = sibling;
  } else {
    links(prev).heap_sibling = sibling;
  }
  if (sibling != nullptr) links(sibling).heap_prev = prev;
  Completion* children = merge_siblings(links(timer).heap_child);
  links(timer).heap_child = nullptr;
  links(timer).heap_sibling = nullptr;
  links(timer).heap_prev = nullptr;
  heap->root = meld(heap->root, children);
}

}  // namespace plinket
