// The summed activity of one terminal or one workspace: flags, counts and
// progress reports, added together over a workspace's terminals for its
// sidebar header, the rail and the overview's tiles, with the urgency and
// the one-line words that those show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/StatusLine.h"

namespace orvane {

struct WorkspaceSidebarStatus {
  bool hasNotification = false;
  bool needsInput = false;
  bool hasError = false;
  int64_t working = 0;
  int64_t running = 0;
  int64_t done = 0;
  std::vector<StatusProgress> progress;

  // Adds another status into this one: flags or-ed, counts summed, the
  // other's progress reports after this one's.
  void include(const WorkspaceSidebarStatus& other);
  // The whole progress list as one report; none for an empty list.
  std::optional<StatusProgress> combinedProgress() const;
  // `running` says whether the terminal or workspace has a running command.
  StatusUrgency urgency(bool running = false) const;
  // The words of the status, "" for an empty one.
  std::string text() const;

  friend bool operator==(const WorkspaceSidebarStatus&, const WorkspaceSidebarStatus&) = default;
};

}  // namespace orvane
