/*
 * Keeps the current state of one terminal session and tells the caller, through each reporting
 * method's result, whether that state changed. Most updates go through change(), which compares
 * the snapshot before and after and refuses updates once the child has exited. The progress
 * deadline lives outside the snapshot, so moving it does not count as a change. Time is passed in,
 * and expireProgress must be called for stale progress to disappear.
 */
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane {
namespace {

using ProgressState = TerminalSessionMetadata::Progress::State;

struct ProgressName {
  ProgressState state;
  std::string_view raw;
};

// rawValue uses the state's numeric value as an index here, so the entries must follow the order
// of the enumerators. stateFromRaw searches by text and does not depend on the order.
constexpr std::array<ProgressName, 4> kProgressNames{{
    {ProgressState::normal, "normal"},
    {ProgressState::error, "error"},
    {ProgressState::indeterminate, "indeterminate"},
    {ProgressState::paused, "paused"},
}};

}  // namespace

std::string_view TerminalSessionMetadata::Progress::rawValue(State state) {
  return kProgressNames[static_cast<size_t>(state)].raw;
}

// The match is exact, including case; unknown text gives no state rather than a default.
std::optional<ProgressState> TerminalSessionMetadata::Progress::stateFromRaw(std::string_view raw) {
  for (const auto& name : kProgressNames) {
    if (name.raw == raw) return name.state;
  }
  return std::nullopt;
}

// Applies an edit in place and returns true only if the snapshot differs afterwards, so repeating
// a report returns false.
template <typename Change>
bool TerminalSessionMetadataModel::change(Change&& apply) {
  if (snapshot_.exited) return false;
  TerminalSessionMetadata before = snapshot_;
  apply(snapshot_);
  return snapshot_ != before;
}

bool TerminalSessionMetadataModel::reportDirectory(std::string_view path) {
  return change([&](auto& s) {
    // An empty path means the directory is unknown and clears it. An empty title, by contrast, is
    // stored as an empty string.
    s.cwd = path.empty() ? std::nullopt : std::optional<std::string>(path);
  });
}

bool TerminalSessionMetadataModel::reportTitle(std::string_view title) {
  return change([&](auto& s) { s.title = std::string(title); });
}

// Unknown events fall through every branch, leave the snapshot alone and so return false. The exit
// event only ends the running command; the session itself is closed by childExited.
bool TerminalSessionMetadataModel::receiveLifecycle(const std::optional<std::string>& event) {
  if (!event) return false;
  return change([&](auto& s) {
    if (*event == "command_start") {
      s.commandRunning = true;
      s.lastCommand.reset();
    } else if (*event == "alternate_screen") {
      s.alternateScreen = true;
    } else if (*event == "primary_screen") {
      s.alternateScreen = false;
    } else if (*event == "reset") {
      s.alternateScreen = false;
      s.commandRunning = false;
    } else if (*event == "prompt" || *event == "exit") {
      s.commandRunning = false;
    }
  });
}

bool TerminalSessionMetadataModel::finishCommand(std::optional<int> exitCode, uint64_t durationNs,
                                                 Date at) {
  return change([&](auto& s) {
    s.commandRunning = false;
    // Limits the duration before the signed cast, where a value above INT64_MAX would turn
    // negative and put the start after the end.
    auto duration = std::chrono::duration_cast<Date::duration>(std::chrono::nanoseconds(
        static_cast<int64_t>(std::min<uint64_t>(durationNs, INT64_MAX))));
    // The start is counted back from the finish time. Whole milliseconds are kept by integer
    // division, so 1,999,999 ns is stored as 1.
    s.lastCommand = TerminalSessionMetadata::Command{exitCode, at - duration, at, durationNs / 1'000'000};
  });
}

bool TerminalSessionMetadataModel::reportProgress(ProgressReport report, std::optional<int> percent,
                                                  double now, double lifetime) {
  // Checked here as well as in change(), because the deadline below is set outside it and must not
  // be revived after exit.
  if (snapshot_.exited) return false;
  if (percent) percent = std::clamp(*percent, 0, 100);
  std::optional<int> fallback = percent;
  // An error or pause without a percentage keeps the last known one: 40 followed by a bare pause
  // shows paused at 40. A plain set does not inherit it.
  if (!fallback && snapshot_.progress) fallback = snapshot_.progress->percent;
  using Progress = TerminalSessionMetadata::Progress;
  std::optional<Progress> next;
  switch (report) {
    case ProgressReport::remove: break;
    case ProgressReport::set: next = Progress{ProgressState::normal, percent}; break;
    case ProgressReport::error: next = Progress{ProgressState::error, fallback}; break;
    case ProgressReport::indeterminate: next = Progress{ProgressState::indeterminate, std::nullopt}; break;
    case ProgressReport::pause: next = Progress{ProgressState::paused, fallback}; break;
  }
  // Renewed even when the report repeats the current state and the method returns false, so steady
  // identical reports keep the progress alive.
  progressDeadline_ = next ? std::optional<double>(now + lifetime) : std::nullopt;
  return change([&](auto& s) { s.progress = next; });
}

bool TerminalSessionMetadataModel::expireProgress(double now) {
  // Comparisons with NaN are false, so without this check the next line would let a NaN time
  // expire the progress at once.
  if (!progressDeadline_ || std::isnan(now) || std::isnan(*progressDeadline_)) return false;
  if (now < *progressDeadline_) return false;
  progressDeadline_.reset();
  return change([](auto& s) { s.progress.reset(); });
}

bool TerminalSessionMetadataModel::notify(std::string title, std::string body, Date at) {
  return change([&](auto& s) {
    s.notification = TerminalSessionMetadata::Notification{std::move(title), std::move(body), at};
  });
}

bool TerminalSessionMetadataModel::acknowledgeNotification() {
  return change([](auto& s) { s.notification.reset(); });
}

// Returns true once, on the first call. It clears what belongs to a live session but keeps the
// directory, title and last command readable.
bool TerminalSessionMetadataModel::childExited() {
  if (snapshot_.exited) return false;
  progressDeadline_.reset();
  snapshot_.commandRunning = false;
  snapshot_.progress.reset();
  snapshot_.notification.reset();
  snapshot_.exited = true;
  return true;
}

}  // namespace orvane
