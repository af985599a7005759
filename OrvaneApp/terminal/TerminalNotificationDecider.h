// Where the notification controller meets the policy and the settings:
// the decider puts the pane's event, context and settings in the policy's
// words and the policy's answer in the controller's (one decider holds the
// application's one policy, so its limits span all terminals); the
// settings pane reaches the desktop through the controller.
#pragma once

#include "OrvaneApp/jobs/TerminalNotificationPolicy.h"
#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"

namespace orvane {

class TerminalNotificationDecider final : public PaneNotificationDecider {
 public:
  std::optional<PaneNotificationDelivery> decide(const PaneNotificationEvent& event,
                                                 const PaneNotificationContext& context) override;

 private:
  TerminalNotificationPolicy policy_;
};

// The stored settings as the controller keeps them.
PaneNotificationPreferences paneNotificationPreferences(const NotificationSettings& settings);
// The settings pane's actions on the controller; the stand-by ones
// without it.
NotificationSettingsActions notificationSettingsActions(const std::shared_ptr<TerminalNotificationController>& controller);

}  // namespace orvane
