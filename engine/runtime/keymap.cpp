/*
 * Gives a fixed yes without looking at the current layout.
 */
#include "engine/runtime/keymap.h"

namespace plinket::runtime {

bool keymap_option_as_alt() { return true; }

}  // namespace plinket::runtime
