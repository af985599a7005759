// The job tree the sidebars draw from a list of reported tasks: rows in tree
// order with their depth, which groups fold and which are folded, and on
// every row whether something below it needs input, failed or works. Small
// groups always stay open, so folding never hides a handful of rows.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

class ProgramStatusPresentation {
 public:
  // A group whose head has at most this many descendants never folds.
  static constexpr int alwaysShownTasks = 3;

  ProgramStatusPresentation() = default;
  // `collapsed` names the groups the user folded; others have no effect.
  ProgramStatusPresentation(const std::vector<ProgramStatus>& records,
                            const std::set<std::string>& collapsed);

  const std::vector<ProgramStatus>& rows() const { return rows_; }
  const std::set<std::string>& groupIDs() const { return groupIDs_; }
  const std::vector<ProgramStatus>& countable() const { return countable_; }

  friend bool operator==(const ProgramStatusPresentation&,
                         const ProgramStatusPresentation&) = default;

 private:
  std::vector<ProgramStatus> rows_;
  std::set<std::string> groupIDs_;
  std::vector<ProgramStatus> countable_;
};

}  // namespace orvane
