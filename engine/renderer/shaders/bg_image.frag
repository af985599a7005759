layout(binding = 0) uniform sampler2D image;

flat in vec4 v_bg_color;
flat in vec2 v_offset;
flat in vec2 v_scale;
flat in float v_opacity;
flat in uint v_repeat;
layout(location = 0) out vec4 out_color;

void main() {
  vec2 size = vec2(textureSize(image, 0));
  vec2 t = (gl_FragCoord.xy - v_offset) * v_scale;
  if (v_repeat != 0u) t = mod(mod(t, size) + size, size);
  vec4 color = straight_gamma_output(sample_pixels(image, t, v_repeat == 0u));
  color *= min(v_opacity, 1.0 / v_bg_color.a);
  color = color + max(vec4(0.0), (1.0 - color.a) * vec4(v_bg_color.rgb, 1.0));
  out_color = color * v_bg_color.a;
}
