// Shaping a run's text with the face's shaping font, and placing each glyph
// in the cell its cluster starts: ligatures land in their first cell,
// combining marks stay in their base's cell with an offset from its pen.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/font/shaper.h"

namespace plinket::font {

namespace {

// Halves round away from zero, so 1.5 gives 2, and 40000 saturates at 32767. The clamp must come
// before the cast, because converting an out-of-range double to an integer is undefined.
int16_t pixels(double value) {
  const double rounded = std::round(value);
  return static_cast<int16_t>(std::clamp(rounded, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

// The glyph field carries the codepoint itself and the offsets keep their defaults. Reserving one
// cell per codepoint entry is enough, since entries are only dropped. The result views
// shaper.cells, which the next shaping overwrites.
Result<std::span<const ShapedCell>> sprite_cells(Shaper& shaper) {
  shaper.cells.count = 0;
  if (auto room = config::list_reserve(shaper.cells, shaper.allocator, shaper.codepoints.count); !room) {
    return fail(room.error());
  }
  for (const ShaperCodepoint& entry : shaper.codepoints.span()) {
    // A zero entry stands for the second UTF-16 unit of an astral codepoint, so U+1F600 still
    // yields one cell.
    if (entry.codepoint == 0) continue;
    shaper.cells.items[shaper.cells.count++] = {.glyph = entry.codepoint,
                                                .cell_x = static_cast<uint16_t>(entry.cluster)};
  }
  return std::span<const ShapedCell>(shaper.cells.span());
}

// A grid of another identifier retires every cached font through the pool.
Result<void> adopt_grid(Shaper& shaper, const SharedGrid* grid) {
  if (shaper.font_cache_grid_id == grid->id) return {};
  if (shaper.font_cache_grid_id != 0) {
    config::List<coretext::Object>& pool = shaper.release_pool;
    size_t present = 0;
    for (coretext::ShapingFont* font : shaper.font_cache.span()) present += font != nullptr ? 1 : 0;
    // Room for every live font is secured before the first one moves. A failure here leaves the
    // cache and its grid identifier as they were, with no font owned twice.
    if (auto room = config::list_reserve(pool, shaper.allocator, pool.count + present); !room) return room;
    for (coretext::ShapingFont*& font : shaper.font_cache.span()) {
      if (font != nullptr) pool.items[pool.count++] = coretext::object_of(font);
      font = nullptr;
    }
    shaper.font_cache.count = 0;
  }
  shaper.font_cache_grid_id = grid->id;
  return {};
}

Result<coretext::ShapingFont*> cached_font(Shaper& shaper, SharedGrid* grid, FontIndex font_index) {
  config::List<coretext::ShapingFont*>& cache = shaper.font_cache;
  if (font_index >= cache.count) {
    if (auto room = config::list_reserve(cache, shaper.allocator, size_t{font_index} + 1); !room) {
      return fail(room.error());
    }
    // Null marks a font not created yet, so every new slot must be cleared: index 3 with a count
    // of 1 fills slots 1 to 3.
    std::fill(cache.items + cache.count, cache.items + font_index + 1, nullptr);
    cache.count = size_t{font_index} + 1;
  }
  if (cache.items[font_index] != nullptr) return cache.items[font_index];
  coretext::ShapingFont* font = nullptr;
  {
    // The face is looked up and read under the shared lock, and the font is created before the
    // lock is dropped.
    std::shared_lock read(grid->lock);
    Result<Face*> face = collection_get_face(grid->resolver.collection, font_index);
    if (!face) return fail(face.error());
    font = coretext::shaping_font_create(
        (*face)->font, (*face)->disable_default_features ? shaper.features_without_default : shaper.features);
  }
  // The slot stays null on failure, so a later call tries again.
  if (font == nullptr) return fail(Error::OutOfMemory);
  cache.items[font_index] = font;
  return font;
}

// Glyphs placed by cluster, state carried from glyph to glyph.
struct Placement {
  uint32_t current = 0;
  // Highest cluster met so far; a cell can only start above it.
  uint32_t greatest = 0;
  double pen_x = 0;
  // Pen position where the current cell began, from which its offsets are measured.
  double cluster_start_x = 0;
};

// Looks back to the nearest entry with a codepoint. If that entry shares the cluster, the glyph is
// a continuation: when f and i ligate and i carries a mark, the mark's glyph finds i before it and
// stays in the ligature's cell.
bool starts_cluster(const Shaper& shaper, const Placement& p, uint32_t string_index, uint32_t cluster) {
  for (size_t k = string_index; k-- > 0;) {
    const ShaperCodepoint& earlier = shaper.codepoints.items[k];
    if (earlier.codepoint == 0) continue;
    return earlier.cluster != cluster && cluster > p.greatest;
  }
  return cluster > p.greatest;
}

}  // namespace

// The buffers utf16 and codepoints must already hold this run's text. The grid is adopted before
// the font lookup because a cached index has meaning only within one grid.
Result<std::span<const ShapedCell>> shaper_shape_run(Shaper& shaper, SharedGrid* grid, FontIndex font_index) {
  if (font_index >= kFontIndexSpecialFirst) return sprite_cells(shaper);
  if (auto adopted = adopt_grid(shaper, grid); !adopted) return fail(adopted.error());
  Result<coretext::ShapingFont*> font = cached_font(shaper, grid, font_index);
  if (!font) return fail(font.error());
  if (!coretext::shaping_buffer_shape(shaper.buffer, *font, shaper.utf16.span())) return fail(Error::OutOfMemory);
  const size_t glyphs = coretext::shaping_buffer_length(shaper.buffer);
  shaper.cells.count = 0;
  if (auto room = config::list_reserve(shaper.cells, shaper.allocator, glyphs); !room) return fail(room.error());
  Placement p;
  bool monotone = true;
  for (size_t g = 0; g < glyphs; ++g) {
    const coretext::ShapedGlyph glyph = coretext::shaping_buffer_glyph(shaper.buffer, g);
    // The shaper reports a UTF-16 index, and codepoints has one entry per unit, so it can be used
    // directly.
    const uint32_t c = shaper.codepoints.items[glyph.cluster].cluster;
    if (c != p.current && starts_cluster(shaper, p, glyph.cluster, c)) {
      p.cluster_start_x = p.pen_x;
      p.current = c;
    }
    // With a base advance of 7 and a mark offset of -2, the mark lands at 5 from the cell's start.
    const double x = p.pen_x + glyph.x_offset;
    const uint16_t cell_x = static_cast<uint16_t>(p.current);
    monotone = monotone && (shaper.cells.count == 0 || shaper.cells.items[shaper.cells.count - 1].cell_x <= cell_x);
    shaper.cells.items[shaper.cells.count++] = {.glyph = glyph.glyph,
                                                .cell_x = cell_x,
                                                .offset_x = pixels(x - p.cluster_start_x),
                                                .offset_y = pixels(glyph.y_offset)};
    // The pen stays unrounded, so rounding errors don't build up along the run.
    p.pen_x += glyph.advance;
    // Raised only after starts_cluster has compared against the earlier value; otherwise no
    // cluster could exceed it.
    p.greatest = std::max(p.greatest, c);
  }
  // Left-to-right shaping keeps clusters in order; the sort guards the rest.
  if (!monotone) {
    // Stability keeps glyphs sharing a cell in shaping order.
    std::stable_sort(shaper.cells.items, shaper.cells.items + shaper.cells.count,
                     [](const ShapedCell& a, const ShapedCell& b) { return a.cell_x < b.cell_x; });
  }
  return std::span<const ShapedCell>(shaper.cells.span());
}

}  // namespace plinket::font
