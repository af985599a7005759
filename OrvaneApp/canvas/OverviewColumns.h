// What a canvas shows the workspace overview of itself: its columns with
// their panes as they are now, and as the arrangement draft holds them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

enum class OverviewPaneKind { terminal, preview, other };

// One pane as the host's canvases hold it; `paneID` is the terminal's or
// the preview's identifier, empty for any other view.
struct OverviewPane {
  std::shared_ptr<platform::View> view;
  OverviewPaneKind kind = OverviewPaneKind::other;
  std::string paneID;
};

// One navigation column of a live canvas, panes top to bottom.
struct OverviewLiveColumn {
  std::vector<OverviewPane> panes;
  std::string title;
  bool pinned = false;
};

// One workspace of the window as it is now.
struct OverviewLiveWorkspace {
  std::string id;
  std::string name;  // its display name at its index
  std::vector<OverviewLiveColumn> columns;
};

// What the overview reads of the arrangement draft: per workspace its
// height and columns, per column its panes with their shares.
struct OverviewDraftColumn {
  std::string id;
  double width = 0;
  bool pinned = false;
  std::vector<std::pair<std::string, double>> panes;  // pane identifier, share
  friend bool operator==(const OverviewDraftColumn&, const OverviewDraftColumn&) = default;
};

struct OverviewDraftWorkspace {
  std::string id;
  double height = 0;
  std::vector<OverviewDraftColumn> columns;
  friend bool operator==(const OverviewDraftWorkspace&, const OverviewDraftWorkspace&) = default;
};

using OverviewDraft = std::vector<OverviewDraftWorkspace>;

}  // namespace orvane
