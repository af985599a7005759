#include "OrvaneApp/terminal/TerminalCommandHistory.h"

#include <utility>

#include "OrvaneApp/base/TerminalSnapshot.h"

namespace orvane {

void TerminalCommandHistory::started(std::string directory, std::string_view line) {
  directory_ = directory.empty() ? std::nullopt : std::optional(std::move(directory));
  line_ = line;
}

void TerminalCommandHistory::finished(std::string_view line, std::optional<int> exitCode, uint64_t durationNs,
                                      std::chrono::system_clock::time_point at) {
  // Read at the start, the line is less likely to be the next command's,
  // typed ahead. One that could not be read stays empty, so that it is never
  // taken for the line a query finds at the same place.
  if (!line_.empty()) line = line_;
  std::string text;
  if (!line.empty()) {
    text = TerminalSnapshot::validUTF8(TerminalSnapshot::safe(line, false));
    if (!text.empty() && text.back() == '\n') text.pop_back();
  }
  results_.push_front({std::move(text), exitCode, static_cast<double>(durationNs) / 1e9, at, std::move(directory_)});
  directory_.reset();
  line_.clear();
  if (results_.size() > limit) results_.pop_back();
}

}  // namespace orvane
