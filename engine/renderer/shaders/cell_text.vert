layout(location = 0) in uvec2 glyph_pos;
layout(location = 1) in uvec2 glyph_size;
layout(location = 2) in ivec2 bearings;
layout(location = 3) in uvec2 grid_pos;
layout(location = 4) in uvec4 color;
layout(location = 5) in uint atlas;
layout(location = 6) in uint bools;

flat out uint v_atlas;
flat out vec4 v_color;
flat out vec4 v_bg_color;
// The glyph's colour in the target's encoding: one per glyph, not per pixel.
flat out vec4 v_output_color;
out vec2 v_tex_coord;

float contrast_ratio(float a, float b) { return (max(a, b) + 0.05) / (min(a, b) + 0.05); }

vec4 contrasted_color(float min_ratio, vec4 fg, vec4 bg) {
  float fg_y = luminance(fg.rgb);
  float bg_y = luminance(bg.rgb);
  if (contrast_ratio(fg_y, bg_y) >= min_ratio) return fg;
  return contrast_ratio(1.0, bg_y) > contrast_ratio(0.0, bg_y) ? vec4(1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}

void main() {
  vec2 corner = quad_corner();
  vec2 position = vec2(grid_pos) * cell_size + vec2(float(bearings.x), cell_size.y - float(bearings.y)) +
                  corner * vec2(glyph_size);
  gl_Position = projection_matrix * vec4(position, 0.0, 1.0);
  v_tex_coord = vec2(glyph_pos) + corner * vec2(glyph_size);
  v_atlas = atlas;

  // A quad outside the grid (preedit past the last column) has no cell.
  uvec2 grid = grid_size();
  uint index = grid_pos.y * grid.x + grid_pos.x;
  bool in_grid = grid_pos.x < grid.x && grid_pos.y < grid.y && index < uint(cells.length());
  vec4 cell_bg = in_grid ? load_color_packed(cells[index], true) : vec4(0.0);
  vec4 global_bg = load_color_packed(bg_color_packed, true);
  v_bg_color = cell_bg + (1.0 - cell_bg.a) * global_bg;

  vec4 fg = load_color(vec4(color) / 255.0, true);
  uvec2 cursor = cursor_pos();
  bool cursor_cell = grid_pos.y == cursor.y && (grid_pos.x == cursor.x || (cursor_wide() && grid_pos.x == cursor.x + 1u));
  if ((bools & 2u) == 0u && cursor_cell) {
    fg = load_color_packed(cursor_color_packed, true);
  } else if (min_contrast > 1.0 && (bools & 1u) == 0u) {
    fg = contrasted_color(min_contrast, fg, v_bg_color);
  }
  v_color = fg;
  v_output_color = premultiplied_gamma_output(fg);
}
