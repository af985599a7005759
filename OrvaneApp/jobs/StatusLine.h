// One line of status of a terminal, as the sidebars, the rail and the
// overview show it: a job record, a desktop notification the program asked
// for, or a shell context it reported. Also the urgency of a line or of a
// job record alone. Plain values, recomputed at every sidebar refresh.
//
// The records come from the activity models, and the urgency scale from
// the activity sidebar; the few fields read of them are declared here as
// `Status...` types so that they can be joined to those types later.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

using StatusTime = std::chrono::system_clock::time_point;

// The urgency scale; smaller is more urgent, so needsYou < other.
enum class StatusUrgency : uint8_t { needsYou, failed, running, done, other };

inline StatusUrgency moreUrgent(StatusUrgency a, StatusUrgency b) { return a < b ? a : b; }

// A job record's state, in the activity model's order.
enum class StatusJobState : uint8_t { idle, working, blocked, done, error, clear };

StatusUrgency statusUrgency(StatusJobState state);

// A terminal's progress report; only its state matters to urgency.
struct StatusProgress {
  enum class State : uint8_t { normal, error, indeterminate, paused };
  State state = State::normal;
  std::optional<int> percent;
  friend bool operator==(const StatusProgress&, const StatusProgress&) = default;
};

// What a status line reads of one job or task record.
struct StatusRecord {
  StatusJobState state = StatusJobState::idle;
  std::optional<int> progress;
  bool tasksCollapsed = false;
  bool descendantNeedsInput = false;
  bool descendantFailed = false;
  StatusTime activityAt;
  bool isShellCommand = false;
  bool isCompletionTracked = false;
  std::string statusText;
  std::string summary;
  std::string id;
  int taskDepth = 0;
  bool tasksFoldable = false;
  bool descendantWorking = false;
  std::optional<double> elapsedSeconds;  // of a running shell command

  bool isActive() const { return state == StatusJobState::working || state == StatusJobState::blocked; }
  bool isWorking() const { return state == StatusJobState::working && !isShellCommand; }
  // The state as rows name it: a running shell command is "Running".
  std::string stateLabel() const;
  friend bool operator==(const StatusRecord&, const StatusRecord&) = default;
};

// A desktop notification that the terminal's program requested.
struct StatusNotification {
  std::string title;
  std::string body;
  StatusTime receivedAt;
  friend bool operator==(const StatusNotification&, const StatusNotification&) = default;
};

// A shell context as the program reported it.
struct StatusContext {
  std::string headline;
  std::string detail;
  StatusTime updatedAt;
  bool running = false;
  bool failed = false;
  std::optional<std::string> program;
  friend bool operator==(const StatusContext&, const StatusContext&) = default;
};

// Program-supplied text made safe to show: control and format characters
// and line and paragraph separators removed, as ProgramStatus does.
std::string statusDisplayText(std::string_view text);

class StatusLine {
 public:
  struct Record {
    StatusRecord record;
    std::string name;
    friend bool operator==(const Record&, const Record&) = default;
  };

  static StatusLine record(StatusRecord record, std::string name) { return StatusLine(Record{std::move(record), std::move(name)}); }
  static StatusLine notification(StatusNotification n) { return StatusLine(std::move(n)); }
  static StatusLine context(StatusContext c) { return StatusLine(std::move(c)); }

  const Record* asRecord() const { return std::get_if<Record>(&payload_); }
  const StatusNotification* asNotification() const { return std::get_if<StatusNotification>(&payload_); }
  const StatusContext* asContext() const { return std::get_if<StatusContext>(&payload_); }

  bool isTrackable() const;
  bool isCompletionTracked() const;
  bool isDismissible() const;
  std::string headline() const;
  std::string status() const;
  // The reported program when the icon table knows it; the predicate is
  // the program identity's recognition test.
  std::optional<std::string> statusProgram(const std::function<bool(std::string_view)>& isRecognized) const;
  std::optional<int> progress() const;
  bool isWorking() const;
  StatusTime updatedAt() const;
  std::string summary() const;

  friend bool operator==(const StatusLine&, const StatusLine&) = default;

 private:
  using Payload = std::variant<Record, StatusNotification, StatusContext>;
  explicit StatusLine(Payload payload) : payload_(std::move(payload)) {}

  Payload payload_;
};

// The urgency of a job record alone, and of a whole line; a progress
// report counts only for an active record or a running context.
StatusUrgency statusUrgency(const StatusRecord& record, const std::optional<StatusProgress>& progress);
StatusUrgency statusUrgency(const StatusLine& line, const std::optional<StatusProgress>& progress);

}  // namespace orvane
