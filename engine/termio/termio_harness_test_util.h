// A termio stream with every route it writes to, for tests and benchmarks:
// the io mailbox and its wake-up, the app mailbox, the renderer's mailbox
// and wake-up. The terminal mutex is held from construction to destruction,
// as the io-reader holds it while it feeds.
#pragma once

#include <atomic>
#include <memory>

#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/termio/termio.h"
#include "engine/termio/termio_stream.h"

namespace plinket::termio {

struct TermioHarness {
  FutexMutex mutex;
  runtime::RendererState renderer;
  runtime::AppMailbox app;
  runtime::HostRuntime host;
  runtime::RendererMailbox renderer_mailbox;
  runtime::TermioMailbox io_mailbox;
  Async io_wakeup;
  Async renderer_wakeup;
  std::atomic<bool> closing{false};
  std::unique_ptr<Termio> termio = std::make_unique<Termio>();

  TermioHarness(terminal::Terminal& terminal, const Allocator& allocator) {
    (void)async_init(&io_wakeup);
    (void)async_init(&renderer_wakeup);
    renderer.mutex = &mutex;
    renderer.terminal = &terminal;
    termio->allocator = allocator;
    termio->renderer_state = &renderer;
    termio->renderer_mailbox = &renderer_mailbox;
    termio->renderer_wakeup = &renderer_wakeup;
    termio->io = runtime::IoMailboxRoute{&io_mailbox, &io_wakeup, &closing};
    termio->app = runtime::SurfaceMailboxRoute{nullptr, &host, &app, &closing};
    termio_stream_init(*termio, &terminal);
    futex_mutex_lock(&mutex);
  }
  ~TermioHarness() {
    futex_mutex_unlock(&mutex);
    termio_stream_deinit(*termio);
    async_deinit(&io_wakeup);
    async_deinit(&renderer_wakeup);
  }
  TermioHarness(const TermioHarness&) = delete;
  TermioHarness& operator=(const TermioHarness&) = delete;
};

}  // namespace plinket::termio
