/*
 * Fills the Uniforms record from the drawable size, padding and configuration. uniforms_init
 * stores the cell and grid sizes first, because uniforms_set_screen reads them back from the
 * record to find the leftover padding. The two setters can be called again later and rewrite only
 * their own fields, so a new cell or grid size must be in the record before uniforms_set_screen
 * runs.
 */
#include "engine/renderer/metal_uniforms.h"

#include <algorithm>
#include <cmath>

namespace plinket::renderer {
namespace {

// Grid pixels (origin at the grid's top-left, padding outside it) onto clip
// space, top at +1.
void set_projection(Uniforms& uniforms, uint32_t width, uint32_t height, UniformsPadding padding) {
  const float left = static_cast<float>(padding.left);
  const float top = static_cast<float>(padding.top);
  // Width 103 with paddings 8 and 6 puts the right edge at 95, so left + right spans all 103
  // pixels. A width of 10 is below the paddings' 14, so the edge becomes 6 and the span 14.
  const float right = width >= padding.left + padding.right ? static_cast<float>(width) - left
                                                            : static_cast<float>(padding.right);
  const float bottom = height >= padding.top + padding.bottom ? static_cast<float>(height) - top
                                                              : static_cast<float>(padding.bottom);
  float* m = uniforms.projection_matrix;
  for (int i = 0; i < 16; ++i) m[i] = 0;
  // Traced for width 103: x = -8 gives (2 x -8 - 87) / 103 = -1, and x = 95 gives +1. The y scale
  // is negative, which turns downward grid rows into falling clip coordinates.
  m[0] = 2 / (left + right);
  m[5] = 2 / (-top - bottom);
  m[10] = -1;
  m[12] = -(right - left) / (left + right);
  m[13] = -(bottom - top) / (-top - bottom);
  m[15] = 1;
}

}  // namespace

void uniforms_set_screen(Uniforms& uniforms, uint32_t width, uint32_t height, UniformsPadding padding) {
  set_projection(uniforms, width, height, padding);
  uniforms.screen_size[0] = static_cast<float>(width);
  uniforms.screen_size[1] = static_cast<float>(height);
  // Right and bottom take what whole cells leave over.
  const auto cells_width = static_cast<uint32_t>(uniforms.cell_size[0]) * uniforms.grid_size[0];
  const auto cells_height = static_cast<uint32_t>(uniforms.cell_size[1]) * uniforms.grid_size[1];
  const uint32_t used_width = padding.left + padding.right + cells_width;
  const uint32_t used_height = padding.top + padding.bottom + cells_height;
  // The comparison keeps the unsigned subtraction from wrapping. With 104 pixels used, a width of
  // 106 leaves 2 to add on the right, while 103 leaves 0.
  const uint32_t extra_width = width > used_width ? width - used_width : 0;
  const uint32_t extra_height = height > used_height ? height - used_height : 0;
  uniforms.grid_padding[0] = static_cast<float>(padding.top);
  uniforms.grid_padding[1] = static_cast<float>(padding.right + extra_width);
  uniforms.grid_padding[2] = static_cast<float>(padding.bottom + extra_height);
  uniforms.grid_padding[3] = static_cast<float>(padding.left);
}

void uniforms_set_config(Uniforms& uniforms, float min_contrast, bool use_display_p3, BlendingMode blending) {
  uniforms.min_contrast = min_contrast;
  uniforms.use_display_p3 = use_display_p3;
  // linear_corrected turns on both flags, so correction is never set without linear blending.
  uniforms.use_linear_blending = blending != BlendingMode::native;
  uniforms.use_linear_correction = blending == BlendingMode::linear_corrected;
}

Uniforms uniforms_init(const UniformsSetup& setup) {
  Uniforms uniforms;
  uniforms.cell_size[0] = static_cast<float>(setup.cell_width);
  uniforms.cell_size[1] = static_cast<float>(setup.cell_height);
  uniforms.grid_size[0] = setup.columns;
  uniforms.grid_size[1] = setup.rows;
  uniforms_set_screen(uniforms, setup.width, setup.height, setup.padding);
  uniforms.bg_color[0] = setup.background[0];
  uniforms.bg_color[1] = setup.background[1];
  uniforms.bg_color[2] = setup.background[2];
  // Clamping first keeps the result within a byte: 7.0 becomes 255 instead of wrapping, and 0.5
  // gives 127.5, rounded to 128.
  uniforms.bg_color[3] =
      static_cast<uint8_t>(std::lround(std::clamp(setup.background_opacity, 0.0, 1.0) * 255));
  uniforms_set_config(uniforms, setup.min_contrast, setup.use_display_p3, setup.blending);
  return uniforms;
}

}  // namespace plinket::renderer
