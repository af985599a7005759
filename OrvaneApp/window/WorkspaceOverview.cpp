// Reloading gathers what is shown (the live canvases, or the draft while
// arranging), lays the tiles out with the grid only when its input
// changed, and reuses headings and miniatures across reloads.
#include "OrvaneApp/window/WorkspaceOverview.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace orvane {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

namespace {

// A view that is no pane gets an identifier of its own that matches nothing.
std::string freshPaneID() {
  static std::atomic<uint64_t> next{1};
  return "unmatched-" + std::to_string(next.fetch_add(1, std::memory_order_relaxed));
}

Size paneSize(const OverviewPane& pane) {
  if (pane.kind == OverviewPaneKind::terminal && pane.view->superview() != nullptr) {
    return pane.view->superview()->frame().size;
  }
  return pane.view->frame().size;
}

Rect unionOf(const std::vector<Rect>& frames, WorkspaceOverview::IndexRange range) {
  Rect all;
  for (size_t i = range.begin; i < range.end; ++i) all = all.unionWith(frames[i]);
  return all;
}

}  // namespace

std::shared_ptr<WorkspaceOverview> WorkspaceOverview::make(Rect frame, std::weak_ptr<OverviewHost> host,
                                                           OverviewGridLayout grid) {
  std::shared_ptr<WorkspaceOverview> overview(new WorkspaceOverview(frame, std::move(host), std::move(grid)));
  // Miniatures go in below the drop bar, so the bar and the hints stay on top.
  overview->addSubview(overview->dropBar_);
  overview->addSubview(overview->hint_);
  return overview;
}

WorkspaceOverview::WorkspaceOverview(Rect frame, std::weak_ptr<OverviewHost> host, OverviewGridLayout grid)
    : View(frame),
      host_(std::move(host)),
      gridLayout_(std::move(grid)),
      dropBar_(std::make_shared<DropBar>()),
      hint_(std::make_shared<OverviewHintView>()) {
  dropBar_->setHidden(true);
}

void WorkspaceOverview::layout() { reload(); }

std::vector<WorkspaceOverview::Shown> WorkspaceOverview::shown(const OverviewHost& host) {
  return draft_ ? shownDraft(host) : shownLive(host);
}

std::vector<WorkspaceOverview::Shown> WorkspaceOverview::shownLive(const OverviewHost& host) const {
  std::vector<Shown> result;
  for (const OverviewLiveWorkspace& workspace : host.overviewWorkspaces()) {
    Shown shown{workspace.id, workspace.name, {}};
    for (const OverviewLiveColumn& column : workspace.columns) {
      ShownColumn shownColumn{{}, column.title, column.pinned, std::nullopt};
      for (const OverviewPane& pane : column.panes) {
        if (!pane.view || pane.kind == OverviewPaneKind::other) continue;
        shownColumn.panes.emplace_back(pane, paneSize(pane));
      }
      shown.columns.push_back(std::move(shownColumn));
    }
    result.push_back(std::move(shown));
  }
  return result;
}

std::vector<WorkspaceOverview::Shown> WorkspaceOverview::shownDraft(const OverviewHost& host) {
  draft_ = host.followDraft(*draft_);
  const std::vector<OverviewLiveWorkspace> live = host.overviewWorkspaces();
  std::map<std::string, OverviewPane> panes;
  for (const OverviewLiveWorkspace& workspace : live) {
    for (const OverviewLiveColumn& column : workspace.columns) {
      for (const OverviewPane& pane : column.panes) {
        if (pane.view && pane.kind != OverviewPaneKind::other) panes.emplace(pane.paneID, pane);
      }
    }
  }
  std::vector<Shown> result;
  for (const OverviewDraftWorkspace& workspace : *draft_) {
    const bool hasPane = std::any_of(workspace.columns.begin(), workspace.columns.end(),
                                     [](const OverviewDraftColumn& c) { return !c.panes.empty(); });
    auto match = std::find_if(live.begin(), live.end(), [&](const auto& w) { return w.id == workspace.id; });
    if (!hasPane || match == live.end()) continue;
    Shown shown{match->id, match->name, {}};
    for (const OverviewDraftColumn& column : workspace.columns) {
      ShownColumn shownColumn{{}, {}, column.pinned, column.id};
      for (const auto& [paneID, share] : column.panes) {
        auto found = panes.find(paneID);
        if (found == panes.end()) continue;
        shownColumn.panes.emplace_back(found->second, Size{column.width, std::max(share * workspace.height, 1.0)});
      }
      if (shownColumn.panes.empty()) continue;
      shownColumn.title = host.paneTitle(*shownColumn.panes.front().first.view);
      shown.columns.push_back(std::move(shownColumn));
    }
    result.push_back(std::move(shown));
  }
  return result;
}

void WorkspaceOverview::buildEntries(const std::vector<Shown>& shown, OverviewHost& host,
                                     std::vector<Entry>& entries, std::vector<OverviewGridWorkspace>& input,
                                     std::vector<PinMark>& marks) const {
  for (const Shown& workspace : shown) {
    size_t pinned = 0;
    while (pinned < workspace.columns.size() && workspace.columns[pinned].pinned) ++pinned;
    std::optional<IndexRange> lastPinned;
    OverviewGridWorkspace grid;
    for (size_t c = 0; c < workspace.columns.size(); ++c) {
      const ShownColumn& column = workspace.columns[c];
      const size_t first = entries.size();
      std::vector<Size> sizes;
      for (size_t j = 0; j < column.panes.size(); ++j) {
        const auto& [pane, size] = column.panes[j];
        if (pane.kind == OverviewPaneKind::preview) host.refreshPreviewThumbnail(*pane.view);
        Tile tile;
        tile.view = pane.view;
        tile.kind = pane.kind;
        tile.paneID = pane.paneID.empty() ? freshPaneID() : pane.paneID;
        tile.workspace = workspace.workspace;
        tile.title = column.panes.size() < 2 ? column.title : host.paneTitle(*pane.view);
        tile.workspaceTitle = workspace.name;
        tile.column = column.id;
        tile.stackIndex = j;
        const bool usable = size.width > 0 && size.height > 0;
        entries.push_back({std::move(tile), usable ? size : kDefaultPaneSize});
        sizes.push_back(entries.back().size);
      }
      const IndexRange range{first, entries.size()};
      if (pinned > 0 && c == pinned - 1) lastPinned = range;
      if (c == pinned && lastPinned && !lastPinned->empty() && !range.empty()) marks.emplace_back(*lastPinned, range);
      grid.columns.push_back(std::move(sizes));
    }
    input.push_back(std::move(grid));
  }
}

void WorkspaceOverview::layoutGrid(std::vector<OverviewGridWorkspace> input) {
  Rect area = bounds();
  area.size.height = std::max(0.0, area.size.height - kHintRoom);
  if (gridInput_ && gridInput_->first == input && gridInput_->second == area) return;
  grid_ = gridLayout_ ? gridLayout_(input, area, metrics()) : OverviewGridFrames{};
  ++gridComputations_;
  gridInput_.emplace(std::move(input), area);
}

void WorkspaceOverview::updateHeadings(const std::vector<Shown>& shown, const std::optional<std::string>& selected) {
  while (headings_.size() > grid_.workspaceFrames.size()) {
    headings_.back()->removeFromSuperview();
    headings_.pop_back();
  }
  while (headings_.size() < grid_.workspaceFrames.size()) {
    headings_.push_back(std::make_shared<Heading>());
    addSubview(headings_.back());
  }
  const double nameHeight = metrics().nameHeight;
  for (size_t j = 0; j < headings_.size() && j < shown.size(); ++j) {
    const Rect frame = grid_.workspaceFrames[j];
    Heading& heading = *headings_[j];
    heading.text = shown[j].name;
    heading.accent = selected && *selected == shown[j].workspace;
    heading.setFrame({{frame.minX(), frame.maxY() - nameHeight + 4}, {frame.size.width, 16}});
  }
}

void WorkspaceOverview::updateMiniatures() {
  while (miniatures_.size() > tiles_.size()) {
    miniatures_.back()->removeFromSuperview();
    miniatures_.pop_back();
  }
  while (miniatures_.size() < tiles_.size()) {
    auto miniature = std::make_shared<OverviewMiniature>();
    std::weak_ptr<WorkspaceOverview> weakSelf = std::static_pointer_cast<WorkspaceOverview>(shared_from_this());
    std::weak_ptr<OverviewMiniature> weakMini = miniature;
    // The index is looked up at the time of the event: tiles move.
    auto indexOf = [weakSelf, weakMini]() -> std::optional<std::pair<std::shared_ptr<OverviewHost>, size_t>> {
      auto self = weakSelf.lock();
      auto mini = weakMini.lock();
      if (!self || !mini) return std::nullopt;
      auto host = self->host_.lock();
      auto found = std::find(self->miniatures_.begin(), self->miniatures_.end(), mini);
      if (!host || found == self->miniatures_.end()) return std::nullopt;
      return std::pair{host, size_t(found - self->miniatures_.begin())};
    };
    miniature->onClick = [weakSelf, indexOf] {
      auto self = weakSelf.lock();
      if (auto at = indexOf(); self && at) self->activate(at->second);
    };
    miniature->onHover = [weakSelf, indexOf](bool inside) {
      auto self = weakSelf.lock();
      if (auto at = indexOf(); self && at) self->hoverTile(at->second, inside);
    };
    addSubview(miniature, Ordering::below, dropBar_.get());
    miniatures_.push_back(std::move(miniature));
  }
}

size_t WorkspaceOverview::chooseSelection(const View* remembered, const OverviewHost& host) const {
  auto first = [&](auto&& matches) -> std::optional<size_t> {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      if (matches(tiles_[i])) return i;
    }
    return std::nullopt;
  };
  if (remembered != nullptr) {
    if (auto i = first([&](const Tile& t) { return t.view.get() == remembered; })) return *i;
  }
  if (const View* focused = host.focusedPane()) {
    if (auto i = first([&](const Tile& t) { return t.view.get() == focused; })) return *i;
  }
  if (const auto selected = host.selectedWorkspaceID()) {
    if (auto i = first([&](const Tile& t) { return t.workspace == *selected; })) return *i;
  }
  return 0;
}

void WorkspaceOverview::reload() {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (updating_ || isClosing() || !host) return;
  updating_ = true;
  const View* remembered = selection_ < tiles_.size() ? tiles_[selection_].view.get() : nullptr;
  std::vector<std::string> previousPanes;
  for (const Tile& tile : tiles_) previousPanes.push_back(tile.paneID);
  std::vector<std::pair<std::string, Rect>> previousFrames;
  for (size_t i = 0; arrangeDrag_ && i < tiles_.size() && i < miniatures_.size(); ++i) {
    previousFrames.emplace_back(tiles_[i].paneID, miniatures_[i]->frame());
  }

  const std::vector<Shown> shownNow = shown(*host);
  std::vector<Entry> entries;
  std::vector<OverviewGridWorkspace> input;
  std::vector<PinMark> marks;
  buildEntries(shownNow, *host, entries, input, marks);
  shownWorkspaces_.clear();
  for (const Shown& s : shownNow) shownWorkspaces_.push_back(s.workspace);
  layoutGrid(std::move(input));
  pinMarks_ = grid_.frames.size() == entries.size() ? std::move(marks) : std::vector<PinMark>{};

  const std::optional<std::string> selected = host->selectedWorkspaceID();
  updateHeadings(shownNow, selected);
  selectedGroup_.reset();
  for (size_t i = 0; selected && i < shownWorkspaces_.size(); ++i) {
    if (shownWorkspaces_[i] == *selected) {
      selectedGroup_ = i;
      break;
    }
  }
  setNeedsDisplay();

  tiles_.clear();
  for (size_t i = 0; i < entries.size() && i < grid_.frames.size(); ++i) {
    tiles_.push_back(std::move(entries[i].tile));
    tiles_.back().frame = grid_.frames[i];
  }
  updateMiniatures();
  selection_ = chooseSelection(remembered, *host);
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const Tile& tile = tiles_[i];
    miniatures_[i]->setFrame(tile.frame);
    const OverviewPane pane{tile.view, tile.kind, tile.paneID};
    miniatures_[i]->configure(tile.title, tile.workspaceTitle, tile.kind == OverviewPaneKind::preview,
                              host->paneStatus(pane), host->paneIcon(pane));
  }
  std::erase_if(outlined_, [&](size_t i) { return i >= tiles_.size(); });

  const Rect b = bounds();
  hint_->setFrame({{b.minX() + 16, b.maxY() - OverviewHintView::kHeight - 16},
                   {std::max(0.0, b.size.width - 32), OverviewHintView::kHeight}});
  keepDrag(previousPanes, previousFrames);
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const std::string& pane = tiles_[i].paneID;
    const bool dragged = arrangeDrag_ && arrangeDrag_->kind == ArrangeDrag::Kind::pane && arrangeDrag_->pane == pane;
    miniatures_[i]->setLifted(dragged || (keyboardPick_ && pane == keyboardPick_->pane));
  }
  refreshPick();
  updateHighlight();
  if (!checkedPointer_ && !motion_) {
    checkedPointer_ = true;
    highlightUnderPointer();
  }
  refreshMiniatures();
  updating_ = false;
}

void WorkspaceOverview::refreshMiniatures() {
  // The end of a close may let the host drop its last reference.
  const std::shared_ptr<View> keep = shared_from_this();
  applyMotion(false);
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!host) return;
  for (size_t i = 0; i < tiles_.size() && i < miniatures_.size(); ++i) {
    const Tile& tile = tiles_[i];
    miniatures_[i]->show(host->picture({tile.view, tile.kind, tile.paneID}));
  }
}

void WorkspaceOverview::viewDidMoveToWindow() {
  refreshLink_.reset();
  refreshing_ = window() != nullptr;
  if (!refreshing_) return;
  refreshLink_ = platform::DisplayLink::create(*window(), [this] { refreshMiniatures(); });
  if (refreshLink_) refreshLink_->start();
}

void WorkspaceOverview::stop() {
  refreshing_ = false;
  refreshLink_.reset();
  hoverWork_.reset();
}

void WorkspaceOverview::select(size_t index) {
  if (index >= tiles_.size()) return;
  selection_ = index;
  showsSelection_ = true;
  updateHighlight();
}

void WorkspaceOverview::hideSelection() {
  showsSelection_ = false;
  updateHighlight();
}

void WorkspaceOverview::updateHighlight() {
  for (size_t i = 0; i < miniatures_.size(); ++i) {
    miniatures_[i]->setHighlighted((showsSelection_ && i == selection_) || outlined_.contains(i));
  }
}

void WorkspaceOverview::highlightUnderPointer() {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (window() == nullptr || !host) return;
  const std::optional<Point> pointer = host->pointerInWindow();
  if (!pointer) return;
  const Point local = convertPointFrom(*pointer, nullptr);
  for (size_t i = 0; i < miniatures_.size(); ++i) {
    if (miniatures_[i]->frame().contains(local)) {
      select(i);
      return;
    }
  }
}

std::optional<size_t> WorkspaceOverview::tileIndex(const std::string& paneID) const {
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i].paneID == paneID) return i;
  }
  return std::nullopt;
}

std::optional<Rect> WorkspaceOverview::pinMarkRect(const PinMark& mark) const {
  const auto& [pinnedRange, unpinnedRange] = mark;
  if (pinnedRange.end > grid_.frames.size() || unpinnedRange.end > grid_.frames.size()) return std::nullopt;
  const Rect a = unionOf(grid_.frames, pinnedRange);
  const Rect b = unionOf(grid_.frames, unpinnedRange);
  if (a.isEmpty() || b.isEmpty()) return std::nullopt;
  const double top = std::min(a.minY(), b.minY());
  return Rect{{(a.maxX() + b.minX()) / 2 - 1, top}, {2, std::max(a.maxY(), b.maxY()) - top}};
}

std::vector<OverviewMark> WorkspaceOverview::marks(Rect dirty) const {
  std::vector<OverviewMark> result;
  for (size_t i = 0; i < grid_.workspaceFrames.size(); ++i) {
    const Rect frame = grid_.workspaceFrames[i];
    const Rect outline{{frame.minX() - kOutlineInset.width, frame.minY() - kOutlineInset.height},
                       {frame.size.width + 2 * kOutlineInset.width, frame.size.height + 2 * kOutlineInset.height}};
    if (outline.intersection(dirty).isEmpty()) continue;
    const bool selectedOne = selectedGroup_ == i;
    OverviewMark mark;
    mark.rect = outline.insetBy(1, 1);
    mark.radius = 12;
    mark.fill = selectedOne ? OverviewMark::Color::accent : OverviewMark::Color::label;
    mark.fillAlpha = (selectedOne ? 0.12 : 0.05) * chromeAlpha_;
    mark.stroke = mark.fill;
    mark.strokeAlpha = (selectedOne ? 0.8 : 0.2) * chromeAlpha_;
    mark.lineWidth = 2;
    result.push_back(mark);
  }
  for (const PinMark& pin : pinMarks_) {
    const std::optional<Rect> rect = pinMarkRect(pin);
    if (!rect || rect->intersection(dirty).isEmpty()) continue;
    result.push_back({*rect, 1, OverviewMark::Color::label, 0.55 * chromeAlpha_, std::nullopt, 0, 0});
  }
  return result;
}

}  // namespace orvane
