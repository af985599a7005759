/*
 * Gives access to a surface's configuration, passes its actions to the app and keeps its title.
 */
#include "engine/runtime/surface.h"

#include <cstring>

#include "engine/runtime/app.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

const SurfaceDerivedConfig& surface_config(const Surface& surface) {
  // Static, so the reference returned stays valid after the call.
  static const SurfaceDerivedConfig kEmpty{};
  return surface.config != nullptr ? *surface.config : kEmpty;
}

bool surface_perform_action(Surface& surface, const Action& action) {
  return runtime_perform_action(*surface.app, ActionTarget{&surface}, action);
}

void surface_free_title(Surface& surface) {
  if (surface.title != nullptr) surface.allocator.free(surface.title, surface.title_len + 1, 1);
  surface.title = nullptr;
  surface.title_len = 0;
}

Result<void> surface_set_title(Surface& surface, std::string_view title) {
  // The copy is complete before the old title is freed, so `title` may even be a view into the old
  // one.
  auto* copy = static_cast<char*>(surface.allocator.alloc(title.size() + 1, 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  if (!title.empty()) std::memcpy(copy, title.data(), title.size());
  copy[title.size()] = '\0';
  surface_free_title(surface);
  surface.title = copy;
  surface.title_len = title.size();
  Action action(PLINKET_ACTION_SET_TITLE);
  // The action carries the surface's own copy, which lasts only until the title is next replaced
  // or freed.
  action.plain.set_title = surface.title;
  surface_perform_action(surface, action);
  return {};
}

}  // namespace plinket::runtime
