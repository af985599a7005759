// The runs of processes that have reached Orvane standing for themselves:
// callers and their ancestors that the walk named as programs. A run keeps
// its process ID and start time across an exec, so a run seen as a program
// that the walk would now look through (a shell at a prompt, a wrapper,
// the companion, a bus tool) is that program replaced by what it exec'd,
// and is never taken for the user at the prompt behind it. Runs are
// forgotten once they have exited, and beyond `limit` the oldest go first.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <span>

#include "OrvaneApp/automation/CallerIdentity.h"

namespace orvane {

class SeenRuns {
 public:
  static constexpr size_t limit = 4096;

  // Whether any of `lookedThrough` was seen as a program; then notes
  // `standing` as seen.
  bool replaced(std::span<const CallerIdentity::Run> lookedThrough,
                std::span<const CallerIdentity::Run> standing);
  void forgetExited(const std::function<bool(const CallerIdentity::Run&)>& isRunning);
  size_t size() const { return runs_.size(); }

 private:
  std::set<CallerIdentity::Run> runs_;
};

}  // namespace orvane
