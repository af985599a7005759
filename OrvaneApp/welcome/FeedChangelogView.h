// The changelog window's root: loads the feed's notes, shows a status page
// while loading or after a failure (with Retry when there is a feed), and
// the changelog view once loaded. Only the newest load may change it.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/welcome/ChangelogView.h"
#include "OrvaneApp/welcome/FeedChangelog.h"
#include "platform/appkit/View.h"

namespace orvane {

class FeedChangelogView : public platform::View {
 public:
  static constexpr std::string_view noFeedMessage =
      "This build has no update feed. The offline changelog is available in Settings \u2192 About Orvane.";
  static constexpr std::string_view loadingLabel = "Loading release notes\u2026";

  using Result = std::expected<std::string, FeedChangelog::LoadError>;
  // Starts loading `url` off the main thread and calls `done` on it later;
  // the returned token cancels (its destruction too).
  struct LoadToken {
    virtual ~LoadToken() = default;
  };
  using Loader =
      std::function<std::unique_ptr<LoadToken>(const std::string& url, std::function<void(Result)> done)>;

  enum class State { loading, failed, loaded };

  FeedChangelogView(std::optional<std::string> feedURL, std::function<void()> onDone, Loader loader,
                    ChangelogView::Actions actions = {});
  ~FeedChangelogView() override;

  // The view appeared: its first load.
  void start();
  void retry();
  void done();

  State state() const;
  const std::optional<std::string>& error() const { return error_; }
  bool showsRetry() const { return error_ && feedURL_; }
  int64_t attempt() const { return attempt_; }
  ChangelogView* changelog() const { return changelog_.get(); }

 private:
  void load();

  std::optional<std::string> feedURL_;
  std::function<void()> onDone_;
  Loader loader_;
  ChangelogView::Actions actions_;
  std::optional<std::string> error_;
  std::shared_ptr<ChangelogView> changelog_;
  std::unique_ptr<LoadToken> pending_;
  int64_t attempt_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
