// A mouse event of the surface reported to its program: the report is
// encoded for the terminal's tracking mode and format and queued to the
// io thread. Called with the terminal mutex held.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/runtime/mouse_report.h"

namespace plinket::runtime {

struct Surface;

// At the stored modifiers; x and y in surface pixels. Events the mode does
// not report queue nothing.
void surface_mouse_report(Surface& surface, std::optional<MouseButton> button, MouseReportAction action,
                          float x, float y);

// `count` presses of an arrow key ('A' up, 'B' down, 'C' right, 'D' left),
// in the application form (ESC O) when the cursor-keys mode is set, each
// its own write. Called with the terminal mutex held.
void surface_mouse_queue_arrows(Surface& surface, uint64_t count, char direction);

}  // namespace plinket::runtime
