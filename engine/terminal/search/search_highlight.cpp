/*
 * Gives highlights chunk arrays of their own, so that they outlast the window buffer they came
 * from, and keeps them in a list that owns them. The allocator that made a copy must also free it.
 */
#include "engine/terminal/search/search_highlight.h"

#include <algorithm>

namespace plinket::terminal {

Result<SearchHighlight> search_highlight_copy(const SearchHighlight& highlight, const Allocator& allocator) {
  SearchHighlight copy = highlight;
  std::span<SearchHighlightChunk> chunks = allocator.alloc_array<SearchHighlightChunk>(highlight.chunk_count);
  // An empty span means failure only if chunks were asked for.
  if (chunks.empty() && highlight.chunk_count > 0) return fail(Error::OutOfMemory);
  std::copy_n(highlight.chunks, highlight.chunk_count, chunks.data());
  copy.chunks = chunks.data();
  return copy;
}

void search_highlight_free(SearchHighlight& highlight, const Allocator& allocator) {
  allocator.free_array(std::span<SearchHighlightChunk>(highlight.chunks, highlight.chunk_count));
  highlight = SearchHighlight{};
}

void search_highlight_list_free(SearchHighlightList& list, const Allocator& allocator) {
  for (SearchHighlight& highlight : list.span()) search_highlight_free(highlight, allocator);
  record_list_free(list, allocator);
}

Result<void> search_highlight_list_append_copy(SearchHighlightList& list, const Allocator& allocator,
                                               const SearchHighlight& highlight) {
  // Reserving first means a failed copy has nothing to undo. The count is widened so that adding 1
  // cannot wrap.
  Result<void> room = record_list_reserve(list, allocator, uint64_t{list.count} + 1);
  if (!room) return room;
  Result<SearchHighlight> copy = search_highlight_copy(highlight, allocator);
  if (!copy) return fail(copy.error());
  list.items[list.count++] = *copy;
  return {};
}

void search_highlight_list_remove(SearchHighlightList& list, const Allocator& allocator, uint32_t at,
                                  uint32_t count) {
  std::span<SearchHighlight> gone = list.span().subspan(at, count);
  for (SearchHighlight& highlight : gone) search_highlight_free(highlight, allocator);
  // Closes the gap: removing 2 at 1 from 5 moves items 3 and 4 to 1 and 2. Slots past the new
  // count still hold old pointers and must not be freed.
  std::copy(list.items + at + count, list.items + list.count, list.items + at);
  list.count -= count;
}

}  // namespace plinket::terminal
