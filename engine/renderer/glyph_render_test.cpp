/*
 * Runs glyph rendering against real fonts and a real grid, and checks the returned glyph together
 * with the pixels that reached the atlas. The atlas's `modified` counter tells a fresh drawing
 * from a cache hit, and `resized` counts its growth. Most tests go through grid_render_glyph; one
 * calls face_render_glyph directly to reach an atlas the grid would not choose. A second fixture
 * builds its own grid from a family without bold or italic faces.
 */
#include "engine/renderer/glyph_render.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/renderer/glyph_test_util.h"

namespace plinket::renderer {
namespace {

using testing::atlas_pixels;
using testing::nonzero;

// Wraps the calls for the tests: `sprite` passes the special code as the glyph index under
// kSpriteFontIndex. The default options leave the constraint empty, so letters keep the position
// their font gives them.
class GlyphRender : public testing::GridTest {
 protected:
  RenderOptions options() const { return {.metrics = metrics(), .cell_width = 1}; }
  Result<Glyph> render(font::FontIndex index, uint32_t glyph, const RenderOptions& o) {
    return grid_render_glyph(*grid_, allocator(), index, glyph, o);
  }
  Result<Glyph> sprite(font::SpecialSprite code, RenderOptions o) {
    return render(font::kSpriteFontIndex, uint32_t(code), o);
  }
};

TEST_F(GlyphRender, ALetterIsDrawnOnceIntoTheGrayscaleAtlasAndThenServedFromTheCache) {
  const font::FontIndex index = index_of('A');
  const uint64_t modified = grid_->atlas_grayscale.modified.load();
  const Glyph a = render(index, glyph_of(index, 'A'), options()).value();
  EXPECT_FALSE(a.color);
  EXPECT_GT(a.width, 2u);
  EXPECT_GT(a.height, 2u);
  // A letter at a fractional x can touch one pixel column more than its width.
  EXPECT_LE(a.width, metrics().cell_width + 1);
  // The letter stands on the baseline and reaches up to about the cap height.
  EXPECT_LE(a.offset_y, int32_t(metrics().cell_height));
  // Top offset less height is the bitmap's bottom edge, which for a letter without descender lies
  // on the baseline, give or take a pixel of rounding.
  EXPECT_NEAR(a.offset_y - int32_t(a.height), int32_t(metrics().cell_baseline), 1);
  const auto ink = atlas_pixels(grid_->atlas_grayscale, a.atlas_x, a.atlas_y, a.width, a.height);
  EXPECT_GT(nonzero(ink), ink.size() / 5);
  EXPECT_EQ(grid_->atlas_grayscale.modified.load(), modified + 1);

  EXPECT_EQ(render(index, glyph_of(index, 'A'), options()).value(), a);
  // An unchanged counter shows that the second call wrote nothing and was answered from the cache.
  EXPECT_EQ(grid_->atlas_grayscale.modified.load(), modified + 1);
  // Thickening is part of the key: another rendering, one pixel larger each way.
  RenderOptions thick = options();
  thick.thicken = true;
  const Glyph t = render(index, glyph_of(index, 'A'), thick).value();
  EXPECT_NE(t.atlas_x, a.atlas_x);
  // The margin is one pixel on each side: two more in width, and the left edge one further out.
  EXPECT_EQ(t.width, a.width + 2);
  EXPECT_EQ(t.offset_x, a.offset_x - 1);
  // A stronger thickening lays more ink: strength 255 the most, 0 the least.
  size_t inked[2] = {};
  // The strength is part of the key too, so 0 is drawn anew, while 255 is the default and finds
  // the glyph rendered just above. Both have the same bitmap size, so the summed alpha compares
  // the ink alone.
  for (const uint8_t strength : {uint8_t(0), uint8_t(255)}) {
    thick.thicken_strength = strength;
    const Glyph g = render(index, glyph_of(index, 'A'), thick).value();
    for (const uint8_t alpha : atlas_pixels(grid_->atlas_grayscale, g.atlas_x, g.atlas_y, g.width, g.height))
      inked[strength == 255] += alpha;
  }
  EXPECT_GT(inked[1], inked[0] * 11 / 10);
}

// The space's bounding box is below the smallest size drawn, so rendering succeeds without
// reserving or writing.
TEST_F(GlyphRender, ASpaceIsTheZeroSizeGlyphAndTakesNoSpace) {
  const font::FontIndex index = index_of(' ');
  const uint64_t modified = grid_->atlas_grayscale.modified.load();
  EXPECT_EQ(render(index, glyph_of(index, ' '), options()).value(), Glyph{});
  EXPECT_EQ(grid_->atlas_grayscale.modified.load(), modified);
}

TEST_F(GlyphRender, AnEmojiGoesIntoTheColourAtlasCoveringItsCells) {
  const font::FontIndex index = index_of(0x1F600, font::Presentation::emoji);
  font::Face* face = font::collection_get_face(grid_->resolver.collection, index).value();
  // The UTF-16 surrogate pair for U+1F600. The pair yields one glyph, read from the first slot.
  uint16_t units[2] = {0xD83D, 0xDE00}, glyphs[2] = {0, 0};
  orvane::coretext::font_glyphs_for_characters(face->font, units, glyphs);
  RenderOptions o = options();
  o.cell_width = 2;
  o.constraint_width = 2;
  const Glyph g = render(index, glyphs[0], o).value();
  EXPECT_TRUE(g.color);
  // Covered: two cells wide less 2.5 % a side, at most a pixel more for alignment.
  const double width = 2 * metrics().face_width * 0.95;
  // The allowance covers snapping to whole pixels, which moves each edge by up to half a pixel.
  EXPECT_NEAR(double(g.width), width, 1.5);
  const auto bgra = atlas_pixels(grid_->atlas_color, g.atlas_x, g.atlas_y, g.width, g.height);
  EXPECT_GT(nonzero(bgra), bgra.size() / 3);
  // The same rectangle of the grayscale atlas has to be blank, which shows that the glyph went to
  // one atlas only.
  EXPECT_EQ(nonzero(atlas_pixels(grid_->atlas_grayscale, g.atlas_x, g.atlas_y, g.width, g.height)), 0u);
}

// The colour atlas starts small: an emoji wider than its first doubling
// grows it as often as it takes.
TEST_F(GlyphRender, AnEmojiLargerThanTheColourAtlasGrowsItUntilItFits) {
  font::Atlas& atlas = grid_->atlas_color;
  // The expected size and resize count below hold only from this starting size.
  ASSERT_EQ(atlas.size, font::kColorAtlasSize);
  const font::FontIndex index = index_of(0x1F600, font::Presentation::emoji);
  font::Face* face = font::collection_get_face(grid_->resolver.collection, index).value();
  uint16_t units[2] = {0xD83D, 0xDE00}, glyphs[2] = {0, 0};
  orvane::coretext::font_glyphs_for_characters(face->font, units, glyphs);
  RenderOptions o = options();
  // Only the cell in the options is enlarged, not the font: the colour constraint scales the emoji
  // to about 0.95 * 3 = 2.85 times the atlas size. That is too wide for the first doubling and
  // fits the second, hence a final size of 4 times and two resizes.
  o.metrics.face_width = 3.0 * font::kColorAtlasSize;
  o.metrics.cell_width = 3 * font::kColorAtlasSize;
  o.metrics.cell_height = 3 * font::kColorAtlasSize;
  o.metrics.face_height = 3.0 * font::kColorAtlasSize;
  const Glyph g = render(index, glyphs[0], o).value();
  EXPECT_GT(g.width, 2 * font::kColorAtlasSize);
  EXPECT_EQ(atlas.size, 4 * font::kColorAtlasSize);
  EXPECT_EQ(atlas.resized.load(), 2u);
  const auto bgra = atlas_pixels(atlas, g.atlas_x, g.atlas_y, g.width, g.height);
  EXPECT_GT(nonzero(bgra), bgra.size() / 3);
}

TEST_F(GlyphRender, AColourBitmapIntoTheGrayscaleAtlasIsRefusedAndLogged) {
  const font::FontIndex index = index_of(0x1F600, font::Presentation::emoji);
  font::Face* face = font::collection_get_face(grid_->resolver.collection, index).value();
  uint16_t units[2] = {0xD83D, 0xDE00}, glyphs[2] = {0, 0};
  orvane::coretext::font_glyphs_for_characters(face->font, units, glyphs);
  // The node count shows whether space was reserved; it must be the same after the refusal.
  const size_t nodes = grid_->atlas_grayscale.node_count;
  std::string log = logged([&] {
    // Called past grid_render_glyph, which would have picked the colour atlas for this glyph.
    EXPECT_EQ(face_render_glyph(grid_->resolver.collection, allocator(), grid_->atlas_grayscale, index, glyphs[0],
                                options())
                  .error(),
              Error::InvalidAtlasFormat);
  });
  EXPECT_NE(log.find("font atlas color depth doesn't equal font color depth atlas=1 font=4"), std::string::npos)
      << log;
  EXPECT_EQ(grid_->atlas_grayscale.node_count, nodes);
}

TEST_F(GlyphRender, SpritesAreTrimmedToTheirInkWithOffsetsFromTheCell) {
  const font::FontMetrics& m = metrics();
  const Glyph underline = sprite(font::SpecialSprite::underline, options()).value();
  EXPECT_EQ(underline.width, m.cell_width);
  EXPECT_EQ(underline.height, m.underline_thickness);
  EXPECT_EQ(underline.offset_x, 0);
  // underline_position counts down from the cell's top while offset_y counts up from its bottom:
  // in a 20 high cell, position 17 gives 3.
  EXPECT_EQ(underline.offset_y, int32_t(m.cell_height - m.underline_position));
  const auto ink = atlas_pixels(grid_->atlas_grayscale, underline.atlas_x, underline.atlas_y, underline.width,
                                underline.height);
  // With every pixel inked, no blank row or column is left from the canvas.
  EXPECT_EQ(nonzero(ink), ink.size());

  // The block cursor is the cursor's height, centred in the cell; the
  // underline cursor is measured against the full cell.
  const Glyph block = sprite(font::SpecialSprite::cursor_rect, options()).value();
  EXPECT_EQ(block.height, m.cursor_height);
  // The top edge is the cursor's height plus the gap below it: 16 in a cell of 20 gives 16 + 2 =
  // 18.
  EXPECT_EQ(block.offset_y, int32_t(m.cursor_height + (m.cell_height - m.cursor_height) / 2));
  const Glyph under = sprite(font::SpecialSprite::cursor_underline, options()).value();
  EXPECT_LT(under.height, m.cell_height);
  EXPECT_LE(under.offset_y, int32_t(m.cell_height));

  RenderOptions wide = options();
  // The cell width is part of the key, so this is not answered with the one-cell underline drawn
  // earlier.
  wide.cell_width = 2;
  EXPECT_EQ(sprite(font::SpecialSprite::underline, wide).value().width, 2 * m.cell_width);
}

TEST_F(GlyphRender, AFullAtlasDoublesOnceAndASecondFullIsReturnedUncached) {
  font::Atlas& atlas = grid_->atlas_grayscale;
  const uint32_t start = atlas.size;
  // Fill the atlas with one tall strip, leaving a sliver too narrow for a glyph.
  ASSERT_TRUE(atlas_reserve(atlas, allocator(), atlas.size - 3, atlas.size - 2));
  const font::FontIndex index = index_of('M');
  const Glyph m = render(index, glyph_of(index, 'M'), options()).value();
  EXPECT_EQ(atlas.size, 2 * start);
  EXPECT_EQ(atlas.resized.load(), 1u);
  // The glyph must lie beyond the strip, in the sliver or the area the doubling added.
  EXPECT_GE(m.atlas_x, start - 2);

  // A sprite wider than the doubled atlas cannot fit even after doubling.
  RenderOptions huge = options();
  // An underline 3000 pixels wide, in a cell only 4 high to keep the canvas small.
  huge.metrics.cell_width = 3000;
  huge.metrics.cell_height = 4;
  EXPECT_EQ(sprite(font::SpecialSprite::underline, huge).error(), Error::AtlasFull);
  // The atlas already has 2 * start when this call begins, so its limit is the larger of twice
  // that and 2 * kAtlasSize. It stays at that size although the call failed.
  EXPECT_EQ(atlas.size, std::max(4 * start, 2 * font::kAtlasSize));
  // Built from the same options as the failed call, so it names the very slot that held the
  // placeholder.
  const GlyphKey key = glyph_key_make(font::kSpriteFontIndex, uint32_t(font::SpecialSprite::underline), huge);
  EXPECT_FALSE(font::glyph_cache_get(grid_->glyph_cache, key));
}

TEST_F(GlyphRender, ThreadsSharingTheGridGetOneRenderingOfEachGlyph) {
  const font::FontIndex index = index_of('a');
  std::vector<uint16_t> glyphs;
  // The glyph indices are looked up before the threads start, so that only rendering runs
  // concurrently.
  for (uint32_t c = 'a'; c <= 'z'; ++c) glyphs.push_back(glyph_of(index, c));
  const uint64_t modified = grid_->atlas_grayscale.modified.load();
  // Sized before the threads start: each one keeps a reference to its own element, which a growing
  // vector would invalidate.
  std::vector<std::vector<Glyph>> seen(4);
  std::vector<std::thread> threads;
  for (auto& out : seen) {
    threads.emplace_back([&, &out = out] {
      // A failed rendering is recorded as the empty glyph. Should all threads fail alike, the
      // comparison would still pass, but the counter at the end would not.
      for (uint16_t g : glyphs) out.push_back(render(index, g, options()).value_or(Glyph{}));
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& out : seen) EXPECT_EQ(out, seen[0]);
  // One write per letter: 26 for the four threads together, not 104.
  EXPECT_EQ(grid_->atlas_grayscale.modified.load(), modified + glyphs.size());
}

// The compiled-in bold and italic faces stay unread until a cell of their
// style first asks for a letter; that cell is then drawn in its own face at
// the regular face's size.
TEST_F(GlyphRender, AStylesFirstCellOpensItsCompiledInFaceAndDrawsInIt) {
  const struct {
    font::FaceStyle style;
    std::string_view name;
  } cases[] = {{font::FaceStyle::bold, "Bold"},
               {font::FaceStyle::italic, "Italic"},
               {font::FaceStyle::bold_italic, "Bold Italic"}};
  font::Collection& collection = grid_->resolver.collection;
  // Checked for all three styles before any rendering, since the lookups in the second loop are
  // what opens the faces.
  for (const auto& c : cases) {
    EXPECT_TRUE(
        font::collection_entry_unopened(font::collection_entry_list_at(collection.faces[size_t(c.style)], 0)))
        << c.name;
  }
  const font::FontIndex regular = index_of('M');
  const Glyph thin = render(regular, glyph_of(regular, 'M'), options()).value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = font::shared_grid_index_for_codepoint(grid_, allocator(), 'M', c.style, {});
    // Two layers to test: the lookup may fail, or succeed without finding a face.
    ASSERT_TRUE(found.has_value() && found->has_value());
    const font::FontIndex index = **found;
    // Entry 0 of the style's own list, so neither the regular face nor a fallback answered.
    EXPECT_EQ(index, font::font_index_make(c.style, 0));
    font::Face* face = font::collection_get_face(collection, index).value();
    EXPECT_EQ(orvane::coretext::font_copy_name(face->font, orvane::coretext::FontName::style), c.name);
    const Glyph drawn = render(index, glyph_of(index, 'M'), options()).value();
    EXPECT_NEAR(double(drawn.height), thin.height, 1.0);
    const auto ink = [&](const Glyph& g) {
      return nonzero(atlas_pixels(grid_->atlas_grayscale, g.atlas_x, g.atlas_y, g.width, g.height));
    };
    // The italic is left out because slanting alone need not add ink.
    if (c.style != font::FaceStyle::italic) {
      EXPECT_GT(ink(drawn), ink(thin));
    }
  }
}

// A family with no bold or italic face of its own gets synthetic ones.
class SyntheticStyles : public GlyphRender {
 protected:
  // The second grid comes from its own set, separate from the base fixture's. 12 points at 144 dpi
  // make 24 pixels per em. TearDown releases in the reverse order.
  void SetUp() override {
    GlyphRender::SetUp();
    font::DerivedFontConfig config;
    config.families[0] = kFamily;
    auto ref = font::shared_grid_set_ref(dejavu_, config, {.points = 12, .xdpi = 144, .ydpi = 144});
    ASSERT_TRUE(ref.has_value());
    grid = ref->grid;
  }
  void TearDown() override {
    font::shared_grid_set_deinit(dejavu_);
    GlyphRender::TearDown();
  }
  font::FontIndex index_in(font::FaceStyle style) {
    return font::shared_grid_index_for_codepoint(grid, dejavu_.allocator, '|', style, {}).value().value();
  }
  font::Face* face(font::FontIndex index) {
    return font::collection_get_face(grid->resolver.collection, index).value();
  }
  // A plain vertical bar, so that only the slant moves its ink.
  uint16_t bar_glyph() {
    uint16_t unit = '|', glyph = 0;
    // The glyph index is looked up in the regular face and used for the other styles as well,
    // since the synthetic faces are made from the same font.
    orvane::coretext::font_glyphs_for_characters(face(index_in(font::FaceStyle::regular))->font, {&unit, 1},
                                                 {&glyph, 1});
    return glyph;
  }
  Glyph draw(font::FaceStyle style) {
    const RenderOptions o{.metrics = grid->metrics, .cell_width = 1};
    return grid_render_glyph(*grid, dejavu_.allocator, index_in(style), bar_glyph(), o).value();
  }
  std::vector<uint8_t> ink(const Glyph& g) {
    return atlas_pixels(grid->atlas_grayscale, g.atlas_x, g.atlas_y, g.width, g.height);
  }

  static constexpr std::string_view kFamily[] = {"DejaVu Sans Mono"};
  font::SharedGridSet dejavu_;
  font::SharedGrid* grid = nullptr;
};

TEST_F(SyntheticStyles, ABoldGlyphIsWiderByItsStroke) {
  font::Face* bold = face(index_in(font::FaceStyle::bold));
  ASSERT_TRUE(bold->synthetic_bold.has_value());
  const Glyph thin = draw(font::FaceStyle::regular);
  const Glyph thick = draw(font::FaceStyle::bold);
  // The stroke adds half its width on each side; rounding both bitmaps to whole pixels accounts
  // for the tolerance.
  EXPECT_NEAR(double(thick.width), thin.width + *bold->synthetic_bold, 1.0);
  EXPECT_GT(nonzero(ink(thick)), nonzero(ink(thin)));
}

TEST_F(SyntheticStyles, AnItalicGlyphLeansRight) {
  const Glyph g = draw(font::FaceStyle::italic);
  const auto pixels = ink(g);
  // The mean column of a row, weighted by alpha. The row must hold some ink, or the division has
  // no meaning.
  auto centre = [&](uint32_t row) {
    double sum = 0, weight = 0;
    for (uint32_t x = 0; x < g.width; ++x) {
      sum += double(x) * pixels[row * g.width + x];
      weight += pixels[row * g.width + x];
    }
    return sum / weight;
  };
  // Row 0 is the top. The rows next to the ends are compared, as the end rows themselves may be
  // only faintly covered, and the upper one must lie more than a pixel further right.
  EXPECT_GT(centre(1), centre(g.height - 2) + 1);
}

TEST_F(GlyphRender, AFailedAllocationCachesNothing) {
  FailingAllocator failing{.fail_index = 0};
  const font::FontIndex index = index_of('Q');
  // The cache already has room, so the first allocation is the bitmap.
  ASSERT_TRUE(render(index_of('A'), glyph_of(index, 'A'), options()));
  // The failure comes after the placeholder was put into the cache, so the next check proves that
  // it was taken out again.
  EXPECT_EQ(grid_render_glyph(*grid_, failing.allocator(), index, glyph_of(index, 'Q'), options()).error(),
            Error::OutOfMemory);
  EXPECT_FALSE(font::glyph_cache_get(grid_->glyph_cache, glyph_key_make(index, glyph_of(index, 'Q'), options())));
  // The same request with the working allocator succeeds, so the failure left neither a held lock
  // nor a stale entry.
  EXPECT_TRUE(render(index, glyph_of(index, 'Q'), options()));
}

}  // namespace
}  // namespace plinket::renderer
