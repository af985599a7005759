// The sizes and field offsets of the C interface's records, as one list
// that a C and a C++ translation unit both expand, so a test can tell
// whether the two compilers lay the records out alike.
#pragma once

// The user passes two macros: SIZE gets a record's type, FIELD a type and one of its members. With
// sizeof and offsetof, plinket_string_s gives four entries: its size, then the offsets of ptr, len
// and sentinel. Nothing separates the entries, so each macro must bring its own comma or
// semicolon. Both languages expand the same order, so entry n on one side matches entry n on the
// other. A member left out here is not compared, so a change to a record belongs in this list too.
// Each line but the last needs its closing backslash.
#define PLINKET_LAYOUT_FIELDS(SIZE, FIELD)                                                               \
  SIZE(plinket_string_s) FIELD(plinket_string_s, ptr) FIELD(plinket_string_s, len)                        \
  FIELD(plinket_string_s, sentinel)                                                                       \
  SIZE(plinket_info_s) FIELD(plinket_info_s, build_mode) FIELD(plinket_info_s, version)                   \
  FIELD(plinket_info_s, version_len)                                                                      \
  SIZE(plinket_diagnostic_s) FIELD(plinket_diagnostic_s, message)                                         \
  SIZE(plinket_input_trigger_s) FIELD(plinket_input_trigger_s, tag) FIELD(plinket_input_trigger_s, key)   \
  FIELD(plinket_input_trigger_s, mods)                                                                    \
  SIZE(plinket_input_key_s) FIELD(plinket_input_key_s, action) FIELD(plinket_input_key_s, mods)           \
  FIELD(plinket_input_key_s, consumed_mods) FIELD(plinket_input_key_s, keycode)                           \
  FIELD(plinket_input_key_s, text) FIELD(plinket_input_key_s, unshifted_codepoint)                        \
  FIELD(plinket_input_key_s, composing)                                                                   \
  SIZE(plinket_config_color_s) FIELD(plinket_config_color_s, r) FIELD(plinket_config_color_s, g)          \
  FIELD(plinket_config_color_s, b)                                                                        \
  SIZE(plinket_config_palette_s) FIELD(plinket_config_palette_s, colors)                                  \
  SIZE(plinket_config_color_list_s) FIELD(plinket_config_color_list_s, colors)                            \
  FIELD(plinket_config_color_list_s, len)                                                                 \
  SIZE(plinket_command_s) FIELD(plinket_command_s, action_key) FIELD(plinket_command_s, action)           \
  FIELD(plinket_command_s, title) FIELD(plinket_command_s, description)                                   \
  SIZE(plinket_config_command_list_s) FIELD(plinket_config_command_list_s, commands)                      \
  FIELD(plinket_config_command_list_s, len)                                                               \
  SIZE(plinket_config_path_s) FIELD(plinket_config_path_s, path) FIELD(plinket_config_path_s, optional)   \
  SIZE(plinket_quick_terminal_size_s) FIELD(plinket_quick_terminal_size_s, tag)                           \
  FIELD(plinket_quick_terminal_size_s, value)                                                             \
  SIZE(plinket_config_quick_terminal_size_s) FIELD(plinket_config_quick_terminal_size_s, primary)         \
  FIELD(plinket_config_quick_terminal_size_s, secondary)
