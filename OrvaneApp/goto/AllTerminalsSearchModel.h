// The search across every open pane: reads each pane's text on the main
// thread, matches it on one background queue, and publishes the results
// grouped by pane with a status line, one pane at a time in order. While a
// query grows by typing, complete results of the last few seconds are
// narrowed instead of read and matched again. Main thread, but for the
// matching.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/TerminalTextSearch.h"
#include "OrvaneApp/preview/SearchablePreview.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

class TerminalView;
namespace platform {
class View;
}

// Must be owned by a shared_ptr, which make ensures: delayed and background steps find the model
// through weak_from_this.
class AllTerminalsSearchModel : public std::enable_shared_from_this<AllTerminalsSearchModel> {
 public:
  // Most matches taken from one pane; a result cut off there is marked truncated.
  static constexpr int kPerTerminalLimit = 200;
  // In bytes of line text, 256 KiB for each pane; larger results are matched afresh each time.
  static constexpr size_t kKeptLimit = 262144;
  // In seconds, counted from the latest change of the query.
  static constexpr double kQueryDelay = 0.2;

  using PaneID = uintptr_t;

  // Strong references last only while search builds its run, which then keeps weak ones.
  struct Source {
    std::shared_ptr<platform::View> pane;  // a terminal view or a SearchablePreview
    std::string title;
  };
  struct Row {
    // The pane id and the line number joined by a dash; open takes this to pick a row.
    std::string id;
    PaneID terminal = 0;
    TerminalTextSearch::Match match;
    friend bool operator==(const Row&, const Row&) = default;
  };
  struct Group {
    PaneID id = 0;
    std::string title;
    std::vector<Row> rows;
    bool truncated = false;
  };
  struct Snapshot {
    std::string text;
    // The terminal's width in cells, handed to the matcher along with the text.
    int columns = 0;
  };

  using RunSearch = std::function<void(platform::DispatchWork)>;
  using ReadSnapshot = std::function<std::optional<Snapshot>(TerminalView&)>;

  static std::shared_ptr<AllTerminalsSearchModel> make(std::function<std::vector<Source>()> sources,
                                                       RunSearch runSearch = {}, ReadSnapshot readSnapshot = {});
  ~AllTerminalsSearchModel();

  const std::string& query() const { return query_; }
  void setQuery(std::string query);
  const std::vector<Group>& groups() const { return groups_; }
  const std::string& status() const { return status_; }
  bool isSearching() const { return isSearching_; }
  // True from the first group published for the present query, so rows can be opened while later
  // panes are still being searched.
  bool resultsAreCurrent() const { return shownQuery_ && *shownQuery_ == query_; }
  // Panes answered from kept results in the latest search; it restarts at zero with each one.
  size_t narrowedCount() const { return narrowedCount_; }

  // Called on the main thread after the groups or the status change, so several times in one
  // search.
  std::function<void()> onUpdate;
  // Gets the query whose results are shown, along with the chosen match.
  std::function<void(TerminalView&, const TerminalTextSearch::Match&, const std::string&)> onOpen;
  std::function<void(SearchablePreview&, const TerminalTextSearch::Match&, const std::string&)> onOpenPreview;
  // Seconds since the text was read, not since it was last narrowed.
  double keptLifetime = 5.0;

  void scheduleSearch(double delay, std::function<void()> completion = {});
  // Starts at once, ending any search under way. The completion runs after the final status is
  // set, or straight away for a blank query, and not at all if the search is cancelled.
  void search(std::function<void()> completion = {});
  void cancelSearch();
  // A true result means the row's pane was still there to open, even if no callback is set.
  bool open(const std::optional<std::string>& rowID);

 private:
  struct Input {
    PaneID id = 0;
    std::string title;
    std::string text;
    int columns = 0;
  };
  // The last complete result of a pane, with the query it answers and the time its text was read.
  struct Kept {
    std::weak_ptr<platform::View> pane;
    std::string query;
    TerminalTextSearch::Result result;
    double read = 0;
  };
  struct PendingSource {
    std::weak_ptr<platform::View> pane;
    PaneID id = 0;
    std::string title;
  };
  // One run over the sources, shared by its queued steps. It carries its own groups, so a run that
  // is overtaken leaves the published ones alone.
  struct Search {
    std::vector<PendingSource> sources;
    std::string query;
    uint64_t generation = 0;
    std::function<void()> completion;
    size_t nextIndex = 0;
    std::vector<Group> groups;
    // Set once anything was published; finish uses it to publish an empty result exactly when
    // nothing else was.
    bool shown = false;
  };

  AllTerminalsSearchModel(std::function<std::vector<Source>()> sources, RunSearch runSearch, ReadSnapshot readSnapshot);
  void clear();
  void setStatus(std::string status);
  // The generation catches a cancelled run even when the same query is searched again, which
  // comparing the text alone would miss.
  bool isCurrent(const Search& search) const { return search.generation == generation_ && search.query == query_; }
  void captureNext(std::shared_ptr<Search> search);
  void startMatching(std::shared_ptr<Search> search, Input input, std::weak_ptr<platform::View> pane, double read);
  void finishPane(const std::shared_ptr<Search>& search, const Input& input, std::weak_ptr<platform::View> pane,
                  double read, std::optional<TerminalTextSearch::Result> result);
  Group groupFor(PaneID id, const std::string& title, const TerminalTextSearch::Result& result) const;
  void show(Search& search);
  void finish(Search& search);
  std::string finalStatus() const;

  std::function<std::vector<Source>()> sources_;
  RunSearch runSearch_;
  ReadSnapshot readSnapshot_;
  std::string query_;
  std::vector<Group> groups_;
  std::string status_;
  bool isSearching_ = false;
  size_t narrowedCount_ = 0;
  // Weak, so that results on view do not keep a closed pane alive.
  std::map<PaneID, std::weak_ptr<platform::View>> panes_;
  uint64_t generation_ = 0;
  std::shared_ptr<bool> pending_;  // true cancels the scheduled start
  // The query groups_ answers; empty before the first results and after clear.
  std::optional<std::string> shownQuery_;
  std::shared_ptr<TerminalSearchWork<Input>> activeWork_;
  // Outlives single searches, which is what lets the next query narrow it.
  std::map<PaneID, Kept> kept_;
};

}  // namespace orvane
