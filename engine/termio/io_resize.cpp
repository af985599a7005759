// Resize coalescing: a burst of resizes from the host becomes one change of
// the pty's window size, the terminal's grid and the renderer's size, with
// the last size of the burst.
#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/io_timers.h"
#include "engine/termio/surface_grid.h"
#include "engine/termio/termio_handlers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_thread";

// Under the terminal mutex: the child's size, the pty, the terminal, and
// the in-band report a program asked for.
Result<void> apply(IoThreadData& data, const runtime::SurfaceSize& size) {
  Termio& termio = *data.termio;
  terminal::Terminal& terminal = *data.renderer_state->terminal;
  SurfaceGrid grid = surface_grid(size);
  termio.exec.size = ExecSize{.width_px = grid.width_px, .height_px = grid.height_px,
                              .columns = grid.columns, .rows = grid.rows};
  if (termio.exec.pty) {
    if (auto set = pty_set_size(termio.exec.pty->master, termio.exec.size); !set) return set;
  }
  terminal::ResizeRequest request{.cell_width_px = size.cell_width,
                                  .cell_height_px = size.cell_height,
                                  .cell_size_present = true,
                                  .cols = grid.columns,
                                  .rows = grid.rows};
  if (auto resized = terminal::terminal_resize(terminal, terminal.active->allocator, request); !resized) {
    return resized;
  }
  // Before the program starts nobody hears a report.
  if (!termio.exec.pty || !terminal::modes_get(terminal.modes, terminal::Mode::in_band_size_reports)) return {};
  return termio_size_report(data, 0);
}

// Waits for room while the renderer is behind, unless the surface closes.
void tell_renderer(Termio& termio, const runtime::SurfaceSize& size) {
  if (termio.renderer_mailbox == nullptr) return;
  runtime::RendererMessage message;
  message.tag = runtime::RendererMessageTag::resize;
  message.size = size;
  while (runtime::renderer_mailbox_push(termio.renderer_mailbox, message, kPushTimed10ms) == 0) {
    if (runtime::surface_mailbox_closing(termio.app)) return;
  }
  if (termio.renderer_wakeup != nullptr) (void)async_notify(termio.renderer_wakeup);
}

}  // namespace

void io_resize(IoThreadData& data, const runtime::SurfaceSize& size) {
  IoThread& io = *data.io;
  io.pending_size = size;
  io.resize_pending = true;
  if (!io_timer_running(io.resize)) io_timer_start(data, io.resize, kResizeCoalesceNs, io_resize_coalesce_callback);
}

CallbackAction io_resize_coalesce_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  IoThread& io = *data->io;
  if (io_timer_ended(result, "error during coalesce callback err=") || !io.resize_pending) {
    return CallbackAction::disarm;
  }
  io.resize_pending = false;
  io_resize_now(*data, io.pending_size);
  return CallbackAction::disarm;
}

void io_resize_now(IoThreadData& data, const runtime::SurfaceSize& size) {
  data.termio->size = size;
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  Result<void> applied = apply(data, size);
  futex_mutex_unlock(mutex);
  if (!applied) {
    log_warn(kScope, "error during resize err={}", applied.error());
    return;
  }
  tell_renderer(*data.termio, size);
}

}  // namespace plinket::termio
