// What the glyph and cell tests share: a grid of the hermetic test fonts at
// a size, the codepoint's glyph in the face the grid picks, and the pixels
// of an atlas region.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/font/font_test_util.h"
#include "engine/font/shared_grid_set.h"
#include "engine/renderer/atlas.h"

namespace plinket::renderer::testing {

class GridTest : public font::testing::FontLogTest {
 protected:
  void SetUp() override {
    font::testing::FontLogTest::SetUp();
    auto ref = font::shared_grid_set_ref(set_, {}, {.points = 12, .xdpi = 144, .ydpi = 144});
    ASSERT_TRUE(ref.has_value()) << error_name(ref.error());
    grid_ = ref->grid;
  }
  void TearDown() override {
    font::shared_grid_set_deinit(set_);
    font::testing::FontLogTest::TearDown();
  }

  Allocator allocator() const { return set_.allocator; }
  const font::FontMetrics& metrics() const { return grid_->metrics; }

  font::FontIndex index_of(uint32_t codepoint, std::optional<font::Presentation> presentation = {}) {
    auto index = font::shared_grid_index_for_codepoint(grid_, allocator(), codepoint, font::FaceStyle::regular,
                                                        presentation);
    EXPECT_TRUE(index.has_value() && index->has_value()) << codepoint;
    return index.value_or(font::FontIndex{0}).value_or(0);
  }
  uint16_t glyph_of(font::FontIndex index, uint32_t codepoint) {
    font::Face* face = font::collection_get_face(grid_->resolver.collection, index).value();
    uint16_t unit = uint16_t(codepoint), glyph = 0;
    EXPECT_LT(codepoint, 0x10000u);
    orvane::coretext::font_glyphs_for_characters(face->font, {&unit, 1}, {&glyph, 1});
    return glyph;
  }

  font::SharedGridSet set_;
  font::SharedGrid* grid_ = nullptr;
};

// Row-major bytes of a region of an atlas.
inline std::vector<uint8_t> atlas_pixels(const font::Atlas& atlas, uint32_t x, uint32_t y, uint32_t width,
                                         uint32_t height) {
  const uint32_t depth = atlas_depth(atlas);
  std::vector<uint8_t> out;
  for (uint32_t row = y; row < y + height; ++row) {
    const uint8_t* start = atlas.data.data() + (size_t(row) * atlas.size + x) * depth;
    out.insert(out.end(), start, start + size_t(width) * depth);
  }
  return out;
}

inline size_t nonzero(const std::vector<uint8_t>& bytes) {
  size_t n = 0;
  for (uint8_t b : bytes) n += b != 0;
  return n;
}

}  // namespace plinket::renderer::testing
