// A selection: two cells of a screen, start and end in any order, and
// whether it is a block (rectangle) selection. The screen's own selection is
// tracked, so page operations move its ends with the text; copies are not.
#pragma once

#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

enum class SelectionTracking : uint8_t { untracked = 0, tracked = 1 };

struct SelectionPins {
  Pin start;
  Pin end;
};

struct TrackedSelectionPins {
  Pin* start = nullptr;
  Pin* end = nullptr;
};

// `untracked` is meaningful for tracking untracked, `tracked` otherwise.
struct Selection {
  SelectionPins untracked;
  TrackedSelectionPins tracked;
  SelectionTracking tracking = SelectionTracking::untracked;
  bool rectangle = false;
};

}  // namespace plinket::terminal
