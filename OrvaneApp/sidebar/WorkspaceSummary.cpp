/*
 * Compares pane records through tuples of references, so no field is copied, and locks both weak
 * views to compare their identity.
 */
#include "OrvaneApp/sidebar/WorkspaceSummary.h"

#include <tuple>

namespace orvane {

bool operator==(const WorkspaceSummaryPane& a, const WorkspaceSummaryPane& b) {
  auto fields = [](const WorkspaceSummaryPane& p) {
    return std::tie(p.icon, p.name, p.detail, p.content, p.mark, p.progress, p.focused);
  };
  return fields(a) == fields(b) && a.view.lock() == b.view.lock();
}

}  // namespace orvane
