// The renderer thread's 64-slot mailbox, as the io and search threads use it.
#pragma once

#include <cstdint>

#include "engine/base/blocking_queue.h"
#include "engine/base/surface_size.h"
#include "engine/runtime/search_matches.h"

namespace plinket::runtime {

struct FontGridChange;  // font_grid_change.h
struct RendererDerivedConfig;

// The renderer thread's own settings, one byte.
struct RendererThreadConfig {
  bool scrollback_compression = true;
};

// Both records are the renderer's once queued; it frees the snapshot with
// renderer_derived_config_deinit.
struct RendererConfigChange {
  RendererThreadConfig thread;
  RendererDerivedConfig* config = nullptr;
};

enum class RendererMessageTag : uint8_t {
  crash = 0,
  focus = 1,
  visible = 2,
  reset_cursor_blink = 3,
  font_grid = 4,
  resize = 5,
  change_config = 6,
  search_viewport_matches = 7,
  search_selected_match = 8,
  inspector = 9,
  macos_display_id = 10,
  store_value = 11,
};

struct RendererMessage {
  union {
    SurfaceSize size;  // resize
    uint32_t value;    // macos_display_id, store_value
    bool flag;         // focus, visible, inspector
    FontGridChange* font_grid;
    RendererConfigChange change_config;
    // search_viewport_matches; search_selected_match with 0 or 1 highlight.
    // The renderer owns the arena once the message is queued.
    SearchMatches matches;
  };
  RendererMessageTag tag = RendererMessageTag::reset_cursor_blink;

  RendererMessage() : size{} {}
};

using RendererMailbox = BlockingQueue<RendererMessage>;

// Does not wake the renderer: the pusher notifies its wake-up handle.
inline uint32_t renderer_mailbox_push(RendererMailbox* mailbox, const RendererMessage& message,
                                      PushTimeout timeout) {
  return blocking_queue_push(mailbox, message, timeout);
}

}  // namespace plinket::runtime
