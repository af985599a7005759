// Hosting the workspace overview: opening it over the selected canvas,
// closing it (animated back onto the canvas when that is wanted), and
// applying the arrangement made in it as moves and rebuilt columns.
#include <algorithm>
#include <cstdio>
#include <map>

#include "OrvaneApp/TerminalWindow.h"
#include "OrvaneApp/TerminalWorkspacesView.h"

namespace orvane {

using platform::View;

namespace {

// Maps each pane that is showing to its frame in the coordinates of `relativeTo`. Keys are plain
// pointers and own nothing, so a map is good only while the panes live.
WorkspaceOverview::PlaceMap placesOf(const WorkspaceCanvas& canvas, const View& relativeTo) {
  WorkspaceOverview::PlaceMap places;
  for (const auto& pane : canvas.panes()) {
    if (pane->isHiddenOrHasHiddenAncestor()) continue;
    places.emplace_back(pane.get(), relativeTo.convertRectFrom(pane->bounds(), pane.get()));
  }
  return places;
}


}  // namespace

// Opening and closing also need a visible window; animatesArrangement() does without that test.
bool TerminalWorkspacesView::animatesOverview() const {
  const auto workspace = selected();
  return workspace && workspace->canvas()->animates() && windowVisible() && !reducesMotion;
}

bool TerminalWorkspacesView::animatesArrangement() const {
  const auto workspace = selected();
  return workspace && workspace->canvas()->animates() && !reducesMotion;
}

double TerminalWorkspacesView::mediaTime() const {
  return std::chrono::duration<double>(platform::dispatchNow()).count();
}

// Opens the overview, or closes an open one, keeping its draft and giving the focus back. A
// transition still running is finished first, so the two never overlap.
void TerminalWorkspacesView::toggleOverview() {
  finishTransition();
  if (overview_) {
    dismissOverview(true, nullptr, false);
    return;
  }
  const auto workspace = selected();
  if (!workspace || dynamic_cast<TerminalWindow*>(window()) == nullptr) return;
  WorkspaceCanvas& canvas = *workspace->canvas();
  // Laid out before anything is measured, so the region and the pane frames used below are
  // current.
  canvas.layout();
  // An aliasing pointer: it shares this view's reference count but points at its OverviewHost
  // part.
  const std::shared_ptr<OverviewHost> host(shared_from_this(), static_cast<OverviewHost*>(this));
  overview_ = WorkspaceOverview::make(canvas.overviewRegion(), host, gridLayout);
  overview_->setDraftRules(draftRules);
  addSubview(overview_);
  overview_->startDraft();
  overview_->reload();
  // The places are converted into the overview's coordinates, so it must already be a subview, and
  // they are taken while the terminals still show.
  if (animatesOverview()) overview_->animateOpen(placesOf(canvas, *overview_));
  canvas.setHidesTerminals(true);
  window()->makeFirstResponder(overview_.get());
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->updateTerminalOcclusion(false);
}

// A pane in `choosing` gets the focus. Otherwise restoringFocus returns it to the pane from
// arrangeStartFocus(), if a workspace still holds that, or else to the window's terminal. With
// neither, the focus is left alone and the overview goes without animation.
void TerminalWorkspacesView::dismissOverview(bool restoringFocus, const std::shared_ptr<View>& choosing,
                                             bool discarding) {
  // applyArrangement() runs below while overview_ is still set; the flag stops the selection
  // changes and callbacks it causes from closing the overview a second time.
  if (!overview_ || isApplyingArrangement_) return;
  std::shared_ptr<WorkspaceOverview> closing = overview_;
  // The draft is ended even when it is discarded. It is applied before the focus is worked out,
  // because applying can move panes and remove workspaces.
  if (const auto draft = closing->endDraft(); draft && !discarding) applyArrangement(*draft);
  std::shared_ptr<View> focus = choosing;
  if (restoringFocus && !choosing) {
    const auto start = closing->arrangeStartFocus();
    if (start && workspaceOf(*start)) focus = start;
  }
  const bool animated = animatesOverview() && (restoringFocus || focus);
  overview_.reset();
  for (const auto& workspace : workspaces()) workspace->canvas()->setHidesTerminals(false);
  // Set only for an animated close, and only while the focus moves below.
  isLeavingOverview_ = animated;
  auto* terminalWindow = dynamic_cast<TerminalWindow*>(window());
  if (focus) {
    if (const auto holder = workspaceOf(*focus)) holder->canvas()->selectPane(*focus);
  } else if (restoringFocus && terminalWindow != nullptr) {
    terminalWindow->focusTerminal();
  }
  isLeavingOverview_ = false;
  const auto shown = selected();
  // Without animation, or with no workspace left to animate onto, the overview is taken down here
  // and the terminals are marked visible again at once.
  if (!animated || !shown) {
    closing->stop();
    closing->removeFromSuperview();
    if (terminalWindow != nullptr) terminalWindow->updateTerminalOcclusion(true);
    return;
  }
  // The arrangement may just have changed the columns, so the canvas is laid out again before the
  // landing places are measured.
  shown->canvas()->layout();
  const auto places = placesOf(*shown->canvas(), *closing);
  shown->canvas()->setFadesTerminals(true);
  // Stored before the animation starts, since finishClosingOverview() does nothing without it.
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
  // Every canvas is reset, not just the one that faded, as the selection may have changed during
  // the animation.
  for (const auto& workspace : workspaces()) workspace->canvas()->setFadesTerminals(false);
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->updateTerminalOcclusion(true);
}

// Ends at once and drops the draft: asking for no focus rules out the animation, and the second
// call completes a close that was already animating.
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

// The live arrangement in the shape of a draft, so that the planner and the draft rules can
// compare the two.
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

// Carries out the planner's difference between the draft and the live state: moves between
// workspaces first, then columns, then removal of emptied workspaces. Returns the changed
// workspaces that still have panes, or nothing without a planner or a difference.
std::vector<std::shared_ptr<TerminalWorkspace>> TerminalWorkspacesView::applyArrangement(const OverviewDraft& draft) {
  if (!planner) return {};
  const WorkspaceArrangePlan plan = planner->plan(draft, arrangeSnapshot());
  if (plan.isEmpty()) return {};
  isApplyingArrangement_ = true;
  std::map<std::string, std::shared_ptr<TerminalWorkspace>> byID;
  for (const auto& workspace : workspaces()) byID.emplace(workspace->id, workspace);
  // Collected before any move, so panes are found by ID wherever they end up, and the shared
  // pointers keep each view alive between canvases.
  std::map<std::string, std::shared_ptr<View>> panes;
  for (const auto& workspace : workspaces()) {
    for (const OverviewLiveColumn& column : workspace->canvas()->overviewColumns()) {
      for (const OverviewPane& pane : column.panes) panes.emplace(pane.paneID, pane.view);
    }
  }
  // focusedPane() gives a plain pointer; its shared counterpart is kept to follow the pane through
  // the moves. It stays null when the focus is on no listed pane.
  std::shared_ptr<View> focused;
  if (const View* raw = focusedPane()) {
    for (const auto& [id, view] : panes) {
      if (view.get() == raw) focused = view;
    }
  }
  for (const WorkspaceArrangePlan::Move& move : plan.moves) {
    auto pane = panes.find(move.pane);
    auto from = byID.find(move.from);
    auto to = byID.find(move.to);
    // A move whose pane or workspace cannot be found, or that the canvas refuses, is logged and
    // skipped; the others still go ahead.
    if (pane == panes.end() || from == byID.end() || to == byID.end() ||
        !from->second->canvas()->movePane(*pane->second, *to->second->canvas(), nullptr)) {
      log("Orvane: the overview could not move a pane between workspaces");
      continue;
    }
    WorkspaceCanvas& destination = *to->second->canvas();
    // An arriving pane takes over the destination's focus only if it had the window's focus or the
    // destination has none.
    if (pane->second == focused || !destination.focusedPane()) destination.setFocusedPane(pane->second);
  }
  std::vector<std::shared_ptr<TerminalWorkspace>> changed;
  for (const std::string& id : plan.changed) {
    auto workspace = byID.find(id);
    if (workspace == byID.end()) continue;
    auto columns = std::find_if(plan.columns.begin(), plan.columns.end(), [&](const auto& c) { return c.first == id; });
    // A changed workspace may have no columns in the plan; it is then not rearranged but still
    // reported.
    if (columns != plan.columns.end() && !workspace->second->canvas()->rearrange(columns->second)) {
      log("Orvane: the overview left a workspace as it was; its panes changed");
    }
    if (!workspace->second->canvas()->panes().empty()) changed.push_back(workspace->second);
  }
  // Walks a copy because remove() changes the list. Removal waits until all moves are done, so a
  // workspace emptied by one move can be filled by a later one.
  const auto copy = workspaces();
  for (const auto& workspace : copy) {
    if (workspace->canvas()->panes().empty()) remove(workspace);
  }
  if (focused) {
    // Follows the focused pane if it now lives in a workspace other than the selected one.
    if (const auto holder = workspaceOf(*focused); holder && holder != selected()) select(*indexOf(holder), false);
  }
  refresh();
  // Listeners run after the refresh but with isApplyingArrangement_ still set, so they cannot
  // dismiss the overview from here.
  for (const auto& workspace : changed) {
    if (onArranged) onArranged(workspace);
  }
  if (onChange) onChange();
  isApplyingArrangement_ = false;
  return changed;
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

// Null when the view is not in a TerminalWindow or that window has no focused pane.
const View* TerminalWorkspacesView::focusedPane() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->focusedPane().get() : nullptr;
}

std::string TerminalWorkspacesView::paneTitle(const View& pane) const {
  return describer ? describer->paneTitle(pane) : std::string();
}

WorkspaceSidebarStatus TerminalWorkspacesView::paneStatus(const OverviewPane& pane) const {
  return describer ? describer->paneStatus(pane) : WorkspaceSidebarStatus{};
}

// Without rules the draft is returned untouched, whatever changed in the live workspaces.
OverviewDraft TerminalWorkspacesView::followDraft(const OverviewDraft& draft) const {
  return draftRules ? draftRules->follow(draft, arrangeSnapshot()) : draft;
}

}  // namespace orvane
