// The records and constants of the rail beside the sidebar: one caret per
// workspace and one button per pane. The terminal list builds a
// `Workspace` per workspace with its `Pane`s; the rail compares whole
// records to decide what to rebuild, so equality covers every field,
// including the identity of the pane's view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/ActivityList.h"
#include "OrvaneApp/ActivityUrgency.h"
#include "OrvaneApp/PaneIcon.h"
#include "OrvaneApp/TerminalSessionMetadata.h"
#include "platform/appkit/View.h"

namespace orvane {

// The system colours that mark a status.
enum class StatusColor { orange, red, green };

// What the rail reads of a sidebar row's full content.
struct RailPaneContent {
  std::string tooltip;
  friend bool operator==(const RailPaneContent&, const RailPaneContent&) = default;
};

struct SidebarRailView {
  struct Pane {
    WorkspaceTerminalIcon icon;
    std::string name;
    std::string detail;
    std::optional<RailPaneContent> content;
    ActivityUrgency mark = ActivityUrgency::other;
    std::optional<TerminalSessionMetadata::Progress> progress;
    bool focused = false;
    std::weak_ptr<platform::View> view;  // never keeps the pane's view alive

    std::string tooltip() const { return content ? content->tooltip : std::string(); }
    // The same live view, or both gone.
    friend bool operator==(const Pane& a, const Pane& b);
  };

  struct Workspace {
    std::string title;
    ActivitySidebarStatus status;
    std::vector<Pane> panes;
    bool expanded = false;
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  static constexpr double caretSize = 26;
  static constexpr double caretSpacing = 4;
  static constexpr double paneSpacing = 2;
  static constexpr double groupSpacing = 8;
  static constexpr double bottomMargin = 12;
  static constexpr double stripGrace = 0.25;  // seconds

  // The colour of a workspace's status: needing you outranks failures.
  static std::optional<StatusColor> color(const ActivitySidebarStatus& status);
};

// The colour that marks an urgency, when it has one.
std::optional<StatusColor> activityUrgencyColor(ActivityUrgency urgency);
// One progress for a workspace's progress reports: errors, then pauses
// win; the percentage is the mean of those given.
std::optional<TerminalSessionMetadata::Progress> activitySidebarStatusProgress(const ActivitySidebarStatus& status);
ActivityUrgency activitySidebarStatusUrgency(const ActivitySidebarStatus& status, bool running = false);

}  // namespace orvane
