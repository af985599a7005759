// What the terminal list tells of each workspace in the sidebar's narrow
// style: its title, status and panes. The rail compares whole records to
// decide what to rebuild, so equality covers every field, including the
// identity of the pane's view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/jobs/ActivityUrgency.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/View.h"

namespace orvane {

struct WorkspaceSummaryPane {
  WorkspaceTerminalIcon icon;
  std::string name;
  std::string detail;
  std::optional<TerminalSidebarContent> content;
  ActivityUrgency mark = ActivityUrgency::other;
  std::optional<TerminalSessionMetadata::Progress> progress;
  bool focused = false;
  std::weak_ptr<platform::View> view;  // never keeps the pane's view alive

  std::string tooltip() const { return content ? content->tooltip() : std::string(); }
  // The same live view, or both gone.
  friend bool operator==(const WorkspaceSummaryPane& a, const WorkspaceSummaryPane& b);
};

struct WorkspaceSummary {
  std::string title;
  ActivitySidebarStatus status;
  std::vector<WorkspaceSummaryPane> panes;
  bool expanded = false;
  friend bool operator==(const WorkspaceSummary&, const WorkspaceSummary&) = default;
};

}  // namespace orvane
