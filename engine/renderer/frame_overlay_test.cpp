#include "engine/renderer/frame_overlay.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/runtime/inspector.h"
#include "engine/terminal/render/render_state_test_util.h"

namespace plinket::renderer {
namespace {

using Rgba = std::array<uint8_t, 4>;

constexpr uint32_t kCellWidth = 4;
constexpr uint32_t kCellHeight = 8;
// The fills, premultiplied at alpha 96.
constexpr Rgba kLinkFill{96, 67, 67, 96};
constexpr Rgba kPromptFill{24, 75, 96, 96};
constexpr Rgba kOtherFill{96, 75, 24, 96};
constexpr Rgba kClear{0, 0, 0, 0};

// A 10 x 4 grid whose captured rows and cells carry the marks a test sets.
class FrameOverlayPaint : public ::testing::Test {
 protected:
  FrameOverlayPaint() : r(10, 4) {
    r.update();
    overlay = Overlay{raster::raster_surface_init(allocator, 10 * kCellWidth, 4 * kCellHeight,
                                                  {0, raster::PixelFormat::abgr})
                          .value(),
                      kCellWidth, kCellHeight};
  }
  ~FrameOverlayPaint() override { raster::raster_surface_deinit(overlay.surface, allocator); }

  terminal::Cell& cell(uint32_t x, uint32_t y) { return r.state.row_list.cells[y].raw[x]; }
  terminal::Row& row(uint32_t y) { return r.state.row_list.raw[y]; }
  void link(uint32_t from, uint32_t to, uint32_t y) {
    row(y).hyperlink = 1;
    for (uint32_t x = from; x < to; ++x) cell(x, y).hyperlink = 1;
  }
  // The pixel in the middle of a cell, or at a pixel offset of its corner.
  Rgba at(uint32_t x, uint32_t y, uint32_t dx = kCellWidth / 2, uint32_t dy = kCellHeight / 2) const {
    const uint8_t* p =
        overlay.surface.buffer + 4 * ((y * kCellHeight + dy) * overlay.surface.width + x * kCellWidth + dx);
    return {p[0], p[1], p[2], p[3]};
  }

  Allocator allocator = c_allocator();
  terminal::TestRender r;
  Overlay overlay;
};

TEST_F(FrameOverlayPaint, HyperlinkedRunsAreBoxedOnlyWhenTheirOverlayIsChosen) {
  link(2, 5, 1);
  link(8, 10, 1);
  cell(4, 2).hyperlink = 1;  // its row is not marked
  frame_overlay_paint(overlay, allocator, r.state, runtime::kInspectorOverlaySemanticPrompts);
  EXPECT_EQ(at(3, 1), kClear);

  frame_overlay_paint(overlay, allocator, r.state, runtime::kInspectorOverlayHyperlinks);
  for (uint32_t x : {2u, 3u, 4u, 8u, 9u}) EXPECT_EQ(at(x, 1), kLinkFill) << x;
  for (uint32_t x : {1u, 6u, 7u}) EXPECT_EQ(at(x, 1), kClear) << x;
  EXPECT_EQ(at(4, 2), kClear);
  // The outline, on the run's left edge, is stronger than the fill.
  EXPECT_GT(at(2, 1, 0, 4)[3], 96);
}

TEST_F(FrameOverlayPaint, PromptsGetABarOverTheirContinuationsAndContentRunsABoxByKind) {
  row(0).semantic_prompt = terminal::SemanticPrompt::prompt;
  row(1).semantic_prompt = terminal::SemanticPrompt::prompt_continuation;
  row(3).semantic_prompt = terminal::SemanticPrompt::prompt_continuation;
  // Input in the bars' blue, a prompt's text in the other colour, as the
  // inspector's legend shows them.
  for (uint32_t x : {5u, 6u}) cell(x, 2).semantic_content = 1;
  cell(7, 2).semantic_content = 2;
  frame_overlay_paint(overlay, allocator, r.state, runtime::kInspectorOverlaySemanticPrompts);

  // Cells are 4 wide, so the bar is too; its middle column is pixel 2.
  EXPECT_EQ(at(0, 0), kPromptFill);
  EXPECT_EQ(at(0, 1), kPromptFill);
  EXPECT_EQ(at(0, 0, 2, kCellHeight - 1), kPromptFill);  // no outline between a prompt and its continuation
  EXPECT_EQ(at(0, 2), kClear);
  EXPECT_EQ(at(0, 3), kPromptFill);  // a continuation alone starts a bar too
  EXPECT_EQ(at(1, 0), kClear);
  EXPECT_EQ(at(5, 2), kPromptFill);
  EXPECT_EQ(at(6, 2), kPromptFill);
  EXPECT_EQ(at(7, 2), kOtherFill);
  EXPECT_EQ(at(8, 2), kClear);
}

}  // namespace
}  // namespace plinket::renderer
