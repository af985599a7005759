// One terminal's jobs as programs reported them: applies each program
// status message, keeps at most 256 jobs in the order the sidebars list
// them, remembers whether the running command reports status itself, and
// builds the job tree for a set of folded groups with a small cache. A
// repeat of the latest report changes nothing, so a program reporting in a
// tight loop costs no reordering and no rebuilt tree.
// A value type; copies share the tree cache until either one changes.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/ProgramStatusPresentation.h"

namespace orvane {

class ProgramStatusStore {
 public:
  static constexpr size_t capacity = 256;
  using Records = std::unordered_map<std::string, ProgramStatus>;

  ProgramStatusStore();
  // Takes the values as given; `ordered` is not recomputed.
  ProgramStatusStore(Records records, std::vector<ProgramStatus> ordered, bool hasReports = false,
                     bool hasCommandReports = false,
                     std::optional<ProgramStatus> lastUpdated = std::nullopt);

  const Records& records() const { return records_; }
  void setRecords(Records records);
  // Put in order when first read after a change, so that a burst of
  // reports costs one ordering.
  const std::vector<ProgramStatus>& ordered() const;
  bool hasReports() const { return hasReports_; }
  bool hasCommandReports() const { return hasCommandReports_; }
  const std::optional<ProgramStatus>& lastUpdated() const { return lastUpdated_; }
  // Counts the changes of the records; a report that changed none leaves it.
  uint64_t changeCount() const { return changes_; }

  // True when the message was of a kind the store acts on.
  bool receive(std::string_view json, Date at);
  bool receive(const ProgramStatusMessage& message, Date at);
  void clearFinished();
  void dismiss(const ProgramStatus& status, bool tree = false);
  std::optional<ProgramStatus> primary() const;
  // Shared, so a later cache eviction never leaves a caller dangling.
  std::shared_ptr<const ProgramStatusPresentation> presentation(const std::set<std::string>& collapsed = {}) const;

  // Decodes a base64 title or message: missing padding is forgiven, invalid
  // base64 or UTF-8 gives nothing, and the text is made safe for display.
  static std::optional<std::string> decodeText(const std::optional<std::string>& encoded);

 private:
  struct Presentations {
    std::map<std::set<std::string>, std::shared_ptr<const ProgramStatusPresentation>> byFolds;
  };

  bool receiveEvent(std::string_view event);
  // The key of the record updated longest ago, for eviction.
  std::string oldestUpdated();
  void rebuildUpdates();
  void clearTask(const std::string& key);
  // Every change of the records goes through here: new order, new cache.
  void recordsChanged();
  void reorder() const;
  void keepOrdered(const std::vector<ProgramStatus>& kept);

  Records records_;
  mutable std::vector<ProgramStatus> ordered_;
  mutable bool orderedStale_ = false;
  std::shared_ptr<Presentations> presentations_;
  bool hasReports_ = false;
  bool hasCommandReports_ = false;
  uint64_t revision_ = 0;
  uint64_t changes_ = 0;
  std::optional<ProgramStatus> lastUpdated_;
  // Updates in revision order, so that a full store finds its oldest record
  // without a scan: an entry whose record has since changed or gone is
  // stale and skipped; rebuilt from the records when it outgrows them.
  std::deque<std::pair<uint64_t, std::string>> updates_;
  bool updatesStale_ = false;
};

}  // namespace orvane
