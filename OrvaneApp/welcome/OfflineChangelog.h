// The release history the application carries, shown from the about page
// of the settings over the settings window: a changelog window whose notes
// are read afresh from the resources at each opening, closed by Done,
// Return or Escape.
#pragma once

#include "OrvaneApp/welcome/ChangelogController.h"
#include "OrvaneApp/welcome/ChangelogView.h"

namespace orvane {

class OfflineChangelog final {
 public:
  // Built over `parent` (none: in the middle of the screen), not shown yet.
  OfflineChangelog(platform::Window* parent, ChangelogView::Actions actions);
  OfflineChangelog(const OfflineChangelog&) = delete;
  OfflineChangelog& operator=(const OfflineChangelog&) = delete;

  void present() { window_.makeKeyAndOrderFront(); }
  bool isVisible() const { return window_.isVisible(); }

 private:
  ChangelogWindow window_;
};

}  // namespace orvane
