#include "OrvaneApp/welcome/FeedChangelogView.h"

namespace orvane {

FeedChangelogView::FeedChangelogView(std::optional<std::string> feedURL, std::function<void()> onDone,
                                     Loader loader, ChangelogView::Actions actions)
    : View(platform::Rect{{0, 0}, ChangelogView::size}),
      feedURL_(std::move(feedURL)),
      onDone_(std::move(onDone)),
      loader_(std::move(loader)),
      actions_(std::move(actions)) {
  actions_.onDone = onDone_;
}

FeedChangelogView::~FeedChangelogView() {
  *alive_ = false;
  pending_.reset();
}

FeedChangelogView::State FeedChangelogView::state() const {
  if (changelog_) return State::loaded;
  return error_ ? State::failed : State::loading;
}

void FeedChangelogView::start() { load(); }

void FeedChangelogView::retry() {
  if (!showsRetry()) return;
  ++attempt_;
  load();
}

void FeedChangelogView::done() {
  if (onDone_) onDone_();
}

void FeedChangelogView::load() {
  if (changelog_) return;  // loaded for good
  pending_.reset();        // the previous load is cancelled
  error_.reset();
  if (!feedURL_) {
    error_ = std::string(noFeedMessage);
    return;
  }
  if (!loader_) return;
  const int64_t attempt = attempt_;
  std::weak_ptr<bool> alive = alive_;
  pending_ = loader_(*feedURL_, [this, attempt, alive](Result result) {
    // A replaced load, or a view that has gone, applies nothing.
    if (alive.expired() || attempt != attempt_ || changelog_) return;
    pending_.reset();
    if (!result) {
      error_ = result.error().description();
      return;
    }
    changelog_ = std::make_shared<ChangelogView>(ChangelogContent(*result), actions_);
    addSubview(changelog_);
  });
}

}  // namespace orvane
