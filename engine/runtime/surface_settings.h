// The configuration values the main-thread handling of a surface reads:
// its messages, its requests to the host and its closing. Taken from each
// configuration the surface is given, beside the derived configuration of
// its threads.
#pragma once

#include <cstdint>

#include "engine/runtime/surface_config_enums.h"

namespace plinket::config {
struct Config;
}

namespace plinket::runtime {


// Paddings are points, as configured.
struct SurfaceSettings {
  bool title_configured = false;  // "title" is set
  bool title_report = false;
  bool vt_window_resize_allowed = false;
  ClipboardAccess clipboard_read = ClipboardAccess::ask;
  ClipboardAccess clipboard_write = ClipboardAccess::allow;
  bool desktop_notifications = true;
  uint64_t abnormal_command_exit_runtime_ms = 250;
  bool wait_after_command = false;
  ConfirmCloseSurface confirm_close_surface = ConfirmCloseSurface::true_;
  MouseShiftCapture mouse_shift_capture = MouseShiftCapture::false_;
  uint32_t window_padding_top = 12;
  uint32_t window_padding_bottom = 12;
  uint32_t window_padding_left = 12;
  uint32_t window_padding_right = 12;
};

SurfaceSettings surface_settings_from_config(const config::Config& config);

}  // namespace plinket::runtime
