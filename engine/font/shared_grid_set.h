// The grid set: one reference-counted grid per font configuration and size,
// shared by every surface whose settings are equal, and the set's part in
// making a grid: filling its collection from the configured families,
// synthetic styles, the compiled-in fonts and the emoji font, in the order
// the codepoint resolver tries them.
#pragma once

#include <array>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/futex.h"
#include "engine/config/values/list.h"
#include "engine/font/collection.h"
#include "engine/font/derived_font_config.h"
#include "engine/font/discovery.h"
#include "engine/font/shared_grid.h"
#include "engine/font/shared_grid_key.h"

namespace plinket::font {

// What a grid key holds for the collection, by `FaceStyle`.
struct GridKeyFonts {
  std::array<std::span<const DiscoveryQuery>, kFaceStyleCount> descriptors;
  std::array<std::span<const FontVariation>, kFaceStyleCount> variations;
  const void* metric_modifiers = nullptr;
};

inline constexpr std::string_view kEmojiFamily = "Noto Color Emoji";

// On error the partial collection is released. Errors: those of discovery,
// the collection and faces, OutOfMemory.
Result<Collection> shared_grid_set_load_collection(Allocator allocator, const GridKeyFonts& key, DesiredSize size,
                                                   SyntheticStyles synthetic);

struct SharedGridEntry {
  GridKey key;
  SharedGrid* grid = nullptr;
  uint32_t refs = 0;
};

// `lock` guards the map and every count; a grid's own lock is taken after
// it, never before.
struct SharedGridSet {
  Allocator allocator = c_allocator();
  config::List<SharedGridEntry> map;
  FutexMutex lock;
};

// `key` is a shallow copy of the set's own, to be given back to deref.
struct SharedGridRef {
  GridKey key;
  SharedGrid* grid = nullptr;
};

// Errors: OutOfMemory, CannotLoadPrimaryFont and those of loading the
// collection; the set is then as it was.
Result<SharedGridRef> shared_grid_set_ref(SharedGridSet& set, const DerivedFontConfig& config, DesiredSize size);
// A key the set does not hold is ignored.
void shared_grid_set_deref(SharedGridSet& set, const GridKey& key);
// Frees every grid whatever its count.
void shared_grid_set_deinit(SharedGridSet& set);

}  // namespace plinket::font
