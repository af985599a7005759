// The application's one contact with the updater: created only for a
// bundle with a usable update configuration, it starts the updater with
// the installation's feed headers (kept off archive downloads), holds back
// an update found in the background while the user is busy, and tracks
// whether quitting is a relaunch into an update.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/welcome/ScheduledUpdateReminder.h"
#include "OrvaneApp/welcome/UpdateConfiguration.h"
#include "OrvaneApp/welcome/UpdateCycleOutcome.h"
#include "platform/updater/Updater.h"

namespace orvane {

class UpdateService {
 public:
  virtual ~UpdateService() = default;
  virtual bool canCheckForUpdates() const = 0;
  virtual bool isRelaunchingForUpdate() const = 0;
  std::function<void()> onChange;
  std::function<void(const UpdateCycleOutcome&)> onCycleFinished;
  virtual void checkForUpdates() = 0;
  virtual void presentDeferredUpdate() = 0;
};

class SoftwareUpdateService final : public UpdateService,
                                    public platform::UpdaterDelegate,
                                    public platform::UserDriverDelegate,
                                    public std::enable_shared_from_this<SoftwareUpdateService> {
 public:
  struct Environment {
    platform::DefaultsDictionary info;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::optional<std::string> version;  // the bundle's short version string
    // Active, no modal window, no sheet on the key window.
    std::function<bool()> canPresent;
    std::function<std::shared_ptr<platform::Updater>(const UpdateConfiguration&)> makeUpdater;
    std::function<void(std::function<void()>)> mainAsync;
    std::function<void(const std::string&)> writeError;  // standard error by default
  };

  // None without a usable configuration or when the updater cannot start.
  static std::shared_ptr<SoftwareUpdateService> make(Environment environment);

  bool canCheckForUpdates() const override { return updater_->canCheckForUpdates(); }
  bool isRelaunchingForUpdate() const override { return isRelaunchingForUpdate_; }
  void checkForUpdates() override { updater_->checkForUpdates(); }
  void presentDeferredUpdate() override { reminder_->presentIfPossible(); }
  const ScheduledUpdateReminder& reminder() const { return *reminder_; }

  // The updater's questions and notices.
  void willDownloadUpdate(platform::UpdateRequest& request) override;
  bool shouldDownloadReleaseNotes() override { return false; }
  void willRelaunchApplication() override { isRelaunchingForUpdate_ = true; }
  void didAbort(const platform::UpdaterError& error) override;
  void didFinishUpdateCycle(const std::optional<platform::UpdaterError>& error) override;
  bool supportsGentleScheduledUpdateReminders() override { return true; }
  bool shouldHandleShowingScheduledUpdate(bool immediateFocus) override;
  void willHandleShowingUpdate(bool handleShowing, const platform::UpdateFeedItem& item) override;
  void didReceiveUserAttention() override { reminder_->attended(); }
  void willFinishUpdateSession() override { reminder_->attended(); }

 private:
  SoftwareUpdateService() = default;

  std::shared_ptr<platform::Updater> updater_;
  std::unique_ptr<ScheduledUpdateReminder> reminder_;
  bool isRelaunchingForUpdate_ = false;
};

}  // namespace orvane
