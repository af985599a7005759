// What the host asks of the surface's pseudo-terminal: the slave device's
// name, the foreground process group and how far its output is applied. The surface opens the pty before
// its io thread starts and keeps the master until teardown, so the main
// thread reads it without the io thread.
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/termio/pty.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

// The cached name, looked up once; null when the system cannot say.
const char* tty_name(Surface& surface) {
  if (surface.pty.tty_name != nullptr) return surface.pty.tty_name;
  std::array<char, 128> buffer{};
  if (int failed = ptsname_r(surface.pty.master_fd, buffer.data(), buffer.size()); failed != 0) {
    runtime_log_errno(RuntimeLog::slave_pty_name, failed);
    return nullptr;
  }
  size_t len = strnlen(buffer.data(), buffer.size());
  auto* copy = static_cast<char*>(surface.allocator.alloc(len + 1, 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, buffer.data(), len);
  copy[len] = '\0';
  surface.pty.tty_name = copy;
  return copy;
}

}  // namespace

extern "C" plinket_string_s plinket_surface_tty_name(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  if (surface.pty.master_fd < 0) return {};
  const char* name = tty_name(surface);
  if (name == nullptr) return {};
  size_t len = std::strlen(name);
  auto* copy = static_cast<char*>(surface.app_allocator.alloc(len + 1, 1));
  if (copy == nullptr) {
    runtime_log(RuntimeLog::tty_name_alloc, Error::OutOfMemory);
    return {};
  }
  std::memcpy(copy, name, len + 1);
  return plinket_string_s{copy, len, true};
}

extern "C" uint64_t plinket_surface_foreground_pid(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  if (surface.pty.master_fd < 0) return 0;
  pid_t group = tcgetpgrp(surface.pty.master_fd);
  return group < 0 ? 0 : static_cast<uint64_t>(group);
}

extern "C" uint64_t zindle_surface_output_mark(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  if (surface.pty.master_fd < 0) return 0;
  return termio::pty_output_mark(surface.pty.master_fd, surface.renderer_state.gathered_bytes);
}

extern "C" bool zindle_surface_output_applied(plinket_surface_t handle, uint64_t mark) {
  return surface_from_handle(handle)->renderer_state.applied_bytes.load(std::memory_order_acquire) >= mark;
}
