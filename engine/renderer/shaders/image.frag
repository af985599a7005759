layout(binding = 0) uniform sampler2D image;

in vec2 v_tex_coord;
layout(location = 0) out vec4 out_color;

void main() { out_color = straight_gamma_output(sample_pixels(image, v_tex_coord, false)); }
