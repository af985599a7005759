/*
 * Keeps a cell's extra codepoints in the page's chunk storage, with a map entry from the cell's
 * offset to their place and count. The cell's tag and the row's flag are set only after both
 * storage and map have room. Appending is a copy, remove and set again, because a stored run is
 * not grown in place.
 */
#include "engine/terminal/page/grapheme.h"

#include <cstring>

namespace plinket::terminal {

Result<void> page_set_grapheme(Page& page, Row& row, Cell& cell, std::span<const uint32_t> codepoints) {
  if (codepoints.empty()) return {};
  page.written_regions |= kPageGraphemesWritten;
  uint8_t* block = page_block(page);
  // Rounds up to whole chunks: with 4 codepoints a chunk, 5 codepoints take 2.
  uint64_t chunks = (codepoints.size() + kGraphemeCodepointsPerChunk - 1) / kGraphemeCodepointsPerChunk;
  Result<uint32_t> offset = bitmap_allocator_alloc(page.grapheme_alloc, block, kGraphemeChunkBytes, chunks);
  if (!offset) return fail(Error::GraphemeAllocOutOfMemory);
  // Checked before the insert, which has no failure path here; the chunks just taken go back, so a
  // full map costs no storage.
  if (offset_map_count(page.grapheme_map, block) >= page.grapheme_map.capacity) {
    bitmap_allocator_free(page.grapheme_alloc, block, kGraphemeChunkBytes, *offset, codepoints.size_bytes());
    return fail(Error::GraphemeMapOutOfMemory);
  }
  std::memcpy(block + *offset, codepoints.data(), codepoints.size_bytes());
  uint32_t slot = offset_map_insert_slot(page.grapheme_map, block, page_cell_offset(page, cell));
  *offset_map_value<GraphemeSpan>(page.grapheme_map, block, slot) = GraphemeSpan{codepoints.size(), *offset};
  cell.content_tag = ContentTag::codepoint_grapheme;
  row.grapheme = 1;
  return {};
}

std::optional<std::span<const uint32_t>> page_grapheme_lookup(const Page& page, const Cell& cell) {
  const GraphemeSpan* span =
      offset_map_get<GraphemeSpan>(page.grapheme_map, page_block(page), page_cell_offset(page, cell));
  if (span == nullptr) return std::nullopt;
  const auto* first = reinterpret_cast<const uint32_t*>(page_block(page) + span->offset);
  // The span points into the page's own storage, so it must not be used after the cell's grapheme
  // is removed.
  return std::span<const uint32_t>(first, span->count);
}

void page_grapheme_remove(Page& page, Cell& cell) {
  uint8_t* block = page_block(page);
  uint32_t key = page_cell_offset(page, cell);
  const GraphemeSpan* span = offset_map_get<GraphemeSpan>(page.grapheme_map, block, key);
  if (span != nullptr) {
    // The span lies inside the map entry, so its offset and count are used before the entry is
    // removed. The row's flag stays set, as other cells may still need it.
    bitmap_allocator_free(page.grapheme_alloc, block, kGraphemeChunkBytes, span->offset, span->count * 4);
    offset_map_remove(page.grapheme_map, block, key, sizeof(GraphemeSpan));
  }
  if (cell.content_tag == ContentTag::codepoint_grapheme) cell.content_tag = ContentTag::codepoint;
}

Result<void> page_append_grapheme(Page& page, Row& row, Cell& cell, uint32_t codepoint) {
  std::array<uint32_t, kMaxGraphemeCodepoints> codepoints;
  size_t count = 0;
  if (cell.content_tag == ContentTag::codepoint_grapheme) {
    if (auto held = page_grapheme_lookup(page, cell)) {
      // Returning before the removal keeps the 64 held codepoints, and guarantees that the new one
      // fits the array.
      if (held->size() >= kMaxGraphemeCodepoints) return {};
      count = held->size();
      std::memcpy(codepoints.data(), held->data(), count * sizeof(uint32_t));
    }
    page_grapheme_remove(page, cell);
  }
  codepoints[count++] = codepoint;
  if (page_set_grapheme(page, row, cell, std::span<const uint32_t>(codepoints.data(), count))) return {};
  // The chunks just freed take the old codepoints back.
  if (count > 1) (void)page_set_grapheme(page, row, cell, std::span<const uint32_t>(codepoints.data(), count - 1));
  return fail(Error::OutOfMemory);
}

}  // namespace plinket::terminal
