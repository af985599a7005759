// Performing one binding action on a surface: the key path, the host (an
// action given as text) and the split and close exports all come here.
// An action changes the surface or its terminal, queues work for one of
// its threads, or asks the host; the result says whether it was performed,
// which for actions the host performs is the host's answer.
#pragma once

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

// Main thread only; the terminal mutex not held.
Result<bool> surface_perform_binding_action(Surface& surface, const input::BindingAction& action);

}  // namespace plinket::runtime
