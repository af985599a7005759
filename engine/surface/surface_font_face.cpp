// The faces a surface draws with, handed to the host: the first entry of a
// style in the surface's shared grid, found by the surface's grid key.
// Takes the grid set's lock, then the grid's, never the terminal mutex.
#include <mutex>

#include "engine/font/collection.h"
#include "engine/font/shared_grid.h"
#include "engine/font/shared_grid_set.h"
#include "engine/runtime/app.h"
#include "engine/runtime/surface_registry.h"
#include "engine/surface/surface_record.h"
#include "platform/coretext/font.h"

namespace plinket::runtime {

namespace {

// Styles index the collection's faces, so valid values are 0 to 3. The exported function checks
// this bound before face_of uses the index.
constexpr uint32_t kStyleCount = 4;

// Entries are compared by the key's hash alone. The grid belongs to the set, so the caller keeps
// the set's lock for as long as it uses the pointer; null means that no entry matched.
font::SharedGrid* grid_of(font::SharedGridSet& set, const font::GridKey& key) {
  for (const font::SharedGridEntry& entry : set.map.span()) {
    if (entry.key.hash == key.hash) return entry.grid;
  }
  return nullptr;
}

// Returns false for a style without entries or a face that cannot be had, and leaves out untouched
// in both cases.
bool face_of(font::SharedGrid& grid, uint32_t style, zindle_font_face_s& out) {
  std::unique_lock write(grid.lock);
  font::Collection& collection = grid.resolver.collection;
  font::CollectionEntryList& list = collection.faces[style];
  if (list.count == 0) return false;
  font::CollectionEntry& first = font::collection_entry_list_at(list, 0);
  // The first entry may stand for another one. The face and builtin are read from the entry it
  // leads to, while shares_regular asks whether the first entry itself is an alias.
  font::CollectionEntry& used = font::collection_entry_target(first);
  Result<font::Face*> face = font::collection_entry_get_face(collection, used);
  if (!face) return false;
  // The font is retained while the locks are still held, so the host gets a reference of its own
  // that stays valid after the grid lets go of the font. The host has to release it.
  out = zindle_font_face_s{.font = orvane::coretext::font_retain((*face)->font),
                           .shares_regular = first.alias != nullptr,
                           .synthetic_bold = (*face)->synthetic_bold.has_value(),
                           .builtin = used.builtin};
  return true;
}

}  // namespace

}  // namespace plinket::runtime

extern "C" bool zindle_surface_font_face(plinket_surface_t handle, uint32_t style, zindle_font_face_s* out) {
  using namespace plinket::runtime;
  // The handle is looked up in the registry before it is dereferenced, so a handle that is not
  // registered gives false.
  if (out == nullptr || style >= kStyleCount || !surface_registry_contains(handle)) return false;
  SurfaceRecord& record = surface_record(*surface_from_handle(handle));
  if (!record.built.font_grid) return false;
  plinket::font::SharedGridSet& set = record.app->app->font_grid_set;
  plinket::futex_mutex_lock(&set.lock);
  plinket::font::SharedGrid* grid = grid_of(set, record.grid_key);
  // Filled locally first, so the host's struct is written only on success.
  zindle_font_face_s face{};
  const bool found = grid != nullptr && face_of(*grid, style, face);
  plinket::futex_mutex_unlock(&set.lock);
  if (found) *out = face;
  return found;
}
