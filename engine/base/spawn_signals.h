// The signals of a program the engine starts: the engine ignores SIGPIPE,
// which an exec keeps, and a program expects it at its default.
#pragma once

#include <spawn.h>

namespace plinket {

// Gives SIGPIPE its default action in the child and leaves no signal
// blocked there.
void spawn_attributes_restore_signals(posix_spawnattr_t& attributes);

}  // namespace plinket
