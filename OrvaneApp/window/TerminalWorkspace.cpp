/*
 * Tests canvases for a pane, makes random version 4 UUID text for workspace ids, and names a
 * workspace by its title or its place in the list.
 */
#include "OrvaneApp/window/TerminalWorkspace.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace orvane {

bool WorkspaceCanvas::hasPane(const platform::View& pane) const {
  const auto all = panes();
  return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.get() == &pane; });
}

std::string newWorkspaceID() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  const uint64_t high = (random() & ~0xf000ULL) | 0x4000ULL;                    // version 4
  const uint64_t low = (random() & ~(0xc000ULL << 48)) | (0x8000ULL << 48);  // variant 10
  // 32 hex digits, four hyphens and the closing null fill the 37 bytes exactly.
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", unsigned(high >> 32), unsigned((high >> 16) & 0xffff),
                unsigned(high & 0xffff), unsigned(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

std::string TerminalWorkspace::displayName(size_t index) const {
  if (title) return *title;
  // Untitled names follow the place: index 2 gives "Workspace 3".
  return "Workspace " + std::to_string(index + 1);
}

}  // namespace orvane
