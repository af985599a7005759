// Bringing a draft up to date with the live layout without losing the
// user's edits, and the plan that makes the live layout match a draft.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/ArrangeDraft.h"
#include "OrvaneApp/canvas/PinnedColumns.h"

namespace orvane {

namespace {

// Removes panes that are no longer live, then the columns this empties. Panes and shares are
// filtered together so that they stay parallel.
void dropGonePanes(ArrangeDraft::Workspace& ws, const std::unordered_set<CanvasUUID, CanvasUUIDHash>& live) {
  for (ArrangeDraft::Column& column : ws.columns) {
    std::vector<CanvasUUID> panes;
    std::vector<double> shares;
    for (size_t i = 0; i < column.panes.size(); ++i) {
      if (!live.contains(column.panes[i])) continue;
      panes.push_back(column.panes[i]);
      shares.push_back(column.shares[i]);
    }
    // Untouched columns are skipped, which keeps their shares exactly as they were.
    if (panes.size() == column.panes.size()) continue;
    // The survivors are scaled up to fill the column: 0.5, 0.25, 0.25 without the second becomes
    // 2/3 and 1/3. The count is read before panes is replaced.
    column.shares = ArrangeDraft::normalized(shares, panes.size());
    column.panes = std::move(panes);
  }
  std::erase_if(ws.columns, [](const ArrangeDraft::Column& column) { return column.panes.empty(); });
}

}  // namespace

// Removes what the live layout lost, then adds what it gained, and leaves the user's arrangement
// of the rest alone. Removal comes first so that new panes are placed only beside panes that still
// exist.
void ArrangeDraft::follow(const ArrangeDraft& live) {
  const auto liveIDs = live.paneIDs();
  const PaneSet livePanes(liveIDs.begin(), liveIDs.end());
  for (Workspace& ws : workspaces) dropGonePanes(ws, livePanes);

  std::erase_if(workspaces, [&](const Workspace& ws) { return !live.workspaceIndex(ws.id); });

  for (size_t l = 0; l < live.workspaces.size(); ++l) {
    const Workspace& liveWs = live.workspaces[l];
    // A workspace the draft already has takes over only the live height; its order and columns
    // stay as edited.
    if (const auto w = workspaceIndex(liveWs.id)) {
      workspaces[*w].height = liveWs.height;
      continue;
    }
    // Live workspaces are visited in order and missing ones inserted at once, so the predecessor
    // is already in the draft; only the first has none and goes to the front.
    const auto before = l > 0 ? workspaceIndex(live.workspaces[l - 1].id) : std::nullopt;
    const size_t at = before ? *before + 1 : 0;
    workspaces.insert(workspaces.begin() + ptrdiff_t(at), Workspace{liveWs.id, liveWs.height, {}});
  }

  // Collected after closed workspaces are gone. A live pane the user had moved into one of them is
  // therefore unknown here and gets placed again instead of being lost.
  const auto draftIDs = paneIDs();
  PaneSet known(draftIDs.begin(), draftIDs.end());
  for (const Workspace& liveWs : live.workspaces) {
    for (size_t c = 0; c < liveWs.columns.size(); ++c) {
      const auto& panes = liveWs.columns[c].panes;
      for (size_t r = 0; r < panes.size(); ++r) {
        if (known.contains(panes[r])) continue;
        // Marked before it is placed, so a second new pane beneath this one can use it as its
        // neighbour and keep the live order.
        known.insert(panes[r]);
        insertNew(panes[r], liveWs, c, r, known);
      }
    }
  }

  for (Workspace& ws : workspaces) PinnedColumns::keepLeading(ws.columns, &Column::pinned);
}

// A pane the draft lacks goes next to its live neighbours, wherever the
// draft holds them now: above or below in its column, else a column of
// its own after the nearest known pane to its left.
void ArrangeDraft::insertNew(const CanvasUUID& pane, const Workspace& live, size_t c, size_t r, const PaneSet& known) {
  const Column& column = live.columns[c];
  const double share = column.shares[r];
  // Walks upward from the nearest pane above; r of 0 skips the loop.
  for (size_t k = r; k-- > 0;) {
    const CanvasUUID& q = column.panes[k];
    if (!known.contains(q) || q == pane) continue;
    if (!location(q)) break;
    insertStacked(pane, Stack{q, true}, share);
    return;
  }
  for (size_t k = r + 1; k < column.panes.size(); ++k) {
    const CanvasUUID& q = column.panes[k];
    if (!known.contains(q)) continue;
    if (!location(q)) break;
    insertStacked(pane, Stack{q, false}, share);
    return;
  }

  // The lowest known pane of the nearest column to the left that has one.
  std::optional<CanvasUUID> anchor;
  for (size_t left = c; left-- > 0 && !anchor;) {
    const auto& panes = live.columns[left].panes;
    for (size_t k = panes.size(); k-- > 0;) {
      if (known.contains(panes[k])) {
        anchor = panes[k];
        break;
      }
    }
  }
  std::optional<size_t> w;
  size_t at = 0;
  // Without a placed anchor the column goes to the front of the pane's own live workspace.
  if (const auto held = anchor ? location(*anchor) : std::nullopt) {
    w = held->workspace;
    at = held->column + 1;
  } else {
    w = workspaceIndex(live.id);
  }
  if (!w) return;
  Workspace& ws = workspaces[*w];
  // Strictly inside the pinned run the new column must be pinned to keep the run whole; at its end
  // it follows the live column. With two pinned columns, index 1 is pinned, 2 depends on the live
  // column and 3 is not.
  const size_t pinned = ws.pinnedCount();
  ws.columns.insert(ws.columns.begin() + ptrdiff_t(at),
                    Column(CanvasUUID::random(), column.width, {pane}, std::nullopt,
                           at < pinned || (at == pinned && column.pinned)));
}

void ArrangeDraft::insertStacked(const CanvasUUID& pane, const Target& target, double share) {
  const auto* stack = std::get_if<Stack>(&target);
  if (!stack) return;
  const auto onto = location(stack->pane);
  if (!onto) return;
  // The others shrink by what the newcomer takes, so the sum is kept. A live share of 0.02 is
  // raised to 0.05, and two halves become 0.475 each.
  const double s = std::clamp(share, 0.05, 0.9);
  Column& column = workspaces[onto->workspace].columns[onto->column];
  for (double& each : column.shares) each *= 1 - s;
  const size_t at = onto->index + (stack->below ? 1 : 0);
  column.panes.insert(column.panes.begin() + ptrdiff_t(at), pane);
  column.shares.insert(column.shares.begin() + ptrdiff_t(at), s);
}

// Brings a copy up to date first, so the plan names only panes and workspaces that are live now.
// Moves list panes whose workspace differs; columns carry the full wanted arrangement of each
// workspace that differs.
ArrangeDraft::Plan ArrangeDraft::plan(const ArrangeDraft& live) const {
  ArrangeDraft draft = *this;
  draft.follow(live);

  std::unordered_map<CanvasUUID, CanvasUUID, CanvasUUIDHash> liveWorkspace;
  for (const Workspace& ws : live.workspaces) {
    for (const Column& column : ws.columns) {
      for (const CanvasUUID& pane : column.panes) liveWorkspace.emplace(pane, ws.id);
    }
  }

  Plan plan;
  for (const Workspace& ws : draft.workspaces) {
    for (const Column& column : ws.columns) {
      for (const CanvasUUID& pane : column.panes) {
        const auto from = liveWorkspace.find(pane);
        if (from != liveWorkspace.end() && from->second != ws.id) plan.moves.push_back({pane, from->second, ws.id});
      }
    }
  }
  for (const Workspace& ws : draft.workspaces) {
    const Workspace* liveWs = live.workspace(ws.id);
    if (!liveWs) continue;
    // An emptied workspace is listed as changed but has no entry in columns, so a reader must not
    // expect one for each changed identifier.
    if (ws.columns.empty()) {
      plan.changed.push_back(ws.id);
    } else if (!same(ws.columns, liveWs->columns)) {
      plan.columns[ws.id] = ws.columns;
      plan.changed.push_back(ws.id);
    }
  }
  return plan;
}

bool ArrangeDraft::same(const std::vector<Column>& a, const std::vector<Column>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Column& x, const Column& y) { return same(x, y); });
}

// Column identifiers are not compared: every snapshot makes new ones.
bool ArrangeDraft::same(const Column& a, const Column& b) {
  // Widths under half a point apart are equal: 400 matches 400.4 but not 400.5. The negated
  // comparison makes a width that is not a number count as different.
  if (a.panes != b.panes || a.pinned != b.pinned || !(std::abs(a.width - b.width) < 0.5)) return false;
  // Tolerates rounding in shares: 0.3 and 0.3004 are equal.
  return std::equal(a.shares.begin(), a.shares.end(), b.shares.begin(), b.shares.end(),
                    [](double x, double y) { return std::abs(x - y) < 0.0005; });
}

}  // namespace orvane
