// The sizes and field offsets of the app, surface and action records of
// the C interface, as one list a C and a C++ translation unit both expand.
#pragma once

#define PLINKET_RUNTIME_LAYOUT_FIELDS(SIZE, FIELD)                                                          \
  SIZE(plinket_target_s) FIELD(plinket_target_s, tag) FIELD(plinket_target_s, surface)                       \
  SIZE(plinket_action_u) SIZE(plinket_action_s) FIELD(plinket_action_s, tag) FIELD(plinket_action_s, action) \
  SIZE(plinket_action_resize_split_s) FIELD(plinket_action_resize_split_s, direction)                        \
  SIZE(plinket_action_key_sequence_s) FIELD(plinket_action_key_sequence_s, trigger)                          \
  SIZE(plinket_action_key_table_s) FIELD(plinket_action_key_table_s, name)                                   \
  FIELD(plinket_action_key_table_s, name_len)                                                                \
  SIZE(plinket_action_color_change_s) FIELD(plinket_action_color_change_s, r)                                \
  SIZE(plinket_action_open_url_s) FIELD(plinket_action_open_url_s, url) FIELD(plinket_action_open_url_s, len) \
  SIZE(plinket_action_child_exited_s) FIELD(plinket_action_child_exited_s, runtime_ms)                       \
  SIZE(plinket_action_progress_report_s) FIELD(plinket_action_progress_report_s, progress)                   \
  SIZE(plinket_action_command_finished_s) FIELD(plinket_action_command_finished_s, duration_ns)              \
  SIZE(plinket_action_scrollbar_s) FIELD(plinket_action_scrollbar_s, len)                                    \
  SIZE(plinket_host_runtime_s) FIELD(plinket_host_runtime_s, supports_selection_clipboard)                   \
  FIELD(plinket_host_runtime_s, wakeup_cb) FIELD(plinket_host_runtime_s, close_surface_cb)                   \
  SIZE(plinket_clipboard_content_s) FIELD(plinket_clipboard_content_s, len)                                  \
  SIZE(plinket_clipboard_confirm_s) FIELD(plinket_clipboard_confirm_s, mime_types_len)                       \
  FIELD(plinket_clipboard_confirm_s, text) FIELD(plinket_clipboard_confirm_s, named)                         \
  SIZE(plinket_clipboard_complete_s) FIELD(plinket_clipboard_complete_s, confirmed)                          \
  FIELD(plinket_clipboard_complete_s, remember)                                                              \
  SIZE(plinket_input_key_s) FIELD(plinket_input_key_s, keycode) FIELD(plinket_input_key_s, text)             \
  FIELD(plinket_input_key_s, unshifted_codepoint) FIELD(plinket_input_key_s, composing)                      \
  SIZE(zindle_font_face_s) FIELD(zindle_font_face_s, shares_regular) FIELD(zindle_font_face_s, builtin)
