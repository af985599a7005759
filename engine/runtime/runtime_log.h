// Every line the embedded runtime logs when something goes wrong that its
// caller may never see: the C functions of the app and surfaces, a
// surface's message handling, configuration and teardown. One row per
// message: identifier, level, scope, the text as written. A text ending in
// "=" is followed by its value.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/log.h"

namespace plinket::runtime {

// X(id, level, scope, text)
#define PLINKET_RUNTIME_LOGS(X)                                                                                  \
  X(app_init, error, "embedded_window", "error initializing app err=")                                          \
  X(app_tick, error, "embedded_window", "error app tick err=")                                                  \
  X(keyboard_map, error, "embedded_window", "error reloading keyboard map err=")                                \
  X(update_config, error, "embedded_window", "error updating config err=")                                      \
  X(update_app_config, error, "embedded_window", "error updating app config err=")                              \
  X(surface_init, error, "embedded_window", "error initializing surface err=")                                  \
  X(inspector_init, error, "embedded_window", "error initializing inspector err=")                              \
  X(inspector_activate, error, "embedded_window", "failed to activate inspector err=")                          \
  X(clipboard_complete, error, "embedded_window", "error completing clipboard request err=")                    \
  X(clipboard_confirm, error, "embedded_window", "error confirming clipboard request err=")                     \
  X(binding_parse, error, "embedded_window", "error parsing binding action action=")                            \
  X(binding_perform, error, "embedded_window", "error performing binding action action=")                       \
  X(split_focus, error, "embedded_window", "error focusing split err=")                                         \
  X(split_new, error, "embedded_window", "error creating new split err=")                                       \
  X(request_close, error, "embedded_window", "error requesting close err=")                                     \
  X(mouse_pressure, error, "embedded_window", "error in mouse pressure callback err=")                          \
  X(scroll, error, "embedded_window", "error in scroll callback err=")                                          \
  X(cursor_pos, error, "embedded_window", "error in cursor pos callback err=")                                  \
  X(mouse_button, error, "embedded_window", "error in mouse button callback err=")                              \
  X(preedit, error, "embedded_window", "error in preedit callback err=")                                        \
  X(paste_alloc, error, "embedded_window", "error allocating paste request err=")                               \
  X(key_text, error, "embedded_window", "error in key callback err=")                                           \
  X(occlusion, error, "embedded_window", "error in occlusion callback err=")                                    \
  X(focus, error, "embedded_window", "error in focus callback err=")                                            \
  X(content_scale, error, "embedded_window", "error in content scale callback err=")                            \
  X(tty_name_alloc, error, "embedded_window", "error allocating tty name err=")                                 \
  X(draw, error, "embedded_window", "error in draw err=")                                                       \
  X(refresh, error, "embedded_window", "error in refresh callback err=")                                        \
  X(key_event, warning, "embedded_window", "error processing key event err=")                                   \
  X(close_unsupported, info, "embedded_window", "runtime embedder does not support closing a surface")          \
  X(key_action_failed, info, "surface", "key binding action failed action=")                                    \
  X(refresh_links, warning, "surface", "failed to refresh links err=")                                           \
  X(binding_action_unhandled, warning, "surface", "binding action not handled action=")                          \
  X(inspector_key_event, warning, "surface", "error adding key event to inspector err=")                         \
  X(inspector_binding_alloc, warning, "surface", "error allocating binding action for inspector err=")           \
  X(inspector_pty_alloc, warning, "surface", "error allocating pty data for inspector err=")                     \
  X(paste_unsafe, info, "surface", "potentially unsafe paste detected, rejecting until confirmation")             \
  X(paste_scroll, warning, "surface", "error scrolling to bottom err=")                                        \
  X(all_surfaces_action, warning, "app", "error performing binding action on surface id=")                       \
  X(key_table_depth, info, "surface", "ignoring activate table, max depth reached: ")                            \
  X(text_binding, warning, "surface", "error parsing text binding text=")                                     \
  X(crash_renderer_notify, warning, "surface", "failed to notify renderer of crash message err=")             \
  X(surface_config, error, "surface", "error updating configuration err=")                                      \
  X(abnormal_exit, error, "surface", "error handling abnormal child exit err=")                                 \
  X(clipboard_string, error, "surface", "error setting clipboard string err=")                                  \
  X(clipboard_string_named, error, "surface", "error setting clipboard string clipboard=")                      \
  X(clipboard_set, error, "surface", "error setting clipboard err=")                                            \
  X(copy_url, error, "surface", "error copying url to clipboard err=")                                          \
  X(read_url, error, "surface", "error reading url string err=")                                                \
  X(search_stop, error, "surface", "error notifying search thread to stop, may stall err=")                     \
  X(io_stop, error, "surface", "error notifying io thread to stop, may stall err=")                             \
  X(renderer_stop, error, "surface", "error notifying renderer thread to stop, may stall err=")                 \
  X(notification_rate, warning, "surface", "rate limiting desktop notifications")                               \
  X(notification_identical, warning, "surface", "suppressing identical desktop notification")                   \
  X(abnormal_exit_detected, warning, "surface", "abnormal process exit detected, showing error message")        \
  X(renderer_health, warning, "surface", "renderer health status change status=")                               \
  X(notifications_disabled, info, "surface",                                                                     \
    "application attempted to display a desktop notification, but 'desktop-notifications' is disabled")          \
  X(clipboard_read_denied, info, "surface",                                                                      \
    "application attempted to read clipboard, but 'clipboard-read' is set to deny")                              \
  X(clipboard_write_denied, info, "surface",                                                                     \
    "application attempted to write clipboard, but 'clipboard-write' is set to deny")                            \
  X(osc52_invalid, info, "surface", "application sent invalid base64 data for OSC 52")                          \
  X(osc52_read_reply, warning, "surface", "error replying to OSC 52 clipboard read err=")                        \
  X(kitty_read_reply, warning, "surface", "error replying to kitty clipboard read err=")                         \
  X(kitty_write_reply, warning, "surface", "error replying to kitty clipboard write err=")                       \
  X(clear_selection_after_copy, warning, "surface", "failed to clear selection after copy err=")                 \
  X(open_url_fallback, warning, "surface", "apprt did not handle open URL action, falling back to default opener") \
  X(opener_stderr, warning, "os-open", "open stderr=")                                                           \
  X(report_title_disabled, info, "surface", "report_title requested, but disabled via config")                  \
  X(resize_window_disabled, info, "surface", "resize_window requested, but disabled via config")                \
  X(font_warmup, warning, "app", "font warmup thread spawn failed err=")                                        \
  X(renderer_warmup, warning, "app", "renderer warmup thread spawn failed err=")                                \
  X(conditional_state, warning, "app", "failed to apply conditional state to config err=")                      \
  X(surface_conditional_state, warning, "surface", "failed to apply conditional state to config err=")          \
  X(font_size_kept, info, "surface", "font size manually adjusted, preserving previous size on config reload")  \
  X(quit_received, info, "app", "quit message received, short circuiting mailbox drain")                        \
  X(slave_pty_name, error, "pty", "error getting name of slave PTY errno=")                                     \
  X(temp_dir_delete, error, "tempdir", "error deleting temp dir err=")

enum class RuntimeLog : uint8_t {
#define PLINKET_RUNTIME_LOG_ENUM(id, level, scope, text) id,
  PLINKET_RUNTIME_LOGS(PLINKET_RUNTIME_LOG_ENUM)
#undef PLINKET_RUNTIME_LOG_ENUM
};

// The message alone.
void runtime_log(RuntimeLog message);
// Followed by the error ("error." and its name).
void runtime_log(RuntimeLog message, Error error);
// Followed by a value, then " err=" and the error: the action messages.
void runtime_log(RuntimeLog message, std::string_view value, Error error);
// Followed by a plain value: a status name, a clipboard (".standard").
void runtime_log_value(RuntimeLog message, std::string_view value);
// Followed by the symbolic name of a system error number (NOTTY for
// ENOTTY); a number without a name adds nothing.
void runtime_log_errno(RuntimeLog message, int errno_value);

}  // namespace plinket::runtime
