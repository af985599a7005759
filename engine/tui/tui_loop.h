// An interface's input side: the event queue, the reader thread that feeds
// it from the terminal, and the key-text ring that keeps delivered key
// texts valid after the read buffer is reused. tui_loop_start starts the
// reader; tui_loop_stop ends it, after which pushes fail with Closed.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"
#include "engine/tui/event_queue.h"
#include "engine/tui/tty.h"
#include "engine/tui/tui.h"

namespace plinket::tui {

inline constexpr size_t kTuiKeyTextSize = 8192;

constexpr uint32_t tui_event_kind_bit(TuiEventKind kind) { return 1u << uint32_t(kind); }

// The kinds each application takes; the reader drops the others.
inline constexpr uint32_t kTuiWidgetRuntimeKinds =
    tui_event_kind_bit(TuiEventKind::key_press) | tui_event_kind_bit(TuiEventKind::key_release) |
    tui_event_kind_bit(TuiEventKind::mouse) | tui_event_kind_bit(TuiEventKind::mouse_leave) |
    tui_event_kind_bit(TuiEventKind::focus_in) | tui_event_kind_bit(TuiEventKind::focus_out) |
    tui_event_kind_bit(TuiEventKind::paste_start) | tui_event_kind_bit(TuiEventKind::paste_end) |
    tui_event_kind_bit(TuiEventKind::paste) | tui_event_kind_bit(TuiEventKind::color_report) |
    tui_event_kind_bit(TuiEventKind::color_scheme) | tui_event_kind_bit(TuiEventKind::window_size);
inline constexpr uint32_t kTuiThemeBrowserKinds =
    tui_event_kind_bit(TuiEventKind::key_press) | tui_event_kind_bit(TuiEventKind::mouse) |
    tui_event_kind_bit(TuiEventKind::color_scheme) | tui_event_kind_bit(TuiEventKind::window_size);

// Not movable once started: the reader thread refers to it. The reader is
// the only writer of `key_text`.
struct TuiLoop {
  IoContext* io = nullptr;
  Tty* tty = nullptr;
  Tui* tui = nullptr;
  uint32_t delivered_kinds = kTuiWidgetRuntimeKinds;
  EventQueue queue;
  pthread_t reader_task{};
  bool reader_running = false;
  const Allocator* paste_allocator = nullptr;
  int cancel_fd = -1;  // an eventfd that ends the reader's waits
  char key_text[kTuiKeyTextSize] = {};
  size_t key_text_len = 0;
};

// Starts the reader unless it runs; without `paste_allocator` clipboard
// replies are dropped. Errors: SystemResources, ProcessFdQuotaExceeded.
Result<void> tui_loop_start(TuiLoop& loop, const Allocator* paste_allocator);
// Closes the queue with Closed, cancels the reader and waits for it.
void tui_loop_stop(TuiLoop& loop);

}  // namespace plinket::tui
