// A selection made by the surface itself (select_all, a click) becomes the
// screen's selection and goes to the clipboards "copy-on-select" names.
#pragma once

#include "engine/base/error.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

struct Surface;

// Terminal mutex held, so the host's selection-changed action and clipboard
// write run with it held too. The setter's errors, then the copy's.
Result<void> surface_select_and_copy(Surface& surface, const terminal::Selection& selection);

}  // namespace plinket::runtime
