/*
 * Checks uniforms_init without a GPU, starting each case from one shared 103 x 50 setup and
 * changing only the fields under test. The projection is tested by mapping the drawable's corners
 * to clip space, the padding and flags by reading the record's fields.
 */
#include "engine/renderer/metal_uniforms.h"

#include <gtest/gtest.h>

namespace plinket::renderer {
namespace {

// Where the projection puts a point of grid pixels in clip space.
std::pair<float, float> project(const Uniforms& u, float x, float y) {
  // The matrix is column-major, so m[12] and m[13] hold the translation. The third column is left
  // out, which amounts to z = 0 with w = 1.
  const float* m = u.projection_matrix;
  return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

// All four paddings differ, so a swapped side shows up. Cells and padding need 104 x 46 pixels:
// the width is one short and the height has 4 to spare.
UniformsSetup setup_103x50() {
  UniformsSetup setup;
  setup.width = 103;
  setup.height = 50;
  setup.cell_width = 10;
  setup.cell_height = 20;
  setup.columns = 9;
  setup.rows = 2;
  setup.padding = {.top = 4, .right = 6, .bottom = 2, .left = 8};
  return setup;
}

TEST(MetalUniforms, ProjectionMapsTheDrawableOntoClipSpaceTopFirst) {
  const Uniforms u = uniforms_init(setup_103x50());
  // Coordinates start at the grid, so the drawable's top-left corner lies at minus the left and
  // top padding.
  const auto [left, top] = project(u, -8, -4);
  EXPECT_FLOAT_EQ(left, -1);
  EXPECT_FLOAT_EQ(top, 1);
  const auto [right, bottom] = project(u, 103 - 8, 50 - 4);
  EXPECT_FLOAT_EQ(right, 1);
  EXPECT_FLOAT_EQ(bottom, -1);
  EXPECT_FLOAT_EQ(u.projection_matrix[10], -1);
  EXPECT_FLOAT_EQ(u.projection_matrix[15], 1);
  EXPECT_FLOAT_EQ(u.screen_size[0], 103);

  // A drawable narrower and lower than its paddings maps the paddings
  // themselves.
  UniformsSetup tiny = setup_103x50();
  // 10 is below 8 + 6 and 5 is below 4 + 2, so both axes take the fallback and the far corner is
  // (6, 2).
  tiny.width = 10;
  tiny.height = 5;
  const Uniforms t = uniforms_init(tiny);
  EXPECT_FLOAT_EQ(project(t, -8, -4).first, -1);
  EXPECT_FLOAT_EQ(project(t, 6, 2).first, 1);
  EXPECT_FLOAT_EQ(project(t, 6, 2).second, -1);
}

// Cells take 90 x 40 pixels, padding 14 x 6 of them.
TEST(MetalUniforms, RightAndBottomPaddingTakeWhatWholeCellsLeave) {
  struct Case {
    uint32_t width, height;
    float right, bottom;
  };
  // 106 leaves 2 pixels, giving right 6 + 2 = 8, and 50 leaves 4, giving bottom 2 + 4 = 6. 104 x
  // 46 fits exactly, and 103 x 20 is too small, so both keep the configured padding.
  for (Case c : {Case{106, 50, 8, 6}, Case{104, 46, 6, 2}, Case{103, 20, 6, 2}}) {
    UniformsSetup setup = setup_103x50();
    setup.width = c.width;
    setup.height = c.height;
    const Uniforms u = uniforms_init(setup);
    EXPECT_FLOAT_EQ(u.grid_padding[0], 4);
    EXPECT_FLOAT_EQ(u.grid_padding[1], c.right) << c.width;
    EXPECT_FLOAT_EQ(u.grid_padding[2], c.bottom) << c.height;
    EXPECT_FLOAT_EQ(u.grid_padding[3], 8);
  }
}

TEST(MetalUniforms, ConfigurationFlagsAndBackground) {
  struct Case {
    BlendingMode mode;
    double opacity;
    bool linear, correction;
    uint8_t alpha;
  };
  // The opacities cover both ends, a half that rounds up to 128, and 7.0, which has to be clamped
  // to 255.
  for (Case c :
       {Case{BlendingMode::native, 1.0, false, false, 255}, Case{BlendingMode::linear, 0.5, true, false, 128},
        Case{BlendingMode::linear_corrected, 0.0, true, true, 0},
        Case{BlendingMode::native, 7.0, false, false, 255}}) {
    UniformsSetup setup = setup_103x50();
    setup.blending = c.mode;
    setup.background_opacity = c.opacity;
    setup.background[0] = 9;
    setup.min_contrast = 3;
    const Uniforms u = uniforms_init(setup);
    EXPECT_EQ(u.use_linear_blending, c.linear);
    EXPECT_EQ(u.use_linear_correction, c.correction);
    EXPECT_EQ(u.bg_color[0], 9);
    EXPECT_EQ(u.bg_color[3], c.alpha) << c.opacity;
    EXPECT_FLOAT_EQ(u.min_contrast, 3);
    // uniforms_init sets neither the cursor nor the padding extension, so both must still hold
    // their defaults.
    EXPECT_EQ(u.cursor_pos[0], kUniformsNoCursor);
    EXPECT_EQ(u.padding_extend, 0);
  }
}

}  // namespace
}  // namespace plinket::renderer
