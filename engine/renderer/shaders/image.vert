layout(location = 0) in vec2 grid_pos;
layout(location = 1) in vec2 cell_offset;
layout(location = 2) in vec4 source_rect;
layout(location = 3) in vec2 dest_size;

out vec2 v_tex_coord;

void main() {
  vec2 corner = quad_corner();
  vec2 position = cell_size * grid_pos + cell_offset + corner * dest_size;
  gl_Position = projection_matrix * vec4(position, 0.0, 1.0);
  v_tex_coord = source_rect.xy + corner * source_rect.zw;
}
