/*
 * Keeps the sidebar's list of activity entries and carries out the actions on it. A refresh builds
 * a new list from the panes and hands it to applyEntries, and then closes or resizes the popover.
 * Clearing, selecting and walking the attention list work on that stored list and reach the
 * terminals through weak pane pointers, so an entry whose terminal is gone is skipped.
 */
#include "OrvaneApp/activity/JobsSidebarView.h"

#include <algorithm>
#include <cmath>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

JobsSidebarView::Terminal terminalOf(const ActivityList::Entry& entry) {
  return std::dynamic_pointer_cast<JobsSidebarTerminal>(entry.pane.lock());
}

}  // namespace

JobsSidebarView::JobsSidebarView()
    : card_(std::make_shared<ActivityCardView>()),
      table_(std::make_shared<ActivityTableView>()),
      scroll_(std::make_shared<platform::ScrollView>()),
      hover_(std::make_shared<RailHoverView>()) {
  rowMeasures.height = [](const ActivityList::Entry& entry, double width) { return JobCellView::height(entry, width); };
  rowMeasures.naturalWidth = [](const ActivityList::Entry& entry) { return JobCellView::naturalWidth(entry); };
  hover_->onHover = [this](bool inside) { activityListHover(inside); };
  // The card is built last because it wires up the card, table and scroll view made above.
  makeCard();
}

JobsSidebarView::~JobsSidebarView() = default;

void JobsSidebarView::refreshEntries() {
  // Without a panes callback the list becomes empty, which also closes the popover.
  applyEntries(panes ? ActivityList::entries(panes(), style == Style::minimal) : std::vector<ActivityList::Entry>{});
  if (entries_.empty()) {
    closeActivityPopover();
  } else {
    sizeActivityPopover(false);
  }
}

void JobsSidebarView::clear(const ActivityList::Entry& entry) {
  auto terminal = terminalOf(entry);
  if (!terminal) return;
  ActivityStatusLine line = entry.line();
  // A dismissed line refreshes the sidebars through its terminal.
  if (line.isDismissible()) {
    terminal->dismissSidebarLine(line);
    return;
  }
  terminal->clearFromActivity(entry.clearance);
  refreshEntries();
  terminal->scheduleStatusRefresh();
}

void JobsSidebarView::clearAll(ActivityUrgency urgency) {
  for (const auto& entry : ActivityList::clearAll(urgency, entries_)) clear(entry);
}

void JobsSidebarView::select(const Terminal& terminal) {
  if (onSelect) onSelect(*terminal);
  // Selecting a terminal acknowledges its notification if any of its entries carries one, whereas
  // activate looks only at the row clicked.
  bool noticed = std::ranges::any_of(entries_, [&](const ActivityList::Entry& entry) {
    return entry.notice && entry.terminalID == terminal.get();
  });
  if (noticed) terminal->acknowledgeNotification();
}

void JobsSidebarView::activate(int row) {
  // Row numbers come from outside the list, so a negative or outdated one is ignored.
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  const auto& entry = entries_[row];
  auto terminal = terminalOf(entry);
  if (!terminal) return;
  if (onSelect) onSelect(*terminal);
  if (entry.notice) terminal->acknowledgeNotification();
}

int JobsSidebarView::attentionCount() const {
  return static_cast<int>(std::ranges::count_if(
      entries_, [](const ActivityList::Entry& entry) { return activityUrgencyNeedsAttention(entry.urgency()); }));
}

std::vector<JobsSidebarView::Terminal> JobsSidebarView::attentionPanes() const {
  std::vector<Terminal> out;
  for (const auto& entry : ActivityList::attention(entries_)) {
    if (auto terminal = terminalOf(entry)) out.push_back(std::move(terminal));
  }
  return out;
}

bool JobsSidebarView::goToNextAttention(const JobsSidebarTerminal* after) {
  auto panes = attentionPanes();
  if (panes.empty()) return false;
  auto at = std::ranges::find_if(panes, [&](const Terminal& t) { return t.get() == after; });
  // With three terminals, the second leads to index 2 and the third wraps to (2 + 1) % 3 = 0. A
  // null or unlisted terminal starts at the first.
  size_t index = at == panes.end() ? 0 : (static_cast<size_t>(at - panes.begin()) + 1) % panes.size();
  select(panes[index]);
  return true;
}

bool JobsSidebarView::noteColumnWidth(double width) {
  // The stored width stays put on a small change, so slow drift still adds up: from 300, a width
  // of 300.4 is ignored but 300.8 counts.
  if (std::abs(width - lastColumnWidth_) <= 0.5) return false;
  lastColumnWidth_ = width;
  return true;
}

}  // namespace orvane
