#include "OrvaneApp/welcome/UpdateAlertDriver.h"

#include <glib.h>

#include <algorithm>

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

namespace {

// Work under way that the user can stop: any answer, or closing it, cancels.
std::function<void()> showUnderWay(std::string_view title, std::string message, std::string detail,
                                   std::function<void()> cancel) {
  Alert alert;
  alert.style = Alert::Style::informational;
  alert.title = std::string(title);
  alert.messageText = std::move(message);
  alert.informativeText = std::move(detail);
  alert.buttons = {"Cancel"};
  return alert.begin([cancel = std::move(cancel)](size_t, const Alert&) { cancel(); });
}

}  // namespace

std::function<void()> UpdateAlertDriver::showChecking(std::function<void()> cancel) {
  return showUnderWay(kCheckingTitle, "Checking for Updates\u2026", "Orvane asks its update server for a newer version.",
                      std::move(cancel));
}

UpdateAlertDriver::Shown UpdateAlertDriver::downloaded(uint64_t received, std::optional<uint64_t> length) {
  const auto size = [](uint64_t bytes) {
    gchar* text = g_format_size(bytes);
    std::string out(text);
    g_free(text);
    return out;
  };
  if (!length || *length == 0) return {std::nullopt, size(received)};
  return {std::min(1.0, double(received) / double(*length)), size(received) + " of " + size(*length)};
}

platform::UserDriver::DownloadWindow UpdateAlertDriver::showDownloading(const platform::UpdateFeedItem& item,
                                                                        std::function<void()> cancel) {
  const std::string& version = item.shortVersion.empty() ? item.version : item.shortVersion;
  Alert alert;
  alert.style = Alert::Style::informational;
  alert.title = std::string(kDownloadingTitle);
  alert.messageText = "Downloading Update\u2026";
  alert.informativeText = "Orvane " + version + " is being downloaded.";
  alert.buttons = {"Cancel"};
  alert.progressName = "Download progress";
  Alert::Shown shown = alert.beginShowing([cancel = std::move(cancel)](size_t, const Alert&) { cancel(); });
  return {[progress = std::move(shown.progress)](uint64_t received, std::optional<uint64_t> length) {
            const Shown now = downloaded(received, length);
            progress(now.fraction, now.words);
          },
          std::move(shown.end)};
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
