// `Globals`: the uniform block every custom shader reads (std140, 4496
// bytes), and its update before each frame drawn with custom shaders: the
// drawable size, the shader clock, the cursor glyph's rectangle and colour,
// the focus, and the colours the frame update chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/renderer/cell_contents.h"
#include "engine/renderer/renderer.h"

namespace plinket::renderer {

struct alignas(16) Globals {
  float resolution[3] = {0, 0, 0};
  float time = 0;
  float time_delta = 0;
  float frame_rate = 0;
  int32_t frame = 0;
  float padding_28 = 0;
  float channel_time[4][4] = {};
  float channel_resolution[4][4] = {};
  float mouse[4] = {};
  float date[4] = {};
  float sample_rate = 0;
  float padding_196[3] = {};
  float current_cursor[4] = {};
  float previous_cursor[4] = {};
  float current_cursor_color[4] = {};
  float previous_cursor_color[4] = {};
  int32_t current_cursor_style = 0;
  int32_t previous_cursor_style = 0;
  int32_t cursor_visible = 0;
  float time_cursor_change = 0;
  float time_focus = 0;
  int32_t focus = 0;
  float padding_296[2] = {};
  float palette[256][4] = {};
  float background[4] = {};
  float foreground[4] = {};
  float cursor_color[4] = {};
  float cursor_text[4] = {};
  float selection_foreground[4] = {};
  float selection_background[4] = {};
};
static_assert(sizeof(Globals) == 4496);
static_assert(offsetof(Globals, frame) == 24);
static_assert(offsetof(Globals, channel_resolution) == 96);
static_assert(offsetof(Globals, sample_rate) == 192);
static_assert(offsetof(Globals, current_cursor) == 208);
static_assert(offsetof(Globals, current_cursor_style) == 272);
static_assert(offsetof(Globals, time_focus) == 288);
static_assert(offsetof(Globals, palette) == 304);
static_assert(offsetof(Globals, background) == 4400);
static_assert(offsetof(Globals, selection_background) == 4480);

// The custom shaders' clock on the monotonic clock, in nanoseconds; it
// lives as long as the renderer.
struct ShaderClock {
  std::optional<int64_t> start;
  std::optional<int64_t> previous;
};

struct GlobalsFrame {
  uint32_t width = 0;  // drawable, pixels
  uint32_t height = 0;
  int64_t now = 0;  // ns
  const CellContents* contents = nullptr;
};

// One frame's update. Reads and clears the renderer's focus-changed mark.
void globals_update(Globals& globals, ShaderClock& clock, Renderer& renderer, const GlobalsFrame& frame);

}  // namespace plinket::renderer
