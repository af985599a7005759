// A press or release of a mouse button over a surface, at the pointer's
// last position. One call decides, in a fixed order, what it means:
// extending the selection with shift, finishing a drag, opening the link
// under the pointer, moving the shell's cursor by a click into its prompt,
// a report to a program tracking the mouse, single, double and triple
// clicks selecting cells, words, lines or a command's output, and the
// configured right- and middle-click actions.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/plinket.h"

namespace plinket::runtime {

struct Surface;

// True: the event was consumed. Takes the terminal mutex itself.
Result<bool> surface_mouse_button(Surface& surface, plinket_input_mouse_state_e state,
                                  plinket_input_mouse_button_e button, uint16_t mods);

// Whether the active screen has a selection; takes the terminal mutex.
bool surface_has_selection(Surface& surface);

}  // namespace plinket::runtime
