// Resizing while arranging: hit rectangles over the gaps beside columns
// and between stacked panes, the resized draft of a gap drag with its live
// preview on the pictures, and the Option-Command-arrow keys.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Point;
using platform::Rect;

namespace {

using namespace overview_keys;

// One key press passes this to the rules, negated for the left key. It is in the draft's units,
// not those of the scaled pictures.
constexpr double kColumnStep = 40;
// A share of the workspace's height: in a workspace 1000 high one press asks for 0.05 * 1000 = 50,
// negated for the up key.
constexpr double kDividerStep = 0.05;
constexpr auto kKeyOutlineTime = std::chrono::milliseconds(400);

// The pointer reaches into the draft passed in, so it is good until that draft is changed or
// destroyed. Null when no column has the id.
const OverviewDraftColumn* findColumn(const OverviewDraft& draft, const std::string& id) {
  for (const OverviewDraftWorkspace& workspace : draft) {
    for (const OverviewDraftColumn& column : workspace.columns) {
      if (column.id == id) return &column;
    }
  }
  return nullptr;
}

std::string rounded(double value) { return std::to_string(static_cast<long long>(std::round(value))); }

}  // namespace

// Empty outside arranging, when there is no draft. A column's own rectangle comes before those of
// its dividers, and handle() takes the first hit, so the column edge wins where the two overlap.
std::vector<std::pair<Rect, WorkspaceOverview::Handle>> WorkspaceOverview::handles() const {
  std::vector<std::pair<Rect, Handle>> result;
  if (!draft_) return result;
  std::vector<std::pair<std::string, std::vector<size_t>>> groups;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (!tiles_[i].column) continue;
    // Compares with the last group alone, so this relies on the tiles of a column standing next to
    // each other in tiles_.
    if (groups.empty() || groups.back().first != *tiles_[i].column) groups.push_back({*tiles_[i].column, {}});
    groups.back().second.push_back(i);
  }
  const double innerGap = metrics().innerGap;
  for (const auto& [column, indices] : groups) {
    Rect all;
    for (size_t i : indices) all = all.unionWith(tiles_[i].frame);
    // Reaches 3 into the column and innerGap + 3 past its right edge, so a narrow gap can still be
    // hit. With a right edge at 200 and an inner gap of 10 it spans 197 to 213.
    result.push_back({{{all.maxX() - 3, all.minY()}, {innerGap + 6, all.size.height}},
                      {Handle::Kind::column, column, indices, 0}});
    // A column of one tile gets no divider.
    for (size_t j = 0; j + 1 < indices.size(); ++j) {
      const Rect upper = tiles_[indices[j]].frame;
      const Rect lower = tiles_[indices[j + 1]].frame;
      // Three points of overlap on either side again: an upper tile ending at 100 and a lower one
      // starting at 110 give a strip from 97 to 113.
      result.push_back({{{all.minX(), upper.maxY() - 3}, {all.size.width, lower.minY() - upper.maxY() + 6}},
                        {Handle::Kind::divider, column, {indices[j], indices[j + 1]}, j}});
    }
  }
  return result;
}

// Built from the same rectangles that handle() tests, so the pointer's shape and the hit areas
// cannot drift apart.
std::vector<platform::CursorRect> WorkspaceOverview::cursorRects() const {
  std::vector<platform::CursorRect> rects;
  for (const auto& [rect, found] : handles()) {
    const bool column = found.kind == Handle::Kind::column;
    rects.push_back({rect.minX(), rect.minY(), rect.size.width, rect.size.height,
                     column ? platform::Cursor::resizeLeftRight : platform::Cursor::resizeUpDown});
  }
  return rects;
}

std::optional<WorkspaceOverview::Handle> WorkspaceOverview::handle(Point point) const {
  for (const auto& [rect, found] : handles()) {
    if (rect.contains(point)) return found;
  }
  return std::nullopt;
}

// Works on a copy of the draft given and reads neither tiles_ nor draft_, so the result depends on
// the arguments and the rules. No description means that nothing changed and the draft comes back
// as it was.
std::pair<OverviewDraft, std::optional<std::string>> WorkspaceOverview::resized(const Handle& handle, Point delta,
                                                                                const std::vector<Rect>& frames,
                                                                                const OverviewDraft& draft) const {
  // all_of is true for an empty list, hence the separate test before tiles[0] is read below.
  const bool framesKnown =
      !handle.tiles.empty() && std::all_of(handle.tiles.begin(), handle.tiles.end(), [&](size_t i) { return i < frames.size(); });
  if (!rules_ || !framesKnown) return {draft, std::nullopt};
  OverviewDraft copy = draft;
  std::optional<std::string> description;
  if (handle.kind == Handle::Kind::divider) {
    if (handle.tiles.size() < 2) return {draft, std::nullopt};
    // The drag distance is in drawn units, so the drawn height of both panes together goes with it
    // as the measure.
    const double drawn = frames[handle.tiles[0]].size.height + frames[handle.tiles[1]].size.height;
    description = rules_->dragDivider(copy, handle.column, handle.below, delta.y, drawn);
  } else {
    description = rules_->dragColumnEdge(copy, handle.column, delta.x, frames[handle.tiles[0]].size.width);
  }
  // Returns the caller's draft, not the copy, so nothing a refused edit did to the copy gets out.
  if (!description) return {draft, std::nullopt};
  return {std::move(copy), std::move(description)};
}

// Moves pictures and nothing else: tiles_ and draft_ keep their values. Positions are worked out
// from the frames passed in, not from where the pictures are now, so repeated calls do not add up.
// When the rules refuse, the draft is unchanged, d is 0 and the pictures return to those frames.
void WorkspaceOverview::previewResize(const Handle& handle, Point delta, const std::vector<Rect>& frames,
                                      const OverviewDraft& draft) {
  const OverviewDraft after = resized(handle, delta, frames, draft).first;
  const OverviewDraftColumn* before = findColumn(draft, handle.column);
  const OverviewDraftColumn* now = findColumn(after, handle.column);
  if (before == nullptr || now == nullptr || handle.tiles.empty()) return;
  auto place = [&](size_t i, Rect frame) {
    if (i < miniatures_.size() && i < tiles_.size()) miniatures_[i]->setFrame(frame);
  };
  if (handle.kind == Handle::Kind::divider) {
    const size_t below = handle.below;
    if (handle.tiles.size() < 2 || below + 1 >= before->panes.size() || below >= now->panes.size()) return;
    const double a = before->panes[below].second;
    const double b = before->panes[below + 1].second;
    const Rect upper = frames[handle.tiles[0]];
    const Rect lower = frames[handle.tiles[1]];
    // Turns the change in share into drawn height. Two panes drawn 100 high each with shares of
    // 0.5, the upper going to 0.6, give 200 / 1 * 0.1 = 20.
    const double d = (upper.size.height + lower.size.height) / (a + b) * (now->panes[below].second - a);
    place(handle.tiles[0], {upper.origin, {upper.size.width, upper.size.height + d}});
    // Moves down by d and loses d in height, so its bottom edge and the gap above it stay as they
    // were.
    place(handle.tiles[1], {{lower.minX(), lower.minY() + d}, {lower.size.width, lower.size.height - d}});
    return;
  }
  const Rect first = frames[handle.tiles[0]];
  if (!(before->width > 0)) return;
  // Draft width to drawn width: a column 400 wide and drawn at 100 that grows to 480 gives 80 *
  // 0.25 = 20.
  const double d = (now->width - before->width) * (first.size.width / before->width);
  const std::string& workspace = tiles_[handle.tiles[0]].workspace;
  for (size_t i = 0; i < frames.size() && i < tiles_.size() && i < miniatures_.size(); ++i) {
    const Rect f = frames[i];
    if (std::find(handle.tiles.begin(), handle.tiles.end(), i) != handle.tiles.end()) {
      place(i, {f.origin, {f.size.width + d, f.size.height}});
    } else if (tiles_[i].workspace == workspace && f.minX() >= first.maxX()) {
      // Tiles to the right in the same workspace shift by the growth; tiles to the left and other
      // workspaces stay.
      place(i, f.offsetBy(d, 0));
    }
  }
}

// True means the key is used up, even when it changes nothing; false leaves it to the caller.
bool WorkspaceOverview::handleArrangeKey(const platform::KeyEvent& event) {
  if (!draft_) return false;
  // Option-Command as the design gives it, and as Linux maps Command to
  // Ctrl+Shift, since the desktop owns Super.
  const uint32_t held = event.modifierFlags & chordModifiers;
  if (held != (platform::kModifierOption | platform::kModifierCommand) &&
      held != (platform::kModifierControl | platform::kModifierShift | platform::kModifierOption))
    return false;
  const uint16_t key = event.keyCode;
  if (key != left && key != right && key != up && key != down) return false;
  // Swallowed without a beep while a motion, a drag or a keyboard pick is under way. The range
  // check also guards the read of tiles_[selection_] in applyArrangeKey.
  if (selection_ >= tiles_.size() || motion_ || arrangeDrag_ || keyboardPick_) return true;
  showsSelection_ = true;
  updateHighlight();
  if (!applyArrangeKey(key)) {
    if (auto host = host_.lock()) host->beep();
  }
  return true;
}

// False when the change cannot be made; a pane the draft does not hold is
// no change and no refusal either.
bool WorkspaceOverview::applyArrangeKey(uint16_t key) {
  const auto at = overview_draft::location(*draft_, tiles_[selection_].paneID);
  if (!at || !rules_) return true;
  OverviewDraft copy = *draft_;
  const OverviewDraftWorkspace& workspace = copy[at->workspace];
  // A copy, not a reference: ArrangeDraftRules replaces the whole draft on a successful edit,
  // which ends the life of what workspace refers to. The column is looked up again afterwards for
  // the same reason.
  const std::string column = workspace.columns[at->column].id;
  std::string text;
  if (key == left || key == right) {
    if (!rules_->resizeColumn(copy, column, key == left ? -kColumnStep : kColumnStep)) return false;
    const OverviewDraftColumn* resizedColumn = findColumn(copy, column);
    text = "Column " + std::to_string(at->column + 1) + " is " + rounded(resizedColumn ? resizedColumn->width : 0) +
           " points wide";
  } else {
    const size_t panes = workspace.columns[at->column].panes.size();
    if (panes < 2) return false;
    // The divider below the pane, or for the last pane the one above: with three panes, indexes 0,
    // 1 and 2 give dividers 0, 1 and 1.
    const size_t divider = at->index + 1 < panes ? at->index : at->index - 1;
    const double by = (key == down ? kDividerStep : -kDividerStep) * workspace.height;
    if (!rules_->moveDivider(copy, column, divider, by)) return false;
    const OverviewDraftColumn* moved = findColumn(copy, column);
    const double share = moved && at->index < moved->panes.size() ? moved->panes[at->index].second : 0;
    text = "The pane is " + rounded(share * 100) + " percent of its column";
  }
  draft_ = std::move(copy);
  // Must come before outlineColumn, which looks for the column in the tiles that this rebuilds
  // from the new draft.
  relayout();
  outlineColumn(column);
  announce(text);
  return true;
}

void WorkspaceOverview::outlineColumn(const std::string& column) {
  outlined_.clear();
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i].column == column) outlined_.insert(i);
  }
  updateHighlight();
  // Weak, so that the pending timer does not keep a closed overview alive.
  std::weak_ptr<WorkspaceOverview> weak = std::static_pointer_cast<WorkspaceOverview>(shared_from_this());
  platform::DispatchQueue::main().asyncAfter(kKeyOutlineTime, [weak] {
    auto self = weak.lock();
    // A drag that is under way when the time is up keeps its outline.
    if (!self || self->arrangeDrag_) return;
    self->outlined_.clear();
    self->updateHighlight();
  });
}

}  // namespace orvane
