// What one terminal hands the jobs sidebar: every row it offers (jobs,
// shell commands, transfers, plain activity, the shell context), each with
// the key and state under which the user can clear it, the notification,
// the progress report and the row that carries it. The records themselves
// belong to the activity list and the clearance; this file names them for
// the activity and holds the interface through which it clears rows.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ActivityClearance.h"
#include "OrvaneApp/jobs/ActivityList.h"

namespace orvane {

// The activity's names for the sidebar's records.
using ActivityClearanceItem = ActivityClearance::Item;
using TerminalActivityItems = ActivityList::Items;

// Where the activity keeps its record of cleared rows.
class ActivityClearanceHost {
 public:
  virtual ~ActivityClearanceHost() = default;
  virtual void clear(const std::string& key, const std::string& state,
                     const std::vector<ActivityClearanceItem>& among) = 0;
  virtual bool holds(const std::string& key, const std::string& state) const = 0;
  // Brings the record up to date with the current items; the keys to hide.
  virtual std::set<std::string> resolve(const std::vector<ActivityClearanceItem>& items) = 0;
};

// The activity's own clearance record behind the host interface.
class ActivityClearanceRecord final : public ActivityClearanceHost {
 public:
  ActivityClearance clearance;

  void clear(const std::string& key, const std::string& state,
             const std::vector<ActivityClearanceItem>& among) override {
    clearance.clear(key, state, among);
  }
  bool holds(const std::string& key, const std::string& state) const override { return clearance.holds(key, state); }
  std::set<std::string> resolve(const std::vector<ActivityClearanceItem>& items) override {
    return clearance.resolve(items);
  }
};

}  // namespace orvane
