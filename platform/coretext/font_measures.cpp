// Measures of a font in pixels at its size: vertical metrics, glyph lookup,
// unhinted advances and outline boxes. Outlines are read unscaled and scaled
// in double precision, so that no 26.6 rounding enters a measure; bitmap
// strikes are scaled from the strike's size.
#include <algorithm>
#include <cmath>

#include "platform/coretext/font.h"
#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

struct GlyphMeasure {
  double advance = 0;
  Rect box;
};

// At size 20 with 1000 units per em, a unit is 0.02 pixels. A face that reports no units gets 1,
// which avoids a division by zero.
double pixels_per_unit(const Font* font) {
  FT_UShort units = font->face->units_per_EM;
  return units != 0 ? font->size / units : 1;
}

// Returns the upright box around the transformed corners. All four are needed, as a slant can make
// any of them the outermost: with c = 0.25, a box 10 wide and 20 high from the origin gets x
// values 0, 10, 5 and 15, so it becomes 15 wide.
Rect apply_matrix(const Matrix& m, double x0, double y0, double x1, double y1) {
  double xs[4], ys[4];
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (int i = 0; i < 4; ++i) {
    xs[i] = m.a * corners[i][0] + m.c * corners[i][1];
    ys[i] = m.b * corners[i][0] + m.d * corners[i][1];
  }
  auto [min_x, max_x] = std::minmax_element(xs, xs + 4);
  auto [min_y, max_y] = std::minmax_element(ys, ys + 4);
  return {*min_x, *min_y, *max_x - *min_x, *max_y - *min_y};
}

// The caller holds the font's lock.
GlyphMeasure glyph_measure(const Font* font, uint16_t glyph) {
  FT_Face face = font->face;
  GlyphMeasure measure;
  if (!FT_IS_SCALABLE(face)) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return measure;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // Strike metrics are in 26.6 fixed point, hence the 64. An advance of 640 with a scale of 0.5
    // is 5 pixels.
    double k = font->bitmap_scale / 64.0;
    measure.advance = m.horiAdvance * k;
    double left = m.horiBearingX * k, top = m.horiBearingY * k;
    // The bearing is the top edge above the baseline, so the bottom is found by subtracting the
    // height.
    measure.box = apply_matrix(font->matrix, left, top - m.height * k, left + m.width * k, top);
    return measure;
  }
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    return measure;
  }
  double k = pixels_per_unit(font);
  measure.advance = face->glyph->metrics.horiAdvance * k;
  // A glyph without points, such as a space, keeps its advance and an empty box.
  if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
    FT_BBox box;
    // The control box also encloses off-curve points, so it can be larger than the visible shape.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // FreeType has applied the font's matrix to the outline already.
    measure.box = {box.xMin * k, box.yMin * k, (box.xMax - box.xMin) * k, (box.yMax - box.yMin) * k};
  }
  return measure;
}

// A box with neither width nor height is skipped; otherwise a space would stretch the union to the
// origin.
Rect rect_union(const Rect& a, const Rect& b) {
  if (a.width == 0 && a.height == 0) return b;
  if (b.width == 0 && b.height == 0) return a;
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Takes the font's lock, which is not recursive, so the caller must not hold it. Gives 0 when the
// font lacks the character.
double glyph_top(const Font* font, FT_ULong character) {
  std::lock_guard lock(font->mutex);
  FT_UInt glyph = FT_Get_Char_Index(font->face, character);
  if (glyph == 0) return 0;
  Rect box = glyph_measure(font, static_cast<uint16_t>(glyph)).box;
  return box.y + box.height;
}

}  // namespace

uint32_t font_units_per_em(const Font* font) { return font->face->units_per_EM; }

size_t font_glyph_count(const Font* font) { return static_cast<size_t>(font->face->num_glyphs); }

double font_ascent(const Font* font) { return font->face->ascender * pixels_per_unit(font); }

// FreeType's descender is negative below the baseline; the result is a positive distance.
double font_descent(const Font* font) { return -font->face->descender * pixels_per_unit(font); }

double font_leading(const Font* font) {
  FT_Face face = font->face;
  // With height 1200, ascender 900 and descender -200 the gap is 100 units. A negative gap counts
  // as none.
  double gap = face->height - (face->ascender - face->descender);
  return std::max(0.0, gap) * pixels_per_unit(font);
}

double font_cap_height(const Font* font) { return glyph_top(font, 'H'); }

double font_x_height(const Font* font) { return glyph_top(font, 'x'); }

bool font_glyphs_for_characters(const Font* font, std::span<const uint16_t> characters,
                                std::span<uint16_t> glyphs) {
  std::lock_guard lock(font->mutex);
  bool all = true;
  for (size_t i = 0; i < characters.size() && i < glyphs.size(); ++i) {
    uint32_t c = characters[i];
    bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < characters.size() &&
                characters[i + 1] >= 0xDC00 && characters[i + 1] < 0xE000;
    // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
    // looked up as it stands.
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (characters[i + 1] - 0xDC00);
    FT_UInt glyph = FT_Get_Char_Index(font->face, c);
    glyphs[i] = static_cast<uint16_t>(glyph);
    if (glyph == 0) all = false;
    // The pair's glyph sits at the high surrogate and the low one gets 0, so glyph indices keep
    // matching character indices.
    if (pair && i + 1 < glyphs.size()) glyphs[++i] = 0;
  }
  return all;
}

double font_advances_for_glyphs(const Font* font, std::span<const uint16_t> glyphs,
                                std::span<double> advances) {
  std::lock_guard lock(font->mutex);
  double total = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    double advance = glyph_measure(font, glyphs[i]).advance;
    // `advances` may be shorter than `glyphs` or empty; the total still covers every glyph.
    if (i < advances.size()) advances[i] = advance;
    total += advance;
  }
  return total;
}

Rect font_bounding_rects_for_glyphs(const Font* font, std::span<const uint16_t> glyphs,
                                    std::span<Rect> rects) {
  std::lock_guard lock(font->mutex);
  Rect all;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    Rect box = glyph_measure(font, glyphs[i]).box;
    if (i < rects.size()) rects[i] = box;
    // Each box is relative to its own glyph's origin. The union lays the glyphs over one another
    // and does not place them along a line.
    all = rect_union(all, box);
  }
  return all;
}

}  // namespace orvane::coretext
