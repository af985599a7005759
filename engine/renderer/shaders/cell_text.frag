layout(binding = 0) uniform sampler2D textureGrayscale;
layout(binding = 1) uniform sampler2D textureColor;

flat in uint v_atlas;
flat in vec4 v_color;
flat in vec4 v_bg_color;
flat in vec4 v_output_color;
in vec2 v_tex_coord;
layout(location = 0) out vec4 out_color;

void main() {
  ivec2 texel = ivec2(floor(v_tex_coord));
  if (v_atlas == 1u) {
    out_color = premultiplied_gamma_output(texelFetch(textureColor, texel, 0));
    return;
  }
  float a = texelFetch(textureGrayscale, texel, 0).r;
  vec4 color = v_output_color;
  if (use_linear_correction()) {
    float fg_y = luminance(v_color.rgb);
    float bg_y = luminance(v_bg_color.rgb);
    if (abs(fg_y - bg_y) > 0.001) {
      float blended = srgb_to_linear_1(mix(linear_to_srgb_1(bg_y), linear_to_srgb_1(fg_y), a));
      a = clamp((blended - bg_y) / (fg_y - bg_y), 0.0, 1.0);
    }
  }
  out_color = a * color;
}
