// What the user and the window do with the terminal list: activating and
// clicking rows, the context menus, collapsing workspaces, revealing a
// collapsed workspace's most urgent pane, and the drop targets and edge
// scrolling of drags over the list. Changes of collapse state and
// selection go through the window's workspaces view, which feeds the list
// again.
#include <algorithm>

#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/sidebar/TerminalSidebarViewItem.h"

namespace orvane {

namespace {

// Gives null both for a null view and for a view that is not a sidebar pane, so callers can pass
// the result of a weak pointer's `lock()` and test once. The pointer owns nothing; the view must
// be held elsewhere while it is used.
TerminalSidebarPane* sidebarPane(const std::shared_ptr<platform::View>& view) {
  return dynamic_cast<TerminalSidebarPane*>(view.get());
}

// Turns a stable key into the position that `selectWorkspace` expects. The position is good only
// for the list passed in, so callers look it up in a freshly fetched one.
std::optional<size_t> indexOf(const std::vector<SidebarWorkspace>& workspaces,
                              const SidebarWorkspaceKey& workspace) {
  for (size_t i = 0; i < workspaces.size(); ++i)
    if (workspaces[i].key == workspace) return i;
  return std::nullopt;
}

}  // namespace

// Acts on the table's selected row. A header row is neither preview nor terminal, so it falls
// through without effect. For a terminal, the selection callback runs before the notification is
// acknowledged.
void TerminalSidebarView::activate() {
  const int r = table_->selectedRow();
  if (r < 0 || r >= numberOfRows()) return;
  if (auto p = preview(r)) {
    if (onSelectPreview) onSelectPreview(*p);
  } else if (auto t = terminal(r)) {
    if (onSelectTerminal) onSelectTerminal(*t);
    if (auto* pane = sidebarPane(t)) pane->acknowledgeNotification();
  }
}

// Picks the row by precedence: the row of an open context menu, then the pressed row while
// `clickedRow` is set, then the selection. With a menu on row 4 and row 2 selected the result is
// 4; with no menu and `clickedRow` at -1 it is 2. The final range check covers a remembered row
// that the list has since lost.
int TerminalSidebarView::targetRow() const {
  int r = table_->pointerRow;
  if (const auto menuRow = table_->contextMenuRow()) {
    r = *menuRow;
  } else if (table_->clickedRow < 0) {
    r = table_->selectedRow();
  }
  return r >= 0 && r < numberOfRows() ? r : -1;
}

// A header row toggles its workspace; a terminal row flips the folding of its jobs. The fold is
// stored in the pane, so the list has to be fed again before the row shows it. A preview row has
// no terminal and is left alone.
void TerminalSidebarView::doubleClick() {
  const int r = targetRow();
  if (r < 0) return;
  if (auto w = workspace(r)) {
    toggleWorkspace(w);
  } else if (auto* pane = sidebarPane(terminal(r))) {
    pane->setSidebarJobsFolded(!pane->sidebarJobsFolded());
    refreshFromHost();
  }
}

// The click may run long after the press, once a drag has been ruled out, so both the index and
// the collapsed state come from the host's present list. A workspace that has left it is ignored.
// A double click only toggles; it does not select.
void TerminalSidebarView::activateWorkspace(const SidebarWorkspaceKey& workspace, bool doubleClick) {
  auto host = this->host();
  if (!host || !workspace) return;
  const auto workspaces = host->sidebarWorkspaces();
  const auto index = indexOf(workspaces, workspace);
  if (!index) return;
  if (doubleClick) {
    host->setCollapsed(!workspaces[*index].collapsed, workspace);
  } else {
    host->selectWorkspace(*index, false);
  }
}

// Both kinds of click focus the terminal and acknowledge its notification; a double click then
// also flips the job folding and refreshes the list.
void TerminalSidebarView::activateTerminalRow(const std::shared_ptr<platform::View>& terminal,
                                              bool doubleClick) {
  if (!terminal) return;
  if (onSelectTerminal) onSelectTerminal(*terminal);
  auto* pane = sidebarPane(terminal);
  if (pane == nullptr) return;
  pane->acknowledgeNotification();
  if (!doubleClick) return;
  pane->setSidebarJobsFolded(!pane->sidebarJobsFolded());
  refreshFromHost();
}

void TerminalSidebarView::activatePreviewRow(const std::shared_ptr<platform::View>& preview) {
  if (preview && onSelectPreview) onSelectPreview(*preview);
}

void TerminalSidebarView::setAllWorkspacesCollapsed(bool collapsed) {
  if (auto host = this->host()) host->setAllCollapsed(collapsed);
}

void TerminalSidebarView::toggleWorkspace(const SidebarWorkspaceKey& workspace) {
  auto host = this->host();
  if (const auto record = current(workspace); host && record)
    host->setCollapsed(!record->collapsed, workspace);
}

// Terminals take precedence: the first one with the highest urgency is selected. Only when there
// is no terminal, or the highest is `other`, does the first preview with an error get its turn.
// For example, with terminal A at `other`, failed preview B and terminal C at a higher urgency, C
// is chosen; without C it is B. With neither, the workspace is just expanded.
void TerminalSidebarView::revealWorkspaceStatus(const SidebarWorkspaceKey& workspace) {
  auto host = this->host();
  const auto record = current(workspace);
  if (!host || !record) return;
  std::shared_ptr<platform::View> failedPreview;
  std::vector<std::pair<std::shared_ptr<platform::View>, StatusUrgency>> terminals;
  for (const auto& p : record->panes) {
    auto* pane = sidebarPane(p);
    if (pane == nullptr) continue;
    const auto status = pane->sidebarContent().workspaceStatus;
    if (pane->sidebarKind() == TerminalSidebarPane::Kind::terminal) {
      terminals.emplace_back(p, status.urgency(false));
    } else if (!failedPreview && status.hasError) {
      failedPreview = p;
    }
  }
  std::optional<StatusUrgency> most;
  for (const auto& [view, urgency] : terminals) most = most ? moreUrgent(*most, urgency) : urgency;
  // Expanding makes the host change the list, so the candidates were gathered beforehand; the
  // shared pointers keep their views alive across this call.
  host->setCollapsed(false, workspace);
  if (!most || *most == StatusUrgency::other) {
    if (failedPreview && onSelectPreview) onSelectPreview(*failedPreview);
    return;
  }
  for (const auto& [view, urgency] : terminals) {
    if (urgency != *most) continue;
    if (onSelectTerminal) onSelectTerminal(*view);
    return;
  }
}

// Remembers the row's item rather than its number, so `clearFinishedEntries` and `menuPane` still
// mean the same pane if rows move while the menu is open. A header row yields an empty menu, and
// no target row clears the remembered item.
std::vector<PaneMenu::Item> TerminalSidebarView::menuNeedsUpdate() {
  const int r = targetRow();
  menuItem_ = r >= 0 ? items_[r] : nullptr;
  std::vector<PaneMenu::Item> menu;
  if (!menuItem_) return menu;
  auto host = this->host();
  const PaneMenu::Chords chords = host ? host->shortcutChords() : PaneMenu::Chords{};
  if (auto t = menuItem_->terminal.lock()) {
    menu.push_back({false, "Clear Activity", "clearFinishedEntries",
                    "Remove finished entries and notifications. Keep running and blocked jobs.", "", ""});
    menu.push_back({true, "", "", "", "", ""});
    auto* pane = sidebarPane(t);
    PaneMenu::add(PaneMenu::section(PaneMenu::Kind::terminal, pane && pane->hasCustomTitle(), chords), menu);
  } else if (auto p = menuItem_->preview.lock()) {
    auto* pane = sidebarPane(p);
    PaneMenu::add(PaneMenu::section(PaneMenu::Kind::preview, pane && pane->hasCustomTitle(), chords), menu);
  }
  return menu;
}

std::shared_ptr<platform::View> TerminalSidebarView::menuPane() const {
  if (!menuItem_) return nullptr;
  if (auto terminal = menuItem_->terminal.lock()) return terminal;
  return menuItem_->preview.lock();
}

// Does nothing for a preview's menu or a terminal that has gone, since the lock then gives null.
void TerminalSidebarView::clearFinishedEntries() {
  if (!menuItem_) return;
  if (auto* pane = sidebarPane(menuItem_->terminal.lock())) pane->clearFinishedSidebarEntries();
}

std::optional<ContextMenu::Items> TerminalSidebarView::blankSpaceMenu() {
  auto host = this->host();
  return host ? host->sidebarEdgeMenu() : std::nullopt;
}

// Blank space is tested before the row, because the gaps around cards count as blank too. Pane
// rows get a menu built here, while header rows get theirs from the host and show none if it is
// empty.
void TerminalSidebarView::tableContextMenu(const platform::MouseEvent& event) {
  const platform::Point point = table_->convertPointFrom(event.locationInWindow, nullptr);
  const int r = table_->rowUnderPointer(point);
  table_->pointerRow = r;
  if (table_->isBlankSpace(r, event.locationInWindow)) {
    if (auto menu = blankSpaceMenu(); menu && popUpItems) popUpItems(*menu, event);
    return;
  }
  if (terminal(r) || preview(r)) {
    table_->setContextMenuRow(r);  // the row shows itself as the menu's target while it is open
    // `menuNeedsUpdate` finds its row through `targetRow`, which reads the context menu row, so
    // that row has to be set before this call.
    const auto menu = menuNeedsUpdate();
    // The menu stays open after this returns; a later menu's row is its own.
    const std::weak_ptr<TerminalSidebarView> self = weakSelf();
    auto closed = [self, r] {
      auto view = self.lock();
      if (view && view->table_->contextMenuRow() == r) view->table_->setContextMenuRow(std::nullopt);
    };
    if (popUpMenu) {
      popUpMenu(menu, event, std::move(closed));
    } else {
      closed();
    }
    return;
  }
  auto host = this->host();
  if (auto w = workspace(r); w && host) {
    const auto menu = host->workspaceMenu(w);
    if (!menu.empty() && popUpItems) popUpItems(menu, event);
  }
}

// Sorts a press into blank space, a header, a pane or a leftover row. For headers and panes the
// click is only packed into a closure, which the drag tracker receives, so a press that becomes a
// drag need not activate the row. Without a tracker the closure runs at once.
void TerminalSidebarView::tableMouseDown(const platform::MouseEvent& event) {
  const platform::Point point = table_->convertPointFrom(event.locationInWindow, nullptr);
  const int r = table_->rowUnderPointer(point);
  table_->pointerRow = r;
  if (table_->isBlankSpace(r, event.locationInWindow)) {
    if (moveOrZoomWindow) moveOrZoomWindow(event);
    return;
  }
  const bool doubleClicked = event.clickCount == 2;
  std::weak_ptr<TerminalSidebarView> self = weakSelf();
  if (auto w = workspace(r); w && table_->cellView(r)) {
    auto click = [self, w, doubleClicked] {
      if (auto view = self.lock()) view->activateWorkspace(w, doubleClicked);
    };
    if (trackWorkspaceDrag) {
      trackWorkspaceDrag(w, table_->cellView(r), event, click);
    } else {
      click();
    }
    return;
  }
  auto pane = preview(r);
  const bool isPreview = pane != nullptr;
  if (!pane) pane = terminal(r);
  if (pane && table_->cellView(r)) {
    // Holds the pane strongly, so it outlives the tracking even if its row disappears, but the
    // list only weakly, so a pending click does not keep a closed sidebar alive.
    auto click = [self, pane, isPreview, doubleClicked] {
      auto view = self.lock();
      if (!view) return;
      if (isPreview) {
        view->activatePreviewRow(pane);
      } else {
        view->activateTerminalRow(pane, doubleClicked);
      }
    };
    if (trackPaneDrag) {
      trackPaneDrag(pane, table_->cellView(r), event, click);
    } else if (window() != nullptr) {
      platform::Event press;
      press.type = platform::EventType::leftMouseDown;
      press.mouse = event;
      TerminalSidebarDrag::track(pane, self.lock(), table_->cellView(r), std::nullopt, press, click, {});
    } else {
      click();
    }
    return;
  }
  // Reached when the row has no cell view or no live pane. `clickedRow` is set only for this
  // stretch, so that `targetRow` inside `doubleClick` takes the pressed row, and it must return to
  // -1 for later calls to fall back to the selection.
  table_->clickedRow = r;
  if (r >= 0 && !isGroupRow(r)) {
    table_->selectRow(r);
    activate();
    if (doubleClicked) doubleClick();
  }
  table_->clickedRow = -1;
}

// Markers start 6 points from the left, so 12 leaves the same margin on the right: a 200-point
// table gives 188. Very narrow tables give 0, not a negative width.
double TerminalSidebarView::markerWidth() const { return std::max(0.0, table_->frame().size.width - 12); }

std::optional<platform::Point> TerminalSidebarView::fromScreen(platform::Point screenPoint) const {
  if (window() == nullptr) return std::nullopt;
  return convertPointFrom(TerminalSidebarDrag::fromScreen(*window(), screenPoint), nullptr);
}

// Resolves the pointer to a row, then to that row's workspace, and lets the host choose the pane
// to insert before. There is no target while the list is hidden, the point is outside it, or the
// moving pane belongs to none of the host's workspaces.
std::optional<TerminalSidebarDrop> TerminalSidebarView::dropTarget(platform::Point screenPoint,
                                                                   const platform::View& moving) {
  auto host = this->host();
  if (window() == nullptr || !host || isHiddenOrHasHiddenAncestor()) return std::nullopt;
  const auto workspaces = host->sidebarWorkspaces();
  const auto source = host->workspaceOf(moving);
  const bool hasSource =
      source && std::ranges::any_of(workspaces, [&](const SidebarWorkspace& w) { return w.key == source; });
  const platform::Point point = *fromScreen(screenPoint);
  if (!hasSource || !bounds().contains(point)) return std::nullopt;
  const platform::Point t = table_->convertPointFrom(point, this);

  int r = table_->rowUnderPointer(t);
  // A point between rows goes to the first row that ends at or below it. Below the last row `r`
  // stays -1, and the drop goes to the end of the last item's workspace.
  if (r < 0) {
    for (int candidate = 0; candidate < numberOfRows() && r < 0; ++candidate)
      if (t.y <= table_->rectOfRow(candidate).maxY()) r = candidate;
  }
  if (items_.empty()) return std::nullopt;
  const Item& item = r >= 0 ? *items_[r] : *items_.back();
  // The item's index dates from the last update while `workspaces` was just fetched, so it may
  // point past the end.
  if (item.index >= workspaces.size()) return std::nullopt;
  const SidebarWorkspace& target = workspaces[item.index];
  // A full workspace still accepts its own panes, since reordering adds none.
  if (target.key != source && host->isFull(target.key)) return std::nullopt;

  std::shared_ptr<platform::View> anchor;
  if (auto pane = item.pane(); r >= 0 && pane) {
    const platform::Rect rect = table_->rectOfRow(r);
    // The row's middle counts as its lower half: for a row from 100 to 144, a point at 122 already
    // means after the pane.
    const bool after = t.y >= rect.minY() + rect.size.height / 2;
    anchor = host->sidebarInsertionAnchor(target.key, moving, *pane, after);
  }
  if (r >= 0 && item.isHeader()) {
    auto rowView = table_->rowView(r);
    const platform::Rect rect = rowView ? rowView->frame() : table_->rectOfRow(r);
    return TerminalSidebarDrop{target.key, anchor, rect.insetBy(6, 3), true};
  }
  const int anchorRow = anchor ? row(*anchor) : -1;
  double top;
  // The line sits in the gap above the anchor: an anchor starting at 144 gives a line from 141 to
  // 143. With no anchor, or one without a row, it marks the end of the workspace: for a last row
  // ending at 188 it starts at 189, or at 187 when collapsed.
  if (anchorRow >= 0) {
    top = table_->rectOfRow(anchorRow).minY() - 3;
  } else {
    top = table_->rectOfRow(lastRow(target.key)).maxY() + (target.collapsed ? 0 : 2) - 1;
  }
  return TerminalSidebarDrop{target.key, anchor, {{6, top}, {markerWidth(), 2}}, false};
}

// Takes the first header whose middle lies below the pointer; a null `before` means the end of the
// list. With 44-point headers at 0 and 200, a pointer at 10 lands before the first, 22 before the
// second and 230 at the end.
std::optional<TerminalSidebarView::WorkspaceDrop> TerminalSidebarView::workspaceDropTarget(
    platform::Point screenPoint) {
  auto host = this->host();
  if (window() == nullptr || !host || isHiddenOrHasHiddenAncestor()) return std::nullopt;
  const platform::Point point = *fromScreen(screenPoint);
  platform::Point t = table_->convertPointFrom(point, this);
  const platform::Rect visible = table_->visibleRect();
  const bool inBand = t.x >= visible.minX() && t.x < visible.maxX() && t.y < visible.minY() &&
                      t.y >= visible.minY() - dragBand;
  if (!bounds().contains(point) && !inBand) return std::nullopt;
  // The band above the visible rows counts as their top edge, so a drag held there still has a
  // target while the list scrolls up.
  if (inBand) t.y = visible.minY();
  const auto workspaces = host->sidebarWorkspaces();
  if (workspaces.empty()) return std::nullopt;
  for (const SidebarWorkspace& w : workspaces) {
    const int r = row(w.key);
    // The host may already have a workspace that the list has no row for yet; it cannot be a
    // target.
    if (r < 0) continue;
    const platform::Rect rect = table_->rectOfRow(r);
    if (rect.minY() + rect.size.height / 2 > t.y)
      return WorkspaceDrop{
          w.key, TerminalSidebarDrop{w.key, nullptr, {{6, rect.minY()}, {markerWidth(), 2}}, false}};
  }
  const double top = numberOfRows() > 0 ? table_->rectOfRow(numberOfRows() - 1).maxY() + 2 : 0;
  return WorkspaceDrop{
      nullptr, TerminalSidebarDrop{workspaces.back().key, nullptr, {{6, top}, {markerWidth(), 2}}, false}};
}

void TerminalSidebarView::showDropTarget(const std::optional<TerminalSidebarDrop>& drop) {
  if (!drop) {
    dropMarker_->removeFromSuperview();
    return;
  }
  dropMarker_->isHeader = drop->header;
  dropMarker_->setFrame(drop->marker);
  // Added anew on each call, so the marker is placed above row views that have joined the table
  // since the last one. Its frame is in the table's coordinates.
  table_->addSubview(dropMarker_, platform::View::Ordering::above, nullptr);
  dropMarker_->setNeedsDisplay();
}

// Moves at most one step per call, so continuous scrolling needs repeated calls while the pointer
// stays near an edge. The top edge is tested first and wins where the two zones overlap; the band
// above the rows also scrolls up.
void TerminalSidebarView::scrollDuringDrag(platform::Point screenPoint) {
  const auto point = fromScreen(screenPoint);
  if (!point) return;
  const platform::Point t = table_->convertPointFrom(*point, this);
  const platform::Rect visible = table_->visibleRect();
  if (!visible.contains(t)) {
    const bool inBand = t.x >= visible.minX() && t.x < visible.maxX() && t.y < visible.minY() &&
                        t.y >= visible.minY() - dragBand;
    if (!inBand) return;
  }
  double step = 0;
  if (t.y < visible.minY() + dragEdge) {
    step = -dragStep;
  } else if (t.y > visible.maxY() - dragEdge) {
    step = dragStep;
  } else {
    return;
  }
  const double limit = table_->frame().size.height - clip_->bounds().size.height;
  // Clamps to the scrollable range: with a limit of 200, a step from 195 stops at 200, not 207. If
  // the rows are shorter than the clip the limit is negative, and the outer `max` keeps the
  // position at 0.
  scrollTo(std::max(0.0, std::min(limit, clip_->bounds().origin.y + step)));
}

}  // namespace orvane
