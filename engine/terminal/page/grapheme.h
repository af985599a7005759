// Grapheme data of cells: the extra codepoints of a cell whose tag is
// `codepoint_grapheme`, as u32 values in 16-byte chunks of the page's
// grapheme storage, found through the grapheme map keyed by cell offset.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

// The value of a grapheme-map entry.
struct GraphemeSpan {
  uint64_t count = 0;
  uint32_t offset = 0;  // of the first codepoint, from the block start
  uint32_t zero = 0;
};
static_assert(sizeof(GraphemeSpan) == 16);

inline constexpr uint32_t kGraphemeCodepointsPerChunk = kGraphemeChunkBytes / 4;

// A cell holds at most this many codepoints beyond its base; more are ignored.
inline constexpr uint32_t kMaxGraphemeCodepoints = 64;

// Stores the codepoints as the cell's grapheme: GraphemeAllocOutOfMemory or
// GraphemeMapOutOfMemory leave the page unchanged. The cell must hold none.
Result<void> page_set_grapheme(Page& page, Row& row, Cell& cell, std::span<const uint32_t> codepoints);

// OutOfMemory when the page has no room; a cell holding 64 codepoints
// beyond its base ignores more.
Result<void> page_append_grapheme(Page& page, Row& row, Cell& cell, uint32_t codepoint);

std::optional<std::span<const uint32_t>> page_grapheme_lookup(const Page& page, const Cell& cell);

// Frees the cell's grapheme and makes its tag a plain codepoint.
void page_grapheme_remove(Page& page, Cell& cell);

}  // namespace plinket::terminal
