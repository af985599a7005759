#include "engine/renderer/highlight_spans.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/terminal/render/render_state_test_util.h"

namespace plinket::renderer {
namespace {

using terminal::SearchHighlight;
using terminal::SearchHighlightChunk;

struct Span {
  uint32_t row;
  uint16_t first;
  uint16_t last;
  uint8_t tag;
  friend bool operator==(const Span&, const Span&) = default;
};

class HighlightSpans : public ::testing::Test {
 protected:
  HighlightSpans() : r(10, 4) {
    r.update();
    r.drawn();
  }
  // Rows [start, end) of the viewport's page, as a chunk of a match.
  SearchHighlightChunk chunk(uint16_t start, uint16_t end, uint64_t serial_delta = 0) const {
    return {r.state.row_list.pin[0].node, r.state.row_list.serial[0] + serial_delta, start, end};
  }
  std::vector<Span> spans() const {
    std::vector<Span> out;
    for (uint32_t i = 0; i < r.state.row_list.count; ++i) {
      for (const terminal::Highlight& h : r.state.row_list.highlights[i].span()) out.push_back({i, h.start, h.end, h.kind});
    }
    return out;
  }
  Result<void> add(uint8_t tag, std::vector<SearchHighlightChunk> chunks, uint16_t top_x, uint16_t bottom_x) {
    const SearchHighlight h{chunks.data(), uint32_t(chunks.size()), top_x, bottom_x};
    return highlight_spans_add(r.state, r.memory.allocator(), tag, {&h, 1});
  }

  terminal::TestRender r;
};

TEST_F(HighlightSpans, AMatchBecomesOneSpanPerRowItCovers) {
  struct Case {
    const char* name;
    std::vector<SearchHighlightChunk> chunks;
    std::vector<Span> want;
  };
  const Case cases[] = {
      {"inside one row", {chunk(1, 2)}, {{1, 2, 5, 1}}},
      {"three rows of one chunk", {chunk(0, 3)}, {{0, 2, 9, 1}, {1, 0, 9, 1}, {2, 0, 5, 1}}},
      {"split over two chunks", {chunk(0, 1), chunk(1, 3)}, {{0, 2, 9, 1}, {1, 0, 9, 1}, {2, 0, 5, 1}}},
      {"a reused page node", {chunk(0, 3, 1)}, {}},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < r.state.row_list.count; ++i) r.state.row_list.highlights[i].count = 0;
    r.drawn();
    ASSERT_TRUE(add(kHighlightSelected, c.chunks, 2, 5));
    EXPECT_EQ(spans(), c.want) << c.name;
    std::vector<uint32_t> want_dirty;
    for (const Span& s : c.want) want_dirty.push_back(s.row);
    EXPECT_EQ(r.dirty_rows(), want_dirty) << c.name;
    EXPECT_EQ(r.state.dirty, c.want.empty() ? terminal::RenderDirty::false_ : terminal::RenderDirty::partial)
        << c.name;
  }
}

TEST_F(HighlightSpans, TheSelectedMatchAddedFirstComesFirst) {
  ASSERT_TRUE(add(kHighlightSelected, {chunk(1, 2)}, 3, 4));
  ASSERT_TRUE(add(kHighlightMatch, {chunk(1, 2)}, 0, 8));
  EXPECT_EQ(spans(), (std::vector<Span>{{1, 3, 4, 1}, {1, 0, 8, 0}}));
  r.state.dirty = terminal::RenderDirty::full;
  ASSERT_TRUE(add(kHighlightMatch, {chunk(2, 3)}, 0, 1));
  EXPECT_EQ(r.state.dirty, terminal::RenderDirty::full);
}

TEST_F(HighlightSpans, OutOfMemoryKeepsTheSpansAppendedBefore) {
  r.memory.fail_index = r.memory.allocations + 1;
  EXPECT_EQ(add(kHighlightMatch, {chunk(0, 3)}, 0, 1).error(), Error::OutOfMemory);
  EXPECT_EQ(spans(), (std::vector<Span>{{0, 0, 9, 0}}));
  r.memory.fail_index = SIZE_MAX;
}

TEST(LinkBorder, ARunOfCellsIsBoxedAtItsPixelsAndOverflowDrawsNothing) {
  Allocator allocator = c_allocator();
  Overlay overlay{raster::raster_surface_init(allocator, 40, 16, {0, raster::PixelFormat::alpha8}).value(), 4, 8};
  raster::Pattern ink;
  ink.kind = raster::PatternKind::opaque_pixel;
  ink.pixel = {255, raster::PixelFormat::alpha8};
  ASSERT_TRUE(highlight_link_border_draw(overlay, allocator, 1, 1, 2, ink, ink));
  auto at = [&](int x, int y) { return overlay.surface.buffer[y * 40 + x]; };
  EXPECT_EQ(at(6, 12), 255);  // inside cells (1, 1) and (2, 1)
  EXPECT_EQ(at(11, 12), 255);
  EXPECT_EQ(at(2, 12), 0);    // the cell before
  EXPECT_EQ(at(14, 12), 0);   // the cell after
  EXPECT_EQ(at(6, 3), 0);     // the row above
  EXPECT_EQ(highlight_link_border_draw(overlay, allocator, 0x40000000, 0, 1, ink, ink).error(), Error::Overflow);
  raster::raster_surface_deinit(overlay.surface, allocator);
}

}  // namespace
}  // namespace plinket::renderer
