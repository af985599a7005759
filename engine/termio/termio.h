// The terminal-I/O record of one surface, shared by its io thread, its
// io-reader and the stream handler.
#pragma once

#include <span>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/config/values/input.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/renderer_state.h"
#include "engine/runtime/surface_size.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/termio/exec.h"

namespace plinket::termio {

// `input` is consumed by the one child start. The stream is the terminal's
// own until the termio handler takes its place; its replies reach the io
// mailbox through `io`.
struct Termio {
  Allocator allocator;
  Exec exec;
  std::span<const config::InputEntry> input;
  runtime::SurfaceSize size;
  terminal::TerminalStream stream;
  runtime::RendererState* renderer_state = nullptr;
  runtime::RendererMailbox* renderer_mailbox = nullptr;
  Async* renderer_wakeup = nullptr;
  runtime::IoMailboxRoute io;
  runtime::SurfaceMailboxRoute app;
};

}  // namespace plinket::termio
