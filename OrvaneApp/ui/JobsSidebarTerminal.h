// What the jobs sidebar asks of a terminal it lists: the actions of its
// rows' buttons and clicks. The terminal view adopts it.
#pragma once

#include <string>

#include "OrvaneApp/jobs/ActivityList.h"

namespace orvane {

struct ActivityStatusLine;

// What the sidebar asks of a listed terminal.
class JobsSidebarTerminal : public ActivityList::PaneObject {
 public:
  virtual void dismissSidebarLine(const ActivityStatusLine& line) = 0;
  virtual void clearFromActivity(const ActivityClearance::Item& item) = 0;
  virtual void acknowledgeNotification() = 0;
  virtual void toggleActivityFold(const std::string& id) = 0;
  // Asks the terminal's workspaces view, when it has one, to refresh.
  virtual void scheduleStatusRefresh() = 0;
};

}  // namespace orvane
