// Whether a shift-click belongs to the program (mouse reporting) or to the
// user's selection: "mouse-shift-capture" always and never decide alone;
// otherwise the program's own request (XTSHIFTESCAPE) wins, and without
// one the configuration's true or false.
#pragma once

namespace plinket::runtime {

struct Surface;

// True: shift-clicks go to the program. With `lock`, the terminal mutex is
// taken to read the program's request.
bool surface_mouse_shift_capture(Surface& surface, bool lock);

}  // namespace plinket::runtime
