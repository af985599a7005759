// The text of one desktop notification: with details, it names the
// terminal, host, workspace, command, program or task; without, only the
// product and a sentence for the kind. Program texts are made safe,
// trimmed and cut here, so no notification shows controls or long lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "OrvaneApp/jobs/TerminalNotificationEvent.h"

namespace orvane {

struct TerminalNotificationContent {
  static constexpr int titleLimit = 100;
  static constexpr int bodyLimit = 300;
  static constexpr int phraseLimit = 80;

  std::string title;
  std::string subtitle;
  std::string body;

  TerminalNotificationContent() = default;
  TerminalNotificationContent(std::string title, std::string subtitle, std::string body)
      : title(std::move(title)), subtitle(std::move(subtitle)), body(std::move(body)) {}
  TerminalNotificationContent(const TerminalNotificationEvent& event, NotificationKind kind, bool includeDetails);

  // Display-safe, trimmed, at most `limit` user-perceived characters.
  static std::string clean(std::string_view text, int limit);
  static std::string duration(uint64_t nanoseconds);

  friend bool operator==(const TerminalNotificationContent&, const TerminalNotificationContent&) = default;
};

}  // namespace orvane
