/*
 * Keeps the remembered runs in one set, which replaced() first searches and then extends, and
 * which forgetExited() prunes.
 */
#include "OrvaneApp/automation/SeenRuns.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orvane {

bool SeenRuns::replaced(std::span<const CallerIdentity::Run> lookedThrough,
                        std::span<const CallerIdentity::Run> standing) {
  // Searched before `standing` is added, or a run in both lists would count as seen earlier.
  const bool found = std::any_of(lookedThrough.begin(), lookedThrough.end(),
                                 [&](const CallerIdentity::Run& run) { return runs_.contains(run); });
  runs_.insert(standing.begin(), standing.end());
  if (runs_.size() > limit) {
    // The oldest runs are likeliest gone, and a gone run replaces nothing.
    std::fprintf(stderr,
                 "Orvane: more than %zu programs are remembered as callers; the oldest are forgotten\n",
                 limit);
    // A copy sorted by start time decides what goes: with 4106 runs held, the first 10 of it are
    // erased.
    std::vector<CallerIdentity::Run> byAge(runs_.begin(), runs_.end());
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (size_t i = 0; runs_.size() > limit; ++i) runs_.erase(byAge[i]);
  }
  return found;
}

void SeenRuns::forgetExited(const std::function<bool(const CallerIdentity::Run&)>& isRunning) {
  std::erase_if(runs_, [&](const CallerIdentity::Run& run) { return !isRunning(run); });
}

}  // namespace orvane
