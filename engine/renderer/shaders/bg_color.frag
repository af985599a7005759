layout(location = 0) out vec4 out_color;

void main() { out_color = load_color_packed(bg_color_packed, use_linear_blending()); }
