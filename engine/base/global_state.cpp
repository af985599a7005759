/*
 * Holds the one engine state, built on the first call and shared by all callers.
 */
#include "engine/base/global_state.h"

namespace plinket {

GlobalState& global_state() {
  static GlobalState state;
  return state;
}

}  // namespace plinket
