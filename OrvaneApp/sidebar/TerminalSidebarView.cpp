// The list's rows: building them from the window's workspaces, reconciling
// the table with the least work, the table's rows and cells, and the clip
// under the floating workspace heading.
#include "OrvaneApp/sidebar/TerminalSidebarView.h"

#include <algorithm>
#include <map>

#include "OrvaneApp/sidebar/SidebarRowView.h"
#include "OrvaneApp/sidebar/TerminalSidebarViewItem.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "OrvaneApp/ui/WorkspaceCard.h"

namespace orvane {

namespace {

// Scrolling moves this view's bounds origin. It is flipped like the table, so a larger y shows
// rows further down.
class ClipView : public platform::View {
 public:
  ClipView() { setClipsToBounds(true); }
  bool isFlipped() const override { return true; }
};

ActivitySidebarStatus railStatus(const WorkspaceSidebarStatus& status) {
  ActivitySidebarStatus out{status.hasNotification,
                            status.needsInput,
                            status.hasError,
                            int(status.working),
                            int(status.running),
                            int(status.done),
                            {}};
  // The state is carried over by its numeric value, so the enumerators of both types have to stay
  // in step.
  for (const StatusProgress& p : status.progress)
    out.progress.push_back({static_cast<TerminalSessionMetadata::Progress::State>(p.state), p.percent});
  return out;
}

std::string railDetail(const TerminalSidebarContent& content) {
  std::vector<std::string> parts;
  if (!content.program.empty()) parts.push_back(content.program);
  if (!content.detail.empty()) parts.push_back(content.detail);
  return joinParts(parts);
}

}  // namespace

// Setup is separate from construction because weakSelf() calls shared_from_this(), which works
// only once a shared pointer owns the view. Null cells select the standard ones.
std::shared_ptr<TerminalSidebarView> TerminalSidebarView::make(std::shared_ptr<TerminalSidebarCells> cells) {
  std::shared_ptr<TerminalSidebarView> view(
      new TerminalSidebarView(cells ? std::move(cells) : standardCells()));
  view->setUp();
  return view;
}

TerminalSidebarView::TerminalSidebarView(std::shared_ptr<TerminalSidebarCells> cells)
    : View(platform::Rect{}),
      cells_(std::move(cells)),
      clip_(std::make_shared<ClipView>()),
      table_(std::make_shared<TerminalSidebarTable>()),
      dropMarker_(std::make_shared<TerminalSidebarDropMarker>()) {}

void TerminalSidebarView::setUp() {
  table_->dataSource = this;
  // The reference back is weak because the view owns the table; a strong one would keep both alive
  // for good.
  table_->sidebar = weakSelf();
  addSubview(clip_);
  clip_->addSubview(table_);
}

// The table is shared and may be held elsewhere, so its raw pointer to this view is cleared before
// the view goes.
TerminalSidebarView::~TerminalSidebarView() {
  processTimer_.reset();
  table_->dataSource = nullptr;
}

std::weak_ptr<TerminalSidebarView> TerminalSidebarView::weakSelf() {
  return std::static_pointer_cast<TerminalSidebarView>(shared_from_this());
}

// Turns the window's workspaces into a flat list of items, a header followed by its panes, and
// hands it to reconcile(). Items already listed are reused for the same workspace or pane, because
// reconcile() tells kept rows from new ones by item address. On the way each difference is sorted
// into the items to reload and those whose ages alone moved on.
void TerminalSidebarView::update(const std::vector<SidebarWorkspace>& workspaces, size_t selected) {
  fed_ = !workspaces.empty();
  // Something changed in the window: the poll looks again.
  if (!polling_) wakePoll();
  updateProcessMonitoring();
  const size_t oldSelected = selected_;
  selected_ = selected;

  // Existing items are found by the address of the workspace key or pane they stand for. Those
  // whose workspace or pane has died fail to lock and are not reused.
  std::map<const void*, std::shared_ptr<Item>> headers, panes;
  for (const auto& item : items_) {
    if (auto w = item->workspace.lock()) headers[w.get()] = item;
    if (auto p = item->pane()) panes[p.get()] = item;
  }
  std::set<const Item*> reload, ages;
  std::vector<std::shared_ptr<Item>> next;

  for (size_t i = 0; i < workspaces.size(); ++i) {
    const auto& w = workspaces[i];
    auto found = headers.find(w.key.get());
    auto header = found != headers.end() ? found->second : std::make_shared<Item>();
    header->workspace = w.key;
    const std::string& name = w.title;
    // The index is compared as well, so a workspace that only changed places still has its header
    // reloaded.
    if (name != header->content.title || header->index != i) reload.insert(header.get());
    header->index = i;
    header->content.title = name;

    std::vector<std::shared_ptr<Item>> paneItems;
    for (const auto& view : w.panes) {
      auto* pane = dynamic_cast<TerminalSidebarPane*>(view.get());
      // A view that is not a sidebar pane gets no row and is left out of the header's count.
      if (pane == nullptr) continue;
      TerminalSidebarContent content = pane->sidebarContent();
      auto old = panes.find(view.get());
      // Panes of a collapsed workspace are not in items_, so they get a new item on each update.
      // When the workspace is expanded they therefore arrive as inserted rows.
      auto item = old != panes.end() ? old->second : std::make_shared<Item>();
      const bool isTerminal = pane->sidebarKind() == TerminalSidebarPane::Kind::terminal;
      // One of the two references is set and the other cleared on each pass; the row's click
      // action uses this to choose between terminal and preview.
      item->terminal = isTerminal ? view : nullptr;
      item->preview = isTerminal ? nullptr : view;
      item->index = i;
      if (item->content != content) {
        // Puts the new ages into a copy of the old content. If that equals the new content,
        // nothing but the ages differs and the labels can be updated without configuring the whole
        // cell.
        TerminalSidebarContent aged = item->content;
        aged.ages = content.ages;
        (aged == content ? ages : reload).insert(item.get());
      }
      item->content = std::move(content);
      paneItems.push_back(item);
    }

    // The header still holds the values of the previous update here. They are compared first and
    // overwritten further down; storing them earlier would hide the change.
    WorkspaceSidebarStatus status;
    for (const auto& item : paneItems) status.include(item->content.workspaceStatus);
    if (!(header->content.workspaceStatus == status && header->terminalCount == int(paneItems.size()) &&
          header->collapsed == w.collapsed))
      reload.insert(header.get());

    std::vector<PaneIcon::Source> sources;
    std::vector<WorkspaceSummaryPane> rail;
    // The rail's summary is built for collapsed workspaces too, since it is kept on the header and
    // does not need pane rows. A change in it alone does not reload the header.
    for (const auto& item : paneItems) {
      const TerminalSidebarContent& c = item->content;
      sources.push_back(c.iconSource());
      // Progress of the running command takes precedence over the pane's own.
      const auto& progress = c.commandProgress ? c.commandProgress : c.progress;
      const auto mark = static_cast<ActivityUrgency>(c.workspaceStatus.urgency(c.running));
      rail.push_back({WorkspaceTerminalIcon{PaneIcon::icon(c.iconSource())}, c.name, railDetail(c), c, mark,
                      progress, i == selected_ && isFocused(*item), item->pane()});
    }
    header->railPanes = std::move(rail);
    // Only a collapsed header carries icons, one for each distinct kind, so expanding or
    // collapsing also shows up as a difference here.
    auto icons = w.collapsed ? WorkspaceTerminalIcon::unique(sources) : std::vector<WorkspaceTerminalIcon>{};
    if (icons != header->workspaceIcons) reload.insert(header.get());
    header->workspaceIcons = std::move(icons);
    header->content.workspaceStatus = std::move(status);
    header->terminalCount = int(paneItems.size());
    header->collapsed = w.collapsed;

    // The header goes in directly before its panes. lastRow() and isLastInWorkspace() find the end
    // of a workspace by looking for the next header.
    next.push_back(header);
    if (!w.collapsed) next.insert(next.end(), paneItems.begin(), paneItems.end());
  }
  // An open context menu may outlive the pane it was opened for. The search covers the workspaces
  // rather than the rows, so collapsing a workspace does not count as losing the pane. The item is
  // forgotten before the callback runs.
  if (table_->contextMenuRow() && menuItem_ && !menuItem_->isHeader()) {
    const std::shared_ptr<platform::View> pane = menuItem_->pane();
    const bool listed = pane && std::ranges::any_of(workspaces, [&](const SidebarWorkspace& w) {
                          return std::ranges::find(w.panes, pane) != w.panes.end();
                        });
    if (!listed) {
      menuItem_ = nullptr;
      if (onMenuPaneGone) onMenuPaneGone();
    }
  }
  reconcile(std::move(next), reload, ages, oldSelected);
}

// Brings the table to the new items by the cheapest of three ways: the same rows are configured in
// place, one run of added or removed panes is animated, and anything else reloads the whole table.
// Selection and the clip under the heading are brought up to date afterwards in each case.
void TerminalSidebarView::reconcile(std::vector<std::shared_ptr<Item>> next,
                                    const std::set<const Item*>& reload, const std::set<const Item*>& ages,
                                    size_t oldSelected) {
  // Compares addresses, not content: true means the same items in the same order. It has to be
  // worked out before items_ is moved from.
  const bool same = next == items_;
  // A poll that found nothing new, or only new ages (which their labels
  // redraw), redraws nothing more.
  bool changed = !same || oldSelected != selected_;
  std::vector<std::shared_ptr<Item>> old = std::move(items_);
  items_ = std::move(next);
  const auto rowsWhere = [&](auto pred) {
    std::set<int> rows;
    for (int r = 0; r < numberOfRows(); ++r)
      if (pred(*items_[r])) rows.insert(r);
    return rows;
  };
  if (same) {
    // A new selection changes how two headers look. Going from workspace 0 to 2 reloads the
    // headers of 0 and 2 and leaves that of 1 alone.
    const std::set<int> refresh = rowsWhere([&](const Item& item) {
      return reload.contains(&item) || (oldSelected != selected_ && item.isHeader() &&
                                        (item.index == oldSelected || item.index == selected_));
    });
    std::set<int> headers;
    for (int r : refresh) {
      if (items_[r]->isHeader()) {
        // A pane's cell is configured in place, so its view stays; headers are collected and
        // reloaded together below.
        headers.insert(r);
      } else if (auto cell = table_->cellView(r); cell && cells_->isTerminalCell(*cell)) {
        configure(*cell, *items_[r]);
      }
    }
    if (!headers.empty()) table_->reloadRows(headers);
    if (!refresh.empty()) table_->noteHeightOfRowsChanged(refresh);
    changed = changed || !refresh.empty();
    for (int r : rowsWhere([&](const Item& item) { return ages.contains(&item); })) {
      // A row configured above already shows its new ages.
      if (refresh.contains(r)) continue;
      if (auto cell = table_->cellView(r); cell && cells_->isTerminalCell(*cell))
        cells_->updateAges(*cell, items_[r]->content.ages);
    }
  } else if (auto change = contiguousChange(old, items_)) {
    const bool still = reducesMotion && reducesMotion();
    using A = TerminalSidebarTable::Animation;
    // The options are bits: fade and slideUp give 1 | 16 = 17. With reduced motion the rows change
    // without animation.
    if (!change->removed.empty()) table_->removeRows(change->removed, still ? A::none : A::fade | A::slideUp);
    if (!change->inserted.empty())
      table_->insertRows(change->inserted, still ? A::none : A::fade | A::slideDown);
    // These are positions in the new list, so they are valid in the table only after its rows have
    // been removed or inserted.
    const std::set<int> changed = rowsWhere([&](const Item& item) { return reload.contains(&item); });
    if (!changed.empty()) {
      table_->reloadRows(changed);
      table_->noteHeightOfRowsChanged(changed);
    }
    // Rows that kept their views may now stand elsewhere in their card, for instance the row above
    // a removed last one, which becomes the bottom segment.
    refreshRowViews();
  } else {
    // The scroll position is put back after the reload, and scrollTo() limits it to the new
    // height.
    const double y = clip_->bounds().origin.y;
    table_->reloadData();
    scrollTo(y);
  }
  selectFocusedRow();
  if (changed) table_->setNeedsDisplay();
  updateHeadingClip();
}

// Finds the one run in which the lists differ, by stripping their common start and end. From H a b
// c to H a c the start is 2 long and the end 1, which leaves row 2 as removed and nothing
// inserted. Removed rows are numbered in the old list, inserted ones in the new.
std::optional<TerminalSidebarView::Change> TerminalSidebarView::contiguousChange(
    const std::vector<std::shared_ptr<Item>>& from, const std::vector<std::shared_ptr<Item>>& to) const {
  size_t p = 0;
  while (p < from.size() && p < to.size() && from[p] == to[p]) ++p;
  // The end may not reach into the start already matched, or an item would be counted twice when
  // one list is a shortened form of the other.
  size_t s = 0;
  while (s < from.size() - p && s < to.size() - p && from[from.size() - 1 - s] == to[to.size() - 1 - s]) ++s;
  Change change;
  for (size_t r = p; r < from.size() - s; ++r) change.removed.insert(int(r));
  for (size_t r = p; r < to.size() - s; ++r) change.inserted.insert(int(r));
  // Gives up when nothing differs or when rows both left and came. Swapping the panes in H a b to
  // H b a marks rows 1 and 2 as removed and inserted, which calls for a full reload.
  if (change.removed.empty() == change.inserted.empty()) return std::nullopt;
  // Runs with a header in them, as when a workspace is opened or closed, are left to the full
  // reload.
  for (int r : change.removed)
    if (from[r]->isHeader()) return std::nullopt;
  for (int r : change.inserted)
    if (to[r]->isHeader()) return std::nullopt;
  return change;
}

// False for an item whose pane is gone, since the cast of a null pointer gives null.
bool TerminalSidebarView::isFocused(const Item& item) const {
  auto pane = item.pane();
  auto* sidebarPane = dynamic_cast<TerminalSidebarPane*>(pane.get());
  return sidebarPane != nullptr && sidebarPane->isSidebarFocused();
}

// With the selected workspace collapsed, its focused pane has no row to mark, so the header shows
// the selection instead.
bool TerminalSidebarView::headerActiveCollapsed(const Item& item) const {
  return item.index == selected_ && item.collapsed;
}

void TerminalSidebarView::configure(platform::View& cell, const Item& item) {
  TerminalSidebarCellConfiguration c;
  c.dark = sidebarDrawsDark(*this);
  c.icon = PaneIcon::icon(item.content.iconSource());
  c.leadingInset = SidebarLayoutMetrics::terminalLeadingInset;
  c.sidebarCard = true;
  c.isActiveTerminal = item.index == selected_ && isFocused(item);
  c.content = item.content;
  // The callbacks are stored with the cell, which this view owns through the table. Weak
  // references avoid a cycle and let a callback that runs after its pane has closed do nothing.
  std::weak_ptr<platform::View> weakTerminal = item.terminal;
  std::weak_ptr<TerminalSidebarView> self = weakSelf();
  // Wraps an action on a pane and a status line so that the pane is looked up when the callback
  // runs, not when the cell is configured.
  const auto withTerminal = [weakTerminal](auto call) {
    return [weakTerminal, call](const StatusLine& line) {
      auto terminal = weakTerminal.lock();
      if (auto* pane = dynamic_cast<TerminalSidebarPane*>(terminal.get())) call(*pane, line);
    };
  };
  c.onToggleActivity = [weakTerminal, self] {
    auto terminal = weakTerminal.lock();
    auto* pane = dynamic_cast<TerminalSidebarPane*>(terminal.get());
    if (pane == nullptr) return;
    pane->setSidebarJobsFolded(!pane->sidebarJobsFolded());
    // Folding changes the content and the height of the row, so the list is rebuilt from the host
    // at once.
    if (auto view = self.lock()) view->refreshFromHost();
  };
  c.onActivate = [self, weakTerminal, weakPreview = item.preview] {
    auto view = self.lock();
    if (!view) return;
    if (auto terminal = weakTerminal.lock()) {
      view->activateTerminalRow(terminal, false);
    } else if (auto preview = weakPreview.lock()) {
      view->activatePreviewRow(preview);
    }
  };
  c.onTrackCompletion =
      withTerminal([](TerminalSidebarPane& p, const StatusLine& l) { p.toggleCompletionTracking(l); });
  c.onToggleTasks =
      withTerminal([](TerminalSidebarPane& p, const StatusLine& l) { p.toggleReportedTasks(l); });
  c.onDismissLine =
      withTerminal([](TerminalSidebarPane& p, const StatusLine& l) { p.dismissSidebarLine(l); });
  c.onCancelLine = withTerminal([](TerminalSidebarPane& p, const StatusLine& l) { p.cancelTransfer(l); });
  c.canCancelLine = [weakTerminal](const StatusLine& line) {
    auto terminal = weakTerminal.lock();
    auto* pane = dynamic_cast<TerminalSidebarPane*>(terminal.get());
    return pane != nullptr && pane->canCancelTransfer(line);
  };
  cells_->configure(cell, c);
}

void TerminalSidebarView::configureHeader(platform::View& cell, const Item& item) {
  TerminalSidebarHeaderConfiguration c;
  c.dark = sidebarDrawsDark(*this);
  c.title = item.content.title;
  c.active = item.index == selected_;
  c.collapsed = item.collapsed;
  c.count = item.terminalCount;
  c.status = item.content.workspaceStatus;
  c.icons = item.workspaceIcons;
  std::weak_ptr<TerminalSidebarView> self = weakSelf();
  std::weak_ptr<const void> weakWorkspace = item.workspace;
  c.onToggle = [self, weakWorkspace] {
    auto view = self.lock();
    auto workspace = weakWorkspace.lock();
    if (!view || !workspace) return;
    auto host = view->host();
    // The state is read from the host at the time of the click, because the item may be older than
    // the host's record. A workspace that has since gone yields no record and nothing happens.
    const auto record = view->current(workspace);
    if (!host || !record) return;
    const bool option = view->currentModifiers && (view->currentModifiers() & optionModifier) != 0;
    if (option) {
      // All workspaces take the state the clicked one is about to get: if it is open, all are
      // collapsed.
      host->setAllCollapsed(!record->collapsed);
    } else {
      host->setCollapsed(!record->collapsed, workspace);
    }
  };
  c.onStatus = [self, weakWorkspace] {
    auto view = self.lock();
    auto workspace = weakWorkspace.lock();
    if (view && workspace) view->revealWorkspaceStatus(workspace);
  };
  cells_->configure(cell, c);
}

void TerminalSidebarView::refreshFromHost() {
  if (auto host = this->host()) update(host->sidebarWorkspaces(), host->sidebarSelectedIndex());
}

std::optional<SidebarWorkspace> TerminalSidebarView::current(const SidebarWorkspaceKey& workspace) const {
  auto host = this->host();
  if (!host || !workspace) return std::nullopt;
  for (SidebarWorkspace& w : host->sidebarWorkspaces())
    if (w.key == workspace) return std::move(w);
  return std::nullopt;
}

// Reads everything from the header items, so the panes of collapsed workspaces are included.
std::vector<WorkspaceSummary> TerminalSidebarView::workspaceSummaries() const {
  std::vector<WorkspaceSummary> out;
  for (const auto& item : items_)
    if (item->isHeader())
      out.push_back({item->content.title, railStatus(item->content.workspaceStatus), item->railPanes,
                     !item->collapsed});
  return out;
}

// A null key must not be compared: items without a living workspace also lock to null, and the
// first of them would match.
int TerminalSidebarView::row(const SidebarWorkspaceKey& workspace) const {
  for (int r = 0; r < numberOfRows(); ++r)
    if (workspace && items_[r]->workspace.lock() == workspace) return r;
  return -1;
}

int TerminalSidebarView::row(const platform::View& pane) const {
  for (int r = 0; r < numberOfRows(); ++r)
    if (items_[r]->pane().get() == &pane) return r;
  return -1;
}

std::shared_ptr<platform::View> TerminalSidebarView::terminal(int row) const {
  return row >= 0 && row < numberOfRows() ? items_[row]->terminal.lock() : nullptr;
}

std::shared_ptr<platform::View> TerminalSidebarView::preview(int row) const {
  return row >= 0 && row < numberOfRows() ? items_[row]->preview.lock() : nullptr;
}

SidebarWorkspaceKey TerminalSidebarView::workspace(int row) const {
  return row >= 0 && row < numberOfRows() ? items_[row]->workspace.lock() : nullptr;
}

// The pointer leads into the item and is not to be kept across an update, which may replace the
// content or drop the item. It is null for a row out of range.
const TerminalSidebarContent* TerminalSidebarView::content(int row) const {
  return row >= 0 && row < numberOfRows() ? &items_[row]->content : nullptr;
}

// With headers at 0 and 4, the first workspace ends at row 3. A collapsed workspace ends at its
// own header, and one that is not listed gives -1.
int TerminalSidebarView::lastRow(const SidebarWorkspaceKey& workspace) const {
  const int header = row(workspace);
  if (header < 0) return -1;
  for (int r = header + 1; r < numberOfRows(); ++r)
    if (items_[r]->isHeader()) return r - 1;
  return numberOfRows() - 1;
}

bool TerminalSidebarView::isLastInWorkspace(int row) const {
  return row + 1 >= numberOfRows() || items_[row + 1]->isHeader();
}

// Header items hold the status gathered from their panes, so work in a collapsed workspace counts
// although its panes have no rows.
bool TerminalSidebarView::hasWorkingLines() const {
  return std::ranges::any_of(items_, [](const auto& item) {
    return item->content.workspaceStatus.working > 0 ||
           std::ranges::any_of(item->content.lines, [](const StatusLine& l) { return l.isWorking(); });
  });
}

std::vector<StatusLine> TerminalSidebarView::records(const platform::View& terminal) const {
  std::vector<StatusLine> out;
  const int r = row(terminal);
  if (r < 0) return out;
  for (const StatusLine& line : items_[r]->content.lines)
    if (line.asRecord()) out.push_back(line);
  return out;
}

bool TerminalSidebarView::isGroupRow(int row) const {
  return row >= 0 && row < numberOfRows() && items_[row]->isHeader();
}

double TerminalSidebarView::heightOfRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return 0;
  const Item& item = *items_[row];
  if (item.isHeader()) return headerHeight;
  const TerminalSidebarContent& c = item.content;
  // Folded lines are passed as null, so they add no height. The result depends on the table's
  // width and has to be asked for again after a resize.
  const double height = cells_->terminalRowHeight(c.progress.has_value(), c.folded ? nullptr : &c.lines,
                                                  table_->frame().size.width, c.hasDetailLine());
  return height + (isLastInWorkspace(row) ? WorkspaceCard::bottomExtra : 0);
}

// The card of a workspace is drawn in pieces, one by each row view. A header with three panes
// gives top, middle, middle, bottom; a header alone gives whole. A new view also takes over the
// present hover and menu state, which would otherwise be lost on a reload.
std::shared_ptr<platform::View> TerminalSidebarView::rowViewForRow(int row) {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  const Item& item = *items_[row];
  const bool last = isLastInWorkspace(row);
  if (item.isHeader()) {
    auto view = std::make_shared<SidebarHeaderRowView>();
    view->configure(headerActiveCollapsed(item));
    view->setCardSegment(last ? CardSegment::whole : CardSegment::top);
    view->setHovered(row == table_->hoveredRow());
    return view;
  }
  auto view = std::make_shared<SidebarRowView>();
  view->selectionInset = SidebarLayoutMetrics::cardInset + 7;
  view->setCardSegment(last ? CardSegment::bottom : CardSegment::middle);
  view->setHovered(row == table_->hoveredRow());
  view->setContextMenuTarget(table_->contextMenuRow() == row);
  return view;
}

std::shared_ptr<platform::View> TerminalSidebarView::cellViewForRow(int row) {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  const Item& item = *items_[row];
  const bool header = item.isHeader();
  const std::string identifier = header ? "workspace-header" : "terminal-item";
  auto cell = table_->makeView(identifier);
  // A reused cell is accepted only if it is of the kind this row needs; otherwise a new one is
  // made.
  if (!cell || !(header ? cells_->isHeaderCell(*cell) : cells_->isTerminalCell(*cell)))
    cell = header ? cells_->makeHeaderCell() : cells_->makeTerminalCell();
  table_->setIdentifier(*cell, identifier);
  if (header) {
    // A pane that has died since the last update leaves its cell unconfigured, as there is nothing
    // for the callbacks to act on.
    configureHeader(*cell, item);
  } else if (item.pane()) {
    configure(*cell, item);
  }
  return cell;
}

// Adjusts the row views that stayed through an insertion or removal, without making new ones,
// since replacing them would cut their movement short.
void TerminalSidebarView::refreshRowViews() {
  for (int r = 0; r < numberOfRows(); ++r) {
    platform::View* view = table_->rowView(r).get();
    const bool last = isLastInWorkspace(r);
    if (auto* header = dynamic_cast<SidebarHeaderRowView*>(view)) {
      header->setCardSegment(last ? CardSegment::whole : CardSegment::top);
      header->configure(headerActiveCollapsed(*items_[r]));
      header->setCardSelected(headerActiveCollapsed(*items_[r]));
    } else if (auto* plain = dynamic_cast<SidebarRowView*>(view)) {
      plain->setCardSegment(last ? CardSegment::bottom : CardSegment::middle);
    }
  }
  // Rows may have shifted under a resting pointer, which sends no event of its own.
  table_->updateHover();
  std::set<int> lastRows;
  for (int r = 0; r < numberOfRows(); ++r)
    if (!items_[r]->isHeader() && isLastInWorkspace(r)) lastRows.insert(r);
  table_->noteHeightOfRowsChanged(lastRows);
}

void TerminalSidebarView::selectFocusedRow() {
  // At most one row is selected: the first focused pane of the selected workspace. Without one, -1
  // clears the selection.
  int focused = -1;
  for (int r = 0; r < numberOfRows() && focused < 0; ++r)
    if (items_[r]->index == selected_ && !items_[r]->isHeader() && isFocused(*items_[r])) focused = r;
  table_->selectRow(focused);
  for (int r = 0; r < numberOfRows(); ++r)
    if (auto* header = dynamic_cast<SidebarHeaderRowView*>(table_->rowView(r).get())) {
      header->configure(headerActiveCollapsed(*items_[r]));
      header->setCardSelected(headerActiveCollapsed(*items_[r]));
    }
  for (int r : table_->rowsInRect(visibleRect()))
    if (auto cell = table_->cellView(r); cell && cells_->isTerminalCell(*cell))
      cells_->setActiveTerminal(*cell, r == table_->selectedRow());
}

// The limit is kept at 0 or above, as std::clamp needs ordered bounds and a table shorter than the
// clip would give a negative one. With a table 700 high in a clip of 200, 620 becomes 500 and -5
// becomes 0.
void TerminalSidebarView::scrollTo(double y) {
  const double limit = std::max(0.0, table_->frame().size.height - clip_->bounds().size.height);
  clip_->setBoundsOrigin({0, std::clamp(y, 0.0, limit)});
  table_->setVisibleRect(clip_->bounds());
  updateHeadingClip();
}

void TerminalSidebarView::scrollWheel(const platform::ScrollEvent& event) {
  // Deltas of a wheel without precise scrolling count in coarse steps and are multiplied by 10: a
  // delta of -3 moves the rows 30 points.
  const double step = event.hasPreciseScrollingDeltas ? event.deltaY : event.deltaY * 10;
  scrollTo(clip_->bounds().origin.y - step);
}

void TerminalSidebarView::resizeSubviewsWithOldSize(platform::Size /*oldSize*/) {
  clip_->setFrame(bounds());
  // The width is set before the heights are asked for, because heightOfRow() reads it from the
  // table's frame.
  table_->setFrameSize({bounds().size.width, table_->frame().size.height});
  std::set<int> all;
  for (int r = 0; r < numberOfRows(); ++r) all.insert(r);
  table_->noteHeightOfRowsChanged(all);
  // Scrolling to the present position limits it again, as the table or the clip may have changed
  // height.
  scrollTo(clip_->bounds().origin.y);
}

void TerminalSidebarView::viewDidChangeEffectiveAppearance() {
  // Cells are told whether to draw dark when they are configured, so a new appearance needs them
  // configured again and not merely redrawn.
  table_->reloadData();
  selectFocusedRow();
}

// Works out which part of the visible area is left for rows under a pinned header, in table
// coordinates. None means that no header has been scrolled out of its place, so nothing needs
// clipping.
std::optional<platform::Rect> TerminalSidebarView::rowsShownBelowHeading() const {
  const platform::Rect visible = clip_->bounds();
  int pinned = -1;
  for (int r = numberOfRows() - 1; r >= 0; --r) {
    // Searching from the bottom finds the last header at or above the visible top; half a point is
    // allowed for rounding.
    if (!items_[r]->isHeader() || table_->rectOfRow(r).minY() > visible.minY() + 0.5) continue;
    pinned = r;
    break;
  }
  if (pinned < 0) return std::nullopt;
  const platform::Rect header = table_->rectOfRow(pinned);
  if (visible.minY() - header.minY() <= 0.5) return std::nullopt;
  // The next header pushes the pinned one up as it arrives. With the visible top at 100, a header
  // 30 high pinned there and the next header at 120, the rows begin at min(130, 120) = 120.
  double bottom = visible.minY() + header.size.height;
  for (int r = pinned + 1; r < numberOfRows(); ++r) {
    if (!items_[r]->isHeader()) continue;
    bottom = std::min(bottom, table_->rectOfRow(r).minY());
    break;
  }
  // The height stops at 0 when the heading covers more than the clip shows.
  return platform::Rect{{visible.minX(), bottom},
                        {visible.size.width, std::max(0.0, visible.maxY() - bottom)}};
}

void TerminalSidebarView::updateHeadingClip() {
  const auto rows = rowsShownBelowHeading();
  table_->setRowsMask(rows);
  if (!rows) {
    headingMask_.reset();
    return;
  }
  const platform::Point origin = clip_->bounds().origin;
  // The table takes the rectangle in its own coordinates, while this copy is relative to the
  // visible top: rows that begin at 120 with the clip scrolled to 100 begin at 20 here.
  headingMask_ = rows->offsetBy(-origin.x, -origin.y);
}

}  // namespace orvane
