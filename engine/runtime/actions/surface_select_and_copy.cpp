#include "engine/runtime/actions/surface_select_and_copy.h"

#include "engine/runtime/surface_mouse_clipboard.h"
#include "engine/runtime/surface_set_selection.h"

namespace plinket::runtime {

Result<void> surface_select_and_copy(Surface& surface, const terminal::Selection& selection) {
  if (auto set = surface_set_selection(surface, selection); !set) return set;
  return surface_mouse_copy_on_select(surface);
}

}  // namespace plinket::runtime
