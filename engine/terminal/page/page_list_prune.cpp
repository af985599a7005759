// Dropping the oldest pages of a page list once the history passes its byte
// or row limit.
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::terminal {

namespace {

bool over_limit(const PageList& list, PruneBy by) {
  if (by == PruneBy::bytes) return list.page_bytes > page_list_byte_limit(list);
  uint64_t history = list.total_rows > list.rows ? list.total_rows - list.rows : 0;
  return history > page_list_history_row_limit(list);
}

}  // namespace

// Pages go whole, and the one where the active area starts stays, so the list may remain over its
// limit. That stop also means the first page has a successor whenever it is removed.
void page_list_prune(PageList& list, PruneBy by, bool skip_release_hint) {
  uint64_t removed = 0;
  bool counted = false;
  while (over_limit(list, by)) {
    if (page_list_get_top_left(list, PointTag::active).node == list.first) break;
    if (!counted) page_list_count_change(list);
    counted = true;
    PageNode* first = list.first;
    PageNode* second = first->next;
    // Pins must leave the page before it is destroyed. Their row is gone, so they land on the new
    // first row with the last field set to mark it.
    for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
      if (pin->node == first) *pin = Pin{second, 0, 0, true};
    }
    list.first = second;
    second->prev = nullptr;
    first->next = nullptr;
    uint64_t rows = page_node_rows(*first);
    list.total_rows -= rows;
    removed += rows;
    page_list_destroy_node(list, first, &list.page_bytes, skip_release_hint);
  }
  if (counted) page_list_viewport_after_removal(list, removed);
}

}  // namespace plinket::terminal
