// Highlights of the scrollback search copied for the renderer: the
// highlights and all their chunks in one block (the arena), so the renderer
// takes over one allocation and frees it when it replaces the highlights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/search/search_highlight.h"

namespace plinket::runtime {

// No arena for an empty list.
struct SearchMatches {
  Allocator allocator;
  void* arena = nullptr;
  size_t arena_bytes = 0;
  terminal::SearchHighlight* highlights = nullptr;
  uint32_t count = 0;

  std::span<const terminal::SearchHighlight> span() const { return {highlights, count}; }
};

// OutOfMemory.
Result<SearchMatches> search_matches_copy(const Allocator& allocator,
                                          std::span<const terminal::SearchHighlight> highlights);
void search_matches_free(SearchMatches& matches);

}  // namespace plinket::runtime
