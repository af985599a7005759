void main() { gl_Position = full_screen_position(); }
