/*
 * Puts terminal notifications up through the desktop's notification server and keeps one entry in
 * shown_ for each caller identifier. An entry is written before the request goes out, and the
 * server's answer fills in its id, so an id of 0 means an answer is still due. Clicks and close
 * reports arrive with the server's id and are matched against the same entries.
 */
#include "OrvaneApp/terminal/DesktopNotificationSink.h"

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

std::shared_ptr<DesktopNotificationSink> DesktopNotificationSink::make() {
  std::shared_ptr<DesktopNotificationSink> sink(new DesktopNotificationSink());
  // The sink owns the center, so the handlers given to it hold the sink weakly; a strong pointer
  // would let the sink keep itself alive.
  std::weak_ptr<DesktopNotificationSink> weak = sink;
  auto center = platform::NotificationCenter::connect(
      {[weak](uint32_t id, const std::string& action, const std::optional<std::string>& token) {
         if (auto self = weak.lock()) self->actionInvoked(id, action, token);
       },
       [weak](uint32_t id, uint32_t) {
         if (auto self = weak.lock()) self->closed(id);
       }});
  if (!center) return nullptr;
  sink->center_ = std::move(*center);
  return sink;
}

void DesktopNotificationSink::authorization(std::function<void(PaneNotificationAuthorization)> completion) {
  center_->capabilities([completion = std::move(completion)](auto capabilities) {
    // Only whether capabilities came back counts, not which ones they are.
    completion(capabilities ? PaneNotificationAuthorization::authorized : PaneNotificationAuthorization::denied);
  });
}

void DesktopNotificationSink::requestAuthorization(std::function<void(PaneNotificationAuthorization)> completion) {
  authorization(std::move(completion));
}

void DesktopNotificationSink::deliver(const std::string& identifier, const std::string& title,
                                      const std::string& subtitle, const std::string& body, bool sound,
                                      const UserInfo& userInfo,
                                      std::function<void(std::optional<std::string>)> completion) {
  platform::Notification notification;
  // The interface has no subtitle: it follows the title on the one line,
  // so that the body is what the program or command said. A title left
  // empty leaves the subtitle alone, with no separator before it.
  if (title.empty() || subtitle.empty()) {
    notification.summary = title.empty() ? subtitle : title;
  } else {
    notification.summary = title + std::string(kPartSeparator) + subtitle;
  }
  notification.body = body;
  notification.icon = "dev.orvane.Orvane";
  if (sound) notification.sound = kSound;
  // A new identifier starts with id 0, which replaces nothing; a known one passes on its id, say
  // 7, so the server swaps that notification. Clearing removed means that delivering again after
  // an unanswered removal keeps the notification.
  Shown& shown = shown_[identifier];
  notification.replaces = shown.id;
  shown.userInfo = userInfo;
  shown.removed = false;
  center_->notify(notification, [weak = weak_from_this(), identifier,
                                 completion = std::move(completion)](std::expected<uint32_t, std::string> sent) {
    auto self = weak.lock();
    if (!self) return;
    // Looked up afresh, because the entry may have been erased between the request and this
    // answer.
    const auto found = self->shown_.find(identifier);
    if (!sent) {
      // An entry with an id still stands for an earlier notification on screen, so a failed
      // replacement leaves it in place.
      if (found != self->shown_.end() && found->second.id == 0) self->shown_.erase(found);
      if (completion) completion(sent.error());
      return;
    }
    if (found == self->shown_.end() || found->second.removed) {
      // Taken away while the server was still putting it up.
      self->center_->close(*sent);
      if (found != self->shown_.end()) self->shown_.erase(found);
    } else {
      // Delivered again before the server answered the first time: the
      // older one goes.
      if (found->second.id != 0 && found->second.id != *sent) self->center_->close(found->second.id);
      // Two requests sent with id 0 and answered 4, then 5, have closed 4 by now and keep 5.
      found->second.id = *sent;
    }
    if (completion) completion(std::nullopt);
  });
}

void DesktopNotificationSink::remove(const std::vector<std::string>& identifiers) {
  for (const std::string& identifier : identifiers) {
    const auto found = shown_.find(identifier);
    if (found == shown_.end()) continue;
    if (found->second.id == 0) {
      // There is no id to close yet; the answer in deliver() sees this mark and closes the
      // notification then.
      found->second.removed = true;
      continue;
    }
    center_->close(found->second.id);
    shown_.erase(found);
  }
}

void DesktopNotificationSink::actionInvoked(uint32_t id, const std::string& action,
                                            const std::optional<std::string>& token) {
  if (action != platform::NotificationCenter::kDefaultAction) return;
  for (const auto& [identifier, shown] : shown_) {
    if (shown.id != id) continue;
    // The handler may remove notifications: it gets its own copy.
    const UserInfo userInfo = shown.userInfo;
    if (onOpen) onOpen(userInfo, token);
    // The loop must end here: the handler may have erased the entry the iterator stands on.
    return;
  }
}

void DesktopNotificationSink::closed(uint32_t id) {
  // A report for an id that remove() already dropped matches nothing.
  std::erase_if(shown_, [id](const auto& entry) { return entry.second.id == id; });
}

}  // namespace orvane
