// A host's position in a surface's terminal (a cell, or a corner of one of
// the four coordinate spaces) as a pin of a screen, for the text reads.
#pragma once

#include <optional>

#include "engine/plinket.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
}  // namespace plinket::terminal

namespace plinket::runtime {

// An exact cell is clamped to the grid (its row too, whatever its space),
// then converted; none when it lies outside its space. Top-left is always
// a pin; bottom-right is none for a history without rows.
std::optional<terminal::Pin> surface_point_to_pin(const plinket_point_s& point,
                                                  const terminal::Screen& screen);

}  // namespace plinket::runtime
