// One match of the scrollback search as the cells it covers: row ranges of
// page nodes (each with the node's serial when its text was read, so a
// holder can tell a reused node) and the columns of its first and last
// cell. Made by the sliding window, kept by the screen search, copied for
// the renderer.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/record_list.h"

namespace plinket::terminal {

struct PageNode;

// Rows [start_row, end_row) of one page.
struct SearchHighlightChunk {
  PageNode* node = nullptr;
  uint64_t serial = 0;
  uint16_t start_row = 0;
  uint16_t end_row = 0;

  friend bool operator==(const SearchHighlightChunk&, const SearchHighlightChunk&) = default;
};

// Chunks run from the match's topmost page to its bottommost; bottom_x is
// inclusive. A highlight from a window points into the window's chunk
// buffer; a copy owns its chunks.
struct SearchHighlight {
  SearchHighlightChunk* chunks = nullptr;
  uint32_t chunk_count = 0;
  uint16_t top_x = 0;
  uint16_t bottom_x = 0;

  std::span<const SearchHighlightChunk> chunk_span() const { return {chunks, chunk_count}; }
  const SearchHighlightChunk& first() const { return chunks[0]; }
  const SearchHighlightChunk& last() const { return chunks[chunk_count - 1]; }
};

// A copy with its own chunk list. OutOfMemory.
Result<SearchHighlight> search_highlight_copy(const SearchHighlight& highlight, const Allocator& allocator);
void search_highlight_free(SearchHighlight& highlight, const Allocator& allocator);

using SearchHighlightList = RecordList<SearchHighlight>;

// Frees every highlight's chunks and the list.
void search_highlight_list_free(SearchHighlightList& list, const Allocator& allocator);

// Copies the highlight in at the back. OutOfMemory leaves the list as it was.
Result<void> search_highlight_list_append_copy(SearchHighlightList& list, const Allocator& allocator,
                                               const SearchHighlight& highlight);

// Frees and removes `count` highlights from position `at`.
void search_highlight_list_remove(SearchHighlightList& list, const Allocator& allocator, uint32_t at,
                                  uint32_t count);

}  // namespace plinket::terminal
