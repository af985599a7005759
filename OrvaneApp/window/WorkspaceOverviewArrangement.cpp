// Arranging in the overview: the draft it edits from opening to closing,
// moving one pane with the keyboard through the draft's stops and places,
// and the spoken descriptions that let a screen-reader user follow along.
#include <algorithm>

#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::KeyEvent;

namespace {

using namespace overview_keys;

std::string number(size_t n) { return std::to_string(n); }

}  // namespace

namespace overview_draft {

// A workspace with n columns gives 2n + 1 stops: two columns give gap 0, column 0, gap 1, column
// 1, gap 2. Workspaces follow one another in a single flat list, so a step past one's last gap
// lands on the next one's first. A workspace without columns adds no stops.
std::vector<OverviewDraftStop> stops(const OverviewDraft& draft) {
  std::vector<OverviewDraftStop> result;
  for (const OverviewDraftWorkspace& workspace : draft) {
    if (workspace.columns.empty()) continue;
    for (size_t c = 0; c < workspace.columns.size(); ++c) {
      result.push_back({workspace.id, true, c});
      result.push_back({workspace.id, false, c});
    }
    result.push_back({workspace.id, true, workspace.columns.size()});
  }
  return result;
}

std::optional<size_t> workspaceIndex(const OverviewDraft& draft, const std::string& workspace) {
  for (size_t w = 0; w < draft.size(); ++w) {
    if (draft[w].id == workspace) return w;
  }
  return std::nullopt;
}

// Zero also stands for an unknown workspace or a column index past the end, so callers can use it
// as a plain upper bound without checking the stop first.
size_t slotCount(const OverviewDraft& draft, const OverviewDraftStop& stop) {
  const auto w = workspaceIndex(draft, stop.workspace);
  if (stop.gap || !w || stop.index >= draft[*w].columns.size()) return 0;
  return draft[*w].columns[stop.index].panes.size() + 1;
}

// The indices hold only for the draft as passed in; a move can shift them, so look the pane up
// again after an edit.
std::optional<Location> location(const OverviewDraft& draft, const std::string& pane) {
  for (size_t w = 0; w < draft.size(); ++w) {
    for (size_t c = 0; c < draft[w].columns.size(); ++c) {
      const auto& panes = draft[w].columns[c].panes;
      for (size_t i = 0; i < panes.size(); ++i) {
        if (panes[i].first == pane) return Location{w, c, i};
      }
    }
  }
  return std::nullopt;
}

// The stop is found by equality in a fresh stops() list, so the index fits only this state of the
// draft. For the second pane of column 1 in the first workspace that has columns, the answer is
// {3, 1}.
std::optional<std::pair<size_t, size_t>> start(const OverviewDraft& draft, const std::string& pane) {
  const auto at = location(draft, pane);
  if (!at) return std::nullopt;
  const OverviewDraftStop own{draft[at->workspace].id, false, at->column};
  const std::vector<OverviewDraftStop> all = stops(draft);
  auto found = std::find(all.begin(), all.end(), own);
  if (found == all.end()) return std::nullopt;
  return std::pair{size_t(found - all.begin()), at->index};
}

// Slots count the places between stacked panes. With two panes, slot 0 is above the first, slot 1
// above the second, and slot 2 or more below the second. A stack target is identified by its pane,
// so its index stays 0.
std::optional<OverviewDraftTarget> target(const OverviewDraft& draft, const OverviewDraftStop& stop, size_t slot) {
  const auto w = workspaceIndex(draft, stop.workspace);
  if (!w) return std::nullopt;
  if (stop.gap) return OverviewDraftTarget{OverviewDraftTarget::Kind::newColumn, stop.workspace, stop.index, {}, false};
  if (stop.index >= draft[*w].columns.size()) return std::nullopt;
  const auto& panes = draft[*w].columns[stop.index].panes;
  if (panes.empty()) return std::nullopt;
  const bool below = slot >= panes.size();
  const std::string& pane = below ? panes.back().first : panes[slot].first;
  return OverviewDraftTarget{OverviewDraftTarget::Kind::stack, stop.workspace, 0, pane, below};
}

}  // namespace overview_draft

// A draft already present is kept, so a second call doesn't discard edits.
void WorkspaceOverview::startDraft() {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!host || draft_) return;
  arrangeStartFocus_.reset();
  // The host hands out a bare pointer, so the focused view is matched by identity among the live
  // panes to get a reference that can be held weakly. Focus outside those panes leaves none
  // remembered.
  if (const platform::View* focused = host->focusedPane()) {
    for (const OverviewLiveWorkspace& workspace : host->overviewWorkspaces()) {
      for (const OverviewLiveColumn& column : workspace.columns) {
        for (const OverviewPane& pane : column.panes) {
          if (pane.view.get() == focused) arrangeStartFocus_ = pane.view;
        }
      }
    }
  }
  draft_ = host->arrangeSnapshot();
}

std::optional<OverviewDraft> WorkspaceOverview::endDraft() {
  if (!draft_) return std::nullopt;
  // The result is a separate copy, brought up to date while the host is reachable, so the cleanup
  // below can't alter what the caller receives. Without a host the draft is returned as last
  // edited.
  OverviewDraft taken = *draft_;
  if (std::shared_ptr<OverviewHost> host = host_.lock()) taken = host->followDraft(taken);
  cancelDrag();
  draft_.reset();
  // The resizing handles went with the draft: a pointer resting on one
  // stops showing it.
  if (platform::Window* shown = window()) shown->invalidateCursorRects(*this);
  return taken;
}

void WorkspaceOverview::announce(const std::string& text) {
  if (std::shared_ptr<OverviewHost> host = host_.lock()) host->announce(text);
}

namespace {

std::string workspaceName(const OverviewHost& host, const std::string& id) {
  for (const OverviewLiveWorkspace& workspace : host.overviewWorkspaces()) {
    if (workspace.id == id) return workspace.name;
  }
  return {};
}

}  // namespace

// Positions are spoken counting from one: column index 1 of three, pane index 0 of two reads
// "column 2 of 3 in" the workspace's name, then "pane 1 of 2 in its stack". The text is empty when
// the draft, the host or the pane is gone.
std::string WorkspaceOverview::describe(const std::string& pane) const {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!draft_ || !host) return {};
  const auto at = overview_draft::location(*draft_, pane);
  if (!at) return {};
  const OverviewDraftWorkspace& workspace = (*draft_)[at->workspace];
  const size_t stacked = workspace.columns[at->column].panes.size();
  std::string text = "column " + number(at->column + 1) + " of " + number(workspace.columns.size()) + " in " +
                     workspaceName(*host, workspace.id);
  if (stacked >= 2) text += ", pane " + number(at->index + 1) + " of " + number(stacked) + " in its stack";
  return text;
}

// Describes the place relative to the draft before the move, so column numbers don't yet count the
// moved pane's new column.
std::string WorkspaceOverview::describe(const OverviewDraftTarget& target) const {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!draft_ || !host) return {};
  if (target.kind == OverviewDraftTarget::Kind::stack) {
    const std::optional<size_t> tile = tileIndex(target.pane);
    const std::string title = tile ? tiles_[*tile].title : "a pane";
    const auto at = overview_draft::location(*draft_, target.pane);
    const std::string name = at ? workspaceName(*host, (*draft_)[at->workspace].id) : "";
    return (target.below ? "Below " : "Above ") + title + ", in " + name;
  }
  const auto w = overview_draft::workspaceIndex(*draft_, target.workspace);
  if (!w) return {};
  const size_t columns = (*draft_)[*w].columns.size();
  const size_t i = target.index;
  // With three columns, index 0 is "first", 1 is "between columns 1 and 2" and 3 is "last".
  // Testing 0 first makes a workspace without columns read "first".
  const std::string where = i == 0         ? "first"
                            : i < columns ? "between columns " + number(i) + " and " + number(i + 1)
                                          : "last";
  return "A column of its own, " + where + ", in " + workspaceName(*host, target.workspace);
}

OverviewPlacement WorkspaceOverview::placement() const {
  OverviewPlacement result{{}, kOutlineInset};
  for (const Tile& tile : tiles_) {
    auto found = std::find_if(result.frames.begin(), result.frames.end(),
                              [&](const auto& entry) { return entry.first == tile.paneID; });
    // When two tiles share a pane identifier, the later frame replaces the earlier one, so each
    // pane has one entry.
    if (found != result.frames.end()) {
      found->second = tile.frame;
    } else {
      result.frames.emplace_back(tile.paneID, tile.frame);
    }
  }
  return result;
}

// Tries the move on a copy, so asking never edits the draft. A pick that hasn't been stepped yet
// has no target, which is why dropping it straight away puts it back.
std::optional<OverviewDraftTarget> WorkspaceOverview::keyboardTarget() const {
  if (!keyboardPick_ || !keyboardPick_->moved || !draft_ || !rules_) return std::nullopt;
  const auto target = overview_draft::target(*draft_, keyboardPick_->stop, keyboardPick_->slot);
  if (!target) return std::nullopt;
  OverviewDraft trial = *draft_;
  if (!rules_->move(trial, keyboardPick_->pane, *target)) return std::nullopt;
  return target;
}

void WorkspaceOverview::pickUp() {
  // A pick can't begin while tiles are animating or a mouse gesture is in progress.
  if (!draft_ || selection_ >= tiles_.size() || motion_ || arrangeDrag_) return;
  const Tile& tile = tiles_[selection_];
  const auto start = overview_draft::start(*draft_, tile.paneID);
  if (!start) return;
  keyboardPick_ = Pick{tile.paneID, overview_draft::stops(*draft_)[start->first], start->second, false};
  hint_->setMode(OverviewHintView::Mode::picking);
  if (selection_ < miniatures_.size()) miniatures_[selection_]->setLifted(true);
  select(selection_);
  announce("Picked up " + tile.title + ". Left and Right step through the gaps and columns, " +
           "Up and Down through a column's places. Space drops it; Escape puts it back.");
}

// Changes are made to a copy of the pick and stored only after the range checks, so a step that
// beeps leaves the pick where it was. A non-zero dx takes precedence over dy.
void WorkspaceOverview::movePick(int dx, int dy) {
  if (!keyboardPick_ || !draft_) return;
  const std::vector<OverviewDraftStop> all = overview_draft::stops(*draft_);
  auto found = std::find(all.begin(), all.end(), keyboardPick_->stop);
  if (found == all.end()) {
    endPick();
    return;
  }
  Pick pick = *keyboardPick_;
  if (dx != 0) {
    // Signed arithmetic lets a step left from stop 0 show up as -1 instead of wrapping to a huge
    // index.
    const auto index = ptrdiff_t(found - all.begin()) + dx;
    if (index < 0 || index >= ptrdiff_t(all.size())) {
      if (auto host = host_.lock()) host->beep();
      return;
    }
    pick.stop = all[size_t(index)];
    // A gap has no slots and leaves the slot untouched, so crossing it keeps the pane's height in
    // the stack. A shorter column clamps it: slot 3 entering a column of two panes, which has
    // three slots, becomes 2.
    if (const size_t slots = overview_draft::slotCount(*draft_, pick.stop); slots > 0) {
      pick.slot = std::min(pick.slot, slots - 1);
    }
  } else {
    const auto slot = ptrdiff_t(pick.slot) + dy;
    // At a gap the count is 0, so Up and Down beep there.
    if (slot < 0 || slot >= ptrdiff_t(overview_draft::slotCount(*draft_, pick.stop))) {
      if (auto host = host_.lock()) host->beep();
      return;
    }
    pick.slot = size_t(slot);
  }
  pick.moved = true;
  keyboardPick_ = pick;
  showPick();
  if (!keyboardTarget()) {
    announce("Where it is");
    return;
  }
  const auto target = overview_draft::target(*draft_, pick.stop, pick.slot);
  announce(target ? describe(*target) : "");
}

void WorkspaceOverview::showPick() {
  std::optional<platform::Rect> bar;
  if (keyboardPick_ && keyboardPick_->moved && draft_ && rules_) {
    bar = rules_->bar(*draft_, keyboardPick_->stop, keyboardPick_->slot, placement());
  }
  if (!bar) {
    dropBar_->setHidden(true);
    return;
  }
  dropBar_->setFrame(*bar);
  dropBar_->setHidden(false);
  // The bar stays visible but dimmed where dropping would leave the draft unchanged.
  dropBar_->alpha = keyboardTarget() ? 1.0 : 0.35;
}

void WorkspaceOverview::dropPick() {
  if (!keyboardPick_) return;
  // The target and pane are taken before endPick(), which clears the pick they are read from.
  const std::optional<OverviewDraftTarget> target = keyboardTarget();
  const std::string pane = keyboardPick_->pane;
  endPick();
  if (target && draft_ && rules_ && rules_->move(*draft_, pane, *target)) {
    relayout();
    // Spoken after the move, so the description gives the pane's new column and place.
    announce("Moved to " + describe(pane));
    return;
  }
  announce("Put back");
}

void WorkspaceOverview::endPick() {
  keyboardPick_.reset();
  hint_->setMode(OverviewHintView::Mode::browsing);
  dropBar_->setHidden(true);
  dropBar_->alpha = 1;
  // Every miniature is lowered, not just the picked one, so this also works when the picked pane
  // no longer has a tile.
  for (const auto& miniature : miniatures_) miniature->setLifted(false);
}

// Reconciles the pick with a draft or tiles that have changed underneath it. A pane that lost its
// tile or its place in the draft ends the pick without an announcement.
void WorkspaceOverview::refreshPick() {
  if (!keyboardPick_) return;
  const auto start = draft_ ? overview_draft::start(*draft_, keyboardPick_->pane) : std::nullopt;
  if (!draft_ || !tileIndex(keyboardPick_->pane) || !start) {
    endPick();
    return;
  }
  const std::vector<OverviewDraftStop> all = overview_draft::stops(*draft_);
  if (std::find(all.begin(), all.end(), keyboardPick_->stop) == all.end()) {
    // The chosen stop no longer exists, so the pick returns to the pane's own column and counts as
    // not moved, which hides the bar until the next step.
    keyboardPick_ = Pick{keyboardPick_->pane, all[start->first], start->second, false};
  }
  showPick();
}

bool WorkspaceOverview::handlePickKey(const KeyEvent& event) {
  if (!keyboardPick_) {
    // Only Space without a chord modifier starts a pick; other keys are left to the caller. Space
    // counts as handled even when pickUp() declines.
    if (event.keyCode != space || (event.modifierFlags & chordModifiers) != 0) return false;
    if (!showsSelection_) select(selection_);
    pickUp();
    return true;
  }
  // While a pane is picked, every key is consumed and modifiers are ignored; keys without a
  // meaning here beep. Escape ends just the pick and leaves the draft as it was.
  switch (event.keyCode) {
    case left: movePick(-1, 0); break;
    case right: movePick(1, 0); break;
    case up: movePick(0, -1); break;
    case down: movePick(0, 1); break;
    case space:
    case returnKey:
    case enter: dropPick(); break;
    case escape:
      endPick();
      announce("Put back");
      break;
    default:
      if (auto host = host_.lock()) host->beep();
      break;
  }
  return true;
}

}  // namespace orvane
