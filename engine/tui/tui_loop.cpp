/*
 * Runs tui_input_loop on its own thread for one TuiLoop and ends it on request. Start makes an
 * eventfd and then the thread; stop closes the queue, writes to the eventfd, joins, and only then
 * closes the descriptor, so the reader never waits on one that is gone. reader_running turns a
 * second start, or a stop without a start, into a no-op.
 */
#include "engine/tui/tui_loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/tui/tui_input_loop.h"

namespace plinket::tui {
namespace {

void* reader_main(void* loop) {
  tui_input_loop(*static_cast<TuiLoop*>(loop));
  return nullptr;
}

}  // namespace

Result<void> tui_loop_start(TuiLoop& loop, const Allocator* paste_allocator) {
  if (loop.reader_running) return {};
  loop.paste_allocator = paste_allocator;
  loop.cancel_fd = eventfd(0, EFD_CLOEXEC);
  if (loop.cancel_fd < 0) return fail(errno == EMFILE ? Error::ProcessFdQuotaExceeded : Error::SystemResources);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (loop.io != nullptr) pthread_attr_setstacksize(&attributes, loop.io->thread_stack_size);
  const int rc = pthread_create(&loop.reader_task, &attributes, reader_main, &loop);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    // No reader took over the eventfd, so it is closed here.
    close(loop.cancel_fd);
    loop.cancel_fd = -1;
    return fail(Error::SystemResources);
  }
  loop.reader_running = true;
  return {};
}

void tui_loop_stop(TuiLoop& loop) {
  if (!loop.reader_running) return;
  event_queue_close(loop.queue, Error::Closed);
  const uint64_t one = 1;
  while (write(loop.cancel_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
  pthread_join(loop.reader_task, nullptr);
  close(loop.cancel_fd);
  loop.cancel_fd = -1;
  loop.reader_running = false;
}

}  // namespace plinket::tui
