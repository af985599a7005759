/*
 * Refreshes the uniform block for custom shaders once per frame. The size and the clock are
 * written first, because the cursor and focus steps stamp their changes with the time just
 * computed. Cursor, focus and colours follow, and the frame's time is remembered last for the next
 * delta. The block also carries state between frames: values that are not rewritten keep what an
 * earlier frame put there.
 */
#include "engine/renderer/shader_globals.h"

#include <cstring>

namespace plinket::renderer {

namespace {

void set4(float (&out)[4], float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

void set_color(float (&out)[4], const ShaderColor& color) { std::memcpy(out, color.data(), sizeof out); }

// An unset colour leaves the block's earlier value in place rather than clearing it.
void set_color(float (&out)[4], const std::optional<ShaderColor>& color) {
  if (color) set_color(out, *color);
}

// The first record of the list behind the text, or of the list in front.
const CellText* cursor_instance(const CellContents& contents) {
  if (contents.rows == 0 || contents.text == nullptr) return nullptr;
  const config::List<CellText>& behind = contents.text[kCellListCursorBehind];
  if (behind.count > 0) return &behind.items[0];
  const config::List<CellText>& front = contents.text[cell_contents_cursor_front_list(contents)];
  if (front.count > 0) return &front.items[0];
  return nullptr;
}

// Without a cursor record the block keeps the last rectangle and colour. The previous cursor is
// the last one that differed, not simply the one of the frame before. As the block starts zeroed,
// the first visible cursor normally counts as a change from an empty rectangle.
void update_cursor(Globals& globals, const Renderer& renderer, const CellContents& contents) {
  const CellText* cursor = cursor_instance(contents);
  if (cursor == nullptr) return;
  const runtime::SurfaceSize& size = renderer.size;
  // Pixels from the top left, with y at the glyph's bottom edge. With no padding, row 0, cell
  // height 16, bearing 12 and glyph height 14, y is 16 - 12 + 14 = 18. The bearings join in as
  // floats, so the subtraction cannot wrap around.
  float rect[4] = {
      static_cast<float>(size.padding_left + uint32_t(cursor->grid_pos[0]) * size.cell_width) +
          static_cast<float>(cursor->bearings[0]),
      static_cast<float>(size.padding_top + (uint32_t(cursor->grid_pos[1]) + 1) * size.cell_height) -
          static_cast<float>(cursor->bearings[1]) + static_cast<float>(cursor->glyph_size[1]),
      static_cast<float>(cursor->glyph_size[0]),
      static_cast<float>(cursor->glyph_size[1]),
  };
  float color[4];
  for (int i = 0; i < 4; ++i) color[i] = static_cast<float>(cursor->color[i]) / 255.0f;
  if (std::memcmp(rect, globals.current_cursor, sizeof rect) == 0 &&
      std::memcmp(color, globals.current_cursor_color, sizeof color) == 0) {
    return;
  }
  // The old values must move to previous before current is overwritten.
  std::memcpy(globals.previous_cursor, globals.current_cursor, sizeof rect);
  std::memcpy(globals.previous_cursor_color, globals.current_cursor_color, sizeof color);
  std::memcpy(globals.current_cursor, rect, sizeof rect);
  std::memcpy(globals.current_cursor_color, color, sizeof color);
  globals.time_cursor_change = globals.time;
}

void update_colors(Globals& globals, const CustomShaderColors& colors) {
  for (size_t i = 0; i < colors.palette.size(); ++i) set_color(globals.palette[i], colors.palette[i]);
  set_color(globals.background, colors.background);
  set_color(globals.foreground, colors.foreground);
  set_color(globals.cursor_color, colors.cursor_color);
  set_color(globals.cursor_text, colors.cursor_text);
  set_color(globals.selection_background, colors.selection_background);
  set_color(globals.selection_foreground, colors.selection_foreground);
  globals.cursor_visible = colors.cursor_visible ? 1 : 0;
  globals.current_cursor_style = colors.current_cursor_style;
  globals.previous_cursor_style = colors.previous_cursor_style;
}

}  // namespace

void globals_update(Globals& globals, ShaderClock& clock, Renderer& renderer, const GlobalsFrame& frame) {
  const auto width = static_cast<float>(frame.width);
  const auto height = static_cast<float>(frame.height);
  globals.resolution[0] = width;
  globals.resolution[1] = height;
  globals.resolution[2] = 1;
  set4(globals.channel_resolution[0], width, height, 1, 0);
  // The first frame fixes the origin, so its time is 0 whatever the monotonic clock reads.
  if (!clock.start) clock.start = frame.now;
  // Subtracting as integers and dividing as double keeps the precision that a float of the raw
  // nanoseconds would lose.
  globals.time = static_cast<float>(static_cast<double>(frame.now - *clock.start) / 1e9);
  globals.time_delta =
      clock.previous ? static_cast<float>(static_cast<double>(frame.now - *clock.previous) / 1e9) : 0.0f;
  globals.frame++;
  if (frame.contents != nullptr) update_cursor(globals, renderer, *frame.contents);
  const bool focused = renderer.focused.load(std::memory_order_relaxed);
  globals.focus = focused ? 1 : 0;
  // Only a gain of focus is stamped. On a loss the mark stays set and time_focus keeps its value
  // until a frame finds the renderer focused.
  if (renderer.marks.focus_changed && focused) {
    globals.time_focus = globals.time;
    renderer.marks.focus_changed = false;
  }
  update_colors(globals, renderer.shader_colors);
  clock.previous = frame.now;
}

}  // namespace plinket::renderer
