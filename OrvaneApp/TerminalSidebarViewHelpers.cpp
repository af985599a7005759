// The small helpers that the sidebar's views, the activity list and the
// rail share: the secondary text colour, the dark test, the disclosure
// chevron and the compact age text.
#include <memory>

#include "OrvaneApp/JobsSidebarView.h"
#include "OrvaneApp/TerminalProcessIdentity.h"
#include "OrvaneApp/TerminalSidebarView.h"

namespace orvane {

TerminalSidebarView::Color TerminalSidebarView::secondaryColor(bool darkAppearance) {
  return darkAppearance ? Color{1, 1, 1, 0.68} : Color{0, 0, 0, 0.5};
}

bool TerminalSidebarView::isDark(bool native, bool darkAppearance, Color foreground) {
  if (native) return darkAppearance;
  return TerminalProcessIdentity::relativeLuminance({foreground.red, foreground.green, foreground.blue}) >
         0.4;
}

// Made once per process, so a button can tell whether its image changed.
PaneIcon::Image TerminalSidebarView::disclosureChevron(bool collapsed) {
  static const PaneIcon::Image right =
      std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{"chevron.right", 9}});
  static const PaneIcon::Image down =
      std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{"chevron.down", 9}});
  return collapsed ? right : down;
}

std::string TerminalSidebarView::age(Date since, Date now) {
  return ProgramStatus::compactDuration(std::chrono::duration<double>(now - since).count());
}

std::shared_ptr<JobsSidebarTerminal> TerminalSidebarView::entryTerminal(const ActivityList::Entry& entry) {
  return std::dynamic_pointer_cast<JobsSidebarTerminal>(entry.pane.lock());
}

}  // namespace orvane
