/*
 * Connects the search actions to two parties: the surface's search state, whose thread pointer
 * tells whether a search runs, and the host, which shows the search to the user. Searching and
 * navigating touch only the search state, opening a search asks only the host, and ending one does
 * both.
 */
#include "engine/runtime/actions/surface_action_search.h"

#include "engine/runtime/surface.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

bool searching(const Surface& surface) { return surface.search.thread != nullptr; }

// The host is lent the pointer inside the action, so the needle must be NUL-terminated and stay
// alive until this call returns.
bool perform_start_search(Surface& surface, const char* needle) {
  Action action(PLINKET_ACTION_START_SEARCH);
  action.plain.start_search = needle;
  return surface_perform_action(surface, action);
}

}  // namespace

Result<bool> surface_action_search(Surface& surface, std::string_view needle) {
  if (needle.empty() && !searching(surface)) return false;
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(needle.data()), needle.size());
  if (auto searched = surface_search(surface.search, bytes); !searched) return fail(searched.error());
  return true;
}

bool surface_action_navigate_search(Surface& surface, input::NavigateDirection direction) {
  if (!searching(surface)) return false;
  surface_navigate_search(surface.search, direction == input::NavigateDirection::next
                                              ? terminal::SearchDirection::next
                                              : terminal::SearchDirection::previous);
  return true;
}

// The text is built entirely under the mutex, because the selection and its cells may change once
// it is released. An error is stored rather than returned early, so that the one unlock is always
// reached.
Result<std::optional<SelectionText>> surface_selection_string_locked(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  terminal::Screen& screen = *surface.terminal->active;
  Result<std::optional<SelectionText>> text = std::optional<SelectionText>{};
  if (screen.selection) {
    Result<SelectionText> made =
        selection_string(screen, surface.allocator, {.selection = *screen.selection});
    if (made) {
      text = std::optional(*made);
    } else {
      text = fail(made.error());
    }
  }
  futex_mutex_unlock(&surface.mutex);
  return text;
}

Result<bool> surface_action_search_selection(Surface& surface) {
  Result<std::optional<SelectionText>> text = surface_selection_string_locked(surface);
  if (!text) return fail(text.error());
  if (!*text) return false;
  bool performed = perform_start_search(surface, (*text)->text);
  // Freed only after the host has answered, since the action pointed into this text.
  selection_text_free(**text, nullptr, surface.allocator);
  return performed;
}

bool surface_action_start_search(Surface& surface) { return perform_start_search(surface, ""); }

bool surface_action_end_search(Surface& surface) {
  // Read before the search is ended, so that the answer describes the state on entry.
  bool ran = searching(surface);
  surface_end_search(surface.search);
  surface_perform_action(surface, Action(PLINKET_ACTION_END_SEARCH));
  return ran;
}

}  // namespace plinket::runtime
