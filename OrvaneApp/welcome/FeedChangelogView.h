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
#include <string_view>
#include <vector>

#include "OrvaneApp/welcome/ChangelogView.h"
#include "OrvaneApp/welcome/FeedChangelog.h"
#include "platform/appkit/StackView.h"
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

  static constexpr std::string_view retryButton = "Retry";

  State state() const;
  const std::optional<std::string>& error() const { return error_; }
  bool showsRetry() const { return error_ && feedURL_; }
  int64_t attempt() const { return attempt_; }
  ChangelogView* changelog() const { return changelog_.get(); }
  // The page shown until the notes are loaded: the title, what is going
  // on (or the failure, with Retry), and Done.
  const platform::StackView* statusPage() const { return status_.get(); }

  bool isFlipped() const override { return true; }
  void layout() override;

 private:
  void load();
  // Shows the state as it is now.
  void refresh();
  std::vector<platform::Element> statusElements();

  std::optional<std::string> feedURL_;
  std::function<void()> onDone_;
  Loader loader_;
  ChangelogView::Actions actions_;
  std::optional<std::string> error_;
  std::shared_ptr<ChangelogView> changelog_;
  std::shared_ptr<platform::StackView> status_;
  std::unique_ptr<LoadToken> pending_;
  int64_t attempt_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
