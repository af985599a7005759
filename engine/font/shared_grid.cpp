/*
 * Builds a grid in place, tears it down, and answers which face draws a codepoint. Setup allocates
 * the atlases and cache, then loads the primary face, then derives the metrics that the sprite
 * face needs; a failing step undoes the earlier ones and releases the resolver too. Lookups try
 * the cache under the shared lock and take the exclusive lock only on a miss, where resolve_missed
 * fills the cache and loads the face.
 */
#include "engine/font/shared_grid.h"

#include <algorithm>
#include <mutex>

#include "engine/font/face_codepoint.h"

namespace plinket::font {

namespace {

// Starts at 1 because the shaper uses 0 for a cache that belongs to no grid yet. Relaxed order is
// enough, since the numbers only have to differ.
std::atomic<uint64_t> next_grid_id{1};

// Both formats start with the same byte count: 256 × 256 × 1 and 128 × 128 × 4 are each 65536.
Result<void> atlas_init(Atlas& atlas, Allocator allocator, AtlasFormat format) {
  const size_t bytes_per_pixel = format == AtlasFormat::color ? 4 : 1;
  const uint32_t size = format == AtlasFormat::color ? kColorAtlasSize : kGrayscaleAtlasSize;
  atlas.data = allocator.alloc_zeroed_array<uint8_t>(size_t{size} * size * bytes_per_pixel);
  atlas.nodes_storage = allocator.alloc_array<AtlasNode>(kAtlasNodeCapacity);
  // Either allocation may have succeeded alone, so both are given back. The spans are then emptied
  // because release_storage will free them again when init_storage fails.
  if (atlas.data.empty() || atlas.nodes_storage.empty()) {
    allocator.free_array(atlas.data);
    allocator.free_array(atlas.nodes_storage);
    atlas.data = {};
    atlas.nodes_storage = {};
    return fail(Error::OutOfMemory);
  }
  // One free node spans the atlas inside its border: at size 256 it starts at 1 and is 254 wide,
  // leaving columns 0 and 255 unused.
  atlas.nodes_storage[0] = {.x = 1, .y = 1, .width = size - 2};
  atlas.node_count = 1;
  atlas.size = size;
  atlas.format = format;
  return {};
}

void atlas_deinit(Atlas& atlas, Allocator allocator) {
  allocator.free_array(atlas.data);
  allocator.free_array(atlas.nodes_storage);
  atlas.data = {};
  atlas.nodes_storage = {};
  atlas.node_count = 0;
}

Result<Face*> primary_face(Collection& collection) {
  CollectionEntryList& regular = collection.faces[static_cast<size_t>(FaceStyle::regular)];
  if (regular.count == 0) return fail(Error::CannotLoadPrimaryFont);
  CollectionEntry* entry = &collection_entry_list_at(regular, 0);
  // An alias stands in for another entry, so the face is loaded through its target. Loading needs
  // a mutable entry, hence the cast.
  if (entry->alias != nullptr) entry = const_cast<CollectionEntry*>(entry->alias);
  Result<Face*> face = collection_entry_get_face(collection, *entry);
  // Whatever the cause, callers see a single error for an unusable primary font.
  if (!face) return fail(Error::CannotLoadPrimaryFont);
  return face;
}

void release_storage(SharedGrid* grid, Allocator allocator) {
  codepoint_cache_deinit(grid->codepoint_cache, allocator);
  glyph_cache_deinit(grid->glyph_cache, allocator);
  atlas_deinit(grid->atlas_grayscale, allocator);
  atlas_deinit(grid->atlas_color, allocator);
}

Result<void> init_storage(SharedGrid* grid, Allocator allocator) {
  Result<void> made = atlas_init(grid->atlas_grayscale, allocator, AtlasFormat::grayscale);
  if (made) made = atlas_init(grid->atlas_color, allocator, AtlasFormat::color);
  if (made) made = codepoint_cache_reserve(grid->codepoint_cache, allocator, 256);
  // Also runs when only part was built; parts not reached are still in their default state.
  if (!made) release_storage(grid, allocator);
  return made;
}

// Under the exclusive lock: resolves, stores and loads a missed key.
Result<std::optional<FontIndex>> resolve_missed(SharedGrid* grid, Allocator allocator, uint64_t key,
                                                uint32_t codepoint, FaceStyle style,
                                                std::optional<Presentation> presentation) {
  // Room is reserved before resolving, so that storing the answer needs no further check. If
  // memory is short, an answer stored by another thread in the meantime can still be served.
  if (!codepoint_cache_reserve(grid->codepoint_cache, allocator, 1)) {
    if (auto cached = codepoint_cache_get(grid->codepoint_cache, key)) return *cached;
    return fail(Error::OutOfMemory);
  }
  // Checked again because another thread may have resolved the same key between the two locks.
  if (auto cached = codepoint_cache_get(grid->codepoint_cache, key)) return *cached;
  std::optional<FontIndex> index =
      codepoint_resolver_get_index(grid->resolver, allocator, codepoint, style, presentation);
  // An empty result is stored as well, so a codepoint without a face is not searched for each
  // time.
  codepoint_cache_put(grid->codepoint_cache, key, index);
  // Special indices have no face in the collection to load.
  if (!index || *index >= kFontIndexSpecialFirst) return index;
  // A face that fails to load is not cached, so that the next lookup retries.
  Result<Face*> face = collection_get_face(grid->resolver.collection, *index);
  if (!face) {
    codepoint_cache_remove(grid->codepoint_cache, key);
    return fail(face.error());
  }
  return index;
}

}  // namespace

Result<void> shared_grid_init(SharedGrid* grid, Allocator allocator, CodepointResolver resolver) {
  grid->resolver = resolver;
  if (Result<void> made = init_storage(grid, allocator); !made) {
    codepoint_resolver_deinit(grid->resolver, allocator);
    return made;
  }
  grid->id = next_grid_id.fetch_add(1, std::memory_order_relaxed);
  Collection& collection = grid->resolver.collection;
  Result<Face*> primary = primary_face(collection);
  if (!primary) {
    release_storage(grid, allocator);
    codepoint_resolver_deinit(grid->resolver, allocator);
    return fail(primary.error());
  }
  collection.primary_metrics = face_metrics_from_tables(**primary);
  static const MetricModifierSet kNoModifiers{};
  const auto* modifiers = collection.metric_modifiers != nullptr
                              ? static_cast<const MetricModifierSet*>(collection.metric_modifiers)
                              : &kNoModifiers;
  grid->metrics = font_metrics_calc(*collection.primary_metrics, *modifiers);
  // Set last because it takes a copy of the finished metrics.
  grid->resolver.sprite_face = SpriteFace{.metrics = grid->metrics};
  return {};
}

void shared_grid_deinit(SharedGrid* grid, Allocator allocator) {
  release_storage(grid, allocator);
  codepoint_resolver_deinit(grid->resolver, allocator);
}

Result<std::optional<FontIndex>> shared_grid_index_for_codepoint(SharedGrid* grid, Allocator allocator,
                                                                 uint32_t codepoint, FaceStyle style,
                                                                 std::optional<Presentation> presentation) {
  const uint64_t key = codepoint_cache_key(codepoint, style, presentation);
  {
    std::shared_lock read(grid->lock);
    if (auto cached = codepoint_cache_get(grid->codepoint_cache, key)) return *cached;
  }
  // The shared lock has ended with its block: a std::shared_mutex can't be upgraded, and asking
  // for exclusive access while still holding it would deadlock.
  std::unique_lock write(grid->lock);
  return resolve_missed(grid, allocator, key, codepoint, style, presentation);
}

bool shared_grid_has_codepoint(SharedGrid* grid, FontIndex index, uint32_t codepoint,
                               std::optional<Presentation> presentation) {
  std::shared_lock read(grid->lock);
  Result<CollectionEntry*> entry = collection_get_entry(grid->resolver.collection, index);
  if (!entry) return false;
  const PresentationMode mode = presentation ? PresentationMode::explicit_ : PresentationMode::any;
  return face_has_codepoint(**entry, codepoint, mode, presentation.value_or(Presentation::text));
}

}  // namespace plinket::font
