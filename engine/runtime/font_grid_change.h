// The payload of the renderer's `font_grid` message: the new shared grid,
// the set it came from, and both keys, so that the renderer can release the
// old grid's reference once it no longer draws with it.
#pragma once

#include "engine/base/allocator.h"
#include "engine/font/shared_grid.h"
#include "engine/font/shared_grid_key.h"
#include "engine/font/shared_grid_set.h"

namespace plinket::runtime {

// Allocated by the sender; the renderer frees it with `allocator`. The
// sender holds a reference for `new_key`, the renderer the one of `old_key`.
struct FontGridChange {
  Allocator allocator;
  font::SharedGrid* grid = nullptr;
  font::SharedGridSet* set = nullptr;
  font::GridKey old_key;
  font::GridKey new_key;
};

}  // namespace plinket::runtime
