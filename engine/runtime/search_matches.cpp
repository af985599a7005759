/*
 * Copies search highlights with their chunk arrays into one allocation, highlights in front and
 * chunks behind, so the copy does not depend on the source arrays and a single free releases it.
 */
#include "engine/runtime/search_matches.h"

#include <algorithm>

namespace plinket::runtime {

using terminal::SearchHighlight;
using terminal::SearchHighlightChunk;

Result<SearchMatches> search_matches_copy(const Allocator& allocator, std::span<const SearchHighlight> highlights) {
  SearchMatches matches{.allocator = allocator};
  if (highlights.empty()) return matches;
  size_t chunks = 0;
  for (const SearchHighlight& highlight : highlights) chunks += highlight.chunk_count;
  // Highlights first: their alignment is at least the chunks'.
  static_assert(alignof(SearchHighlight) >= alignof(SearchHighlightChunk));
  size_t bytes = highlights.size() * sizeof(SearchHighlight) + chunks * sizeof(SearchHighlightChunk);
  void* arena = allocator.alloc(bytes, alignof(SearchHighlight));
  if (arena == nullptr) return fail(Error::OutOfMemory);
  auto* out = static_cast<SearchHighlight*>(arena);
  auto* chunk_out = reinterpret_cast<SearchHighlightChunk*>(out + highlights.size());
  for (size_t i = 0; i < highlights.size(); ++i) {
    out[i] = highlights[i];
    // The struct copy brought along the source's chunk pointer, so it is redirected into the
    // arena. With chunk counts 2 and 3, the first highlight points at chunk 0 and the second at
    // chunk 2.
    out[i].chunks = chunk_out;
    chunk_out = std::copy(highlights[i].chunks, highlights[i].chunks + highlights[i].chunk_count, chunk_out);
  }
  matches.arena = arena;
  matches.arena_bytes = bytes;
  matches.highlights = out;
  matches.count = static_cast<uint32_t>(highlights.size());
  return matches;
}

void search_matches_free(SearchMatches& matches) {
  matches.allocator.free(matches.arena, matches.arena_bytes, alignof(SearchHighlight));
  // Resetting drops the stale pointers and the count but keeps the allocator.
  matches = SearchMatches{.allocator = matches.allocator};
}

}  // namespace plinket::runtime
