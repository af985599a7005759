// The activity card of the full style: the table's rows made from the
// entries (reloaded only when the rows' identities change), the card's
// header and fold, and its size on the sidebar's bottom limit.
#include <algorithm>

#include "OrvaneApp/activity/JobsSidebarView.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/Application.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

// A job is known by its terminal and status ID together; title, state and progress may change
// without making it another job.
bool sameJob(const ActivityList::Entry& a, const ActivityList::Entry& b) {
  return a.terminalID == b.terminalID && a.status.id == b.status.id;
}

// The heading is part of a row's identity, so a job that gains or loses one makes applyEntries
// reload the table instead of updating the row in place.
bool sameRow(const ActivityList::Entry& a, const ActivityList::Entry& b) {
  return sameJob(a, b) && a.heading == b.heading;
}

WorkspaceSidebarStatus headerStatus(const ActivitySidebarStatus& s) {
  WorkspaceSidebarStatus out;
  out.hasNotification = s.hasNotification;
  out.needsInput = s.needsInput;
  out.hasError = s.hasError;
  out.working = s.working;
  out.running = s.running;
  out.done = s.done;
  for (const auto& p : s.progress) out.progress.push_back(sidebarStatusProgress(p));
  return out;
}

}  // namespace

// The children hold the sidebar, which owns them, by a plain pointer.
void JobsSidebarView::makeCard() {
  WorkspaceHeaderCell& header = *card_->header();
  // The mode is read at the click, so one closure serves both the header and the card whether
  // folded or open.
  const auto toggle = [this] {
    if (mode_ == Mode::jobs) {
      selectMode(Mode::terminals);
    } else {
      selectMode(Mode::jobs);
    }
  };
  header.onToggle = toggle;
  card_->onToggle = toggle;
  // The status opens the card and never folds it, unlike the toggle above.
  header.onStatus = [this] { selectMode(Mode::jobs); };
  card_->moreButton()->action = [this] { toggleAllActivity(); };
  // The table's row numbers index entries_ directly and without a range check, so the table must
  // be told whenever the list changes while it is shown; applyEntries does this.
  table_->dataSource = {
      .numberOfRows = [this] { return int(entries_.size()); },
      .heightOfRow = [this](int row, double width) { return rowMeasures.height(entries_[size_t(row)], width); },
      .headingHeightOfRow =
          [this](int row) { return entries_[size_t(row)].heading ? JobCellView::headingHeight : 0.0; },
      .configure = [this](JobCellView& cell, int row) { configure(cell, row); },
  };
  table_->onClick = [this](int row) { activateClicked(row); };
  scroll_->setDocumentView(table_);
  card_->setBody(scroll_);
  addSubview(card_);
  refreshVisibility();
}

void JobsSidebarView::configure(JobCellView& cell, int row) {
  // The callbacks below capture a copy, because entries_ is replaced on a refresh while the cell
  // keeps its closures.
  const ActivityList::Entry entry = entries_[size_t(row)];
  cell.onClear = [this, entry] { clear(entry); };
  // The button is hidden on rows without a heading; the fallback only gives the call a value
  // there.
  cell.onClearGroup = [this, entry] { clearAll(entry.heading.value_or(ActivityUrgency::done)); };
  // Pressed later, the row may stand elsewhere or have moved on: it is
  // looked up again, as it was or else by its terminal and job.
  cell.onActivate = [this, entry] {
    auto at = std::ranges::find(entries_, entry);
    if (at == entries_.end())
      at = std::ranges::find_if(entries_, [&](const ActivityList::Entry& e) { return sameJob(e, entry); });
    if (at != entries_.end()) activateClicked(int(at - entries_.begin()));
  };
  cell.onToggleTasks = [this, entry](const StatusLine& line) {
    const auto* record = line.asRecord();
    if (!record) return;
    if (auto terminal = std::dynamic_pointer_cast<JobsSidebarTerminal>(entry.pane.lock()))
      terminal->toggleActivityFold(entry.status.id);
    // The fold changes which rows exist, so the list is built again at once.
    refreshEntries();
  };
  const bool dark = sidebarDrawsDark(*this);
  const SidebarColor secondary = TerminalSidebarView::secondaryColor(dark);
  const auto* pane = dynamic_cast<const TerminalSidebarPane*>(entry.pane.lock().get());
  // A recognized app reported by the job decides the icon first, then the terminal's own icon
  // source. With neither, for instance once the pane is gone, the icon is made from no
  // information.
  const PaneIcon icon = entry.status.app && TerminalProcessIdentity::isRecognized(*entry.status.app)
                            ? PaneIcon::icon(entry.status.app, std::nullopt)
                        : pane != nullptr ? PaneIcon::icon(pane->sidebarContent().iconSource())
                                          : PaneIcon::icon(std::nullopt, std::nullopt);
  // The secondary colour is resolved for the same appearance as the image, since the tint is
  // computed from plain components.
  const SidebarColor::RGBA s = secondary.resolved(dark);
  StatusLineView::Icon shown{icon.image(dark), std::nullopt};
  if (const auto tint = PaneIcon::tint(icon, dark, {s[0], s[1], s[2]}, std::nullopt))
    shown.tint = SidebarColor::rgba((*tint)[0], (*tint)[1], (*tint)[2]);
  cell.configure(entry, foreground, secondary, shown);
}

void JobsSidebarView::applyEntries(std::vector<ActivityList::Entry> next) {
  // An equal list stops here, so a refresh that finds nothing new neither touches the table nor
  // calls onEntriesChange.
  if (next == entries_) return;
  // A stale table still has rows from an older list, so it cannot be updated in place even when
  // the new list matches the previous one row by row.
  const bool sameRows = !tableStale_ && next.size() == entries_.size() && std::ranges::equal(next, entries_, sameRow);
  std::set<int> changed;
  if (sameRows) {
    for (size_t i = 0; i < next.size(); ++i)
      if (!(next[i] == entries_[i])) changed.insert(int(i));
  }
  // The keyboard's row follows its job when rows come and go above it.
  std::optional<ActivityList::Entry> keyed;
  // The entry is copied before the list is replaced, as the row number means nothing in the new
  // list.
  if (const int k = table_->keyRow(); k >= 0 && size_t(k) < entries_.size()) keyed = entries_[size_t(k)];
  entries_ = std::move(next);
  if (!tableShown()) {
    // Measuring rows costs text layout: none while nobody sees them.
    tableStale_ = true;
  } else if (sameRows) {
    // Only the changed rows are configured again, and the same set is measured again because new
    // text may wrap differently.
    table_->reconfigureRows(changed);
    table_->noteHeightOfRowsChanged(changed);
  } else {
    tableStale_ = false;
    table_->reloadData();
  }
  if (keyed) {
    // The match ignores the heading, so the keyboard follows a job into another group. If two rows
    // appear above row 2, it moves to row 4; if the job is gone, the table's key row is left
    // alone.
    const auto at = std::ranges::find_if(entries_, [&](const ActivityList::Entry& e) { return sameJob(e, *keyed); });
    if (at != entries_.end()) table_->setKeyRow(int(at - entries_.begin()));
  }
  refreshVisibility();
}

void JobsSidebarView::refreshVisibility() {
  const bool empty = entries_.empty();
  // A reload put off while the rows were unseen is made up for here, which is why changes of mode
  // pass through this method.
  if (tableStale_ && tableShown()) {
    tableStale_ = false;
    table_->reloadData();
  }
  card_->setHidden(empty || style == Style::minimal);
  setHidden(card_->isHidden());
  // In the minimal style the card is hidden but the scroll view is not, whatever the mode, because
  // the rows are then seen in the popover.
  scroll_->setHidden(empty || (style == Style::full && mode_ == Mode::terminals));
  configureHeader();
  setNeedsLayout();
  // This also runs when only the mode changed, since folding the card alters the sidebar's layout
  // as much as new entries do.
  if (onEntriesChange) onEntriesChange();
  updateAnimation();
}

void JobsSidebarView::configureHeader() {
  const int count = int(entries_.size());
  WorkspaceHeaderCell& header = *card_->header();
  header.configure("Activity", foreground, TerminalSidebarView::secondaryColor(sidebarDrawsDark(*this)), false,
                   mode_ != Mode::jobs, count, headerStatus(ActivityList::status(entries_)), std::to_string(count));
  header.setToolTip("Activity reported across all windows and workspaces");
  header.title()->toolTip = header.toolTip();
  header.title()->accessibilityHelp = std::to_string(count) + (count == 1 ? " item" : " items");
  const std::string fold = mode_ == Mode::jobs ? "Hide activity" : "Show activity";
  header.disclosureButton()->toolTip = fold;
  header.disclosureButton()->accessibilityLabel = fold;
}

// The rows, the header and the button took the secondary colour of the
// appearance they were made in; they are made again in the new one. The
// entries stay, so nothing above hears of a change.
void JobsSidebarView::viewDidChangeEffectiveAppearance() {
  configureHeader();
  card_->moreButton()->contentTint = TerminalSidebarView::secondaryColor(sidebarDrawsDark(*this));
  sizeActivityPopover();
  // A reload configures the rows again with the new colours. Unseen rows are only marked, and
  // refreshVisibility reloads them when they are next shown.
  if (tableShown()) {
    table_->reloadData();
  } else {
    tableStale_ = true;
  }
}

bool JobsSidebarView::tableShown() const {
  return style == Style::full ? mode_ == Mode::jobs : isActivityPopoverShown();
}

void JobsSidebarView::selectMode(Mode mode) {
  mode_ = mode;
  // Folding forgets "Show Less", so the card opens again with the short list.
  if (mode == Mode::terminals) showsAllActivity_ = false;
  refreshVisibility();
}

void JobsSidebarView::toggleAllActivity() {
  showsAllActivity_ = !showsAllActivity_;
  // Nothing is resized here: the listener lays the sidebar out again, and prepareCard then reads
  // the new flag.
  if (onEntriesChange) onEntriesChange();
}

void JobsSidebarView::toggleActivity() {
  if (style == Style::minimal) {
    toggleActivityPopover();
    return;
  }
  selectMode(mode_ == Mode::jobs ? Mode::terminals : Mode::jobs);
}

bool JobsSidebarView::isActivityShown() const {
  if (style == Style::minimal) return isActivityPopoverShown();
  return mode_ == Mode::jobs && !entries_.empty();
}

std::optional<double> JobsSidebarView::prepareCard(double width, double listTop, double bottom) {
  if (card_->isHidden()) return std::nullopt;
  const bool expanded = mode_ == Mode::jobs;
  card_->setExpanded(expanded);
  if (expanded) {
    // The card has no body width before its first layout, so the width passed in stands in for it.
    const double body = card_->bodyWidth() > 0 ? card_->bodyWidth() : width;
    table_->setFrame({{0, 0}, {body, table_->frame().size.height}});
    // Row heights depend on the width through wrapping, so they must be renewed before
    // heightOfRows is asked below.
    if (noteColumnWidth(body)) table_->noteHeightOfRowsChanged();
    const size_t shown = showsAllActivity_ ? entries_.size() : std::min(entries_.size(), activityRowLimit);
    // The body takes the height of the shown rows, up to half the free space but with a cap of at
    // least 120. With 600 points free, five rows of 40 give 200, while five rows of 80 stop at 300
    // and the rest scrolls. The table itself keeps all its rows.
    card_->setBodyHeight(std::min(std::max((bottom - listTop) * 0.5, 120.0), table_->heightOfRows(shown)));
    const bool more = entries_.size() > activityRowLimit;
    card_->moreButton()->setHidden(!more);
    // Eight entries with a limit of five read "Show 3 More".
    card_->moreButton()->title = showsAllActivity_
                                     ? "Show Less"
                                     : "Show " + std::to_string(entries_.size() - activityRowLimit) + " More";
    card_->moreButton()->contentTint = TerminalSidebarView::secondaryColor(sidebarDrawsDark(*this));
    card_->moreButton()->setNeedsDisplay();
  }
  return card_->preferredHeight();
}

void JobsSidebarView::layout() { card_->setFrame(bounds()); }

// Every second or so while a shell command runs, else every 30 seconds.
void JobsSidebarView::updateAnimation() {
  // The sidebar itself hides in the minimal style; the popover shows the rows.
  const bool seen = style == Style::minimal ? isActivityPopoverShown() : !isHiddenOrHasHiddenAncestor();
  // Raising the number cancels the pending tick, which the queue would still deliver. Clearing the
  // interval lets the next visible state arm a new one.
  if (window() == nullptr || !seen || !isActivityShown()) {
    ageTimerInterval_.reset();
    ++ageTimer_;
    return;
  }
  const bool running = std::ranges::any_of(entries_, [](const ActivityList::Entry& entry) {
    return entry.status.isShellCommand && entry.status.isActive();
  });
  const double interval =
      running ? AmbientMotion::pollInterval(platform::Application::shared().isActive()).interval : 30;
  // An unchanged interval keeps the running timer; starting over on each refresh could put the
  // tick off again and again.
  if (ageTimerInterval_ == interval) return;
  ageTimerInterval_ = interval;
  // The new number retires the old chain of ticks and names the new one in a single step.
  scheduleAgeTick(++ageTimer_, interval);
}

void JobsSidebarView::scheduleAgeTick(uint64_t timer, double interval) {
  const auto delay = std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(interval));
  // The queue holds the sidebar weakly, so a waiting tick does not keep it alive.
  platform::DispatchQueue::main().asyncAfter(delay, [weak = weak_from_this(), timer, interval] {
    auto self = std::static_pointer_cast<JobsSidebarView>(weak.lock());
    // If tick 4 is waiting when a new interval arms number 5, tick 4 finds the mismatch and ends
    // without arming itself again.
    if (!self || self->ageTimer_ != timer) return;
    self->updateAges();
    // The same number is passed on, so the chain goes on until updateAnimation raises the counter.
    self->scheduleAgeTick(timer, interval);
  });
}

void JobsSidebarView::updateAges() {
  // Only the rows in the scrolled-to part are visited; a row without a cell is passed over and
  // gets its age when it is configured.
  const platform::Rect shown{{0, scroll_->offset()}, scroll_->bounds().size};
  for (int row : table_->rowsInRect(shown))
    if (auto cell = table_->cellView(row)) cell->updateAge();
}

}  // namespace orvane
