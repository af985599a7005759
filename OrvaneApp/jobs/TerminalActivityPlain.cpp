// The rows the activity makes itself so a plain shell still shows a running
// command, a reported progress bar and a failed last command, and the
// context line the sidebar and the activity list show.

#include <algorithm>
#include <fmt/format.h>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using ProgressState = TerminalSessionMetadata::Progress::State;

// Normal and indeterminate progress have nothing to add in words. The return after the switch
// covers a value outside the named states.
std::optional<std::string> progressMessage(ProgressState state) {
  switch (state) {
    case ProgressState::paused: return "Paused";
    case ProgressState::error: return "Error";
    case ProgressState::normal:
    case ProgressState::indeterminate: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Progress gets a plain row only when no other row can carry it: program reports, an active
// command or a running context each rule it out. This mirrors the carrier order in activityItems.
std::optional<TerminalSessionMetadata::Progress> TerminalActivity::plainProgress() const {
  const auto& progress = sessionMetadata_.snapshot().progress;
  if (programStatus_.hasReports() || !progress) return std::nullopt;
  if (std::ranges::any_of(shellCommandActivity_.records(), &ProgramStatus::isActive)) return std::nullopt;
  if (auto shown = sidebarContext(); shown && shown->running) return std::nullopt;
  return progress;
}

// The two ids exclude each other, since sidebarCommandRunning needs progress to be absent and
// plainProgress needs it present. The list holds one id at most.
std::vector<std::string> TerminalActivity::plainActivityIDs() const {
  std::vector<std::string> ids;
  if (sidebarCommandRunning() && !shellCommandActivity_.active()) ids.emplace_back(plainRunningID);
  if (plainProgress()) ids.emplace_back(plainProgressID);
  return ids;
}

std::vector<ProgramStatus> TerminalActivity::plainActivityRecords(const std::optional<std::string>& program,
                                                                  Date now, double uptime) {
  auto ids = plainActivityIDs();
  // Starts of rows that have gone are dropped first, so a row that comes back counts from its new
  // beginning.
  std::erase_if(plainActivityStarts_, [&](const auto& entry) { return std::ranges::find(ids, entry.first) == ids.end(); });
  std::vector<ProgramStatus> records;
  for (const auto& id : ids) {
    // An existing start is kept. A row first seen at 10 s with uptime 100 still reports those
    // values when asked again at 70 s with uptime 160.
    auto [start, _] = plainActivityStarts_.try_emplace(id, now, uptime);
    ProgramStatus record;
    record.id = id;
    record.state = ProgramStatus::State::working;
    record.activityAt = start->second.first;
    record.createdAt = start->second.first;
    record.isShellCommand = true;
    if (id == plainRunningID) {
      record.title = program.value_or("Command");
      record.shellStartedAt = start->second.second;
    } else {
      // The value is used without a check because the progress id is listed only when
      // plainProgress had one, and nothing in this loop changes what it reads.
      auto progress = plainProgress();
      record.title = "Progress";
      record.message = progressMessage(progress->state);
      if (progress->percent) record.progress = *progress->percent;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The whole presentation is compared with the dismissed one, so any difference in it brings the
// context line back.
std::optional<TerminalContextStore::Presentation> TerminalActivity::sidebarContext() const {
  auto presentation = context_.presentation();
  if (!presentation || presentation == dismissedSidebarContext_) return std::nullopt;
  return presentation;
}

// An idle context is dropped here, so the items list a context only while it runs or has failed.
std::optional<TerminalContextStore::Presentation> TerminalActivity::listedContext() const {
  auto shown = sidebarContext();
  if (!shown || !(shown->running || shown->failed)) return std::nullopt;
  return shown;
}

std::optional<int> TerminalActivity::sidebarCommandFailure() const {
  if (context_.hasRemoteShell()) return std::nullopt;
  const auto& last = sessionMetadata_.snapshot().lastCommand;
  // Dismissal is remembered by finish time, not by exit code. A failure dismissed at 5 s stays
  // away, while the same code at 9 s shows again.
  if (!last || (dismissedSidebarCommand_ && *dismissedSidebarCommand_ == last->finishedAt)) return std::nullopt;
  if (!last->exitCode || *last->exitCode == 0) return std::nullopt;
  int code = *last->exitCode;
  if (ShellCommandActivity::neutralStatus(code)) {
    // The shell's own result already judged this end as no failure.
    if (auto shell = context_.activeLocalShell()) {
      // The shell's result counts only if its status equals the code. With no local shell there is
      // no such judgement, and a neutral code such as 130 is still returned as a failure.
      auto state = context_.shells().find(shell->id);
      if (state != context_.shells().end() && state->second.result && state->second.result->status == code) {
        return std::nullopt;
      }
    }
  }
  return code;
}

std::optional<ProgramStatus> TerminalActivity::plainFailureRecord() const {
  // With a local shell open, commands have rows of their own, and this one would repeat the
  // failure.
  if (context_.activeLocalShell()) return std::nullopt;
  auto code = sidebarCommandFailure();
  const auto& last = sessionMetadata_.snapshot().lastCommand;
  if (!code || !last) return std::nullopt;
  ProgramStatus record;
  record.id = plainFailureID;
  record.state = ProgramStatus::State::error;
  record.title = "Command";
  // The duration is stored in milliseconds and formatted from seconds: 2000 ms after exit 1
  // becomes "Exit 1" and "2s".
  record.message = joinParts({fmt::format("Exit {}", *code),
                              ShellCommandActivity::duration(static_cast<double>(last->durationMs) / 1000.0)});
  record.activityAt = last->finishedAt;
  record.createdAt = last->startedAt;
  record.isShellCommand = true;
  return record;
}

}  // namespace orvane
