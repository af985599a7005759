// The small helpers that the sidebar's views, the activity list and the
// rail share: the secondary text colour, the dark test, the compact age
// text and an activity entry's terminal.
#include <memory>

#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/ui/JobsSidebarTerminal.h"

namespace orvane {

SidebarColor TerminalSidebarView::secondaryColor(bool darkAppearance) {
  return darkAppearance ? SidebarColor::rgba(1, 1, 1, 0.68) : SidebarColor::rgba(0, 0, 0, 0.5);
}

bool TerminalSidebarView::isDark(bool native, bool darkAppearance, const SidebarColor& foreground) {
  if (native) return darkAppearance;
  const SidebarColor::RGBA c = foreground.resolved(darkAppearance);
  return TerminalProcessIdentity::relativeLuminance({c[0], c[1], c[2]}) > 0.4;
}

std::string TerminalSidebarView::age(Date since, Date now) {
  return ProgramStatus::compactDuration(std::chrono::duration<double>(now - since).count());
}

std::shared_ptr<JobsSidebarTerminal> TerminalSidebarView::entryTerminal(const ActivityList::Entry& entry) {
  return std::dynamic_pointer_cast<JobsSidebarTerminal>(entry.pane.lock());
}

}  // namespace orvane
