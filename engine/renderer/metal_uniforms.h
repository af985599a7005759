// `Uniforms`: the record every built-in shader reads (the shaders' Uniforms
// block, std140, 144 bytes), and its set-up from the drawable size, the
// padding and the configuration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/renderer/metal_pixel_format.h"

namespace plinket::renderer {

inline constexpr uint16_t kUniformsNoCursor = 65535;

struct alignas(16) Uniforms {
  float projection_matrix[16] = {};  // column-major
  float screen_size[2] = {0, 0};
  float cell_size[2] = {0, 0};
  uint16_t grid_size[2] = {0, 0};  // columns, rows
  uint8_t padding_84[12] = {};
  float grid_padding[4] = {0, 0, 0, 0};  // top, right, bottom, left
  uint8_t padding_extend = 0;            // bit 0 left, 1 right, 2 up, 3 down
  uint8_t padding_113[3] = {};
  float min_contrast = 1;
  uint16_t cursor_pos[2] = {kUniformsNoCursor, kUniformsNoCursor};
  uint8_t cursor_color[4] = {0, 0, 0, 0};
  uint8_t bg_color[4] = {0, 0, 0, 0};
  bool cursor_wide = false;
  bool use_display_p3 = false;
  bool use_linear_blending = false;
  bool use_linear_correction = false;
  uint8_t padding_136[8] = {};
};
static_assert(sizeof(Uniforms) == 144);
static_assert(offsetof(Uniforms, screen_size) == 64);
static_assert(offsetof(Uniforms, grid_size) == 80);
static_assert(offsetof(Uniforms, grid_padding) == 96);
static_assert(offsetof(Uniforms, padding_extend) == 112);
static_assert(offsetof(Uniforms, min_contrast) == 116);
static_assert(offsetof(Uniforms, cursor_pos) == 120);
static_assert(offsetof(Uniforms, bg_color) == 128);
static_assert(offsetof(Uniforms, cursor_wide) == 132);
static_assert(offsetof(Uniforms, use_linear_correction) == 135);

// Pixels of padding as the surface configures it (before whole cells).
struct UniformsPadding {
  uint32_t top = 0, right = 0, bottom = 0, left = 0;
};

struct UniformsSetup {
  uint32_t width = 0;  // drawable, pixels
  uint32_t height = 0;
  uint32_t cell_width = 0;
  uint32_t cell_height = 0;
  uint16_t columns = 0;
  uint16_t rows = 0;
  UniformsPadding padding;
  float min_contrast = 1;
  uint8_t background[3] = {0, 0, 0};
  double background_opacity = 1;
  bool use_display_p3 = false;
  BlendingMode blending = BlendingMode::native;
};

// The record at renderer set-up.
Uniforms uniforms_init(const UniformsSetup& setup);
// After a drawable-size change: projection_matrix, screen_size and
// grid_padding.
void uniforms_set_screen(Uniforms& uniforms, uint32_t width, uint32_t height, UniformsPadding padding);
// After a configuration change.
void uniforms_set_config(Uniforms& uniforms, float min_contrast, bool use_display_p3, BlendingMode blending);

}  // namespace plinket::renderer
