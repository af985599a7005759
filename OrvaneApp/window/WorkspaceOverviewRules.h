// The overview's rules as the running window gives them: the canvas's
// grid lays the tiles out and finds a tile's neighbour, and the
// arrangement draft edits, follows and plans the arrangement made in the
// overview. The overview speaks of panes, columns and workspaces by the
// text of their identifiers; the draft by the identifiers.
#pragma once

#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WorkspaceOverview.h"

namespace orvane {

OverviewGridLayout overviewGridLayout();
OverviewGridNeighbor overviewGridNeighbor();

class ArrangeDraftRules final : public OverviewDraftRules, public WorkspaceArrangePlanner {
 public:
  OverviewDraft follow(const OverviewDraft& draft, const OverviewDraft& live) const override;
  bool move(OverviewDraft& draft, const std::string& pane, const OverviewDraftTarget& target) const override;
  bool resizeColumn(OverviewDraft& draft, const std::string& column, double by) const override;
  bool moveDivider(OverviewDraft& draft, const std::string& column, size_t below, double by) const override;
  std::optional<std::string> dragColumnEdge(OverviewDraft& draft, const std::string& column, double by,
                                            double drawnWidth) const override;
  std::optional<std::string> dragDivider(OverviewDraft& draft, const std::string& column, size_t below,
                                         double by, double drawnHeight) const override;
  std::optional<std::pair<OverviewDraftTarget, platform::Rect>> target(
      const OverviewDraft& draft, platform::Point point, const std::string& dragging,
      const OverviewPlacement& placement) const override;
  std::optional<platform::Rect> bar(const OverviewDraft& draft, const OverviewDraftStop& stop, size_t slot,
                                    const OverviewPlacement& placement) const override;
  WorkspaceArrangePlan plan(const OverviewDraft& draft, const OverviewDraft& live) const override;
};

}  // namespace orvane
