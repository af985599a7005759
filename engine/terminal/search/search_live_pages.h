// Whether a highlight's pages still exist in a page list, told without
// reading any node the list no longer holds: a chunk is live when its node
// is in the list, carries the chunk's serial, and that serial is not below
// the smallest live one. Checks of many highlights in list order from the
// bottom up (the history results) share one walk.
#pragma once

#include <cstdint>

#include "engine/terminal/search/search_highlight.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;

struct SearchLivePages {
  const PageList* list = nullptr;
  const PageNode* cursor = nullptr;  // where the last found highlight began
  uint64_t min_serial = 0;
};

SearchLivePages search_live_pages_init(const PageList& list);

bool search_live_pages_contains(SearchLivePages& live, const SearchHighlight& highlight);

}  // namespace plinket::terminal
