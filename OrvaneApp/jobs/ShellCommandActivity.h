// Turns the shell integration's commands into job rows: a running row while
// a command runs and, for an end that deserves attention (a failure, a long
// interrupted run, a command the user asked to hear about), a finished row
// kept in a short history. A success nobody tracked leaves no row behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {

class ShellCommandActivity {
 public:
  using Command = TerminalContextStore::Command;
  using Result = TerminalContextStore::Result;

  static constexpr size_t historyLimit = 32;

  ShellCommandActivity() = default;
  ShellCommandActivity(std::optional<Command> active, std::vector<ProgramStatus> records)
      : active_(std::move(active)), records_(std::move(records)) {}

  // The finished row when this call made one.
  std::optional<ProgramStatus> synchronize(const std::optional<Command>& command,
                                           const std::optional<Result>& completion, bool remote);
  void abandon();
  bool suppressCurrent();
  void toggleCompletionTracking(const std::string& id);
  void markInteractive();
  void dismiss(const ProgramStatus& record);
  void clearFinished();

  const std::optional<Command>& active() const { return active_; }
  bool suppressed() const { return suppressed_; }
  bool interactive() const { return interactive_; }
  const std::vector<ProgramStatus>& records() const { return records_; }

  static std::string recordID(const std::string& commandID) { return "shell:" + commandID; }
  static std::string duration(double seconds);
  static std::string failureText(int status);
  // The text of an exit status that ends a command without failing it.
  static std::optional<std::string> neutralStatus(int status);

  friend bool operator==(const ShellCommandActivity&, const ShellCommandActivity&) = default;

 private:
  std::optional<ProgramStatus> finish(const Result& completion);
  ProgramStatus makeRow(const std::optional<std::string>& text);
  void removeRows(const std::string& id);

  std::optional<Command> active_;
  bool suppressed_ = false;
  bool interactive_ = false;
  uint64_t revision_ = 0;
  std::vector<ProgramStatus> records_;
};

}  // namespace orvane
