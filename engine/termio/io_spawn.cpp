/*
 * Sets up the attributes, creates the thread and turns pthread's return codes into a Result.
 */
#include "engine/termio/io_spawn.h"

#include <cerrno>

namespace plinket::termio {

Result<pthread_t> io_spawn_thread(void* (*body)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fail(Error::SystemResources);
  pthread_t thread{};
  // Stays EAGAIN when a size is refused, so that failure is reported as SystemResources too.
  int rc = EAGAIN;
  if (pthread_attr_setstacksize(&attr, kIoThreadStackSize) == 0 &&
      pthread_attr_setguardsize(&attr, kIoThreadGuardSize) == 0) {
    rc = pthread_create(&thread, &attr, body, arg);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(rc == EAGAIN ? Error::SystemResources : Error::Unexpected);
  return thread;
}

}  // namespace plinket::termio
