// Shared by the vertex stages.

// Corner of a quad drawn as a 4-vertex strip: x 1 for vertices 1 and 3,
// y 1 for vertices 2 and 3.
vec2 quad_corner() { return vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)); }

// One triangle over the whole target: (-1, -3), (-1, 1), (3, 1).
vec4 full_screen_position() {
  vec2 position = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 0 ? -3.0 : 1.0);
  return vec4(position, 1.0, 1.0);
}
