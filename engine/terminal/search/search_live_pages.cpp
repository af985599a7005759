/*
 * Takes a snapshot of a page list and checks highlights against it, moving the cursor to each one
 * found. A changed list needs a new snapshot.
 */
#include "engine/terminal/search/search_live_pages.h"

#include <algorithm>

#include "engine/terminal/page/page_list.h"

namespace plinket::terminal {

namespace {

// Compares addresses only and never reads the wanted node, which may be gone. Going up from the
// cursor first keeps bottom-up checks short.
const PageNode* find_node(const SearchLivePages& live, const PageNode* wanted) {
  for (const PageNode* node = live.cursor; node != nullptr; node = node->prev) {
    if (node == wanted) return node;
  }
  for (const PageNode* node = live.cursor->next; node != nullptr; node = node->next) {
    if (node == wanted) return node;
  }
  return nullptr;
}

}  // namespace

SearchLivePages search_live_pages_init(const PageList& list) {
  SearchLivePages live{.list = &list, .cursor = list.last, .min_serial = UINT64_MAX};
  for (const PageNode* node = list.first; node != nullptr; node = node->next) {
    live.min_serial = std::min(live.min_serial, node->serial);
  }
  return live;
}

bool search_live_pages_contains(SearchLivePages& live, const SearchHighlight& highlight) {
  if (highlight.chunk_count == 0 || live.cursor == nullptr) return false;
  if (highlight.first().serial < live.min_serial) return false;
  const PageNode* found = find_node(live, highlight.first().node);
  if (found == nullptr) return false;
  live.cursor = found;
  const PageNode* node = found;
  for (const SearchHighlightChunk& chunk : highlight.chunk_span()) {
    // Each further chunk must be on the very next node, so a match whose pages are no longer
    // neighbours is not live.
    if (node != chunk.node || node->serial != chunk.serial || chunk.serial < live.min_serial) return false;
    node = node->next;
  }
  return true;
}

}  // namespace plinket::terminal
