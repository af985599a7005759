// A mouse event of the surface reported to its program: the report is
// encoded for the terminal's tracking mode and format and queued to the
// io thread. Called with the terminal mutex held.
#pragma once

#include <optional>

#include "engine/runtime/mouse_report.h"

namespace plinket::runtime {

struct Surface;

// At the stored modifiers; x and y in surface pixels. Events the mode does
// not report queue nothing.
void surface_mouse_report(Surface& surface, std::optional<MouseButton> button, MouseReportAction action,
                          float x, float y);

}  // namespace plinket::runtime
