/*
 * Translates between the overview's drafts, which name things by text, and ArrangeDraft, which
 * names them by Uuid, and leaves the arranging itself to the latter. An edit parses the names it
 * was given, converts the whole draft, changes the converted one and writes it back if the change
 * succeeded. Questions such as target, bar and plan take the same way in but leave the caller's
 * draft alone. A name that does not parse ends an edit or a question with the same answer as a
 * refusal. Nothing is kept between calls, so each one pays for a full conversion.
 */
#include "OrvaneApp/window/WorkspaceOverviewRules.h"

#include "OrvaneApp/canvas/ArrangeDraft.h"
#include "OrvaneApp/canvas/ArrangeDraftOverview.h"
#include "OrvaneApp/window/OverviewGrid.h"

namespace orvane {

namespace {

// A draft whose names are not all identifiers loses what they name.
ArrangeDraft arrangeDraft(const OverviewDraft& draft) {
  std::vector<ArrangeDraft::Workspace> workspaces;
  for (const OverviewDraftWorkspace& workspace : draft) {
    const std::optional<Uuid> id = Uuid::parse(workspace.id);
    // Dropped together with its columns. Because edited() writes the converted draft back, a
    // successful edit removes such a workspace from the overview's draft as well.
    if (!id) continue;
    ArrangeDraft::Workspace out{*id, workspace.height, {}};
    for (const OverviewDraftColumn& column : workspace.columns)
      if (auto converted = arrangeDraftColumn(column)) out.columns.push_back(std::move(*converted));
    workspaces.push_back(std::move(out));
  }
  return ArrangeDraft(std::move(workspaces));
}

// The way back. Workspace names are written by Uuid::text(), whatever spelling was parsed on the
// way in.
OverviewDraft overviewDraft(const ArrangeDraft& draft) {
  OverviewDraft out;
  for (const ArrangeDraft::Workspace& workspace : draft.workspaces) {
    OverviewDraftWorkspace converted{workspace.id.text(), workspace.height, {}};
    for (const ArrangeDraft::Column& column : workspace.columns)
      converted.columns.push_back(overviewDraftColumn(column));
    out.push_back(std::move(converted));
  }
  return out;
}

// The kind decides which fields count: a stack reads pane and below, a new column reads workspace
// and index. The other fields may hold anything, and just the name that is used has to parse.
std::optional<ArrangeDraft::Target> arrangeTarget(const OverviewDraftTarget& target) {
  if (target.kind == OverviewDraftTarget::Kind::stack) {
    const std::optional<Uuid> pane = Uuid::parse(target.pane);
    if (!pane) return std::nullopt;
    return ArrangeDraft::Stack{*pane, target.below};
  }
  const std::optional<Uuid> workspace = Uuid::parse(target.workspace);
  if (!workspace) return std::nullopt;
  return ArrangeDraft::NewColumn{*workspace, target.index};
}

// A stacked target names its workspace by the pane's.
OverviewDraftTarget overviewTarget(const ArrangeDraft& draft, const ArrangeDraft::Target& target) {
  if (const auto* column = std::get_if<ArrangeDraft::NewColumn>(&target))
    return {OverviewDraftTarget::Kind::newColumn, column->workspace.text(), column->index, {}, false};
  // std::get throws on a mismatch, so a further alternative in Target needs its own branch before
  // this line.
  const auto& stack = std::get<ArrangeDraft::Stack>(target);
  OverviewDraftTarget out{OverviewDraftTarget::Kind::stack, {}, 0, stack.pane.text(), stack.below};
  // For a pane in the second workspace's third column this gives that workspace's name and index
  // 2. A pane that the draft does not hold leaves the name empty and the index 0.
  if (const auto location = draft.location(stack.pane)) {
    out.workspace = draft.workspaces[location->workspace].id.text();
    out.index = location->column;
  }
  return out;
}

// A frame whose pane name does not parse is left out, so the draft then has no place for that
// pane.
ArrangeDraft::Placement arrangePlacement(const OverviewPlacement& placement) {
  ArrangeDraft::Placement out;
  out.outset = placement.outset;
  for (const auto& [pane, frame] : placement.frames)
    if (const std::optional<Uuid> id = Uuid::parse(pane)) out.frames.emplace(*id, frame);
  return out;
}

// Applies an edit to the draft's identifiers and writes the result back
// when it changed something.
template <typename Edit>
auto edited(OverviewDraft& draft, Edit&& edit) {
  // The edit works on a converted copy and may return a bool or an optional, as its result is just
  // tested for truth and handed on. A false or empty result leaves the caller's draft untouched,
  // whatever the edit did to the copy.
  ArrangeDraft arranged = arrangeDraft(draft);
  auto result = edit(arranged);
  if (result) draft = overviewDraft(arranged);
  return result;
}

}  // namespace

// The function returned captures nothing, so it can be kept and called for as long as wanted; the
// grid is computed afresh at each call.
OverviewGridLayout overviewGridLayout() {
  return [](const std::vector<OverviewGridWorkspace>& workspaces, platform::Rect area,
            const OverviewGridMetrics& metrics) {
    std::vector<OverviewGrid::Workspace> input;
    for (const OverviewGridWorkspace& workspace : workspaces) input.emplace_back(workspace.columns);
    // The metrics are matched by position, so their order here has to follow that of the grid's
    // own metrics.
    const OverviewGrid grid(input, area,
                            {metrics.margin, metrics.gap, metrics.innerGap, metrics.nameHeight,
                             metrics.labelHeight, metrics.maximumScale});
    OverviewGridFrames out{grid.frames, grid.workspaceFrames, {}};
    // The grid numbers its tiles with int; building each row from iterators converts the numbers
    // one by one.
    for (const std::vector<int>& row : grid.rows) out.rows.emplace_back(row.begin(), row.end());
    return out;
  };
}

OverviewGridNeighbor overviewGridNeighbor() {
  return [](const std::vector<platform::Rect>& frames, size_t index, int dx, int dy) {
    // Just the frames are filled in, so neighbor() must not come to depend on the grid's other
    // members, which keep their defaults here.
    OverviewGrid grid;
    grid.frames = frames;
    return grid.neighbor(index, dx, dy);
  };
}

// Unlike the edits, this converts back and returns the draft whether or not following changed
// anything, so names that do not parse are gone from the result in either case.
OverviewDraft ArrangeDraftRules::follow(const OverviewDraft& draft, const OverviewDraft& live) const {
  ArrangeDraft arranged = arrangeDraft(draft);
  arranged.follow(arrangeDraft(live));
  return overviewDraft(arranged);
}

bool ArrangeDraftRules::move(OverviewDraft& draft, const std::string& pane,
                             const OverviewDraftTarget& target) const {
  const std::optional<Uuid> id = Uuid::parse(pane);
  const std::optional<ArrangeDraft::Target> to = arrangeTarget(target);
  // Both names are checked before the draft is converted, so a bad one costs nothing and leaves
  // the draft as it was.
  if (!id || !to) return false;
  return edited(draft, [&](ArrangeDraft& d) { return d.move(*id, *to); });
}

bool ArrangeDraftRules::resizeColumn(OverviewDraft& draft, const std::string& column, double by) const {
  const std::optional<Uuid> id = Uuid::parse(column);
  // The test of id comes first and guards the *id inside the edit.
  return id && edited(draft, [&](ArrangeDraft& d) { return d.resizeColumn(*id, by); });
}

bool ArrangeDraftRules::moveDivider(OverviewDraft& draft, const std::string& column, size_t below,
                                    double by) const {
  const std::optional<Uuid> id = Uuid::parse(column);
  return id && edited(draft, [&](ArrangeDraft& d) { return d.moveDivider(*id, below, by); });
}

// The text returned describes the change. Empty stands both for an unknown name and for a refused
// drag, and WorkspaceOverview::resized treats the two alike.
std::optional<std::string> ArrangeDraftRules::dragColumnEdge(OverviewDraft& draft, const std::string& column,
                                                             double by, double drawnWidth) const {
  const std::optional<Uuid> id = Uuid::parse(column);
  if (!id) return std::nullopt;
  return edited(draft, [&](ArrangeDraft& d) { return d.dragColumnEdge(*id, by, drawnWidth); });
}

std::optional<std::string> ArrangeDraftRules::dragDivider(OverviewDraft& draft, const std::string& column,
                                                          size_t below, double by, double drawnHeight) const {
  const std::optional<Uuid> id = Uuid::parse(column);
  if (!id) return std::nullopt;
  return edited(draft, [&](ArrangeDraft& d) { return d.dragDivider(*id, below, by, drawnHeight); });
}

std::optional<std::pair<OverviewDraftTarget, platform::Rect>> ArrangeDraftRules::target(
    const OverviewDraft& draft, platform::Point point, const std::string& dragging,
    const OverviewPlacement& placement) const {
  const std::optional<Uuid> id = Uuid::parse(dragging);
  if (!id) return std::nullopt;
  const ArrangeDraft arranged = arrangeDraft(draft);
  const auto found = arranged.target(point, *id, arrangePlacement(placement));
  if (!found) return std::nullopt;
  // Looks the pane up in the same converted draft that the target was found in, so the workspace
  // and column index belong together.
  return std::pair{overviewTarget(arranged, found->target), found->bar};
}

std::optional<platform::Rect> ArrangeDraftRules::bar(const OverviewDraft& draft,
                                                     const OverviewDraftStop& stop, size_t slot,
                                                     const OverviewPlacement& placement) const {
  const std::optional<Uuid> workspace = Uuid::parse(stop.workspace);
  if (!workspace) return std::nullopt;
  // GapStop and ColumnStop are different types, so each branch builds a Stop to give the
  // conditional one type.
  const ArrangeDraft::Stop at = stop.gap
                                    ? ArrangeDraft::Stop(ArrangeDraft::GapStop{*workspace, stop.index})
                                    : ArrangeDraft::Stop(ArrangeDraft::ColumnStop{*workspace, stop.index});
  return arrangeDraft(draft).bar(at, static_cast<long>(slot), arrangePlacement(placement));
}

// Compares the edited draft with the live arrangement, both converted first, and puts the plan's
// identifiers back into text. The order of moves, columns and changed workspaces is kept as the
// draft gave it.
WorkspaceArrangePlan ArrangeDraftRules::plan(const OverviewDraft& draft, const OverviewDraft& live) const {
  const ArrangeDraft::Plan plan = arrangeDraft(draft).plan(arrangeDraft(live));
  WorkspaceArrangePlan out;
  for (const ArrangeDraft::Plan::Move& move : plan.moves)
    out.moves.push_back({move.pane.text(), move.from.text(), move.to.text()});
  for (const auto& [workspace, columns] : plan.columns) {
    std::vector<OverviewDraftColumn> converted;
    for (const ArrangeDraft::Column& column : columns) converted.push_back(overviewDraftColumn(column));
    out.columns.emplace_back(workspace.text(), std::move(converted));
  }
  for (const Uuid& workspace : plan.changed) out.changed.push_back(workspace.text());
  return out;
}

}  // namespace orvane
