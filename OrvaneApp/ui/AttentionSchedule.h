// Spreads the reminder pulses of a window's status rings over a shared
// grid, so that rings needing the user at once do not all pulse together.
// Every ring that pulses holds a slot; a slot is a phase within a common
// period, and each ring asks when its next pulse may start. One schedule
// per terminal window, used on the main thread by views.
#pragma once

#include <map>

namespace orvane {

class AttentionSchedule {
 public:
  // A subject is named by the identity of the ring's view object.
  using Subject = const void*;

  explicit AttentionSchedule(double interval = 60, double spacing = 3, double minimumLead = 5)
      : interval_(interval), spacing_(spacing), minimumLead_(minimumLead) {}

  double interval() const { return interval_; }
  double spacing() const { return spacing_; }
  double minimumLead() const { return minimumLead_; }

  // The subject's phase in [0, interval); gives it the lowest free slot when
  // it has none.
  double offset(Subject subject);
  void release(Subject subject) { slots_.erase(subject); }
  int owners() const { return static_cast<int>(slots_.size()); }
  // The earliest pulse start on the offset's grid at least minimumLead
  // after `after`, on the caller's clock.
  double nextStart(double offset, double after) const;

 private:
  double interval_;
  double spacing_;
  double minimumLead_;
  std::map<Subject, int> slots_;
};

// What a window offers the rings inside it.
class AttentionScheduling {
 public:
  virtual ~AttentionScheduling() = default;
  virtual AttentionSchedule& attentionSchedule() = 0;
};

}  // namespace orvane
