// The terminal-I/O record of one surface, shared by its io thread, its
// io-reader and the stream handler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/surface_size.h"
#include "engine/config/values/input.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/renderer_state.h"
#include "engine/runtime/termio_config.h"
#include "engine/terminal/stream.h"
#include "engine/termio/exec.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

using TermioStream = terminal::Stream<TermioStreamHandler>;

// Milliseconds on the monotonic clock.
uint64_t termio_monotonic_ms();

// `input` is consumed by the one child start. The stream's handler reaches
// the io mailbox through `io` and the host through `app`; `now_ms` is the
// clock of the cursor-blink reset, replaced by tests.
struct Termio {
  Allocator allocator;
  Exec exec;
  std::span<const config::InputEntry> input;
  runtime::SurfaceSize size;
  TermioConfig config;  // the last applied; its arena is the termio's
  TermioStream stream;
  std::optional<uint64_t> last_cursor_blink_ms;
  uint64_t (*now_ms)() = termio_monotonic_ms;
  runtime::RendererState* renderer_state = nullptr;
  runtime::RendererMailbox* renderer_mailbox = nullptr;
  Async* renderer_wakeup = nullptr;
  runtime::IoMailboxRoute io;
  runtime::SurfaceMailboxRoute app;
};

}  // namespace plinket::termio
