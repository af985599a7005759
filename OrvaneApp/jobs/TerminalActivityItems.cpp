// How a terminal's rows become sidebar items: their clearance keys and
// states, which row carries the progress report, and the clearance calls.

#include "OrvaneApp/jobs/TerminalActivityItems.h"

#include <algorithm>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using ProgressState = TerminalSessionMetadata::Progress::State;

// Activity is tested first, then error; what is left reads as finished. A done transfer therefore
// gives "finished" and a working one "active", which is coarser than the raw state a job row uses.
std::string commandState(const ProgramStatus& record) {
  if (record.isActive()) return "active";
  return record.state == ProgramStatus::State::error ? "failed" : "finished";
}

}  // namespace

// The raw state goes into the item unchanged, so a clearance made for "job:review" in "blocked"
// names that one state and not the states the job moves to later.
ActivityClearanceItem TerminalActivity::jobItem(const ProgramStatus& record) {
  return {"job:" + record.id, std::string(ProgramStatus::rawValue(record.state))};
}

// The kind keeps a command and a transfer with equal ids apart. isClearedAttention and the carrier
// search below build the same prefixes, so a new spelling here has to be repeated there.
ActivityClearanceItem TerminalActivity::commandItem(const ProgramStatus& record, std::string_view kind) {
  return {std::string(kind) + ":" + record.id, commandState(record)};
}

// With no active command the key is the bare prefix. Failure wins over running, so a context that
// is both reads "failed".
ActivityClearanceItem TerminalActivity::contextItem(const TerminalContextStore::Presentation& presentation) const {
  std::string key = "activity:context:";
  if (auto command = context_.activeCommand()) key += command->id;
  std::string state = presentation.failed ? "failed" : presentation.running ? "running" : "idle";
  return {key, state};
}

// Although const, this may rebuild the timeline first: that step prunes activityFolds_, and the
// job tree below is built from those folds. Skipping it could lay out the tree with folds of
// groups that are gone.
TerminalActivityItems TerminalActivity::activityItems(const std::vector<ProgramStatus>& plain) const {
  if (timelineStale_) buildTaskTimeline();
  TerminalActivityItems items;
  for (const auto& record : programStatus_.ordered()) items.jobs.emplace_back(record, jobItem(record));
  items.jobTree = TerminalActivityItems::JobTree{activityFolds_, *programStatus_.presentation(activityFolds_)};
  for (const auto& record : shellCommandRecords()) items.commands.emplace_back(record, commandItem(record, "cmd"));
  for (const auto& record : transferRecords_) items.commands.emplace_back(record, commandItem(record, "transfer"));
  const auto& progress = sessionMetadata_.snapshot().progress;
  for (const auto& record : plain) {
    std::string state = "normal";
    // The running row is matched by its id before progress is looked at. Other rows take the
    // progress state while the program has sent no reports, and stay "normal" without progress.
    if (record.id == plainRunningID) {
      state = "running";
    } else if (!programStatus_.hasReports() && progress) {
      state = TerminalSessionMetadata::Progress::rawValue(progress->state);
    }
    items.plain.emplace_back(record, ActivityClearanceItem{record.id, state});
  }
  // The failure row joins the plain rows but takes a command key, "cmd:" plus its id, where the
  // plain rows above use the bare id.
  if (auto failure = plainFailureRecord()) items.plain.emplace_back(*failure, commandItem(*failure, "cmd"));
  if (auto listed = listedContext()) items.context = TerminalActivityItems::Context{*listed, contextItem(*listed)};
  items.notice = sessionMetadata_.snapshot().notification;
  if (!programStatus_.hasReports()) items.progress = progress;

  // The carrier is the first match in a fixed order: the plain progress row, the newest active
  // command, then a running context. The reverse search finds the newest command because it is the
  // last active one in the records.
  auto progressRow = std::ranges::find_if(items.plain, [](const auto& row) { return row.first.id == plainProgressID; });
  const auto& commands = shellCommandActivity_.records();
  auto activeCommand = std::ranges::find_if(commands.rbegin(), commands.rend(), &ProgramStatus::isActive);
  if (progressRow != items.plain.end()) {
    items.progressCarrier = progressRow->second.key;
  } else if (activeCommand != commands.rend()) {
    // This key must equal the one commandItem made for the same record, since the carrier is later
    // looked up by key.
    items.progressCarrier = "cmd:" + activeCommand->id;
  } else if (items.context && items.context->presentation.running) {
    items.progressCarrier = items.context->item.key;
  }
  // An error turns the carrying row's state to failed, so clearing that row is stored under the
  // failure. A remote command at 30 percent thus changes from "running" to "failed".
  if (items.progress && items.progress->state == ProgressState::error && items.progressCarrier) {
    items.markFailed(*items.progressCarrier);
  }
  return items;
}

// The plain records are made before the items because activityItems takes them as input. Rows and
// hidden keys come from one pass, so each key in the set was resolved against these same rows.
TerminalActivity::Listed TerminalActivity::listedItems(const std::optional<std::string>& program) {
  auto plain = plainActivityRecords(program, std::chrono::system_clock::now(), systemUptime());
  TerminalActivityItems items = activityItems(plain);
  std::set<std::string> hidden = resolveClearance(items);
  return {std::move(items), std::move(hidden)};
}

std::set<std::string> TerminalActivity::resolveClearance(const TerminalActivityItems& items) {
  if (!activityClearance_) return {};
  return activityClearance_->resolve(items.all());
}

void TerminalActivity::clear(const ActivityClearanceItem& item, const TerminalActivityItems& among) {
  if (activityClearance_) activityClearance_->clear(item.key, item.state, among.all());
}

// The record does not tell which kind of row shows it, so its id is tried under all three
// prefixes. States other than blocked and error return early, even if their row was cleared.
bool TerminalActivity::isClearedAttention(const ProgramStatus& record) const {
  if (record.state != ProgramStatus::State::blocked && record.state != ProgramStatus::State::error) return false;
  if (!activityClearance_) return false;
  for (const auto& item : {jobItem(record), commandItem(record, "cmd"), commandItem(record, "transfer")}) {
    if (activityClearance_->holds(item.key, item.state)) return true;
  }
  return false;
}

// plainActivityRecords would change the stored start times, which a const query cannot do. Bare
// records with just an id and a state are enough here, because the carrier depends on keys and
// states, not on titles or times.
bool TerminalActivity::isClearedProgressError() const {
  const auto& progress = sessionMetadata_.snapshot().progress;
  if (programStatus_.hasReports() || !progress || progress->state != ProgressState::error) return false;
  if (!activityClearance_) return false;
  std::vector<ProgramStatus> plain;
  for (const auto& id : plainActivityIDs()) {
    ProgramStatus record;
    record.id = id;
    record.state = ProgramStatus::State::working;
    plain.push_back(std::move(record));
  }
  TerminalActivityItems items = activityItems(plain);
  if (!items.progressCarrier) return false;
  // The list needs a name of its own because the iterator found next points into it.
  auto all = items.all();
  auto carrier = std::ranges::find(all, *items.progressCarrier, &ActivityClearanceItem::key);
  return carrier != all.end() && activityClearance_->holds(carrier->key, carrier->state);
}

}  // namespace orvane
