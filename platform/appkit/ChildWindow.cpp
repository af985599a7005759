/*
 * Keeps one table for the whole program, keyed by the child window's address, and answers later
 * lookups from it. Showing a child again overwrites its entry, so each child has a single parent
 * and frame.
 */
#include "platform/appkit/ChildWindow.h"

#include <unordered_map>

#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

std::unordered_map<const Window*, ChildWindowPlacement>& placements() {
  static std::unordered_map<const Window*, ChildWindowPlacement> all;
  return all;
}

}  // namespace

void childWindowOrderFront(Window& child, Window& parent, Rect frame, bool passesClicks) {
  placements()[&child] = {&parent, frame, passesClicks};
  child.setContentSize(frame.size);
  child.orderFront();
}

const ChildWindowPlacement* childWindowPlacement(const Window& child) {
  const auto found = placements().find(&child);
  // The pointer outlasts later insertions, as a rehash moves no elements, but not the erase in
  // childWindowForget.
  return found == placements().end() ? nullptr : &found->second;
}

void childWindowForget(const Window& child) { placements().erase(&child); }

void childWindowsLoseParent(const Window& parent) {
  for (auto& [child, placement] : placements()) {
    if (placement.parent == &parent) placement.parent = nullptr;
  }
}

}  // namespace orvane::platform
