// The updater's own windows on the desktop: the user's check under way, a
// release found, its download under way (with a bar that follows the
// bytes as they come), none found, and a failed update, each an alert.
#pragma once

#include <string>

#include "platform/updater/Updater.h"

namespace orvane {

class UpdateAlertDriver final : public platform::UserDriver {
 public:
  explicit UpdateAlertDriver(std::string currentVersion) : currentVersion_(std::move(currentVersion)) {}

  struct Question {
    std::string message, detail;
    std::vector<std::string> buttons;  // install, later, skip
  };
  // The windows of a check and of a download in progress, apart from the
  // questions.
  static constexpr std::string_view kCheckingTitle = "Checking for Updates";
  static constexpr std::string_view kDownloadingTitle = "Downloading Update";
  static Question updateFound(const platform::UpdateFeedItem& item, const std::string& currentVersion);

  platform::UpdateChoice showUpdateFound(const platform::UpdateFeedItem& item, bool userInitiated) override;
  std::function<void()> showChecking(std::function<void()> cancel) override;
  DownloadWindow showDownloading(const platform::UpdateFeedItem& item, std::function<void()> cancel) override;
  // What the download's bar shows: the fraction done, when the length is
  // known, and the amounts in words.
  struct Shown {
    std::optional<double> fraction;
    std::string words;
  };
  static Shown downloaded(uint64_t received, std::optional<uint64_t> length);
  void showUpdateNotFound() override;
  void showError(const platform::UpdaterError& error) override;

 private:
  std::string currentVersion_;
};

}  // namespace orvane
