// Hosting the workspace overview: opening it over the selected canvas,
// closing it (animated back onto the canvas when that is wanted), and
// applying the arrangement made in it as moves and rebuilt columns.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>

#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Workspace.h"
#include "platform/iosurface/frame.h"

namespace orvane {

using platform::View;

namespace {

// An overview lives in overview_ while it is open and moves to closingOverview_ while it animates
// away; without an animation it is removed at once. Opening lays out the selected canvas, starts a
// draft and hides the terminals. Dismissing ends the draft, applies it unless it is discarded,
// shows the terminals again and settles the focus, in that order. Applying compares the draft with
// a snapshot of the live workspaces, moves panes between canvases first, then rebuilds columns and
// removes emptied workspaces. The remaining methods answer the overview's questions about panes,
// titles and pictures.
WorkspaceOverview::PlaceMap placesOf(const WorkspaceCanvas& canvas, const View& relativeTo) {
  WorkspaceOverview::PlaceMap places;
  for (const auto& pane : canvas.panes()) {
    // A hidden pane has no place to animate from or to, so it is left out of the map.
    if (pane->isHiddenOrHasHiddenAncestor()) continue;
    places.emplace_back(pane.get(), relativeTo.convertRectFrom(pane->bounds(), pane.get()));
  }
  return places;
}


}  // namespace

// Motion here also needs a visible window, a condition that animatesArrangement does not make.
bool TerminalWorkspacesView::animatesOverview() const {
  const auto workspace = selected();
  return workspace && workspace->canvas()->animates() && windowVisible() && !AmbientMotion::reduceMotion();
}

bool TerminalWorkspacesView::animatesArrangement() const {
  const auto workspace = selected();
  return workspace && workspace->canvas()->animates() && !AmbientMotion::reduceMotion();
}

double TerminalWorkspacesView::mediaTime() const {
  return std::chrono::duration<double>(platform::dispatchNow()).count();
}

void TerminalWorkspacesView::toggleOverview() {
  // A running slide is ended first, so the overview opens over one settled canvas.
  finishTransition();
  if (overview_) {
    dismissOverview(true, nullptr, false);
    return;
  }
  const auto workspace = selected();
  if (!workspace || dynamic_cast<TerminalWindow*>(window()) == nullptr) return;
  WorkspaceCanvas& canvas = *workspace->canvas();
  // The region and the pane places read below come from the canvas's layout, so it is brought up
  // to date first.
  canvas.layout();
  // The aliasing pointer shares ownership with the view but points at its OverviewHost part.
  const std::shared_ptr<OverviewHost> host(shared_from_this(), static_cast<OverviewHost*>(this));
  overview_ = WorkspaceOverview::make(canvas.overviewRegion(), host, gridLayout);
  overview_->setDraftRules(draftRules);
  overview_->setGridNeighbor(gridNeighbor);
  addSubview(overview_);
  overview_->startDraft();
  overview_->reload();
  // The places are taken before the terminals are hidden, because placesOf skips hidden panes and
  // could otherwise come back empty.
  if (animatesOverview()) overview_->animateOpen(placesOf(canvas, *overview_));
  canvas.setHidesTerminals(true);
  window()->makeFirstResponder(overview_.get());
  // The matching call with true comes when the overview is removed, either in dismissOverview or,
  // after an animation, in finishClosingOverview.
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->updateTerminalOcclusion(false);
}

void TerminalWorkspacesView::dismissOverview(bool restoringFocus, const std::shared_ptr<View>& choosing,
                                             bool discarding) {
  // Applying an arrangement selects and removes workspaces while overview_ is still set. A
  // dismissal asked for during that work ends here instead of starting a second one.
  if (!overview_ || isApplyingArrangement_) return;
  std::shared_ptr<WorkspaceOverview> closing = overview_;
  // Ending the draft comes before the focus is chosen, since the arrangement can move panes or
  // remove workspaces.
  if (const auto draft = closing->endDraft(); draft && !discarding) applyArrangement(*draft);
  std::shared_ptr<View> focus = choosing;
  if (restoringFocus && !choosing) {
    // Focus returns to the pane that had it when arranging began, provided that a workspace still
    // holds it after the arrangement.
    const auto start = closing->arrangeStartFocus();
    if (start && workspaceOf(*start)) focus = start;
  }
  // A close with neither a pane to go to nor focus to restore is immediate. Workspace switches and
  // endOverview take that path.
  const bool animated = animatesOverview() && (restoringFocus || focus);
  // The member is cleared before selectPane below, so a canvas that asks to be selected in turn
  // finds no overview to dismiss. The local pointer keeps the object alive for its closing.
  overview_.reset();
  for (const auto& workspace : workspaces()) workspace->canvas()->setHidesTerminals(false);
  // The flag is up just while the focus is being settled, so that canvases asking
  // isLeavingOverview in that time learn that an animated close follows.
  isLeavingOverview_ = animated;
  auto* terminalWindow = dynamic_cast<TerminalWindow*>(window());
  if (focus) {
    if (const auto holder = workspaceOf(*focus)) holder->canvas()->selectPane(*focus);
  } else if (restoringFocus && terminalWindow != nullptr) {
    terminalWindow->focusTerminal();
  }
  isLeavingOverview_ = false;
  const auto shown = selected();
  if (!animated || !shown) {
    closing->stop();
    closing->removeFromSuperview();
    if (terminalWindow != nullptr) terminalWindow->updateTerminalOcclusion(true);
    return;
  }
  // The canvas may have been rearranged or newly selected above, so it is laid out before the
  // tiles' destinations are measured.
  shown->canvas()->layout();
  const auto places = placesOf(*shown->canvas(), *closing);
  shown->canvas()->setFadesTerminals(true);
  // This is stored before the animation starts, so that the completion finds the overview to
  // remove whenever it runs. The completion holds the view weakly and does nothing once it is
  // gone.
  closingOverview_ = closing;
  closing->animateClose(places, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->finishClosingOverview();
  });
}

void TerminalWorkspacesView::finishClosingOverview() {
  if (!closingOverview_) return;
  // Cleared first, so that the close's completion and a forced finish
  // never remove it twice.
  std::shared_ptr<WorkspaceOverview> closing = std::move(closingOverview_);
  closingOverview_.reset();
  closing->stop();
  closing->removeFromSuperview();
  // The cached thumbnails are kept through the animation, as the closing tiles may still draw
  // them.
  previewPictures_.clear();
  for (const auto& workspace : workspaces()) workspace->canvas()->setFadesTerminals(false);
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->updateTerminalOcclusion(true);
}

// Discards the draft and closes without animation. The second call removes an overview that an
// earlier dismissal left animating.
void TerminalWorkspacesView::endOverview() {
  dismissOverview(false, nullptr, true);
  finishClosingOverview();
}

void TerminalWorkspacesView::layoutOverview() {
  const auto workspace = selected();
  if (!overview_ || !workspace) return;
  overview_->setFrame(workspace->canvas()->overviewRegion());
  overview_->reload();
}

// The columns are in the same form as the overview's draft, so a planner or the draft rules can
// compare the two, matching workspaces by id.
OverviewDraft TerminalWorkspacesView::arrangeSnapshot() const {
  OverviewDraft draft;
  for (const auto& workspace : workspaces()) {
    draft.push_back({workspace->id, workspace->canvas()->columnHeight(), workspace->canvas()->draftColumns()});
  }
  return draft;
}

void TerminalWorkspacesView::log(const char* line) const {
  if (logMessage) {
    logMessage(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// Returns the changed workspaces that still hold panes, or an empty list when there is no planner
// or nothing to do.
std::vector<std::shared_ptr<TerminalWorkspace>> TerminalWorkspacesView::applyArrangement(const OverviewDraft& draft) {
  if (!planner) return {};
  const WorkspaceArrangePlan plan = planner->plan(draft, arrangeSnapshot());
  if (plan.isEmpty()) return {};
  isApplyingArrangement_ = true;
  std::map<std::string, std::shared_ptr<TerminalWorkspace>> byID;
  for (const auto& workspace : workspaces()) byID.emplace(workspace->id, workspace);
  // Panes are collected from all workspaces before any move, so that arrange can find a pane by
  // its id whichever canvas it has reached. The shared pointers also keep the panes alive while
  // they are between canvases.
  std::map<std::string, std::shared_ptr<View>> panes;
  for (const auto& workspace : workspaces()) {
    for (const OverviewLiveColumn& column : workspace->canvas()->overviewColumns()) {
      for (const OverviewPane& pane : column.panes) panes.emplace(pane.paneID, pane.view);
    }
  }
  std::shared_ptr<View> focused;
  // The window gives a bare pointer; matching it against the map yields an owning one that
  // outlasts the moves.
  if (const View* raw = focusedPane()) {
    for (const auto& [id, view] : panes) {
      if (view.get() == raw) focused = view;
    }
  }
  for (const WorkspaceArrangePlan::Move& move : plan.moves) {
    auto pane = panes.find(move.pane);
    auto from = byID.find(move.from);
    auto to = byID.find(move.to);
    // The move itself is the last condition, so it is tried once all three ids are known. A failed
    // move is logged and the others still go ahead.
    if (pane == panes.end() || from == byID.end() || to == byID.end() ||
        !from->second->canvas()->movePane(*pane->second, *to->second->canvas(), nullptr)) {
      log("Orvane: the overview could not move a pane between workspaces");
      continue;
    }
    WorkspaceCanvas& destination = *to->second->canvas();
    // The pane with the keyboard stays focused where it lands. Any other arrival becomes the
    // focused pane just when its new canvas has none.
    if (pane->second == focused || !destination.focusedPane()) destination.setFocusedPane(pane->second);
  }
  std::vector<std::shared_ptr<TerminalWorkspace>> changed;
  for (const std::string& id : plan.changed) {
    auto workspace = byID.find(id);
    if (workspace == byID.end()) continue;
    auto columns = std::find_if(plan.columns.begin(), plan.columns.end(), [&](const auto& c) { return c.first == id; });
    if (columns != plan.columns.end() && !arrange(*workspace->second, columns->second, panes)) {
      log("Orvane: the overview left a workspace as it was; its panes changed");
    }
    // A workspace that lost its last pane is not reported as changed; the loop below removes it.
    if (!workspace->second->canvas()->panes().empty()) changed.push_back(workspace->second);
  }
  // The loop runs over a copy because remove alters the list itself.
  const auto copy = workspaces();
  for (const auto& workspace : copy) {
    if (workspace->canvas()->panes().empty()) remove(workspace);
  }
  if (focused) {
    // If the focused pane moved from the shown workspace to another, the selection follows it
    // there.
    if (const auto holder = workspaceOf(*focused); holder && holder != selected()) select(*indexOf(holder), false);
  }
  refresh();
  // The callbacks run after the refresh and before the flag falls, so a dismissal they ask for has
  // no effect.
  for (const auto& workspace : changed) {
    if (onArranged) onArranged(workspace);
  }
  if (onChange) onChange();
  isApplyingArrangement_ = false;
  return changed;
}

namespace {

// Shares this close count as equal: 0.5 and 0.5004 keep the split tree, 0.5 and 0.501 rebuild it.
constexpr double kShareTolerance = 0.0005;

// A vertical stack: the first leaf takes its weight's part against a
// stack of the rest below it, built the same way.
std::shared_ptr<const WorkspaceArrangedPane> stack(
    const std::vector<std::pair<std::shared_ptr<const WorkspaceArrangedPane>, double>>& leaves, size_t from) {
  // The last leaf stands alone and ends the recursion. The list must not be empty, which arrange
  // checks before calling.
  if (from + 1 == leaves.size()) return leaves[from].first;
  double total = 0;
  for (size_t i = from; i < leaves.size(); ++i) total += leaves[i].second;
  auto split = std::make_shared<WorkspaceArrangedPane>();
  // Weights 2, 1 and 1 give the first leaf 2/4 = 0.5 of the height, and the second 1/2 of the
  // remaining half, so 0.25 each for the last two. If all three weights are 0, the ratios are 1/3
  // and then 1/2, which makes equal thirds.
  split->ratio = total > 0 ? leaves[from].second / total : 1.0 / double(leaves.size() - from);
  split->first = leaves[from].first;
  split->second = stack(leaves, from + 1);
  return split;
}

}  // namespace

// A column whose panes and shares are unchanged keeps its split tree, so
// that splits the draft cannot describe survive; any other is rebuilt.
bool TerminalWorkspacesView::arrange(TerminalWorkspace& workspace, const std::vector<OverviewDraftColumn>& columns,
                                     const std::map<std::string, std::shared_ptr<View>>& views) {
  WorkspaceCanvas& canvas = *workspace.canvas();
  const std::vector<OverviewDraftColumn> current = canvas.draftColumns();
  const auto terminalsNow = terminals();
  const auto previewsNow = previews();
  // A view from the map is placed just if it is still among the view's terminals or previews.
  auto isPaneView = [&](const std::shared_ptr<View>& view) {
    auto same = [&](const auto& p) { return p == view; };
    return std::any_of(terminalsNow.begin(), terminalsNow.end(), same) ||
           std::any_of(previewsNow.begin(), previewsNow.end(), same);
  };
  std::vector<WorkspaceArrangedColumn> placed;
  for (const OverviewDraftColumn& column : columns) {
    std::shared_ptr<const WorkspaceArrangedPane> tree;
    // The order counts: a column of a above b does not match one of b above a, and is rebuilt.
    auto samePanes = [&](const OverviewDraftColumn& c) {
      if (c.panes.size() != column.panes.size()) return false;
      for (size_t k = 0; k < c.panes.size(); ++k) {
        if (c.panes[k].first != column.panes[k].first) return false;
      }
      return true;
    };
    auto reuse = std::find_if(current.begin(), current.end(), samePanes);
    if (reuse != current.end()) {
      bool equalShares = true;
      for (size_t k = 0; k < std::min(reuse->panes.size(), column.panes.size()); ++k) {
        if (std::abs(reuse->panes[k].second - column.panes[k].second) >= kShareTolerance) equalShares = false;
      }
      // The position in draftColumns serves as the index for arrangedPane, so both must list the
      // columns in the same order. Width and pinning play no part in the match; they are taken
      // from the draft below.
      if (equalShares) tree = canvas.arrangedPane(size_t(reuse - current.begin()));
    }
    if (!tree) {
      std::vector<std::pair<std::shared_ptr<const WorkspaceArrangedPane>, double>> leaves;
      for (const auto& [id, share] : column.panes) {
        auto found = views.find(id);
        if (found == views.end() || !isPaneView(found->second)) continue;
        auto leaf = std::make_shared<WorkspaceArrangedPane>();
        leaf->leaf = found->second;
        leaves.emplace_back(std::move(leaf), share);
      }
      // One missing pane rejects the whole workspace. The canvas is untouched at this point,
      // because rearrange is called once, after every column has its tree.
      if (leaves.size() < column.panes.size() || leaves.empty()) return false;
      tree = stack(leaves, 0);
    }
    placed.push_back({column.width, tree, column.pinned});
  }
  return canvas.rearrange(placed);
}

// The overview's host.

std::vector<OverviewLiveWorkspace> TerminalWorkspacesView::overviewWorkspaces() const {
  std::vector<OverviewLiveWorkspace> result;
  for (size_t i = 0; i < workspaces().size(); ++i) {
    const auto& workspace = workspaces()[i];
    result.push_back({workspace->id, workspace->displayName(i), workspace->canvas()->overviewColumns()});
  }
  return result;
}

std::optional<std::string> TerminalWorkspacesView::selectedWorkspaceID() const {
  if (const auto workspace = selected()) return workspace->id;
  return std::nullopt;
}

View* TerminalWorkspacesView::focusedPane() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->focusedPane().get() : nullptr;
}

// The overview's titles of panes, as the panes give them.
std::string TerminalWorkspacesView::paneTitle(const View& pane) const {
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(&pane)) return terminal->paneTitle();
  if (const auto* other = dynamic_cast<const Pane*>(&pane)) return other->paneTitle();
  return {};
}

// A tile shows the status of its pane's row in the terminal list.
WorkspaceSidebarStatus TerminalWorkspacesView::paneStatus(const OverviewPane& pane) const {
  const auto* row = dynamic_cast<const TerminalSidebarPane*>(pane.view.get());
  return row != nullptr ? row->sidebarContent().workspaceStatus : WorkspaceSidebarStatus{};
}

// A tile's badge shows the icon of its pane's row; a view that is no pane
// shows the preview icon.
PaneIcon TerminalWorkspacesView::paneIcon(const OverviewPane& pane) const {
  const auto* row = dynamic_cast<const TerminalSidebarPane*>(pane.view.get());
  return row != nullptr ? PaneIcon::icon(row->sidebarContent().iconSource()) : PaneIcon::previewIcon();
}

// A terminal's picture is the frame its surface last drew, held for as
// long as the tile shows it.
std::optional<OverviewPicture> TerminalWorkspacesView::picture(const OverviewPane& pane) const {
  // Previews have no surface frame of the terminal kind and go through their cached thumbnail
  // instead.
  if (pane.kind == OverviewPaneKind::preview) return previewPicture(pane);
  iosurface::Frame* frame = pane.view ? pane.view->displayedFrame() : nullptr;
  if (pane.kind != OverviewPaneKind::terminal || frame == nullptr) return std::nullopt;
  std::shared_ptr<const void> held(iosurface::frame_retain(frame), [](const void* f) {
    iosurface::frame_release(static_cast<iosurface::Frame*>(const_cast<void*>(f)));
  });
  return OverviewPicture{std::move(held), iosurface::frame_serial(frame), frame};
}

// The preview takes the snapshot itself, and none while one is running.
void TerminalWorkspacesView::refreshPreviewThumbnail(View& preview) {
  if (auto* page = dynamic_cast<PreviewView*>(&preview)) page->refreshThumbnail();
}

std::optional<platform::Point> TerminalWorkspacesView::pointerInWindow() const {
  return window() != nullptr ? window()->pointerLocation() : std::nullopt;
}

void TerminalWorkspacesView::beep() { platform::Workspace::beep(); }

// The thumbnail's pixels in a frame of their own.
std::optional<OverviewPicture> TerminalWorkspacesView::previewPicture(const OverviewPane& pane) const {
  const auto* preview = dynamic_cast<const PreviewView*>(pane.view.get());
  const std::optional<TerminalBitmap>* thumbnail = preview != nullptr ? &preview->thumbnail() : nullptr;
  if (thumbnail == nullptr || !*thumbnail) {
    // The old entry goes with the thumbnail, so no outdated picture is shown later.
    previewPictures_.erase(pane.view.get());
    return std::nullopt;
  }
  cairo_surface_t* source = (*thumbnail)->surface();
  PreviewPicture& kept = previewPictures_[pane.view.get()];
  // The same surface means the same thumbnail, so repeated calls share one frame instead of
  // copying the pixels each time.
  if (kept.thumbnail.get() == source) return kept.picture;
  iosurface::Frame* frame = (*thumbnail)->makeFrame();
  if (frame == nullptr) return std::nullopt;
  // The new frame's reference passes to this holder, so there is no extra retain as there is for a
  // terminal's frame, which belongs to its view.
  std::shared_ptr<const void> held(frame, [](const void* f) {
    iosurface::frame_release(static_cast<iosurface::Frame*>(const_cast<void*>(f)));
  });
  // The thumbnail is held with its picture, so its surface is not another's.
  cairo_surface_reference(source);
  kept.thumbnail = std::shared_ptr<const void>(source, [](const void* s) {
    cairo_surface_destroy(static_cast<cairo_surface_t*>(const_cast<void*>(s)));
  });
  kept.picture = OverviewPicture{std::move(held), iosurface::frame_serial(frame), frame};
  return kept.picture;
}

// Without rules the draft comes back unchanged, even if the live workspaces have changed
// meanwhile.
OverviewDraft TerminalWorkspacesView::followDraft(const OverviewDraft& draft) const {
  return draftRules ? draftRules->follow(draft, arrangeSnapshot()) : draft;
}

}  // namespace orvane
