/*
 * Keeps glyph records in an insertion-ordered map that owns their arrays, so replacement, removal,
 * eviction and clearing each pass a record to glyph_record_deinit before the map overwrites or
 * drops it.
 */
#include "engine/terminal/apc/glyph_registry.h"

namespace plinket::terminal {

void glyph_record_deinit(GlyphRecord& record, const Allocator& allocator) {
  allocator.free_array(record.contour_ends);
  allocator.free_array(record.points);
  record.contour_ends = {};
  record.points = {};
}

const GlyphRecord* glyph_registry_find(const GlyphRegistry& registry, uint32_t codepoint) {
  return indexed_map_get(registry, codepoint);
}

Result<void> glyph_registry_put(GlyphRegistry& registry, const Allocator& allocator, uint32_t codepoint,
                                const GlyphRecord& record) {
  if (std::optional<uint32_t> at = indexed_map_find(registry, codepoint)) {
    GlyphRecord& old = indexed_map_values(registry)[*at];
    // The old arrays go before the assignment below overwrites the spans that lead to them, so
    // `record` must not share arrays with the record it replaces.
    glyph_record_deinit(old, allocator);
    old = record;
    indexed_map_move_to_end(registry, *at);
    return {};
  }
  Result<IndexedMapPut> put = indexed_map_get_or_put(registry, allocator, codepoint);
  if (!put) return fail(put.error());
  indexed_map_values(registry)[put->position] = record;
  // The new record was appended, so the count passes the limit by one at most: the 1025th
  // codepoint evicts index 0, the oldest, and leaves 1024.
  if (registry.count > kGlyphRegistryLimit) {
    glyph_record_deinit(indexed_map_values(registry)[0], allocator);
    indexed_map_ordered_remove(registry, allocator, 0);
  }
  return {};
}

bool glyph_registry_remove(GlyphRegistry& registry, const Allocator& allocator, uint32_t codepoint) {
  std::optional<uint32_t> at = indexed_map_find(registry, codepoint);
  if (!at) return false;
  glyph_record_deinit(indexed_map_values(registry)[*at], allocator);
  indexed_map_ordered_remove(registry, allocator, *at);
  return true;
}

void glyph_registry_clear(GlyphRegistry& registry, const Allocator& allocator) {
  for (GlyphRecord& record : indexed_map_values(registry)) glyph_record_deinit(record, allocator);
  indexed_map_deinit(registry, allocator);
}

}  // namespace plinket::terminal
