#include "OrvaneApp/welcome/SoftwareUpdateService.h"

#include <cstdio>

namespace orvane {

std::shared_ptr<SoftwareUpdateService> SoftwareUpdateService::make(Environment environment) {
  const auto configuration = UpdateConfiguration::make(environment.info);
  if (!configuration || !environment.makeUpdater || !environment.defaults) return nullptr;
  std::shared_ptr<SoftwareUpdateService> service(new SoftwareUpdateService());
  service->updater_ = environment.makeUpdater(*configuration);
  if (!service->updater_) return nullptr;
  platform::Updater& updater = *service->updater_;
  updater.setDelegate(service.get());
  updater.setUserDriverDelegate(service.get());

  std::weak_ptr<SoftwareUpdateService> weak = service;
  auto canPresent = environment.canPresent ? environment.canPresent : [] { return false; };
  service->reminder_ = std::make_unique<ScheduledUpdateReminder>(canPresent, [weak] {
    if (auto self = weak.lock()) self->updater_->checkForUpdates();
  });
  updater.setHTTPHeaders(UpdateConfiguration::feedHeaders(*environment.defaults, environment.version));

  if (auto started = updater.start(); !started) {
    const std::string line = "Orvane updater: " + started.error().description + "\n";
    if (environment.writeError) {
      environment.writeError(line);
    } else {
      std::fputs(line.c_str(), stderr);
    }
    return nullptr;
  }
  if (updater.automaticallyChecksForUpdates()) updater.checkForUpdatesInBackground();

  auto mainAsync = environment.mainAsync;
  updater.setCanCheckObserver([weak, mainAsync] {
    auto notify = [weak] {
      if (auto self = weak.lock(); self && self->onChange) self->onChange();
    };
    if (mainAsync) {
      mainAsync(notify);
    } else {
      notify();
    }
  });
  return service;
}

void SoftwareUpdateService::willDownloadUpdate(platform::UpdateRequest& request) {
  for (std::string_view name : UpdateConfiguration::headerFields) request.headers.erase(std::string(name));
}

void SoftwareUpdateService::didAbort(const platform::UpdaterError& error) {
  if (UpdateCycleOutcome::make(error).kind != UpdateCycleOutcome::Kind::noUpdate)
    isRelaunchingForUpdate_ = false;
}

void SoftwareUpdateService::didFinishUpdateCycle(const std::optional<platform::UpdaterError>& error) {
  if (onCycleFinished) onCycleFinished(UpdateCycleOutcome::make(error));
  if (onChange) onChange();
}

bool SoftwareUpdateService::shouldHandleShowingScheduledUpdate(bool immediateFocus) {
  (void)immediateFocus;
  return reminder_->shouldShowNow();
}

void SoftwareUpdateService::willHandleShowingUpdate(bool handleShowing,
                                                    const platform::UpdateFeedItem& item) {
  (void)item;
  if (!handleShowing) reminder_->deferred();
}

}  // namespace orvane
