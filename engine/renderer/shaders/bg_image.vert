layout(binding = 0) uniform sampler2D image;

layout(location = 0) in float opacity;
layout(location = 1) in uint info;

flat out vec4 v_bg_color;
flat out vec2 v_offset;
flat out vec2 v_scale;
flat out float v_opacity;
flat out uint v_repeat;

vec2 fitted_size(uint fit, vec2 image_size) {
  if (fit == 0u) return image_size * min(screen_size.x / image_size.x, screen_size.y / image_size.y);
  if (fit == 1u) return image_size * max(screen_size.x / image_size.x, screen_size.y / image_size.y);
  if (fit == 2u) return screen_size;
  return image_size;
}

vec2 placed_offset(uint position, vec2 free_space) {
  switch (position) {
    case 0u: return vec2(0.0);
    case 1u: return vec2(free_space.x / 2.0, 0.0);
    case 2u: return vec2(free_space.x, 0.0);
    case 3u: return vec2(0.0, free_space.y / 2.0);
    case 5u: return vec2(free_space.x, free_space.y / 2.0);
    case 6u: return vec2(0.0, free_space.y);
    case 7u: return vec2(free_space.x / 2.0, free_space.y);
    case 8u: return free_space;
    default: return free_space / 2.0;
  }
}

void main() {
  gl_Position = full_screen_position();
  vec2 image_size = vec2(textureSize(image, 0));
  vec2 size = fitted_size((info >> 4) & 3u, image_size);
  v_offset = placed_offset(info & 15u, screen_size - size);
  v_scale = image_size / size;
  v_opacity = opacity;
  v_repeat = (info >> 6) & 1u;
  vec4 bg = unpack_rgba(bg_color_packed);
  v_bg_color = load_color(vec4(bg.rgb, 1.0), use_linear_blending());
  v_bg_color.a = bg.a;
}
