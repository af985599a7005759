/*
 * Fills one signal set to reset and one empty mask; the spawn applies them only because the flags
 * name both.
 */
#include "engine/base/spawn_signals.h"

#include <signal.h>

namespace plinket {

void spawn_attributes_restore_signals(posix_spawnattr_t& attributes) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

}  // namespace plinket
