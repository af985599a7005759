// One job row: the latest state of a task that a program in a terminal
// reported about itself, or a row the activity builds for a shell command,
// a transfer or a plain activity. Every list, status line, notification
// decision and automation event of the jobs side reads this record, and the
// texts and durations it derives are the ones the interface shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Wall-clock moments that users see or that are logged.
using Date = std::chrono::system_clock::time_point;
// The earliest representable date: a record that never had activity.
inline constexpr Date kDistantPast = Date::min();

// Seconds of the system uptime clock (stops in sleep, like the clock the
// process information service gives): elapsed times, deadlines, rate limits.
double systemUptime();

// Composite display texts join their parts with a space, U+00B7, a space.
inline constexpr std::string_view kPartSeparator = " \u00b7 ";

// True when the text holds a control or format character or a line or
// paragraph separator: such a value from a program is refused, not cleaned.
bool displayTextHasControls(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view text);

// The part of a path after its last "/", a trailing "/" ignored.
std::string_view lastPathComponent(std::string_view path);

// Joins the parts with the separator; empty parts keep their place.
std::string joinParts(const std::vector<std::string>& parts);

struct ProgramStatus {
  // Raw values are the state words of the program status protocol.
  enum class State { idle, working, blocked, done, error, clear };

  std::string id;
  State state = State::idle;
  std::optional<std::string> app;
  std::optional<std::string> title;
  std::optional<std::string> message;
  std::optional<std::string> kind;
  std::optional<int64_t> progress;
  uint64_t revision = 0;
  int taskDepth = 0;
  bool tasksFoldable = false;
  bool tasksCollapsed = false;
  bool descendantNeedsInput = false;
  bool descendantFailed = false;
  bool descendantWorking = false;
  Date activityAt = kDistantPast;
  Date createdAt = kDistantPast;
  bool isShellCommand = false;
  bool isCompletionTracked = false;
  std::optional<double> shellStartedAt;

  friend bool operator==(const ProgramStatus&, const ProgramStatus&) = default;

  static std::string_view rawValue(State state);
  static std::optional<State> stateFromRaw(std::string_view raw);
  // The raw value with its first letter capitalised.
  static std::string_view label(State state);

  bool isActive() const { return state == State::working || state == State::blocked; }
  bool isWorking() const { return state == State::working && !isShellCommand; }
  bool isAnimated() const { return state == State::blocked || isWorking(); }
  std::string stateLabel() const;

  // Elapsed times read the uptime clock; the overloads taking `now` let a
  // caller that already read it (and tests) pass it in.
  std::optional<double> elapsedSeconds(double now) const;
  std::optional<double> elapsedSeconds() const { return elapsedSeconds(systemUptime()); }
  std::optional<std::string> elapsedText(double now) const;
  std::optional<std::string> elapsedText() const { return elapsedText(systemUptime()); }

  std::string summary(double now) const;
  std::string summary() const { return summary(systemUptime()); }
  std::string statusText() const;

  static std::string compactDuration(double seconds);
  static int64_t wholeSeconds(double seconds);
  static std::string durationTooltip(double seconds);
  // Removes control, format and line or paragraph separator characters, so
  // a program cannot move the cursor, reorder text or break a row.
  static std::string displayText(std::string_view text);
  // Ancestors of a hierarchical task id, nearest first; the empty id closes
  // the list of every non-empty id.
  static std::vector<std::string> ancestors(std::string_view id);
};

}  // namespace orvane
