// Placement maths here is compared exactly in tests, so the file builds
// without contracted multiply-adds.
#include "engine/renderer/glyph_render.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "engine/base/log.h"
#include "engine/font/face_codepoint.h"
#include "engine/font/sprite/sprite_codepoint_table.h"
#include "engine/font/sprite/sprite_render.h"
#include "engine/renderer/atlas.h"
#include "platform/coretext/glyph_draw.h"

namespace plinket::renderer {

namespace coretext = ::orvane::coretext;

namespace {

constexpr std::string_view kScope = "font_face";

// The sprite's pixels belong to `allocator` and are released on both ways out after drawing. A
// codepoint without a draw function is no error: it gives the zero-size glyph, which the grid then
// caches like another.
Result<Glyph> render_sprite(const Allocator& allocator, font::Atlas& atlas, uint32_t code,
                            const RenderOptions& options) {
  const font::SpriteDrawFn draw = font::sprite_draw_fn_for_codepoint(code);
  if (draw == nullptr) return Glyph{};
  // An absent, zero or single cell width draws one cell; the dereference is reached only when the
  // value is there and at least 2.
  const uint8_t cells = options.cell_width.value_or(1) >= 2 ? *options.cell_width : 1;
  auto sprite = font::sprite_render(allocator, draw, code, cells, options.metrics);
  if (!sprite) return fail(sprite.error());
  auto region = atlas_reserve(atlas, allocator, sprite->width, sprite->height);
  if (!region) {
    font::sprite_glyph_deinit(*sprite, allocator);
    return fail(region.error());
  }
  // A sprite without ink has no pixels to copy, though it still passes through the reservation.
  if (sprite->width != 0 && sprite->height != 0) atlas_write(atlas, *region, sprite->pixels, sprite->width);
  const Glyph glyph{sprite->width, sprite->height, sprite->offset_x, sprite->offset_y, region->x, region->y, false};
  font::sprite_glyph_deinit(*sprite, allocator);
  return glyph;
}

// Where the glyph goes in its cells, before pixel alignment.
GlyphBox place(const RenderOptions& options, GlyphBox box) {
  const GlyphConstraint& k = options.constraint;
  const font::FontMetrics& m = options.metrics;
  // Stretched glyphs are fitted to the whole cell instead of the face box, so that neighbours can
  // meet at the cell edges. Negative paddings are raised to 0, which keeps the glyph from reaching
  // past the cell. The face width equals the cell width here, so the centring shift further down
  // has nothing to add.
  if (k.size == ConstraintSize::stretch) {
    GlyphConstraint padded = k;
    padded.pad_top = std::max(0.0, k.pad_top);
    padded.pad_left = std::max(0.0, k.pad_left);
    padded.pad_right = std::max(0.0, k.pad_right);
    padded.pad_bottom = std::max(0.0, k.pad_bottom);
    font::FontMetrics cell = m;
    cell.face_width = m.cell_width;
    cell.face_height = m.cell_height;
    cell.face_y = 0;
    return glyph_constrain(padded, box, cell, options.constraint_width);
  }
  // Without size or alignment the box keeps its own position, but still takes the shift below.
  const bool unconstrained = k.size == ConstraintSize::none && k.align_vertical == 0 && k.align_horizontal == 0;
  GlyphBox placed = unconstrained ? box : glyph_constrain(k, box, m, options.constraint_width);
  // Centres the face's advance in a cell rounded wider than it.
  const double shift = (double(m.cell_width) - m.face_width) / 2;
  // In a cell narrower than the face only the fraction of the shift is kept: cell 8 and face 11
  // give -1.5, of which -0.5 is applied. Cell 10 and face 9.4 move the glyph right by 0.3.
  placed.x += shift >= 0 ? shift : shift - std::trunc(shift);
  return placed;
}

// Whole pixels, for bitmap glyphs that resampling would blur.
void snap(GlyphBox& box, const font::FontMetrics& m) {
  // The gaps on both sides are rounded and the size follows from them, so both edges land on whole
  // pixels. In a 10 wide cell, x 0.25 and width 9.5 become 0 and 10. For a glyph over two cells
  // the right gap is negative, which works the same way: width 19.5 gives a gap of -10 and a width
  // of 20. The right gap has to be taken before x is rounded, as it is measured from the old x.
  const double right = std::round(double(m.cell_width) - box.width - box.x);
  box.x = std::round(box.x);
  box.width = double(m.cell_width) - right - box.x;
  const double top = std::round(double(m.cell_height) - box.height - box.y);
  box.y = std::round(box.y);
  box.height = double(m.cell_height) - top - box.y;
}

// How far a thickened outline grows: the least at strength 0, which still
// thickens, the most at 255.
double thicken_dilation(const RenderOptions& options) {
  // Runs from 0.25 at strength 0 to 0.75 at 255, which stays within the one pixel margin that
  // render_face_glyph adds.
  return 0.25 + 0.5 * options.thicken_strength / 255.0;
}

struct Bitmap {
  uint8_t* pixels = nullptr;
  size_t length = 0;
};

// Measures the glyph, places its box, draws it into a temporary bitmap and copies that into the
// atlas. The bitmap is freed on both paths after the drawing; if the atlas is full the drawing is
// lost and has to be repeated after growth.
Result<Glyph> render_face_glyph(const font::Face& face, const Allocator& allocator, font::Atlas& atlas,
                                uint32_t glyph_index, bool color, const RenderOptions& options) {
  const font::FontMetrics& m = options.metrics;
  const auto glyph16 = uint16_t(glyph_index);
  coretext::Rect rect;
  coretext::font_bounding_rects_for_glyphs(face.font, {&glyph16, 1}, {&rect, 1});
  // Glyphs stored as bitmaps have no outline to embolden or thicken; they are snapped to whole
  // pixels instead.
  const bool sbix = color && face.color && (face.color->sbix || face.color->cbdt);
  const double bold = face.synthetic_bold.value_or(0);
  // A stroke of width `bold` along the outline reaches half of it outwards on each side, so the
  // box grows by the full width.
  if (face.synthetic_bold && !sbix) {
    rect.x -= bold / 2;
    rect.y -= bold / 2;
    rect.width += bold;
    rect.height += bold;
  }
  // Blank glyphs such as the space end here, before any atlas work. This also keeps the divisions
  // by the rectangle's size below away from zero.
  if (rect.width < 0.25 || rect.height < 0.25) return Glyph{};
  // The font measures y from the baseline; adding cell_baseline makes it count from the cell's
  // bottom, as GlyphBox expects.
  GlyphBox box = place(options, {rect.width, rect.height, rect.x, rect.y + m.cell_baseline});
  if (sbix) snap(box, m);
  const uint32_t p = options.thicken && !sbix ? 1 : 0;
  // The whole part of the position goes into the glyph's offsets and the fraction into the
  // drawing. With x 1.25 and width 7.5, fx is 0.25 and ceil(7.75) gives 8 pixels. floor also keeps
  // the fraction positive left of the cell: -0.3 becomes -1 and 0.7.
  const double fx = box.x - std::floor(box.x);
  const double fy = box.y - std::floor(box.y);
  const auto width = uint32_t(std::ceil(box.width + fx)) + 2 * p;
  const auto height = uint32_t(std::ceil(box.height + fy)) + 2 * p;
  const uint32_t depth = color ? 4 : 1;
  // Tested before anything is allocated or reserved, so a refusal leaves the atlas as it was.
  if (atlas_depth(atlas) != depth) {
    log_warn(kScope, "font atlas color depth doesn't equal font color depth atlas={} font={}", atlas_depth(atlas),
             depth);
    return fail(Error::InvalidAtlasFormat);
  }
  const size_t length = size_t(width) * height * depth;
  auto pixels = allocator.alloc_array<uint8_t>(length);
  if (pixels.empty()) return fail(Error::OutOfMemory);
  std::fill(pixels.begin(), pixels.end(), uint8_t{0});
  // The negated origin brings the box's corner to zero, and the translation puts it at the pixel
  // fraction plus the margin. The scale is measured against the rectangle already widened for the
  // bold stroke.
  const coretext::GlyphDrawing drawing{
      .translate_x = fx + p,
      .translate_y = fy + p,
      .scale_x = box.width / rect.width,
      .scale_y = box.height / rect.height,
      .origin_x = -rect.x,
      .origin_y = -rect.y,
      .stroke_width = bold,
      .dilation = options.thicken && !color ? thicken_dilation(options) : 0,
  };
  const coretext::GlyphBitmap bitmap{pixels.data(), width, height, size_t(width) * depth,
                                     color ? coretext::GlyphBitmapFormat::bgra_premultiplied
                                           : coretext::GlyphBitmapFormat::alpha8};
  coretext::font_draw_glyph(face.font, glyph16, drawing, bitmap);
  auto region = atlas_reserve(atlas, allocator, width, height);
  if (!region) {
    allocator.free_array(pixels);
    return fail(region.error());
  }
  atlas_write(atlas, *region, pixels.data(), size_t(width) * depth);
  allocator.free_array(pixels);
  // offset_y is the bitmap's top edge above the cell's bottom: y 4.5 and box height 8.25 give a 9
  // pixel bitmap and 4 + 9 = 13. With the thickening margin the bitmap is 11 high and the offset 4
  // - 1 + 11 = 14.
  return Glyph{width,
               height,
               int32_t(std::floor(box.x)) - int32_t(p),
               int32_t(std::floor(box.y)) - int32_t(p) + int32_t(height),
               region->x,
               region->y,
               color};
}

}  // namespace

Result<bool> grid_glyph_is_color(font::Collection& collection, font::FontIndex font_index, uint32_t glyph_index) {
  // Special indices, sprites among them, have no face to load and are drawn in grayscale.
  if (font_index >= font::kFontIndexSpecialFirst) return false;
  auto face = font::collection_get_face(collection, font_index);
  if (!face) return fail(face.error());
  return glyph_index < 65536 && font::face_glyph_is_colour(**face, uint16_t(glyph_index));
}

Result<Glyph> face_render_glyph(font::Collection& collection, const Allocator& allocator, font::Atlas& atlas,
                                font::FontIndex font_index, uint32_t glyph_index, const RenderOptions& options) {
  if (font_index >= font::kFontIndexSpecialFirst) return render_sprite(allocator, atlas, glyph_index, options);
  auto face = font::collection_get_face(collection, font_index);
  if (!face) return fail(face.error());
  const bool color = glyph_index < 65536 && font::face_glyph_is_colour(**face, uint16_t(glyph_index));
  return render_face_glyph(**face, allocator, atlas, glyph_index, color, options);
}

Result<Glyph> grid_render_glyph(font::SharedGrid& grid, const Allocator& allocator, font::FontIndex font_index,
                                uint32_t glyph_index, const RenderOptions& options) {
  // The key holds neither the constraint nor the metrics, so the first rendering serves later
  // requests that differ only in those.
  const GlyphKey key = glyph_key_make(font_index, glyph_index, options);
  {
    // The shared lock must be released before the exclusive one is taken, hence the inner scope.
    std::shared_lock lock(grid.lock);
    if (auto hit = font::glyph_cache_get(grid.glyph_cache, key)) return *hit;
  }
  std::unique_lock lock(grid.lock);
  // Another thread may have drawn the glyph between the two locks, so the lookup is repeated. A
  // failed reservation counts only if the glyph is still missing, as a hit needs no room.
  const Result<void> room = font::glyph_cache_reserve(grid.glyph_cache, allocator);
  if (auto hit = font::glyph_cache_get(grid.glyph_cache, key)) return *hit;
  if (!room) return fail(room.error());
  // Holds the slot during the drawing. The exclusive lock hides this empty glyph from other
  // threads, and it is replaced or removed before the lock goes.
  font::glyph_cache_put(grid.glyph_cache, key, Glyph{});

  // Wrapped in a lambda so that its early returns all reach the removal of the placeholder below.
  auto rendered = [&]() -> Result<Glyph> {
    auto color = grid_glyph_is_color(grid.resolver.collection, font_index, glyph_index);
    if (!color) return fail(color.error());
    font::Atlas& atlas = *color ? grid.atlas_color : grid.atlas_grayscale;
    RenderOptions used = options;
    if (*color) used.constraint = kConstraintColor;
    auto glyph = face_render_glyph(grid.resolver.collection, allocator, atlas, font_index, glyph_index, used);
    // A small atlas doubles until the glyph fits, at least once and up to
    // the size a glyph could always reach.
    const uint32_t reach = std::max(atlas.size * 2, 2 * font::kAtlasSize);
    // Only a full atlas is worth another try; other errors end the loop at once. Growth is kept
    // even if the glyph still does not fit.
    while (!glyph && glyph.error() == Error::AtlasFull && atlas.size < reach) {
      if (auto grown = atlas_grow(atlas, allocator, atlas.size * 2); !grown) return fail(grown.error());
      glyph = face_render_glyph(grid.resolver.collection, allocator, atlas, font_index, glyph_index, used);
    }
    return glyph;
  }();
  if (!rendered) {
    font::glyph_cache_remove(grid.glyph_cache, key);
    return rendered;
  }
  font::glyph_cache_put(grid.glyph_cache, key, *rendered);
  return rendered;
}

}  // namespace plinket::renderer
