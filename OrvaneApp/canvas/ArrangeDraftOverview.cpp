/*
 * Converts a draft column to the overview's text-named form and back, pairing panes with their
 * shares on the way out and splitting the pairs on the way in.
 */
#include "OrvaneApp/canvas/ArrangeDraftOverview.h"

namespace orvane {

OverviewDraftColumn overviewDraftColumn(const ArrangeDraft::Column& column) {
  OverviewDraftColumn out{column.id.text(), column.width, column.pinned, {}};
  for (size_t i = 0; i < column.panes.size(); ++i) {
    // A pane without a matching share goes out with 0 instead of reading past the list.
    out.panes.emplace_back(column.panes[i].text(), i < column.shares.size() ? column.shares[i] : 0);
  }
  return out;
}

std::optional<ArrangeDraft::Column> arrangeDraftColumn(const OverviewDraftColumn& column) {
  const std::optional<CanvasUUID> id = CanvasUUID::parse(column.id);
  if (!id) return std::nullopt;
  std::vector<CanvasUUID> panes;
  std::vector<double> shares;
  for (const auto& [name, share] : column.panes) {
    const std::optional<CanvasUUID> pane = CanvasUUID::parse(name);
    // One unreadable pane name rejects the whole column, so no pane is silently lost.
    if (!pane) return std::nullopt;
    panes.push_back(*pane);
    shares.push_back(share);
  }
  return ArrangeDraft::Column(*id, column.width, std::move(panes), std::move(shares), column.pinned);
}

}  // namespace orvane
