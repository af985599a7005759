// The workspace list: selecting, adding, replacing, reordering, moving in
// and out of the window, removing, naming, and the coalesced refreshes.
#include "OrvaneApp/window/TerminalWorkspacesView.h"

#include <algorithm>
#include <utility>

#include "OrvaneApp/canvas/NavigationRevealView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::View;

// Construction takes two steps because weakSelf() works only once a shared pointer owns the view.
// The order of the addSubview calls is the stacking order from back to front: material, sidebar,
// resize handle, pull outline, then the reveal strips. Canvases come later and go below the
// material.
std::shared_ptr<TerminalWorkspacesView> TerminalWorkspacesView::make(platform::Rect frame,
                                                                     std::shared_ptr<WorkspacesSidebar> sidebar) {
  std::shared_ptr<TerminalWorkspacesView> view(new TerminalWorkspacesView(frame, std::move(sidebar)));
  view->addSubview(view->sidebarMaterial_);
  view->addSubview(view->sidebar_);
  const std::weak_ptr<TerminalWorkspacesView> weak = view;
  view->setUpResizeHandle();
  view->addSubview(view->pullOutline_);
  // Looks the selection up on every call, so the strips follow it without being told which canvas
  // is current.
  const auto shown = [weak]() -> TerminalCanvasView* {
    const auto self = weak.lock();
    return self ? self->selectedCanvas() : nullptr;
  };
  using Position = NavigationRevealView::Position;
  view->topReveal_ = std::make_shared<NavigationRevealView>(Position::top, shown);
  view->bottomReveal_ = std::make_shared<NavigationRevealView>(Position::bottom, shown);
  for (const auto& strip : {view->topReveal_, view->bottomReveal_}) {
    strip->setHidden(true);
    view->addSubview(strip);
  }
  return view;
}

TerminalWorkspacesView::TerminalWorkspacesView(platform::Rect frame, std::shared_ptr<WorkspacesSidebar> sidebar)
    : View(frame),
      sidebar_(std::move(sidebar)),
      sidebarMaterial_(std::make_shared<NavigationMaterialView>()),
      resizeHandle_(std::make_shared<CanvasDividerView>()),
      pullOutline_(std::make_shared<SidebarPullOutlineView>()) {
  pullOutline_->setHidden(true);
  sidebarMaterial_->setHidden(true);
  slideFrames_.onFrame = [this] { moveSlide(); };
}

// Its requests go to the selected canvas, none when none is selected.
void TerminalWorkspacesView::setUpResizeHandle() {
  CanvasDividerView& handle = *resizeHandle_;
  handle.setHidden(true);
  handle.accessibilityLabel = "Resize sidebar";
  // The view owns the handle and the handle owns these callbacks, so a strong capture would be a
  // cycle that keeps the view alive.
  const std::weak_ptr<TerminalWorkspacesView> weak = weakSelf();
  handle.onDragBegin = [weak] {
    if (auto self = weak.lock()) self->sidebarHandleDragBegan();
  };
  handle.onDrag = [weak](double distance) {
    if (auto self = weak.lock()) self->sidebarHandleDragged(distance);
  };
  handle.onDragEnd = [weak] {
    if (auto self = weak.lock()) self->sidebarHandleDragEnded();
  };
  handle.onDoubleClick = [weak] {
    if (auto self = weak.lock()) self->sidebarHandleDoubleClicked();
  };
  handle.menuProvider = [weak]() -> std::optional<std::vector<CanvasDividerView::MenuItem>> {
    auto self = weak.lock();
    TerminalCanvasView* canvas = self ? self->selectedCanvas() : nullptr;
    if (canvas == nullptr) return std::nullopt;
    // Remembers whose menu was asked for, so that select() can close it when another canvas takes
    // over.
    self->handleMenuCanvas_ = canvas->weak_from_this();
    return canvas->sidebarEdgeMenu();
  };
  addSubview(resizeHandle_);
}

// Clearing the flag makes a status refresh that is already scheduled do nothing when its time
// comes, as the sidebar has just been fed here.
void TerminalWorkspacesView::controlsDidRefresh() {
  statusRefreshNeeded_ = false;
  sidebar_->updateWorkspaces(workspaces_, selectedIndex_);
  sidebar_->updatePanes(activityPanes(), this);
}

// The placement is in the canvas's coordinates, while the sidebar, material and handle are
// children of this view, so each frame is converted before it is compared or set.
void TerminalWorkspacesView::placeSidebar(const WorkspaceCanvas& canvas, const CanvasSidebarPlacement& placement) {
  const View& from = canvas;
  sidebar_->setHidden(!placement.visible);
  sidebar_->setMinimal(placement.minimal);
  sidebar_->setLimits(placement.firstCardTop, placement.terminalBottom);
  const platform::Rect frame = convertRectFrom(placement.frame, &from);
  if (sidebar_->frame() != frame) sidebar_->setFrame(frame);
  NavigationMaterialView& material = *sidebarMaterial_;
  // The material shows only behind a visible sidebar in a window that isn't opaque; an opaque
  // window gets its fill from draw().
  material.setHidden(!placement.visible || isWindowOpaque());
  if (!material.isHidden()) {
    if (material.frame() != frame) material.setFrame(frame);
    material.refreshChromeColor(chrome());
  }
  CanvasDividerView& handle = *resizeHandle_;
  handle.setHidden(false);
  handle.toolTip = placement.handleToolTip;
  handle.accessibilityLabel = placement.handleLabel;
  // Compared before the old value is overwritten. The cursor rects are invalidated further down,
  // once the handle has its new frame.
  const bool insetChanged = handle.cursorLeadingInset != placement.handleCursorInset;
  handle.cursorLeadingInset = placement.handleCursorInset;
  const platform::Rect handleFrame = convertRectFrom(placement.handle, &from);
  if (handle.frame() != handleFrame) handle.setFrame(handleFrame);
  if (insetChanged && handle.window() != nullptr) handle.window()->invalidateCursorRects(handle);
  handle.setCursor(placement.handleCursor);
}

std::weak_ptr<TerminalWorkspacesView> TerminalWorkspacesView::weakSelf() {
  return std::static_pointer_cast<TerminalWorkspacesView>(shared_from_this());
}

// Null when the list is empty, where the index rests at 0 and 0 < 0 fails.
std::shared_ptr<TerminalWorkspace> TerminalWorkspacesView::selected() const {
  return selectedIndex_ < workspaces_.size() ? workspaces_[selectedIndex_] : nullptr;
}

// Joins one list from every canvas, hidden ones included, in workspace order. The member pointer
// lets terminals() and previews() share the loop.
std::vector<std::shared_ptr<View>> TerminalWorkspacesView::collect(
    std::vector<std::shared_ptr<View>> (WorkspaceCanvas::*list)() const) const {
  std::vector<std::shared_ptr<View>> all;
  for (const auto& workspace : workspaces_) {
    const auto some = (workspace->canvas().get()->*list)();
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

std::vector<std::shared_ptr<View>> TerminalWorkspacesView::terminals() const { return collect(&WorkspaceCanvas::terminals); }

std::vector<std::shared_ptr<View>> TerminalWorkspacesView::previews() const { return collect(&WorkspaceCanvas::previews); }

// This window's terminals come first, then those of the other windows, so the sidebar can show
// activity from all of them.
std::vector<std::shared_ptr<View>> TerminalWorkspacesView::activityPanes() const {
  std::vector<std::shared_ptr<View>> all = terminals();
  for (TerminalWorkspacesView* other : otherHosts()) {
    const auto some = other->terminals();
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

// Empty once the mover is gone. Windows without a workspace host are passed over, and so is this
// view, so activityPanes() doesn't list its own terminals twice.
std::vector<TerminalWorkspacesView*> TerminalWorkspacesView::otherHosts() const {
  std::vector<TerminalWorkspacesView*> hosts;
  auto m = mover.lock();
  if (!m) return hosts;
  for (TerminalWindow* terminalWindow : m->terminalWindows()) {
    TerminalWorkspacesView* host = terminalWindow != nullptr ? terminalWindow->workspaceHost() : nullptr;
    if (host != nullptr && host != this) hosts.push_back(host);
  }
  return hosts;
}

std::shared_ptr<TerminalWorkspace> TerminalWorkspacesView::workspaceOf(const View& pane) const {
  for (const auto& workspace : workspaces_) {
    if (workspace->canvas()->hasPane(pane)) return workspace;
  }
  return nullptr;
}

std::shared_ptr<TerminalWorkspace> TerminalWorkspacesView::workspace(const SidebarWorkspaceKey& key) const {
  for (const auto& workspace : workspaces_) {
    // An empty key matches nothing.
    if (key && workspace == key) return workspace;
  }
  return nullptr;
}

std::optional<size_t> TerminalWorkspacesView::indexOf(const std::shared_ptr<TerminalWorkspace>& workspace) const {
  auto found = std::find(workspaces_.begin(), workspaces_.end(), workspace);
  if (!workspace || found == workspaces_.end()) return std::nullopt;
  return size_t(found - workspaces_.begin());
}

// Leaves the canvas hidden at full size, under the sidebar's material. The caller has to show it,
// as select() and replaceSelected() do.
void TerminalWorkspacesView::addCanvas(WorkspaceCanvas& canvas) {
  hostCanvas(canvas);
  canvas.setFrame(bounds());
  canvas.setHidden(true);
  addSubview(canvas.shared_from_this(), Ordering::below, sidebarMaterial_.get());
}

void TerminalWorkspacesView::resizeSubviewsWithOldSize(platform::Size) {
  finishTransition();
  // Hidden canvases are resized too, so a workspace selected later already has the right size.
  for (const auto& workspace : workspaces_) workspace->canvas()->setFrame(bounds());
}

bool TerminalWorkspacesView::windowVisible() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr && terminalWindow->isVisible();
}

// Adding, inserting, detaching and selecting close an open overview
// first, except while an arrangement is being applied.
void TerminalWorkspacesView::dismissForChange() {
  if (overview_ && !isApplyingArrangement_) dismissOverview(false, nullptr, false);
}

void TerminalWorkspacesView::refresh(bool updatingControls) {
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->showTitle();
  if (const auto workspace = selected()) {
    workspace->canvas()->refreshNavigationPlacement(updatingControls);
    if (updatingControls) workspace->canvas()->updateControls();
    return;
  }
  // With nothing selected there is no canvas to refresh, so the sidebar is fed directly; this is
  // how it learns that the list is empty.
  sidebar_->updateWorkspaces(workspaces_, selectedIndex_);
}

// Every path that changes which workspace shows ends here, apart from replaceSelected() and
// emptying the list. Selecting the current index again is allowed: its canvas is hidden, shown and
// focused anew, which detach() and remove() rely on after setting the index themselves.
void TerminalWorkspacesView::select(size_t index, bool animated) {
  if (index >= workspaces_.size()) return;
  finishTransition();
  // Held by pointer and looked up again after the overview closes, so an index that has shifted
  // meanwhile does no harm and a workspace that has gone ends the call.
  std::shared_ptr<TerminalWorkspace> target = workspaces_[index];
  dismissForChange();
  const std::optional<size_t> found = indexOf(target);
  if (!found) return;
  const std::shared_ptr<TerminalWorkspace> previous = selected();
  const size_t oldIndex = selectedIndex_;
  if (previous) {
    previous->canvas()->setHidden(true);
    previous->canvas()->refreshNavigationPlacement(false);
  }
  selectedIndex_ = *found;
  WorkspaceCanvas& canvas = *target->canvas();
  canvas.setHidden(false);
  // Compared by index, so a caller that has already set selectedIndex_, such as detach(), reports
  // no selection here. Nor does the first workspace appended to an empty list, which goes from 0
  // to 0.
  if (selectedIndex_ != oldIndex && onWorkspaceActivity) onWorkspaceActivity("workspace.selected", target);
  refresh(false);
  focusAfterSelect(canvas);
  for (const auto& workspace : workspaces_) workspace->canvas()->updateTerminalFocus();
  // Slides only between two different canvases in a visible window with some height, and not when
  // reduced motion is on. Going from index 0 to 2 passes 1, going back passes -1.
  if (animated && previous && previous->canvas() != target->canvas() && windowVisible() && bounds().size.height > 0 &&
      !AmbientMotion::reduceMotion()) {
    slide(previous->canvas(), target->canvas(), selectedIndex_ > oldIndex ? 1 : -1);
  }
  topReveal_->followSelection();
  bottomReveal_->followSelection();
  // An open handle menu belongs to the canvas that supplied it, so it is closed unless that canvas
  // is still the selected one.
  if (handleMenuCanvas_.lock().get() != selectedCanvas()) resizeHandle_->closeMenu();
  if (onChange) onChange();
}

// Focusing a pane may scroll the canvas to reveal it; the canvas goes back
// to where it stood, since selecting a workspace shows it as it was left.
void TerminalWorkspacesView::focusAfterSelect(WorkspaceCanvas& canvas) {
  // Laid out first, so that the viewport saved on the next line is the one to return to.
  canvas.layout();
  const platform::Rect viewport = canvas.viewport();
  std::shared_ptr<View> pane = canvas.focusedPane();
  // Without a remembered pane the first one gets the focus; an empty canvas leaves the window's
  // focus alone.
  if (!pane) {
    const auto panes = canvas.panes();
    if (!panes.empty()) pane = panes.front();
  }
  // Raised just around the focus change, so that code running inside it can tell a restored focus
  // from a new one.
  isRestoringFocus_ = true;
  if (pane && window() != nullptr) window()->makeFirstResponder(canvas.focusView(*pane));
  isRestoringFocus_ = false;
  canvas.pan(viewport.origin, false);
  canvas.updateControls();
}

void TerminalWorkspacesView::selectCanvas(const WorkspaceCanvas& canvas) {
  for (size_t i = 0; i < workspaces_.size(); ++i) {
    // The canvas already selected, or one that isn't in the list, changes nothing.
    if (workspaces_[i]->canvas().get() == &canvas && i != selectedIndex_) {
      select(i, false);
      return;
    }
  }
}

void TerminalWorkspacesView::append(std::shared_ptr<WorkspaceCanvas> canvas, std::optional<std::string> title,
                                    std::optional<std::string> id) {
  dismissForChange();
  addCanvas(*canvas);
  auto workspace = std::make_shared<TerminalWorkspace>(std::move(canvas), std::move(title));
  // A passed id replaces the one the workspace has, and does so before the workspace is listed or
  // reported.
  if (id) workspace->id = std::move(*id);
  workspaces_.push_back(workspace);
  // Reported once the workspace is in the list but before it is selected, so "workspace.opened"
  // comes ahead of any "workspace.selected".
  if (onWorkspaceActivity) onWorkspaceActivity("workspace.opened", workspace);
  select(workspaces_.size() - 1, false);
}

// Swaps the canvas in place: the new workspace object keeps the old one's id, title, collapsed
// state and index. Pointers to the old object no longer match anything in the list. The old canvas
// is only taken out of the view; its terminals aren't shut down here as they are in remove().
void TerminalWorkspacesView::replaceSelected(std::shared_ptr<WorkspaceCanvas> canvas) {
  finishTransition();
  const std::shared_ptr<TerminalWorkspace> old = selected();
  if (!old) return;
  old->canvas()->setHidden(true);
  old->canvas()->refreshNavigationPlacement(false);
  old->canvas()->removeFromSuperview();
  auto replacement = std::make_shared<TerminalWorkspace>(std::move(canvas), old->title);
  replacement->id = old->id;
  replacement->sidebarCollapsed = old->sidebarCollapsed;
  workspaces_[selectedIndex_] = replacement;
  addCanvas(*replacement->canvas());
  // addCanvas() left it hidden, and select() isn't called here to show it.
  replacement->canvas()->setHidden(false);
  refresh();
}

// A null `before` means the end of the list. Returns whether the place changed: with A, B, C,
// moving C before A gives from 2, to 0 and true, while moving A before B gives from 0, to 0 and
// false.
bool TerminalWorkspacesView::reorder(const std::shared_ptr<TerminalWorkspace>& workspace,
                                     const std::shared_ptr<TerminalWorkspace>& before) {
  finishTransition();
  const std::optional<size_t> from = indexOf(workspace);
  if (!from) return false;
  if (before && (before == workspace || !indexOf(before))) return false;
  const std::shared_ptr<TerminalWorkspace> kept = selected();
  workspaces_.erase(workspaces_.begin() + ptrdiff_t(*from));
  // Looked up after the erase, so the index needs no correction for the gap.
  const size_t to = before ? *indexOf(before) : workspaces_.size();
  workspaces_.insert(workspaces_.begin() + ptrdiff_t(to), workspace);
  // The selection stays with the same workspace, whatever index it has now.
  selectedIndex_ = kept ? *indexOf(kept) : 0;
  refresh();
  if (overview_) overview_->reload();
  if (onChange) onChange();
  return *from != to;
}

// Takes a workspace out with its canvas and terminals still running, so that it can be put in
// another window with insert(). Unlike remove(), it may take the last one and leave the list
// empty.
void TerminalWorkspacesView::detach(const std::shared_ptr<TerminalWorkspace>& workspace) {
  finishTransition();
  dismissForChange();
  const std::optional<size_t> at = indexOf(workspace);
  if (!at) return;
  const std::shared_ptr<TerminalWorkspace> kept = selected();
  // The focus is given up while the canvas is still in the window, so the window doesn't keep a
  // first responder that has left it.
  if (const View* focused = focusedPane(); focused != nullptr && workspace->canvas()->hasPane(*focused)) {
    window()->makeFirstResponder(nullptr);
  }
  workspace->canvas()->setHidden(true);
  workspace->canvas()->removeFromSuperview();
  workspaces_.erase(workspaces_.begin() + ptrdiff_t(*at));
  if (workspaces_.empty()) {
    selectedIndex_ = 0;
    refresh();
    if (onChange) onChange();
    return;
  }
  const std::optional<size_t> still = indexOf(kept);
  // When the selected workspace itself left, the one that moved into its place is chosen, or the
  // new last one: detaching index 2 of three gives min(1, 2) = 1.
  selectedIndex_ = still ? *still : std::min(workspaces_.size() - 1, *at);
  select(selectedIndex_, false);
}

// A null or unlisted `before` puts the workspace at the end. It is selected either way.
void TerminalWorkspacesView::insert(const std::shared_ptr<TerminalWorkspace>& workspace,
                                    const std::shared_ptr<TerminalWorkspace>& before) {
  dismissForChange();
  const std::optional<size_t> found = indexOf(before);
  const size_t at = found ? *found : workspaces_.size();
  workspaces_.insert(workspaces_.begin() + ptrdiff_t(at), workspace);
  // Keeps the index on the workspace that was selected, so that select() hides the right canvas:
  // with 1 selected, an insert at 1 makes it 2. The size test spares a list that was empty, where
  // the index would otherwise become 1 with a single entry.
  if (workspaces_.size() > 1 && selectedIndex_ >= at) ++selectedIndex_;
  addCanvas(*workspace->canvas());
  select(at, false);
  if (overview_) overview_->reload();
}

void TerminalWorkspacesView::remove(const std::shared_ptr<TerminalWorkspace>& workspace) {
  finishTransition();
  const std::optional<size_t> at = indexOf(workspace);
  // The last workspace can't be removed; detach() is the way to empty the list.
  if (!at || workspaces_.size() == 1) return;
  const size_t oldSelected = selectedIndex_;
  // Reported while the workspace is still listed and its terminals still run.
  if (onWorkspaceActivity) onWorkspaceActivity("workspace.closed", workspace);
  // A workspace that goes takes the question naming it with it.
  if (endRename_ && renaming_.lock() == workspace) std::exchange(endRename_, nullptr)();
  WorkspaceCanvas& canvas = *workspace->canvas();
  canvas.setHidden(true);
  canvas.refreshNavigationPlacement(false);
  // Ends the terminals and previews for good, where detach() leaves them running.
  canvas.shutdownTerminals();
  canvas.closePreviews();
  canvas.removeFromSuperview();
  workspaces_.erase(workspaces_.begin() + ptrdiff_t(*at));
  // Removing index 0 while 2 is selected makes it 1, the same workspace as before.
  if (*at < selectedIndex_) --selectedIndex_;
  // Tested against the index from before the removal. The neighbour that moved into the gap is
  // selected, or the new last workspace when the gap was at the end.
  if (*at == oldSelected) {
    selectedIndex_ = std::min(workspaces_.size() - 1, *at);
    select(selectedIndex_, false);
    return;
  }
  refresh();
  if (onChange) onChange();
}

bool TerminalWorkspacesView::movePane(const std::shared_ptr<View>& pane, const std::shared_ptr<TerminalWorkspace>& to,
                                      View* before) {
  if (!pane || !indexOf(to)) return false;
  const std::shared_ptr<TerminalWorkspace> source = workspaceOf(*pane);
  if (!source) return false;
  // The canvas may refuse the move; nothing has been changed here by then.
  if (!source->canvas()->movePane(*pane, *to->canvas(), before)) return false;
  // Set before the source can be removed: remove() may select `to`, and focusAfterSelect() then
  // finds this pane as the one to focus.
  to->canvas()->setFocusedPane(pane);
  // A workspace emptied by the move goes away. `to` is a different one in the same list, so
  // remove() doesn't meet its rule about the last workspace.
  if (source != to && source->canvas()->panes().empty()) remove(source);
  to->canvas()->selectPane(*pane);
  refresh();
  if (onChange) onChange();
  return true;
}

void TerminalWorkspacesView::setTitle(const std::string& title, size_t index) {
  if (index >= workspaces_.size()) return;
  workspaces_[index]->title = TerminalSession::normalizedTitle(title);
  refresh();
  if (onChange) onChange();
}

void TerminalWorkspacesView::rename(size_t index) {
  if (index >= workspaces_.size() || window() == nullptr || !promptForText) return;
  // The answer comes later, when the workspace may have moved or gone, so it is kept weakly and
  // its index is looked up again before the title is set.
  std::weak_ptr<TerminalWorkspace> target = workspaces_[index];
  renaming_ = target;
  const std::string shown = displayName(index);
  endRename_ = promptForText("Rename Workspace", shown, "Save",
                             [weak = weakSelf(), target, shown](std::optional<std::string> answer) {
                               auto self = weak.lock();
                               // Cleared ahead of every return, cancelled answers included, so
                               // that remove() doesn't end a question that is already over.
                               if (self) self->endRename_ = nullptr;
                               auto workspace = target.lock();
                               if (!self || !workspace || !answer) return;
                               // The offered number saved as it stands would
                               // stop it following the workspace's place.
                               if (!workspace->title && TerminalSession::normalizedTitle(*answer) == shown) return;
                               if (const auto now = self->indexOf(workspace)) self->setTitle(*answer, *now);
                             });
}

// A refresh that costs more than the pace waits twice its cost, so that a
// flood of reports leaves the main thread two thirds of its time.
void TerminalWorkspacesView::scheduleStatusRefresh() {
  // Set even when a refresh is already scheduled, so that any number of calls before the timer
  // fires lead to one refresh.
  statusRefreshNeeded_ = true;
  if (statusRefreshScheduled_) return;
  statusRefreshScheduled_ = true;
  // After a refresh that took 60 ms the next waits 120 ms, unless kStatusRefreshDelay is longer.
  const platform::DispatchDuration delay =
      std::max<platform::DispatchDuration>(kStatusRefreshDelay, 2 * lastStatusRefreshCost_);
  platform::DispatchQueue::main().asyncAfter(delay, [weak = weakSelf()] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the work, so a report that arrives during the refresh can schedule the next
    // one.
    self->statusRefreshScheduled_ = false;
    // controlsDidRefresh() may have fed the sidebar during the wait, and then there is nothing
    // left to do.
    if (!self->statusRefreshNeeded_) return;
    auto workspace = self->selected();
    if (!workspace) return;
    const platform::DispatchInstant start = platform::dispatchNow();
    workspace->canvas()->updateControls();
    self->lastStatusRefreshCost_ = platform::dispatchNow() - start;
  });
}

// Calls made before the main queue reaches the block share one update. No delay is added, and only
// the sidebar's panes are fed, not the canvas's controls.
void TerminalWorkspacesView::scheduleActivityRefresh() {
  if (activityRefreshScheduled_) return;
  activityRefreshScheduled_ = true;
  platform::DispatchQueue::main().async([weak = weakSelf()] {
    auto self = weak.lock();
    if (!self) return;
    self->activityRefreshScheduled_ = false;
    self->sidebar_->updatePanes(self->activityPanes(), self.get());
  });
}

void TerminalWorkspacesView::showSidebarPullOutline(std::optional<double> width, double amount, bool animated) {
  SidebarPullOutlineView& outline = *pullOutline_;
  // No width means the pull is over: the outline turns transparent, and with animation it is
  // hidden only after the spring's time, as hiding it at once would cut the fade short.
  if (!width) {
    if (outline.isHidden()) return;
    outline.setAlphaValue(0);
    if (!animated) {
      outline.setHidden(true);
      return;
    }
    outline.fading = true;
    const auto spring = std::chrono::milliseconds(int(SidebarPullOutlineView::kSpringDuration * 1000));
    platform::DispatchQueue::main().asyncAfter(spring, [weak = weakSelf()] {
      auto self = weak.lock();
      if (!self) return;
      self->pullOutline_->fading = false;
      const auto workspace = self->selected();
      // A pull begun during the wait uses the same outline, so it stays shown while the selected
      // canvas still has one.
      if (!workspace || !workspace->canvas()->hasSidebarPull()) self->pullOutline_->setHidden(true);
    });
    return;
  }
  // In front of everything, the overview included.
  if (subviews().back() != pullOutline_) addSubview(pullOutline_);
  const platform::Rect side = sidebar_->frame();
  // Inset by 4 on each side: a width of 200 draws 192, and one of 5 would give -3, so it is held
  // at 0.
  outline.setFrame({{side.minX() + 4, side.minY() + 4},
                    {std::max(*width - 8, 0.0), std::max(side.size.height - 8, 0.0)}});
  outline.fading = false;
  // Fully opaque well before the pull is complete: 0.5 gives 0.8, and from 0.625 on it stays at 1.
  outline.setAlphaValue(std::min(amount * 1.6, 1.0));
  outline.setHidden(false);
}

void TerminalWorkspacesView::refreshActivityElsewhere() {
  // Other windows list this window's terminals too, through activityPanes(), so they have to be
  // told. Each one coalesces its own refresh.
  for (TerminalWorkspacesView* other : otherHosts()) other->scheduleActivityRefresh();
}

// Solid fills, drawn by the backend: an image of the window's size would
// hold pixels that the terminals cover nearly all of.
void TerminalWorkspacesView::draw(const platform::Rect&) {
  // An empty list clears an earlier fill, so a window that stops being opaque doesn't keep its
  // solid colours.
  setFillColors(window() != nullptr && isWindowOpaque() ? canvasChromeLayers(chrome()) : std::vector<CanvasColor>{});
}

}  // namespace orvane
