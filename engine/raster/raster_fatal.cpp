/*
 * Prints one message under the stderr lock and aborts; the length goes along because a string_view
 * need not end in a null byte.
 */
#include "engine/raster/raster_fatal.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"

namespace plinket::raster {

void raster_fatal(std::string_view message) {
  stderr_lock();
  std::fprintf(stderr, "panic: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  stderr_unlock();
  std::abort();
}

}  // namespace plinket::raster
