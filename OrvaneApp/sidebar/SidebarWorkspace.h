// A workspace of the window as the terminal list reads it: the window's
// sidebar makes one record a workspace on every feed, and the list tells
// the window about a workspace by the record's key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

// The window's own workspace, which the list compares and hands back but
// never opens.
using SidebarWorkspaceKey = std::shared_ptr<const void>;

struct SidebarWorkspace {
  SidebarWorkspaceKey key;
  std::string title;  // the name its header shows
  bool collapsed = true;
  // Its terminals and previews, in canvas order.
  std::vector<std::shared_ptr<platform::View>> panes;
};

}  // namespace orvane
