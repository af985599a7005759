// The commands a local shell ran, as its prompt marks reported their end:
// each one's line, exit status, run time, end time and the directory it
// started in, newest first, for the command queries. A remote shell reports
// its own through its contexts.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/PaneFacts.h"

namespace orvane {

class TerminalCommandHistory {
 public:
  // As many as a query lists at once.
  static constexpr size_t limit = 100;

  // A command started while the terminal was in `directory`; `line` is its
  // input as the engine gives it, empty when it could not be read.
  void started(std::string directory, std::string_view line);
  // The command that started last ended; `line` as read now, taken when
  // none was read at its start.
  void finished(std::string_view line, std::optional<int> exitCode, uint64_t durationNs,
                std::chrono::system_clock::time_point at);
  std::vector<TerminalCommandResult> newestFirst() const { return {results_.begin(), results_.end()}; }

 private:
  std::optional<std::string> directory_;
  std::string line_;
  std::deque<TerminalCommandResult> results_;
};

}  // namespace orvane
