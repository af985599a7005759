// The updater's own windows on the desktop: a release found, none found,
// and a failed update, each a modal alert.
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
  static Question updateFound(const platform::UpdateFeedItem& item, const std::string& currentVersion);

  platform::UpdateChoice showUpdateFound(const platform::UpdateFeedItem& item, bool userInitiated) override;
  void showUpdateNotFound() override;
  void showError(const platform::UpdaterError& error) override;

 private:
  std::string currentVersion_;
};

}  // namespace orvane
