layout(location = 0) out vec4 out_color;

// The cell under the pixel, or an edge cell where padding_extend lets the
// padding on that side take it; -1 for none.
int cell_index(vec2 pixel) {
  ivec2 grid = ivec2(grid_size());
  ivec2 cell = ivec2(floor((pixel - vec2(grid_padding.w, grid_padding.x)) / cell_size));
  if (cell.x < 0) {
    if ((padding_extend & 1u) == 0u) return -1;
    cell.x = 0;
  } else if (cell.x >= grid.x) {
    if ((padding_extend & 2u) == 0u) return -1;
    cell.x = grid.x - 1;
  }
  if (cell.y < 0) {
    if ((padding_extend & 4u) == 0u) return -1;
    cell.y = 0;
  } else if (cell.y >= grid.y) {
    if ((padding_extend & 8u) == 0u) return -1;
    cell.y = grid.y - 1;
  }
  return cell.y * grid.x + cell.x;
}

void main() {
  int index = cell_index(gl_FragCoord.xy);
  out_color = index < 0 ? vec4(0.0) : load_color_packed(cells[index], use_linear_blending());
}
