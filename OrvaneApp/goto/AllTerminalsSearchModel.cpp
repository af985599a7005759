/*
 * Searches a list of panes one after another and publishes what matched after each pane that had
 * matches. A search walks its sources in a chain: text is read on the main thread, matched through
 * runSearch_, and the result comes back to the main queue, which moves on to the next pane. Panes
 * whose earlier result can be narrowed skip the read and the matching. Every step that resumes
 * later first checks that its search is still current, so a cancelled search stops without
 * publishing or calling its completion.
 */
#include "OrvaneApp/goto/AllTerminalsSearchModel.h"

#include <algorithm>

#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

// An empty string counts as blank, since all_of holds on an empty range. The range from tab to
// carriage return also takes in newline, vertical tab and form feed; bytes of non-ASCII characters
// are not blank.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The one queue that matches, shared by every model.
DispatchQueue& searchQueue() {
  // Being serial, the queue runs one match at a time even when several models search at once.
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial("dev.orvane.Orvane.search");
  return *queue;
}

// The default reader. It gives nothing for a view without a surface or without readable text, and
// captureNext then passes over that pane.
std::optional<AllTerminalsSearchModel::Snapshot> terminalSnapshot(TerminalView& view) {
  if (view.surface() == nullptr) return std::nullopt;
  std::optional<std::string> text = view.readText(TerminalTextRange::screen());
  if (!text) return std::nullopt;
  return AllTerminalsSearchModel::Snapshot{std::move(*text), plinket_surface_size(view.surface()).columns};
}

// Sums the bytes of the result's lines; finishPane weighs this against kKeptLimit before keeping a
// copy.
size_t lineBytes(const TerminalTextSearch::Result& result) {
  size_t total = 0;
  for (const std::string& line : result.lines) total += line.size();
  return total;
}

}  // namespace

AllTerminalsSearchModel::AllTerminalsSearchModel(std::function<std::vector<Source>()> sources, RunSearch runSearch,
                                                 ReadSnapshot readSnapshot)
    : sources_(std::move(sources)), runSearch_(std::move(runSearch)), readSnapshot_(std::move(readSnapshot)) {
  // Either hook may be left empty; the defaults use the shared queue and the live terminal.
  if (!runSearch_) runSearch_ = [](platform::DispatchWork work) { searchQueue().async(std::move(work)); };
  if (!readSnapshot_) readSnapshot_ = terminalSnapshot;
}

std::shared_ptr<AllTerminalsSearchModel> AllTerminalsSearchModel::make(std::function<std::vector<Source>()> sources,
                                                                       RunSearch runSearch, ReadSnapshot readSnapshot) {
  // make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<AllTerminalsSearchModel>(
      new AllTerminalsSearchModel(std::move(sources), std::move(runSearch), std::move(readSnapshot)));
}

// The queued start and the running match hold only weak references to the model; raising both
// flags also lets them stop early.
AllTerminalsSearchModel::~AllTerminalsSearchModel() {
  if (pending_) *pending_ = true;
  if (activeWork_) activeWork_->cancel();
}

void AllTerminalsSearchModel::setQuery(std::string query) {
  if (query == query_) return;
  query_ = std::move(query);
  // query_ must be set first, because scheduleSearch looks at it to decide whether to clear the
  // results at once.
  scheduleSearch(kQueryDelay);
}

void AllTerminalsSearchModel::setStatus(std::string status) {
  if (status == status_) return;
  status_ = std::move(status);
  if (onUpdate) onUpdate();
}

void AllTerminalsSearchModel::clear() {
  // Without a shown query resultsAreCurrent is false, so open refuses until something is published
  // again.
  shownQuery_.reset();
  const bool had = !groups_.empty();
  groups_.clear();
  if (had && onUpdate) onUpdate();
  setStatus("");
}

void AllTerminalsSearchModel::cancelSearch() {
  // Any step still holding the old generation now fails isCurrent, including a page read or a
  // posted result that cannot be called back.
  ++generation_;
  isSearching_ = false;
  if (pending_) *pending_ = true;
  pending_.reset();
  if (activeWork_) activeWork_->cancel();
  activeWork_.reset();
}

void AllTerminalsSearchModel::scheduleSearch(double delay, std::function<void()> completion) {
  // Each call replaces the start before it. With the 0.2 second delay, letters typed 0.1 seconds
  // apart lead to one search, 0.2 seconds after the last; completions handed to the replaced
  // starts are never called.
  cancelSearch();
  // A blank query empties the list now instead of after the delay. The start is still queued, so
  // that search can call the completion.
  if (blank(query_)) clear();
  auto cancelled = std::make_shared<bool>(false);
  pending_ = cancelled;
  // The flag is shared with the queued block, since a block already handed to the queue is
  // cancelled by raising it.
  DispatchQueue::main().asyncAfter(
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(delay)),
      [weak = weak_from_this(), cancelled, completion = std::move(completion)]() mutable {
        if (*cancelled) return;
        if (auto model = weak.lock()) model->search(std::move(completion));
      });
}

void AllTerminalsSearchModel::search(std::function<void()> completion) {
  cancelSearch();
  if (blank(query_)) {
    clear();
    if (completion) completion();
    return;
  }
  const std::vector<Source> sources = sources_ ? sources_() : std::vector<Source>{};
  narrowedCount_ = 0;
  // Drops results of panes that are gone, so they do not pile up from search to search.
  std::erase_if(kept_, [](const auto& entry) { return entry.second.pane.expired(); });
  isSearching_ = true;
  setStatus("Searching " + (sources.size() == 1 ? std::string("1 pane") : std::to_string(sources.size()) + " panes") +
            "\xe2\x80\xa6");
  panes_.clear();
  auto run = std::make_shared<Search>();
  run->query = query_;
  // Taken after cancelSearch raised the counter, so this run is the only one that matches it.
  run->generation = generation_;
  run->completion = std::move(completion);
  for (const Source& source : sources) {
    // The pane's address serves as its id. An address can be used again once a view is destroyed,
    // so lookups by id also check the weak pointer.
    const auto id = reinterpret_cast<PaneID>(source.pane.get());
    panes_.emplace(id, source.pane);
    // Only weak references go into the run; a pane closed during the search is skipped when its
    // turn comes.
    run->sources.push_back({source.pane, id, source.title});
  }
  captureNext(std::move(run));
}

// Handles sources from nextIndex on until one needs a read, then returns; finishPane or a failed
// page read calls it again. Narrowed panes are done in the loop itself, without leaving the main
// thread.
void AllTerminalsSearchModel::captureNext(std::shared_ptr<Search> search) {
  if (!isCurrent(*search)) return;
  bool appended = false;
  while (search->nextIndex < search->sources.size()) {
    const PendingSource source = search->sources[search->nextIndex++];
    const std::shared_ptr<platform::View> pane = source.pane.lock();

    const auto kept = kept_.find(source.id);
    // The kept result must belong to this very view, be younger than keptLifetime and come from a
    // query the new one narrows.
    if (pane && kept != kept_.end() && kept->second.pane.lock() == pane &&
        platform::dispatchNowSeconds() - kept->second.read < keptLifetime && TerminalTextSearch::narrows(search->query, kept->second.query)) {
      TerminalTextSearch::Result result = TerminalTextSearch::narrowed(kept->second.result, search->query);
      // The narrowed result replaces the kept one, but the read time stays. Text read at second 10
      // and narrowed at 12 is read afresh from second 15 on, however often it was narrowed
      // between.
      kept->second.query = search->query;
      kept->second.result = result;
      ++narrowedCount_;
      if (!result.matches.empty()) {
        search->groups.push_back(groupFor(source.id, source.title, result));
        appended = true;
      }
      continue;
    }
    if (!pane) continue;
    if (auto* preview = dynamic_cast<SearchablePreview*>(pane.get())) {
      // Publishes the groups gathered by narrowing before waiting on a read, so they need not wait
      // for a slow pane.
      if (appended) show(*search);
      preview->readPageText([weak = weak_from_this(), search, source, pane = source.pane](
                                std::optional<std::string> text) {
        auto model = weak.lock();
        // The page may answer after the query changed or the model went away; the chain then ends
        // here.
        if (!model || !model->isCurrent(*search)) return;
        if (!text) {
          model->captureNext(search);
          return;
        }
        // Every line of a page counts one row.
        model->startMatching(search, {source.id, source.title, std::move(*text), 2147483647}, pane, platform::dispatchNowSeconds());
      });
      return;
    }
    auto* terminal = dynamic_cast<TerminalView*>(pane.get());
    if (terminal == nullptr || terminal->surface() == nullptr) continue;
    std::optional<Snapshot> snapshot = readSnapshot_(*terminal);
    if (!snapshot) continue;
    if (appended) show(*search);
    startMatching(search, {source.id, source.title, std::move(snapshot->text), snapshot->columns}, source.pane,
                  platform::dispatchNowSeconds());
    return;
  }
  if (appended) show(*search);
  finish(*search);
}

void AllTerminalsSearchModel::startMatching(std::shared_ptr<Search> search, Input input,
                                            std::weak_ptr<platform::View> pane, double read) {
  // A copy without the text, for use after the match: the text itself moves into the work object.
  const Input header{input.id, input.title, {}, input.columns};
  auto work = std::make_shared<TerminalSearchWork<Input>>(std::move(input));
  activeWork_ = work;
  // This block reads only the search's query, which stays fixed once the run starts; groups and
  // index are touched on the main thread alone.
  runSearch_([weak = weak_from_this(), search, work, header, pane, read] {
    std::optional<TerminalTextSearch::Result> result;
    if (std::optional<Input> taken = work->takeInput(); taken && !work->isCancelled()) {
      result = TerminalTextSearch::matches(taken->text, search->query, taken->columns, kPerTerminalLimit,
                                           [&work] { return work->isCancelled(); });
      // A match stopped halfway would be missing lines, so its result is thrown away.
      if (work->isCancelled()) result.reset();
    }
    if (work->isCancelled()) return;
    DispatchQueue::main().async([weak, search, header, pane, read, result = std::move(result)]() mutable {
      auto model = weak.lock();
      // Checked again on the main thread, as a cancel can come between the post and this block.
      if (!model || !model->isCurrent(*search)) return;
      model->finishPane(search, header, pane, read, std::move(result));
    });
  });
}

void AllTerminalsSearchModel::finishPane(const std::shared_ptr<Search>& search, const Input& input,
                                         std::weak_ptr<platform::View> pane, double read,
                                         std::optional<TerminalTextSearch::Result> result) {
  activeWork_.reset();
  if (result) {
    // Only complete results of moderate size are worth narrowing later.
    if (result->truncated || lineBytes(*result) > kKeptLimit) {
      // A truncated result lacks matches that a longer query might need, so narrowing it could
      // miss lines. The older entry goes too, being out of date.
      kept_.erase(input.id);
    } else {
      kept_[input.id] = Kept{pane, search->query, *result, read};
    }
    if (!result->matches.empty()) {
      search->groups.push_back(groupFor(input.id, input.title, *result));
      show(*search);
    }
  }
  captureNext(search);
}

AllTerminalsSearchModel::Group AllTerminalsSearchModel::groupFor(PaneID id, const std::string& title,
                                                                 const TerminalTextSearch::Result& result) const {
  Group group{.id = id, .title = title, .truncated = result.truncated};
  for (const TerminalTextSearch::Match& match : result.matches) {
    group.rows.push_back({std::to_string(id) + "-" + std::to_string(match.line), id, match});
  }
  return group;
}

void AllTerminalsSearchModel::show(Search& search) {
  search.shown = true;
  shownQuery_ = search.query;
  // Copied, not moved, because the search goes on adding groups to its own list.
  groups_ = search.groups;
  if (onUpdate) onUpdate();
}

void AllTerminalsSearchModel::finish(Search& search) {
  activeWork_.reset();
  isSearching_ = false;
  // With no match in any pane nothing was shown yet; this replaces the previous query's groups
  // with an empty list.
  if (!search.shown) show(search);
  // Must follow show, as finalStatus counts the published groups.
  setStatus(finalStatus());
  if (search.completion) search.completion();
}

// Three rows in two groups give "3 lines in 2 terminals", or "3 lines in 2 panes" once one of them
// is a preview that is still open.
std::string AllTerminalsSearchModel::finalStatus() const {
  size_t lines = 0;
  bool truncated = false;
  bool previews = false;
  for (const Group& group : groups_) {
    lines += group.rows.size();
    truncated = truncated || group.truncated;
    const auto pane = panes_.find(group.id);
    if (pane != panes_.end()) {
      const auto view = pane->second.lock();
      previews = previews || dynamic_cast<SearchablePreview*>(view.get()) != nullptr;
    }
  }
  if (lines == 0) return "No matches";
  const std::string noun = previews ? "pane" : "terminal";
  std::string text = lines == 1 ? "1 line" : std::to_string(lines) + " lines";
  text += " in ";
  text += groups_.size() == 1 ? "1 " + noun : std::to_string(groups_.size()) + " " + noun + "s";
  if (truncated) text += " (showing the first " + std::to_string(kPerTerminalLimit) + " per terminal)";
  return text;
}

bool AllTerminalsSearchModel::open(const std::optional<std::string>& rowID) {
  // While a changed query has no results yet, the rows on view belong to the old one and are not
  // opened.
  if (!resultsAreCurrent()) return false;
  const Row* chosen = nullptr;
  if (rowID) {
    for (const Group& group : groups_) {
      for (const Row& row : group.rows) {
        if (row.id == *rowID && chosen == nullptr) chosen = &row;
      }
    }
  }
  // No row id, or one that is no longer listed, falls back to the first row of the first group.
  if (chosen == nullptr) {
    if (groups_.empty() || groups_.front().rows.empty()) return false;
    chosen = &groups_.front().rows.front();
  }
  // panes_ is rebuilt by each search, so a row whose pane was not among the latest sources opens
  // nothing.
  const auto found = panes_.find(chosen->terminal);
  if (found == panes_.end()) return false;
  const std::shared_ptr<platform::View> pane = found->second.lock();
  if (!pane) return false;
  if (auto* preview = dynamic_cast<SearchablePreview*>(pane.get())) {
    if (onOpenPreview) onOpenPreview(*preview, chosen->match, *shownQuery_);
    return true;
  }
  auto* terminal = dynamic_cast<TerminalView*>(pane.get());
  if (terminal == nullptr || terminal->surface() == nullptr) return false;
  if (onOpen) onOpen(*terminal, chosen->match, *shownQuery_);
  return true;
}

}  // namespace orvane
