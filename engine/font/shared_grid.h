// Everything a surface needs to turn codepoints into glyphs for one font
// configuration at one size: the resolver with its collection, a cache from
// codepoint to face, two glyph atlases and the cell metrics. Surfaces with
// equal font settings share one grid (shared_grid_set.h); the renderer and
// the shaper read it from their threads under its reader-writer lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/codepoint_cache.h"
#include "engine/font/codepoint_resolver.h"
#include "engine/font/font_metrics.h"
#include "engine/font/glyph_cache.h"

namespace plinket::font {

enum class AtlasFormat : uint8_t { grayscale = 0, color = 2 };

struct AtlasNode {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
};

// An atlas may always grow to twice this, whatever size it started at.
inline constexpr uint32_t kAtlasSize = 512;
// A screen of one prompt holds a few dozen glyphs and most screens no colour
// glyph: both atlases start small and grow.
inline constexpr uint32_t kGrayscaleAtlasSize = 256;
inline constexpr uint32_t kColorAtlasSize = 128;
inline constexpr size_t kAtlasNodeCapacity = 64;
// `modified` of an atlas nothing was written to yet.
inline constexpr uint64_t kAtlasUnwritten = 1;

// Packing and glyph writes are the renderer's; a 1-pixel border stays
// unused. The renderer bumps `modified` after every write so that uploads
// can tell a changed atlas.
struct Atlas {
  std::span<uint8_t> data;  // size × size × bytes per pixel, zero-filled
  std::span<AtlasNode> nodes_storage;
  size_t node_count = 0;
  std::atomic<uint64_t> modified{kAtlasUnwritten};
  std::atomic<uint64_t> resized{0};
  uint32_t size = kAtlasSize;
  AtlasFormat format = AtlasFormat::grayscale;

  std::span<AtlasNode> nodes() const { return nodes_storage.first(node_count); }
};

// `lock`: readers share it for cache hits and face reads; cache misses, face
// loading and glyph rendering take it alone. The grid does not move.
struct SharedGrid {
  uint64_t id = 0;  // never 0
  CodepointCache codepoint_cache;
  GlyphCache glyph_cache;  // filled by the renderer
  Atlas atlas_grayscale;
  Atlas atlas_color;
  CodepointResolver resolver;
  FontMetrics metrics;
  std::shared_mutex lock;
};

// Builds the grid in place, taking over the resolver (released on failure
// too). The collection's metric modifiers, when set, are a MetricModifierSet.
// Errors: OutOfMemory; CannotLoadPrimaryFont when the regular style has no
// entry or its first cannot be loaded.
Result<void> shared_grid_init(SharedGrid* grid, Allocator allocator, CodepointResolver resolver);
void shared_grid_deinit(SharedGrid* grid, Allocator allocator);

// Every index below the special range that it hands out names a loaded
// face. Errors: OutOfMemory, IndexOutOfBounds, and those of loading the face.
Result<std::optional<FontIndex>> shared_grid_index_for_codepoint(SharedGrid* grid, Allocator allocator,
                                                                 uint32_t codepoint, FaceStyle style,
                                                                 std::optional<Presentation> presentation);
// False when the index names no entry.
bool shared_grid_has_codepoint(SharedGrid* grid, FontIndex index, uint32_t codepoint,
                               std::optional<Presentation> presentation);

}  // namespace plinket::font
