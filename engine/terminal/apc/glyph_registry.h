// The glyphs that programs registered with the glyph-registration protocol:
// vector outlines for Private-Use codepoints, held by the terminal in
// registration order (the oldest first, evicted once more than 1024 are
// held). Only the protocol's own commands read them.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/indexed_map.h"

namespace plinket::terminal {

inline constexpr uint32_t kGlyphRegistryLimit = 1024;

struct GlyphPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool on_curve = false;
};
static_assert(sizeof(GlyphPoint) == 12);

enum class GlyphSize : uint8_t { height, advance, contain, cover, stretch };
enum class GlyphVerticalAlign : uint8_t { start, center, end, baseline };
enum class GlyphHorizontalAlign : uint8_t { start, center, end };

// Owns its two arrays (from the registry's allocator). `padding` holds the
// four pad fractions in the order first, fourth, second, third. The spare
// fields are read by nothing and keep their registration values.
struct GlyphRecord {
  std::span<uint16_t> contour_ends;  // index of the last point of each contour
  std::span<GlyphPoint> points;      // font units
  double padding[4] = {};
  double spare_ones[2] = {1.0, 1.0};
  double spare_zeros[4] = {};
  GlyphSize size = GlyphSize::height;
  GlyphVerticalAlign vertical_align = GlyphVerticalAlign::center;
  GlyphHorizontalAlign horizontal_align = GlyphHorizontalAlign::center;
  uint8_t spare_bytes[2] = {2, 0};
  uint32_t upm = 1000;
  uint32_t aw = 1000;
  uint32_t lh = 1000;
  uint8_t width = 1;
};

// Keyed by codepoint (21 bits), in registration order. Empty at creation.
using GlyphRegistry = IndexedMap<uint32_t, GlyphRecord>;

void glyph_record_deinit(GlyphRecord& record, const Allocator& allocator);

const GlyphRecord* glyph_registry_find(const GlyphRegistry& registry, uint32_t codepoint);

// Stores the record, which the registry then owns: a registered codepoint's
// old record is freed and the new one becomes the newest; past the limit the
// oldest record goes. OutOfMemory leaves the registry as it was and the
// record with the caller.
Result<void> glyph_registry_put(GlyphRegistry& registry, const Allocator& allocator, uint32_t codepoint,
                                const GlyphRecord& record);

// Whether a record was removed; later records keep their order.
bool glyph_registry_remove(GlyphRegistry& registry, const Allocator& allocator, uint32_t codepoint);

// Frees every record's arrays, the record storage and the lookup index.
void glyph_registry_clear(GlyphRegistry& registry, const Allocator& allocator);

}  // namespace plinket::terminal
