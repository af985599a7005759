// The live state of one terminal's session as the shell and its programs
// report it (directory, title, running command, alternate screen, last
// command, progress, a pending notification, child exit), and the model
// that owns it with the progress report's deadline. Every change says
// whether the snapshot changed, so callers refresh only for visible change;
// once the child has exited the snapshot is frozen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

struct TerminalSessionMetadata {
  struct Command {
    std::optional<int> exitCode;
    Date startedAt;
    Date finishedAt;
    uint64_t durationMs = 0;
    friend bool operator==(const Command&, const Command&) = default;
  };

  struct Progress {
    enum class State { normal, error, indeterminate, paused };
    State state = State::normal;
    std::optional<int> percent;  // 0 to 100 when present
    friend bool operator==(const Progress&, const Progress&) = default;

    static std::string_view rawValue(State state);
    static std::optional<State> stateFromRaw(std::string_view raw);
  };

  struct Notification {
    std::string title;
    std::string body;
    Date receivedAt;
    friend bool operator==(const Notification&, const Notification&) = default;
  };

  std::optional<std::string> cwd;
  std::optional<std::string> title;
  bool alternateScreen = false;
  bool commandRunning = false;
  std::optional<Command> lastCommand;
  std::optional<Progress> progress;
  std::optional<Notification> notification;
  bool exited = false;

  friend bool operator==(const TerminalSessionMetadata&, const TerminalSessionMetadata&) = default;
};

class TerminalSessionMetadataModel {
 public:
  static constexpr double progressLifetime = 15.0;

  // What a program's progress report asks for, in the engine's numbering 0-4.
  enum class ProgressReport { remove, set, error, indeterminate, pause };

  TerminalSessionMetadataModel() = default;
  explicit TerminalSessionMetadataModel(TerminalSessionMetadata snapshot,
                                        std::optional<double> progressDeadline = std::nullopt)
      : snapshot_(std::move(snapshot)), progressDeadline_(progressDeadline) {}

  const TerminalSessionMetadata& snapshot() const { return snapshot_; }
  std::optional<double> progressDeadline() const { return progressDeadline_; }

  // Each returns true when the snapshot changed.
  bool reportDirectory(std::string_view path);
  bool reportTitle(std::string_view title);
  bool receiveLifecycle(const std::optional<std::string>& event);
  bool finishCommand(std::optional<int> exitCode, uint64_t durationNs, Date at);
  bool reportProgress(ProgressReport report, std::optional<int> percent, double now, double lifetime);
  bool expireProgress(double now);
  bool notify(std::string title, std::string body, Date at);
  bool acknowledgeNotification();
  bool childExited();

  friend bool operator==(const TerminalSessionMetadataModel&,
                         const TerminalSessionMetadataModel&) = default;

 private:
  // Runs a change unless the child exited; answers whether it showed.
  template <typename Change>
  bool change(Change&& apply);

  TerminalSessionMetadata snapshot_;
  std::optional<double> progressDeadline_;
};

}  // namespace orvane
