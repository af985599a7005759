/*
 * Follows one shell command at a time and keeps its row, plus the rows of earlier ends, in a
 * single list. Each call to synchronize first closes the active command if the result carries its
 * id, then compares the reported command with the active one and swaps rows if they differ. The
 * active command, the suppressed and interactive flags and the revision counter are shared by all
 * steps, so the order in which they are read and cleared matters. Rows are found by the id derived
 * from the command's id.
 */
#include "OrvaneApp/jobs/ShellCommandActivity.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace orvane {
namespace {

using State = ProgramStatus::State;

struct NeutralStatus {
  int status;
  std::string_view text;
};

constexpr std::array<NeutralStatus, 2> kNeutralStatuses{{
    {130, "Interrupted"},
    {141, "Broken pipe"},
}};

// An interrupted command earns a row only after running this long.
constexpr double kNeutralRowSeconds = 5;

}  // namespace

// Status 0 is not in the table and gives nullopt like a failure does, so finish has to test for 0
// before it asks here.
std::optional<std::string> ShellCommandActivity::neutralStatus(int status) {
  for (const auto& entry : kNeutralStatuses) {
    if (entry.status == status) return std::string(entry.text);
  }
  return std::nullopt;
}

// Stays in seconds however long the run was: 90.7 gives "90s" and 0.2 gives "0s".
std::string ShellCommandActivity::duration(double seconds) {
  return fmt::format("{}s", ProgramStatus::wholeSeconds(seconds));
}

std::string ShellCommandActivity::failureText(int status) {
  return fmt::format("Last command failed with exit code {}", status);
}

// Needs an active command, since the row id comes from it. Each row takes a new revision, which
// tells apart rows made for the same id.
ProgramStatus ShellCommandActivity::makeRow(const std::optional<std::string>& text) {
  ++revision_;
  ProgramStatus row;
  row.id = recordID(active_->id);
  row.title = text.value_or("Command");
  row.revision = revision_;
  row.isShellCommand = true;
  return row;
}

void ShellCommandActivity::removeRows(const std::string& id) {
  std::erase_if(records_, [&](const ProgramStatus& r) { return r.id == id; });
}

// Needs an active command. The running row goes in every case; a new row replaces it only if the
// command was not suppressed, has an exit status and meets the rule for that status.
std::optional<ProgramStatus> ShellCommandActivity::finish(const Result& completion) {
  std::string key = recordID(active_->id);
  // The tracking flag lives on the running row, so it has to be read before that row is removed.
  bool tracked = std::ranges::any_of(records_, [&](const auto& r) { return r.id == key && r.isCompletionTracked; });
  removeRows(key);
  std::optional<ProgramStatus> made;
  if (!suppressed_ && completion.status) {
    int status = *completion.status;
    std::optional<std::pair<std::string, State>> chosen;
    if (status == 0) {
      if (tracked) chosen = {"Finished", State::done};
    } else if (auto neutral = neutralStatus(status)) {
      // Tracking overrides both other conditions. Untracked, a run of 5 s gets a row and one of
      // 4.9 s does not; an interactive one gets none at any length.
      if (tracked || (!interactive_ && completion.duration >= kNeutralRowSeconds)) {
        chosen = {fmt::format("{} \u00b7 exit {}", *neutral, status), State::done};
      }
    } else {
      chosen = {fmt::format("Exit {}", status), State::error};
    }
    if (chosen) {
      ProgramStatus row = makeRow(active_->text);
      row.state = chosen->second;
      std::vector<std::string> parts{chosen->first, duration(completion.duration)};
      if (active_->directory) parts.push_back(*active_->directory);
      row.message = joinParts(parts);
      row.activityAt = completion.finishedAt;
      row.createdAt = active_->startedAt;
      records_.push_back(row);
      // Drops the oldest rows from the front. The running row is already gone here, so it takes no
      // place in the history.
      if (records_.size() > historyLimit) {
        records_.erase(records_.begin(), records_.end() - static_cast<ptrdiff_t>(historyLimit));
      }
      made = std::move(row);
    }
  }
  // The suppressed flag is left as it is; abandon clears it when the next command arrives.
  active_.reset();
  interactive_ = false;
  return made;
}

std::optional<ProgramStatus> ShellCommandActivity::synchronize(const std::optional<Command>& command,
                                                               const std::optional<Result>& completion,
                                                               bool remote) {
  std::optional<ProgramStatus> made;
  // Has to come before the comparison below: one call may bring both the end of the old command
  // and the start of the next, and abandon would discard the old one without a finished row.
  if (completion && active_ && completion->id == active_->id) made = finish(*completion);
  // Only ids are compared, so a changed text or directory under the same id leaves the running row
  // alone.
  bool same = command.has_value() == active_.has_value() && (!command || command->id == active_->id);
  if (!same) {
    // Also clears the flags of the previous command, so the new one starts unsuppressed and not
    // interactive.
    abandon();
    active_ = command;
    if (command) {
      ProgramStatus row = makeRow(command->text);
      row.state = State::working;
      row.message = command->directory;
      row.activityAt = command->startedAt;
      row.createdAt = command->startedAt;
      row.shellStartedAt = command->started;
      records_.push_back(std::move(row));
    }
  }
  // Runs after the row was added, so it removes the row of a new remote command as well as that of
  // one already running.
  if (remote) suppressCurrent();
  return made;
}

void ShellCommandActivity::abandon() {
  if (active_) removeRows(recordID(active_->id));
  active_.reset();
  suppressed_ = false;
  interactive_ = false;
}

// Returns true only when it changed something. The flag also keeps finish from making a row later.
bool ShellCommandActivity::suppressCurrent() {
  if (!active_ || suppressed_) return false;
  suppressed_ = true;
  removeRows(recordID(active_->id));
  return true;
}

void ShellCommandActivity::toggleCompletionTracking(const std::string& id) {
  if (!active_ || suppressed_ || id != recordID(active_->id)) return;
  // A finished row may carry the same id, so the search asks for an active one.
  auto row = std::ranges::find_if(records_, [&](const auto& r) { return r.id == id && r.isActive(); });
  if (row != records_.end()) row->isCompletionTracked = !row->isCompletionTracked;
}

void ShellCommandActivity::markInteractive() {
  if (active_) interactive_ = true;
}

void ShellCommandActivity::dismiss(const ProgramStatus& record) {
  // The whole record must match, so a copy that differs from the stored row, say in its revision,
  // removes nothing. A running row cannot be dismissed.
  if (record.isActive() || std::ranges::find(records_, record) == records_.end()) return;
  removeRows(record.id);
}

void ShellCommandActivity::clearFinished() {
  std::erase_if(records_, [](const ProgramStatus& r) { return !r.isActive(); });
}

}  // namespace orvane
