/*
 * Hands titles to the host as NUL-terminated copies, since a string view promises no terminator.
 * The surface's own title stays allocated until the next one replaces it, while a tab or window
 * title lives only as long as the host call.
 */
#include "engine/runtime/actions/surface_action_title.h"

#include <cstring>

#include "engine/runtime/surface.h"

namespace plinket::runtime {

namespace {

char* copy_terminated(const Allocator& allocator, std::string_view text) {
  auto* copy = static_cast<char*>(allocator.alloc(text.size() + 1, 1));
  if (copy == nullptr) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

bool perform_title(Surface& surface, plinket_action_tag_e tag, const char* title) {
  Action action(tag);
  if (tag == PLINKET_ACTION_SET_TITLE) action.plain.set_title = title;
  if (tag == PLINKET_ACTION_SET_TAB_TITLE) action.plain.set_tab_title = title;
  if (tag == PLINKET_ACTION_SET_WINDOW_TITLE) action.plain.set_window_title = title;
  return surface_perform_action(surface, action);
}

}  // namespace

bool surface_action_set_surface_title(Surface& surface, std::string_view title) {
  // The copy is made before the old title is freed, so a view into the present title can still be
  // read. If it fails, the old title is dropped all the same and the host gets an empty one.
  char* copy = copy_terminated(surface.allocator, title);
  surface_free_title(surface);
  if (copy != nullptr) {
    surface.title = copy;
    surface.title_len = title.size();
  }
  return perform_title(surface, PLINKET_ACTION_SET_TITLE, copy != nullptr ? copy : "");
}

Result<bool> surface_action_set_host_title(Surface& surface, plinket_action_tag_e tag,
                                           std::string_view title) {
  char* copy = copy_terminated(surface.allocator, title);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  bool performed = perform_title(surface, tag, copy);
  // The size must match the allocation, which is one byte longer than the title.
  surface.allocator.free(copy, title.size() + 1, 1);
  return performed;
}

}  // namespace plinket::runtime
