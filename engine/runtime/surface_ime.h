// Where the host places the input method's candidate window while the user
// composes text: just below the middle of the terminal cursor's cell, as
// wide as the preedit text (cut to what fits right of the cursor).
#pragma once

#include "engine/plinket.h"

namespace plinket::runtime {

struct Surface;

// x, y and height in points; width in pixels (unscaled), and possibly
// zero or negative with the cursor in the last column.
struct ImePoint {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Reads the cursor and the preedit under the terminal mutex.
ImePoint surface_ime_point(Surface& surface);

}  // namespace plinket::runtime
