#include "OrvaneApp/welcome/UpdateAlertDriver.h"

#include "platform/appkit/Alert.h"

namespace orvane {

using platform::Alert;

UpdateAlertDriver::Question UpdateAlertDriver::updateFound(const platform::UpdateFeedItem& item,
                                                           const std::string& currentVersion) {
  const std::string& version = item.shortVersion.empty() ? item.version : item.shortVersion;
  return {"A new version of Orvane is available!",
          "Orvane " + version + " is now available\u2014you have " + currentVersion +
              ". Would you like to install it now?",
          {"Install Update", "Skip This Version", "Remind Me Later"}};
}

platform::UpdateChoice UpdateAlertDriver::showUpdateFound(const platform::UpdateFeedItem& item, bool) {
  const Question question = updateFound(item, currentVersion_);
  Alert alert;
  alert.style = Alert::Style::informational;
  alert.messageText = question.message;
  alert.informativeText = question.detail;
  alert.buttons = question.buttons;
  switch (alert.runModal()) {
    case 0:
      return platform::UpdateChoice::install;
    case 1:
      return platform::UpdateChoice::skip;
    default:
      return platform::UpdateChoice::later;
  }
}

std::function<void()> UpdateAlertDriver::showDownloading(const platform::UpdateFeedItem& item,
                                                         std::function<void()> cancel) {
  const std::string& version = item.shortVersion.empty() ? item.version : item.shortVersion;
  Alert alert;
  alert.style = Alert::Style::informational;
  alert.title = std::string(kDownloadingTitle);
  alert.messageText = "Downloading Update\u2026";
  alert.informativeText = "Orvane " + version + " is being downloaded.";
  alert.buttons = {"Cancel"};
  return alert.begin([cancel = std::move(cancel)](size_t, const Alert&) { cancel(); });
}

void UpdateAlertDriver::showUpdateNotFound() {
  Alert alert;
  alert.style = Alert::Style::informational;
  alert.messageText = "You\u2019re up to date!";
  alert.informativeText = "Orvane " + currentVersion_ + " is currently the newest version available.";
  alert.buttons = {"OK"};
  alert.runModal();
}

void UpdateAlertDriver::showError(const platform::UpdaterError& error) {
  Alert alert;
  alert.style = Alert::Style::critical;
  alert.messageText = "Update Error!";
  alert.informativeText = error.description;
  alert.buttons = {"Cancel Update"};
  alert.runModal();
}

}  // namespace orvane
