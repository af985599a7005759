// Taking and giving back references on the set's grids.
#include <new>

#include "engine/font/shared_grid_set.h"

namespace plinket::font {

namespace {

// Only names the styles to visit. Results are stored by enum value, so the order does not matter
// here.
constexpr std::array<FaceStyle, kFaceStyleCount> kStyles{FaceStyle::regular, FaceStyle::bold, FaceStyle::italic,
                                                          FaceStyle::bold_italic};

// The pointer is good only while the lock is held and the map is not changed, since growing or
// removing can move entries.
SharedGridEntry* find(SharedGridSet& set, uint64_t hash) {
  for (SharedGridEntry& entry : set.map.span()) {
    if (entry.key.hash == hash) return &entry;
  }
  return nullptr;
}

Result<CodepointResolver> make_resolver(Allocator allocator, const GridKey& key) {
  // The collection is given this pointer into the key's arena, so the key has to live as long as
  // the grid made from it.
  GridKeyFonts fonts{.metric_modifiers = key.metric_modifiers};
  for (FaceStyle style : kStyles) {
    fonts.descriptors[static_cast<size_t>(style)] = shared_grid_key_descriptors(key, style);
    fonts.variations[static_cast<size_t>(style)] = key.variations[static_cast<size_t>(style)];
  }
  Result<Collection> collection = shared_grid_set_load_collection(allocator, fonts, key.font_size, key.synthetic_styles);
  if (!collection) return fail(collection.error());
  CodepointResolver resolver{.collection = *collection, .styles = key.styles_enabled};
  if (key.codepoint_map.count != 0) {
    // The resolver frees its map with the grid's allocator, so it gets its own.
    Result<CodepointMap> map = codepoint_map_clone(key.codepoint_map, allocator);
    if (!map) {
      codepoint_resolver_deinit(resolver, allocator);
      return fail(map.error());
    }
    resolver.codepoint_map = *map;
  }
  return resolver;
}

Result<SharedGrid*> make_grid(Allocator allocator, const GridKey& key) {
  auto* grid = allocator.create<SharedGrid>();
  if (grid == nullptr) return fail(Error::OutOfMemory);
  Result<CodepointResolver> resolver = make_resolver(allocator, key);
  Result<void> made = resolver ? shared_grid_init(grid, allocator, *resolver) : fail(resolver.error());
  if (!made) {
    allocator.destroy(grid);
    return fail(made.error());
  }
  return grid;
}

void free_entry(SharedGridSet& set, SharedGridEntry& entry) {
  // The grid goes before its key, because its collection was given a pointer into the key's arena.
  shared_grid_deinit(entry.grid, set.allocator);
  set.allocator.destroy(entry.grid);
  shared_grid_key_deinit(entry.key, set.allocator);
}

}  // namespace

Result<SharedGridRef> shared_grid_set_ref(SharedGridSet& set, const DerivedFontConfig& config, DesiredSize size) {
  // Copying and hashing the settings needs nothing from the set, so it is done before the lock is
  // taken.
  Result<GridKey> key = shared_grid_key_init(set.allocator, config, size);
  if (!key) return fail(key.error());
  futex_mutex_lock(&set.lock);
  // Room is made before the search for two reasons: growing could move the entry found, and
  // storing a new grid below can then no longer fail.
  if (auto room = config::list_reserve(set.map, set.allocator, set.map.count + 1); !room) {
    futex_mutex_unlock(&set.lock);
    shared_grid_key_deinit(*key, set.allocator);
    return fail(room.error());
  }
  if (SharedGridEntry* found = find(set, key->hash)) {
    found->refs += 1;
    // The caller gets the stored key, not the one just built, whose arena is freed below.
    SharedGridRef ref{found->key, found->grid};
    futex_mutex_unlock(&set.lock);
    shared_grid_key_deinit(*key, set.allocator);
    return ref;
  }
  // The lock stays held while the grid is made, so two threads asking for equal settings cannot
  // each make one.
  Result<SharedGrid*> grid = make_grid(set.allocator, *key);
  if (!grid) {
    futex_mutex_unlock(&set.lock);
    shared_grid_key_deinit(*key, set.allocator);
    return fail(grid.error());
  }
  // The entry takes over the key's arena, so the key is not freed on this path.
  set.map.items[set.map.count++] = {*key, *grid, 1};
  futex_mutex_unlock(&set.lock);
  return SharedGridRef{*key, *grid};
}

void shared_grid_set_deref(SharedGridSet& set, const GridKey& key) {
  futex_mutex_lock(&set.lock);
  if (SharedGridEntry* found = find(set, key.hash)) {
    // With two references the first call lowers the count to 1, and the second frees the grid and
    // removes the entry.
    if (found->refs > 1) {
      found->refs -= 1;
    } else {
      free_entry(set, *found);
      config::list_remove(set.map, static_cast<size_t>(found - set.map.items));
    }
  }
  futex_mutex_unlock(&set.lock);
}

// Takes no lock, so no other thread may be using the set, and references still held are dead
// afterwards.
void shared_grid_set_deinit(SharedGridSet& set) {
  for (SharedGridEntry& entry : set.map.span()) free_entry(set, entry);
  // The size is that of the whole allocation, so it uses the capacity and not the count.
  set.allocator.free(set.map.items, sizeof(SharedGridEntry) * set.map.capacity, alignof(SharedGridEntry));
  set.map = {};
}

}  // namespace plinket::font
