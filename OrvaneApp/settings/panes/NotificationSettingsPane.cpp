/*
 * Carries what the user does on the notifications page into the settings model and reads the
 * page's state back from it. Setters share one helper that copies the current settings, edits the
 * copy and hands it back whole, so a change to one field leaves the others as the model holds
 * them. The duration field alone keeps text of its own, because half-typed input has no place in
 * the settings. appear fills that text, editDuration stores what parses, and synchronise brings in
 * a number set outside the field.
 */
#include "OrvaneApp/settings/panes/NotificationSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::string NotificationSettingsPane::durationHelp() {
  return std::string(duration.help) + " Default: 30 s.";
}

void NotificationSettingsPane::appear() {
  const int seconds = model_.notifications().minimumCommandSeconds;
  durationText_ = std::to_string(seconds);
  seenSeconds_ = seconds;
  model_.refreshNotificationAuthorization();
}

void NotificationSettingsPane::synchronise() {
  const int seconds = model_.notifications().minimumCommandSeconds;
  // seenSeconds_ is the stored value the field has already taken into account. While the model
  // still holds it, the text stays as typed, even when it is invalid.
  if (seenSeconds_ == seconds) return;
  seenSeconds_ = seconds;
  if (NotificationSettings::parseDuration(durationText_) != seconds) durationText_ = std::to_string(seconds);
}

void NotificationSettingsPane::editDuration(std::string text) {
  durationText_ = std::move(text);
  const auto seconds = NotificationSettings::parseDuration(durationText_);
  // Typing "030" while 30 is stored ends here, so the model is not handed a change that changes
  // nothing.
  if (!seconds || *seconds == model_.notifications().minimumCommandSeconds) return;
  // The field's own value, not one from elsewhere to replace its text with
  // when the page redraws after the user typed on.
  seenSeconds_ = *seconds;
  change([&](NotificationSettings& s) { s.minimumCommandSeconds = *seconds; });
}

std::optional<std::string_view> NotificationSettingsPane::durationMessage() const {
  if (NotificationSettings::parseDuration(durationText_)) return std::nullopt;
  return durationError;
}

template <typename F>
void NotificationSettingsPane::change(F&& edit) {
  NotificationSettings copy = model_.notifications();
  edit(copy);
  model_.setNotifications(copy);
}

void NotificationSettingsPane::setEnabled(bool on) {
  change([&](NotificationSettings& s) { s.enabled = on; });
}

void NotificationSettingsPane::setDelivery(NotificationSettings::Delivery delivery) {
  change([&](NotificationSettings& s) { s.delivery = delivery; });
}

void NotificationSettingsPane::setSound(bool on) {
  change([&](NotificationSettings& s) { s.sound = on; });
}

void NotificationSettingsPane::setIncludeDetails(bool on) {
  change([&](NotificationSettings& s) { s.includeDetails = on; });
}

bool NotificationSettingsPane::eventChosen(NotificationEvent event) const {
  return model_.notifications().includes(event);
}

void NotificationSettingsPane::setEvent(NotificationEvent event, bool chosen) {
  change([&](NotificationSettings& s) {
    if (chosen) {
      s.events.insert(event);
    } else {
      s.events.erase(event);
    }
  });
}

std::string_view NotificationSettingsPane::permissionText() const {
  return notificationAuthorizationDescription(model_.notificationAuthorization());
}

bool NotificationSettingsPane::showsOpenSystemSettings() const {
  return model_.notificationAuthorization() == NotificationAuthorization::denied &&
         model_.notificationActions().openSystemSettings;
}

void NotificationSettingsPane::openSystemSettings() const {
  // The test that decides whether the button shows also guards the call, so an unset action is not
  // invoked.
  if (showsOpenSystemSettings()) model_.notificationActions().openSystemSettings();
}

std::string NotificationSettingsPane::testText() const {
  return model_.notificationMessage().value_or(std::string(testDefaultText));
}

void NotificationSettingsPane::sendTest() { model_.sendTestNotification(); }

}  // namespace orvane
