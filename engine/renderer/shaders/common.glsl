// Shared by every built-in stage: the Uniforms block, the cell
// backgrounds, colour loading and the sRGB transfer functions.

layout(binding = 1, std140) uniform Uniforms {
  mat4 projection_matrix;
  vec2 screen_size;
  vec2 cell_size;
  uint grid_size_packed;  // columns, rows: two 16-bit halves
  uint pad_84;
  uint pad_88;
  uint pad_92;
  vec4 grid_padding;  // top, right, bottom, left
  uint padding_extend;  // low byte: left, right, up, down
  float min_contrast;
  uint cursor_pos_packed;  // column, row: two 16-bit halves
  uint cursor_color_packed;  // RGBA bytes
  uint bg_color_packed;  // RGBA bytes
  uint flags_packed;  // bytes: cursor_wide, use_display_p3, use_linear_blending, use_linear_correction
  uint pad_136;
  uint pad_140;
};

layout(binding = 2, std430) readonly buffer CellBackgrounds {
  uint cells[];  // RGBA bytes per cell, row-major
};

uvec2 grid_size() { return uvec2(grid_size_packed & 0xffffu, grid_size_packed >> 16); }
uvec2 cursor_pos() { return uvec2(cursor_pos_packed & 0xffffu, cursor_pos_packed >> 16); }
bool cursor_wide() { return (flags_packed & 0xffu) != 0u; }
bool use_linear_blending() { return ((flags_packed >> 16) & 0xffu) != 0u; }
bool use_linear_correction() { return (flags_packed >> 24) != 0u; }

vec4 unpack_rgba(uint rgba) {
  return vec4(float(rgba & 0xffu), float((rgba >> 8) & 0xffu), float((rgba >> 16) & 0xffu),
              float(rgba >> 24)) / 255.0;
}

vec3 srgb_to_linear(vec3 x) {
  return mix(pow((x + 0.055) / 1.055, vec3(2.4)), x / 12.92, lessThanEqual(x, vec3(0.04045)));
}

vec3 linear_to_srgb(vec3 x) {
  return mix(1.055 * pow(x, vec3(1.0 / 2.4)) - 0.055, 12.92 * x, lessThanEqual(x, vec3(0.0031308)));
}

float linear_to_srgb_1(float x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * pow(x, 1.0 / 2.4) - 0.055; }
float srgb_to_linear_1(float x) { return x <= 0.04045 ? x / 12.92 : pow((x + 0.055) / 1.055, 2.4); }

// Frames are sRGB here, so the sRGB-to-Display-P3 step is the identity and
// use_display_p3 changes nothing: a colour is decoded only when linear
// values are asked for. The result is premultiplied.
vec4 load_color(vec4 color, bool linear) {
  if (linear) color.rgb = srgb_to_linear(color.rgb);
  color.rgb *= color.a;
  return color;
}

vec4 load_color_packed(uint rgba, bool linear) { return load_color(unpack_rgba(rgba), linear); }

float luminance(vec3 color) { return dot(color, vec3(0.2126, 0.7152, 0.0722)); }

// A sampled straight colour (linear, from an sRGB texture) in the target's
// encoding, premultiplied.
vec4 straight_gamma_output(vec4 color) {
  if (!use_linear_blending()) color.rgb = linear_to_srgb(color.rgb);
  color.rgb *= color.a;
  return color;
}

// A premultiplied linear colour in the target's encoding.
vec4 premultiplied_gamma_output(vec4 color) {
  if (use_linear_blending() || color.a <= 0.0) return color;
  color.rgb = linear_to_srgb(color.rgb / color.a) * color.a;
  return color;
}

// Bilinear filtering by pixel coordinate, the edge texels repeated past
// the edges. With zero_outside, a coordinate outside the texture is
// transparent black, while one inside never blends with what lies outside
// (a small image stretched over the screen keeps its colour to its edges).
vec4 texel_clamped(sampler2D image, ivec2 position, ivec2 size) {
  return texelFetch(image, clamp(position, ivec2(0), size - 1), 0);
}

vec4 sample_pixels(sampler2D image, vec2 pixel, bool zero_outside) {
  ivec2 size = textureSize(image, 0);
  if (zero_outside && (any(lessThan(pixel, vec2(0.0))) || any(greaterThanEqual(pixel, vec2(size))))) return vec4(0.0);
  vec2 p = pixel - 0.5;
  ivec2 base = ivec2(floor(p));
  vec2 f = p - vec2(base);
  vec4 a = texel_clamped(image, base, size);
  vec4 b = texel_clamped(image, base + ivec2(1, 0), size);
  vec4 c = texel_clamped(image, base + ivec2(0, 1), size);
  vec4 d = texel_clamped(image, base + ivec2(1, 1), size);
  return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

