// zindle_surface_start: a held program starts at the size the host has
// settled on by then.
#include "engine/runtime/surface.h"
#include "engine/termio/io_thread.h"

extern "C" void zindle_surface_start(plinket_surface_t handle) {
  plinket::runtime::Surface& surface = *plinket::runtime::surface_from_handle(handle);
  plinket::termio::IoThread* io = surface.io_thread;
  if (io == nullptr || !io->start_held || io->start_told) return;
  io->start_told = true;
  io->start_size = surface.size;
  io->start_sized.store(true, std::memory_order_release);
  (void)plinket::async_notify(&io->start);
}
