// The messages a surface's threads send to the host through the app
// mailbox. The tag numbers are the host side's; a payload is filled only
// for the variants that carry one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/runtime/message_data.h"

namespace plinket::config {
struct Config;
}

namespace plinket::runtime {

enum class SurfaceMessageTag : uint8_t {
  set_title = 0,
  program_status = 1,
  report_title = 2,
  resize_window = 3,
  set_mouse_shape = 4,
  clipboard_read = 5,
  kitty_clipboard_read = 6,
  kitty_clipboard_write = 7,
  clipboard_write = 8,
  change_config = 9,
  close = 10,
  child_exited = 11,
  desktop_notification = 12,
  renderer_health = 13,
  unnamed_14 = 14,
  password_input = 15,
  color_change = 16,
  selection_scroll_tick = 17,
  pwd_change = 18,
  ring_bell = 19,
  progress_report = 20,
  start_command = 21,
  stop_command = 22,
  scrollbar = 23,
  search_total = 24,
  search_selected = 25,
  unnamed_26 = 26,
};

// A colour a program set or reset: kind 0 palette entry, 1 special colour,
// 2 dynamic colour (number 10 to 19).
struct ColorChange {
  uint8_t kind = 0;
  uint8_t number = 0;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// OSC 52: which clipboard (0 standard, 1 selection, 2 primary) and, for a
// write, the base64 text as the program sent it, which the receiver frees.
struct ClipboardRequest {
  uint32_t clipboard = 0;
  MessageData data;
};

struct ChildExited {
  uint32_t exit_code = 0;
  uint64_t runtime_ms = 0;
};

// A progress report as the program sent it: state 0 remove, 1 set, 2 error,
// 3 indeterminate, 4 pause.
struct ProgressReportPayload {
  uint8_t state = 0;
  bool has_progress = false;
  uint8_t progress = 0;
};

struct DesktopNotificationText {
  std::array<char, 64> title{};
  std::array<char, 256> body{};
};

// 328 bytes: the largest payload (a notification's two fields) and the tag.
struct SurfaceMessage {
  SurfaceMessageTag tag = SurfaceMessageTag::ring_bell;
  union {
    std::array<char, 256> title;  // NUL-terminated
    MessageData data;
    DesktopNotificationText notification;
    ProgressReportPayload progress;
    ChildExited child_exited;
    bool flag;  // password_input, selection_scroll_tick
    uint32_t mouse_shape;
    std::array<uint16_t, 2> window_size;  // resize_window: height, width
    ColorChange color_change;
    ClipboardRequest clipboard;  // clipboard_read, clipboard_write
    KittyClipboardReadRecord* kitty_clipboard_read;    // owned by the message
    KittyClipboardWriteRecord* kitty_clipboard_write;  // owned by the message
    std::optional<uint8_t> exit_code;  // stop_command
    uint32_t health;  // renderer_health: 0 healthy, 1 unhealthy
    std::optional<uint64_t> search_value;  // search_total, search_selected
    std::array<uint64_t, 3> scrollbar;     // total rows, first viewport row, visible rows
    const config::Config* config;          // change_config: the sender's, only read
  };

  SurfaceMessage() : notification{} {}
};
static_assert(sizeof(SurfaceMessage) == 328);

// Releases what a message owns: allocated texts, the kitty records. A
// message handled or dropped goes through here once.
void surface_message_deinit(SurfaceMessage& message);

inline SurfaceMessage surface_message_child_exited(uint32_t exit_code, uint64_t runtime_ms) {
  SurfaceMessage message;
  message.tag = SurfaceMessageTag::child_exited;
  message.child_exited = ChildExited{exit_code, runtime_ms};
  return message;
}

inline SurfaceMessage surface_message_search(SurfaceMessageTag tag, std::optional<uint64_t> value) {
  SurfaceMessage message;
  message.tag = tag;
  message.search_value = value;
  return message;
}

inline SurfaceMessage surface_message_flag(SurfaceMessageTag tag, bool value) {
  SurfaceMessage message;
  message.tag = tag;
  message.flag = value;
  return message;
}

}  // namespace plinket::runtime
