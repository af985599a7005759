// Outlines are read unscaled, as the measures read them, and moved to the
// bitmap in double precision before FreeType's anti-aliasing rasterizer
// fills them; colour bitmaps are averaged over each target pixel's area.
#include "platform/coretext/glyph_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

FT_Pos to_26_6(double v) { return static_cast<FT_Pos>(std::lround(v * 64)); }

// The caller holds the font's lock.
bool draw_outline(const Font* font, uint16_t glyph, const GlyphDrawing& d, const GlyphBitmap& target) {
  FT_Face face = font->face;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  const FT_Outline& source = face->glyph->outline;
  if (source.n_points <= 0) return true;
  const double k = face->units_per_EM != 0 ? font->size / face->units_per_EM : 1;
  std::vector<FT_Vector> points(size_t(source.n_points));
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].x = to_26_6(d.translate_x + d.scale_x * (source.points[i].x * k + d.origin_x));
    points[i].y = to_26_6(d.translate_y + d.scale_y * (source.points[i].y * k + d.origin_y));
  }
  std::vector<char> tags(source.tags, source.tags + source.n_points);
  std::vector<short> contours(source.contours, source.contours + source.n_contours);
  FT_Outline outline{};
  outline.n_contours = source.n_contours;
  outline.n_points = source.n_points;
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = contours.data();
  outline.flags = source.flags;
  const double grow = d.stroke_width + d.dilation;
  if (grow > 0) {
    // FreeType grows the outline up and to the right; a stroke grows it on every side.
    const FT_Pos gx = to_26_6(grow * d.scale_x), gy = to_26_6(grow * d.scale_y);
    FT_Outline_EmboldenXY(&outline, gx, gy);
    FT_Outline_Translate(&outline, -gx / 2, -gy / 2);
  }

  std::vector<uint8_t> gray;
  FT_Bitmap bitmap{};
  bitmap.rows = target.height;
  bitmap.width = target.width;
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  const bool alpha = target.format == GlyphBitmapFormat::alpha8;
  if (alpha) {
    bitmap.pitch = int(target.stride);
    bitmap.buffer = target.pixels;
  } else {
    gray.assign(size_t(target.width) * target.height, 0);
    bitmap.pitch = int(target.width);
    bitmap.buffer = gray.data();
  }
  FT_Raster_Params params{};
  params.target = &bitmap;
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA;
  {
    std::lock_guard library(detail::freetype_library_mutex());
    if (FT_Outline_Render(detail::freetype_library(), &outline, &params) != 0) return false;
  }
  if (alpha) return true;
  // An outline drawn in white into a premultiplied colour bitmap.
  for (uint32_t y = 0; y < target.height; ++y) {
    uint8_t* row = target.pixels + y * target.stride;
    for (uint32_t x = 0; x < target.width; ++x) {
      const uint8_t a = gray[size_t(y) * target.width + x];
      std::fill_n(row + size_t(x) * 4, 4, a);
    }
  }
  return true;
}

struct SourceBitmap {
  const uint8_t* pixels = nullptr;  // BGRA, premultiplied
  uint32_t width = 0;
  uint32_t height = 0;
  int pitch = 0;
  double left = 0;   // glyph-space x of the left edge
  double top = 0;    // glyph-space y of the top edge
  double scale = 1;  // glyph-space pixels per source pixel
};

// Averages the source over the target pixel's area, mapped back into the source.
void resample(const SourceBitmap& s, const GlyphDrawing& d, const GlyphBitmap& target) {
  auto source_x = [&](double tx) { return ((tx - d.translate_x) / d.scale_x - d.origin_x - s.left) / s.scale; };
  auto source_y = [&](double ty) { return (s.top - ((ty - d.translate_y) / d.scale_y - d.origin_y)) / s.scale; };
  for (uint32_t ty = 0; ty < target.height; ++ty) {
    // Target row 0 is the top: its pixel spans y from height - 1 to height.
    const double y_top = target.height - double(ty);
    const double sy0 = std::max(0.0, source_y(y_top));
    const double sy1 = std::min(double(s.height), source_y(y_top - 1));
    for (uint32_t tx = 0; tx < target.width; ++tx) {
      const double sx0 = std::max(0.0, source_x(tx));
      const double sx1 = std::min(double(s.width), source_x(tx + 1.0));
      if (sx1 <= sx0 || sy1 <= sy0) continue;
      double sum[4] = {0, 0, 0, 0};
      for (auto y = uint32_t(sy0); y < s.height && y < sy1; ++y) {
        const double wy = std::min(sy1, y + 1.0) - std::max(sy0, double(y));
        for (auto x = uint32_t(sx0); x < s.width && x < sx1; ++x) {
          const double w = wy * (std::min(sx1, x + 1.0) - std::max(sx0, double(x)));
          const uint8_t* p = s.pixels + ptrdiff_t(y) * s.pitch + size_t(x) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
        }
      }
      const double area = (source_x(tx + 1.0) - source_x(tx)) * (source_y(y_top - 1) - source_y(y_top));
      uint8_t* out = target.pixels + ty * target.stride + size_t(tx) * 4;
      for (int c = 0; c < 4; ++c) out[c] = uint8_t(std::clamp(std::lround(sum[c] / area), 0L, 255L));
    }
  }
}

// The caller holds the font's lock.
bool draw_color(const Font* font, uint16_t glyph, const GlyphDrawing& d, const GlyphBitmap& target) {
  FT_Face face = font->face;
  const bool scalable = FT_IS_SCALABLE(face);
  FT_Int32 flags = FT_LOAD_COLOR | (scalable ? FT_LOAD_NO_HINTING : 0);
  if (FT_Load_Glyph(face, glyph, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) return true;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return draw_outline(font, glyph, d, target);
  const double scale = scalable ? 1 : font->bitmap_scale;
  const SourceBitmap source{slot->bitmap.buffer, slot->bitmap.width, slot->bitmap.rows, slot->bitmap.pitch,
                            slot->bitmap_left * scale, slot->bitmap_top * scale, scale};
  resample(source, d, target);
  return true;
}

}  // namespace

bool font_draw_glyph(const Font* font, uint16_t glyph, const GlyphDrawing& drawing, const GlyphBitmap& target) {
  if (target.pixels == nullptr || target.width == 0 || target.height == 0) return true;
  std::lock_guard lock(font->mutex);
  if (target.format == GlyphBitmapFormat::bgra_premultiplied && FT_HAS_COLOR(font->face)) {
    return draw_color(font, glyph, drawing, target);
  }
  return draw_outline(font, glyph, drawing, target);
}

}  // namespace orvane::coretext
