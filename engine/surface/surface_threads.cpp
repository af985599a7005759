/*
 * Starts and stops a surface's renderer and io threads, with the `built` flags as the record of
 * which ones run. A flag is set right after its thread has started and cleared once it has been
 * stopped, so surface_threads_stop copes with a partial start, and a second stop finds no thread
 * to end.
 */
#include "engine/surface/surface_threads.h"

#include "engine/runtime/runtime_log.h"
#include "engine/surface/surface_record.h"
#include "engine/termio/io_spawn.h"

namespace plinket::runtime {

namespace {

Result<void> start_io(SurfaceRecord& record) {
  termio::Termio& termio = record.termio;
  auto* start = termio.allocator.create<termio::IoThreadStart>(termio::IoThreadStart{&record.io, &termio});
  if (start == nullptr) return fail(Error::OutOfMemory);
  auto thread = termio::io_spawn_thread(termio::io_thread_main, start);
  if (!thread) {
    // No thread took over the start block, so it is released here; after a successful spawn this
    // function does not touch it again.
    termio.allocator.destroy(start);
    return fail(thread.error());
  }
  record.io_pthread = *thread;
  record.built.io_thread_running = true;
  return {};
}

}  // namespace

Result<void> surface_threads_start(SurfaceRecord& record) {
  if (auto spawned = renderer::renderer_thread_spawn(record.surface().renderer_thread); !spawned)
    return spawned;
  record.built.renderer_thread_running = true;
  if (auto started = start_io(record); !started) {
    renderer::renderer_thread_stop(record.surface().renderer_thread);
    // Cleared so that a later surface_threads_stop does not stop the same thread twice.
    record.built.renderer_thread_running = false;
    return started;
  }
  return {};
}

void surface_threads_stop(SurfaceRecord& record) {
  Surface& surface = record.surface();
  surface.closing.store(true, std::memory_order_seq_cst);
  surface_end_search(surface.search);
  if (record.built.renderer_thread_running) {
    renderer::renderer_thread_stop(surface.renderer_thread);
    record.built.renderer_thread_running = false;
  }
  if (record.built.io_thread_running) {
    if (auto notified = async_notify(&record.io.stop); !notified)
      runtime_log(RuntimeLog::io_stop, notified.error());
    pthread_join(record.io_pthread, nullptr);
    record.built.io_thread_running = false;
  }
}

}  // namespace plinket::runtime
