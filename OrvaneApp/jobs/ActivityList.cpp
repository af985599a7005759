// The list's records and the building of rows from panes: each pane's
// rows in a fixed order, terminals by latest activity, nested tasks marked,
// and optionally regrouped under urgency headings.

#include "OrvaneApp/jobs/ActivityList.h"

#include <algorithm>
#include <map>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using Entry = ActivityList::Entry;
using ListedPane = ActivityList::Pane;
using Item = ActivityClearance::Item;

// A shell context has no record of its own, so one is made up to let it pass through paneEntry
// like any other row. Entry::line() reads the context itself, so the state set here does not
// decide the row's status line.
ProgramStatus contextRecord(const TerminalContextStore::Presentation& presentation) {
  ProgramStatus record;
  record.id = "context";
  record.state = presentation.failed ? ProgramStatus::State::error : ProgramStatus::State::working;
  record.title = presentation.headline;
  record.message = presentation.detail;
  record.activityAt = presentation.updatedAt;
  record.createdAt = presentation.updatedAt;
  return record;
}

// As with the context, the row's status line comes from the notice and not from the idle state
// given here.
ProgramStatus noticeRecord(const TerminalSessionMetadata::Notification& notice) {
  ProgramStatus record;
  record.id = "notification";
  record.state = ProgramStatus::State::idle;
  record.title = notice.title;
  record.message = notice.body;
  record.activityAt = notice.receivedAt;
  record.createdAt = notice.receivedAt;
  return record;
}

// Only the key is compared, not the state, so `hidden` must already have been brought up to date
// with the pane's items.
bool isHidden(const ListedPane& pane, const Item& item) { return pane.hidden.contains(item.key); }

Entry paneEntry(const ListedPane& pane, ProgramStatus status, Item clearance) {
  Entry entry;
  entry.pane = pane.pane;
  entry.terminalID = pane.id;
  entry.terminalTitle = pane.title;
  entry.terminalNumber = pane.number;
  entry.workspaceTitle = pane.workspace;
  entry.status = std::move(status);
  const auto& items = pane.items;
  // A terminal's progress is shown only on the row whose clearance key it names. The comparison
  // has to come before `clearance` is moved into the entry below.
  if (items.progressCarrier && *items.progressCarrier == clearance.key) entry.progress = items.progress;
  entry.clearance = std::move(clearance);
  return entry;
}

// A cached tree is only good while nothing is hidden and the folds agree.
ProgramStatusPresentation jobTree(const ListedPane& pane, const std::vector<const ActivityList::Items::Row*>& visible) {
  const auto& items = pane.items;
  // `visible` is filtered from `jobs`, so equal sizes mean that no job was hidden.
  if (visible.size() == items.jobs.size() && items.jobTree && items.jobTree->folds == pane.folds) {
    return items.jobTree->presentation;
  }
  std::vector<ProgramStatus> records;
  records.reserve(visible.size());
  // Only the visible records go into the new tree, so a hidden job takes no part in its layout.
  for (const auto* row : visible) records.push_back(row->first);
  return ProgramStatusPresentation(records, pane.folds);
}

// Builds one pane's rows in display order: the job tree, commands, plain rows, the context and
// last the notice. A pane can have items and still yield no rows, when all of them are hidden and
// there is no notice.
std::vector<Entry> paneEntries(const ListedPane& pane) {
  const auto& items = pane.items;
  if (items.isEmpty()) return {};
  std::vector<const ActivityList::Items::Row*> visible;
  for (const auto& row : items.jobs) {
    if (!isHidden(pane, row.second)) visible.push_back(&row);
  }
  // The tree hands back bare records, so this map leads from a record's id to its clearance item.
  // The pointers refer to the pane's own items and stay good for the whole call. If two jobs share
  // an id, the first one's item is used for both.
  std::map<std::string, const Item*, std::less<>> itemOf;
  for (const auto* row : visible) itemOf.try_emplace(row->first.id, &row->second);

  std::vector<Entry> rows;
  ProgramStatusPresentation tree = jobTree(pane, visible);
  for (const auto& record : tree.rows()) {
    auto it = itemOf.find(record.id);
    // A tree row whose id belongs to no visible job is left out.
    if (it != itemOf.end()) rows.push_back(paneEntry(pane, record, *it->second));
  }
  for (const auto* list : {&items.commands, &items.plain}) {
    for (const auto& [record, item] : *list) {
      if (!isHidden(pane, item)) rows.push_back(paneEntry(pane, record, item));
    }
  }
  const auto* context = items.context && !isHidden(pane, items.context->item) ? &*items.context : nullptr;
  if (rows.empty() && !context && !items.notice) return {};
  if (context) {
    Entry entry = paneEntry(pane, contextRecord(context->presentation), context->item);
    entry.context = context->presentation;
    rows.push_back(std::move(entry));
  }
  // The notice is not checked against `hidden`. Its item carries a fixed key without a colon and
  // an empty state, so it has no ancestors in the clearance record.
  if (items.notice) {
    Entry entry = paneEntry(pane, noticeRecord(*items.notice), Item{"notification", ""});
    entry.notice = items.notice;
    rows.push_back(std::move(entry));
  }
  return rows;
}

// Reorders the rows by urgency and puts a heading on the first row of each run of blocks that
// share one. The keys are collected before any row is moved, because urgency is worked out from
// the row's contents.
void regroup(std::vector<Entry>& rows) {
  std::vector<std::pair<ActivityUrgency, bool>> keys;
  keys.reserve(rows.size());
  for (const auto& row : rows) keys.emplace_back(row.urgency(), row.isNested());
  std::vector<Entry> ordered;
  ordered.reserve(rows.size());
  // Each position must occur exactly once in the order: a missing one would lose its row, and a
  // repeated one would yield a row already moved from.
  for (int position : activityUrgencyGroupedOrder(keys)) ordered.push_back(std::move(rows[position]));
  rows = std::move(ordered);
  // Blocks with urgencies A, A, B get headings on the first and third only. `last` starts out as
  // none, so the first block gets a heading whatever its urgency.
  std::optional<ActivityUrgency> last;
  for (const auto& block : ActivityList::blocks(rows)) {
    ActivityUrgency urgency = ActivityList::blockUrgency(rows, block);
    if (last == urgency) continue;
    rows[block.front()].heading = urgency;
    last = urgency;
  }
}

}  // namespace

std::vector<Item> ActivityList::Items::all() const {
  std::vector<Item> out;
  for (const auto* rows : {&jobs, &commands, &plain}) {
    for (const auto& row : *rows) out.push_back(row.second);
  }
  // The notice is not listed, since its clearance item is made only when the rows are built.
  if (context) out.push_back(context->item);
  return out;
}

// Hidden rows count as well, so clearing a row does not change its pane's place in the list.
Date ActivityList::Items::latest() const {
  Date latest = notice ? notice->receivedAt : kDistantPast;
  if (context) latest = std::max(latest, context->presentation.updatedAt);
  for (const auto* rows : {&jobs, &commands, &plain}) {
    for (const auto& row : *rows) latest = std::max(latest, row.first.activityAt);
  }
  return latest;
}

bool ActivityList::Items::isEmpty() const {
  return jobs.empty() && commands.empty() && plain.empty() && !context && !notice;
}

void ActivityList::Items::markFailed(const std::string& key) {
  for (auto* rows : {&jobs, &commands, &plain}) {
    for (auto& row : *rows) {
      // This changes the state used for clearances, not the state of the program record. A row
      // cleared at another state therefore stops matching its clearance and shows again when the
      // record is next resolved.
      if (row.second.key == key) row.second.state = "failed";
    }
  }
  if (context && context->item.key == key) context->item.state = "failed";
}

// `id` is read from the member `pane`, which is declared before it and so is already set; the
// parameter `object` has been moved from by then.
ActivityList::Pane::Pane(std::shared_ptr<PaneObject> object, int number, std::string title, std::string workspace, Items items,
                         std::set<std::string> hidden, std::set<std::string> folds)
    : pane(std::move(object)),
      id(pane.get()),
      number(number),
      title(std::move(title)),
      workspace(std::move(workspace)),
      items(std::move(items)),
      hidden(std::move(hidden)),
      folds(std::move(folds)) {}

// A notice comes before a context, and a context before the plain record, because the rows for the
// first two also carry a made-up status.
ActivityStatusLine ActivityList::Entry::line() const {
  if (notice) return {*notice};
  if (context) return {*context};
  return {ActivityStatusLine::Record{status, name()}};
}

// A title that is present but empty is passed over like a missing one; the id comes next and the
// terminal's title last.
std::string ActivityList::Entry::name() const {
  if (status.title && !status.title->empty()) return *status.title;
  if (!status.id.empty()) return status.id;
  return terminalTitle;
}

std::string ActivityList::Entry::source() const { return workspaceTitle + " \u203a " + terminalTitle; }

ActivityUrgency ActivityList::Entry::urgency() const { return activityUrgency(line(), progress); }

// A field added to Entry takes part in the comparison only once it is listed here; until then a
// change in it goes unnoticed. `terminalID` is compared, so equal text from two terminals still
// makes different rows.
bool operator==(const ActivityList::Entry& a, const ActivityList::Entry& b) {
  auto fields = [](const ActivityList::Entry& e) {
    return std::tie(e.terminalID, e.terminalTitle, e.terminalNumber, e.workspaceTitle, e.status, e.notice, e.context,
                    e.clearance, e.progress, e.heading, e.tasksFollow);
  };
  return fields(a) == fields(b);
}

std::vector<Entry> ActivityList::entries(const std::vector<Pane>& panes, bool grouped) {
  // The latest date is worked out once per pane and kept beside a pointer into `panes`, so sorting
  // moves no pane.
  std::vector<std::pair<Date, const Pane*>> ordered;
  ordered.reserve(panes.size());
  for (const auto& pane : panes) ordered.emplace_back(pane.items.latest(), &pane);
  // Newest first, with ties left in the order given: panes whose latest times are 5, 9 and 5 come
  // out as second, first, third.
  std::ranges::stable_sort(ordered, std::greater<>{}, &std::pair<Date, const Pane*>::first);
  std::vector<Entry> rows;
  for (const auto& [latest, pane] : ordered) {
    auto paneRows = paneEntries(*pane);
    std::ranges::move(paneRows, std::back_inserter(rows));
  }
  // Writing the bound as i + 1 keeps an empty list from wrapping round, as size() - 1 would. The
  // last row of each terminal keeps the default false.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].terminalID == rows[i + 1].terminalID) rows[i].tasksFollow = rows[i + 1].isNested();
  }
  if (grouped) regroup(rows);
  return rows;
}

// With nested flags no, yes, yes, no the blocks are {0, 1, 2} and {3}. A nested row at the very
// start has no block to join and opens its own, so no block is ever empty.
std::vector<std::vector<size_t>> ActivityList::blocks(const std::vector<Entry>& rows) {
  std::vector<std::vector<size_t>> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].isNested() && !out.empty()) {
      out.back().push_back(i);
    } else {
      out.push_back({i});
    }
  }
  return out;
}

ActivityUrgency ActivityList::blockUrgency(const std::vector<Entry>& rows, const std::vector<size_t>& block) {
  // An empty block keeps this starting value.
  ActivityUrgency urgency = ActivityUrgency::other;
  for (size_t index : block) urgency = activityUrgencyMost(urgency, rows[index].urgency());
  return urgency;
}

}  // namespace orvane
