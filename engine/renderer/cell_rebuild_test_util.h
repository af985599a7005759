// A small terminal written through the stream, its render state, and a
// cell rebuild over the test fonts' grid: bytes in, frames rebuilt, cell
// records out.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/glyph_render.h"
#include "engine/renderer/glyph_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::renderer::testing {

class CellRebuildTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    auto shaper = font::shaper_init(c_allocator(), {});
    ASSERT_TRUE(shaper.has_value());
    shaper_ = std::move(*shaper);
    rebuild_.grid = grid_;
    rebuild_.grid_allocator = allocator();
    rebuild_.shaper = &shaper_;
    rebuild_.config = &config_;
  }
  void TearDown() override {
    cell_rebuild_deinit(rebuild_);
    terminal::render_state_deinit(state_, c_allocator());
    font::shaper_deinit(shaper_);
    GridTest::TearDown();
  }

  // A terminal of that size, made before the first frame.
  // A fresh render state too, as a new renderer starts with.
  void open(uint16_t cols, uint16_t rows) {
    terminal::render_state_deinit(state_, c_allocator());
    state_ = terminal::RenderState{};
    term_ = std::make_unique<terminal::StreamTerminalTest>(cols, rows);
  }
  void feed(std::string_view bytes) { term_->feed(bytes); }

  // Snapshot and rebuild, as a frame update does; the state is clean once drawn.
  void frame() {
    ASSERT_TRUE(terminal::render_state_update(state_, c_allocator(), term_->terminal()));
    terminal::render_state_apply_row_spans(state_);
    ASSERT_TRUE(cell_rebuild_cells(rebuild_, state_, input_));
    state_.dirty = terminal::RenderDirty::false_;
  }

  const config::List<CellText>& row(uint16_t y) const { return rebuild_.contents.text[cell_contents_row_list(y)]; }
  const config::List<CellText>& behind() const { return rebuild_.contents.text[kCellListCursorBehind]; }
  const config::List<CellText>& front() const {
    return rebuild_.contents.text[cell_contents_cursor_front_list(rebuild_.contents)];
  }
  CellBg bg(uint16_t x, uint16_t y) { return cell_contents_bg(rebuild_.contents, x, y); }
  std::vector<CellText> records_at(uint16_t x, uint16_t y) const {
    std::vector<CellText> out;
    for (const CellText& t : row(y).span()) {
      if (t.grid_pos[0] == x) out.push_back(t);
    }
    return out;
  }
  // What the grid renders for that sprite or codepoint.
  Glyph sprite(font::SpecialSprite code, uint8_t cells = 1) {
    RenderOptions o{.metrics = metrics(), .cell_width = cells, .constraint_width = 1};
    return grid_render_glyph(*grid_, allocator(), font::kSpriteFontIndex, uint32_t(code), o).value();
  }
  Glyph text_glyph(uint32_t codepoint, RenderOptions o) {
    const font::FontIndex index = index_of(codepoint);
    return grid_render_glyph(*grid_, allocator(), index, glyph_of(index, codepoint), o).value();
  }

  CellRebuildConfig config_;
  CellRebuildInput input_;
  font::Shaper shaper_;
  terminal::RenderState state_;
  CellRebuild rebuild_;
  std::unique_ptr<terminal::StreamTerminalTest> term_;
};

inline CellBg cell_bg(config::Rgb c, uint8_t a) { return {c.r, c.g, c.b, a}; }
inline config::Rgb text_color(const CellText& t) { return {t.color[0], t.color[1], t.color[2]}; }
inline bool same_glyph(const CellText& t, const Glyph& g) {
  return t.glyph_pos[0] == g.atlas_x && t.glyph_pos[1] == g.atlas_y && t.glyph_size[0] == g.width &&
         t.glyph_size[1] == g.height;
}

}  // namespace plinket::renderer::testing
