// The key under which the grid set keeps a grid: every font setting that
// changes what a grid holds, copied into an arena of the key's own, and
// hashed so that equal settings find one grid.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/arena.h"
#include "engine/font/derived_font_config.h"
#include "engine/font/discovery.h"

namespace plinket::font {

// Everything pointed to lives in `arena`, so copies of a key are shallow and
// stay valid while the set keeps the original. `descriptors` runs regular,
// bold, italic, bold italic, each in family order, ending at `style_ends`.
struct GridKey {
  config::Arena* arena = nullptr;
  std::span<const DiscoveryQuery> descriptors;
  std::array<size_t, kFaceStyleCount> style_ends{};
  std::array<std::span<const FontVariation>, kFaceStyleCount> variations;
  CodepointMap codepoint_map;
  const MetricModifierSet* metric_modifiers = nullptr;
  DesiredSize font_size;
  std::array<bool, kFaceStyleCount> styles_enabled{true, true, true, true};
  SyntheticStyles synthetic_styles;
  uint64_t hash = 0;
};

// Errors: OutOfMemory, with nothing left allocated.
Result<GridKey> shared_grid_key_init(Allocator allocator, const DerivedFontConfig& config, DesiredSize size);
// Frees the arena; shallow copies are dead afterwards.
void shared_grid_key_deinit(GridKey& key, Allocator allocator);

// Two keys are equal when their hashes are.
uint64_t shared_grid_key_hash(const GridKey& key);

// The descriptors of one style.
std::span<const DiscoveryQuery> shared_grid_key_descriptors(const GridKey& key, FaceStyle style);

}  // namespace plinket::font
