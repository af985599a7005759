/*
 * Gives each ring the lowest free slot, turns that slot into a phase, and finds pulse times on the
 * phase's grid.
 */
#include "OrvaneApp/ui/AttentionSchedule.h"

#include <cmath>
#include <set>

namespace orvane {

double AttentionSchedule::offset(Subject subject) {
  auto it = slots_.find(subject);
  if (it == slots_.end()) {
    std::set<int> held;
    for (const auto& entry : slots_) held.insert(entry.second);
    int slot = 0;
    while (held.contains(slot)) ++slot;
    it = slots_.emplace(subject, slot).first;
  }
  // Slot 20 gives 60, which wraps to phase 0.
  return std::fmod(spacing_ * it->second, interval_);
}

double AttentionSchedule::nextStart(double offset, double after) const {
  // For offset 6 and after 100, ceil(99 / 60) is 2, giving 126.
  return offset + interval_ * std::ceil((after + minimumLead_ - offset) / interval_);
}

}  // namespace orvane
