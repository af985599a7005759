/*
 * Copies selected configuration values into a plain struct of flags, numbers and enums, which
 * holds no reference to the configuration and must be built again when that changes.
 */
#include "engine/runtime/surface_settings.h"

#include "engine/config/record/config.h"

namespace plinket::runtime {

SurfaceSettings surface_settings_from_config(const config::Config& config) {
  SurfaceSettings settings;
  // Records only whether a title is present, not its text.
  settings.title_configured = config.title.has_value();
  settings.title_report = config.title_report;
  settings.vt_window_resize_allowed = config.vt_window_resize_allowed;
  // The enum casts carry the number across unchanged, so both enums must keep matching values.
  settings.clipboard_read = static_cast<ClipboardAccess>(config.clipboard_read);
  settings.clipboard_write = static_cast<ClipboardAccess>(config.clipboard_write);
  settings.desktop_notifications = config.desktop_notifications;
  settings.abnormal_command_exit_runtime_ms = config.abnormal_command_exit_runtime;
  settings.wait_after_command = config.wait_after_command;
  settings.confirm_close_surface = static_cast<ConfirmCloseSurface>(config.confirm_close_surface);
  settings.mouse_shift_capture = static_cast<MouseShiftCapture>(config.mouse_shift_capture);
  // For the horizontal padding start is left and end is right; for the vertical, top and bottom.
  settings.window_padding_left = config.window_padding_x.start;
  settings.window_padding_right = config.window_padding_x.end;
  settings.window_padding_top = config.window_padding_y.start;
  settings.window_padding_bottom = config.window_padding_y.end;
  return settings;
}

}  // namespace plinket::runtime
