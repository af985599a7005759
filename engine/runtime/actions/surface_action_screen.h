// Binding actions on the surface's own state and its terminal: the full
// reset, clearing the screen, selecting everything, the read-only and
// mouse-reporting switches, and the crashes that test crash reporting.
#pragma once

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

void surface_action_reset(Surface& surface);

// Not performed on the alternate screen, which a full-screen program owns.
bool surface_action_clear_screen(Surface& surface);

// Performed also when there is nothing to select. The copy's errors.
Result<void> surface_action_select_all(Surface& surface);

void surface_action_toggle_readonly(Surface& surface);
void surface_action_toggle_mouse_reporting(Surface& surface);

// `main` never returns.
void surface_action_crash(Surface& surface, input::CrashThread thread);

}  // namespace plinket::runtime
