#include "engine/termio/handler_kitty_notification.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/simd.h"
#include "engine/terminal/osc/parsers/osc_kitty_notification.h"
#include "engine/termio/handler_titles.h"

namespace plinket::termio {

namespace {

using terminal::kitty_notification_metadata_value;

constexpr std::string_view kNotificationScope = TermioStreamHandler::kLogScope;

enum class NotificationPart : uint8_t { title, body, finishing, question, other };

// Icons and buttons end a notification like its texts, though nothing of
// them is shown; closing and liveness are no part of one.
NotificationPart notification_part(std::optional<std::string_view> kind) {
  if (!kind || kind->empty() || *kind == "title") return NotificationPart::title;
  if (*kind == "body") return NotificationPart::body;
  if (*kind == "icon" || *kind == "buttons") return NotificationPart::finishing;
  if (*kind == "?") return NotificationPart::question;
  return NotificationPart::other;
}

template <size_t N>
void draft_append(std::array<char, N>& field, uint16_t& len, std::string_view text) {
  size_t room = N - len;
  size_t take = std::min(room, text.size());
  if (take != 0) std::memcpy(field.data() + len, text.data(), take);
  len = static_cast<uint16_t>(len + take);
}

bool draft_text_safe(std::string_view text) {
  return terminal::is_escape_code_safe_utf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Ids are echoed in answers, so only the protocol's own letters pass.
bool notification_id_valid(std::string_view id) {
  return id.size() <= KittyNotificationDraft::kIdBytes && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '+' || c == '.';
         });
}

// What is shown, and that a click brings the terminal forward.
void answer_question(TermioStreamHandler& handler, std::string_view id, terminal::OscTerminator terminator) {
  std::array<char, 32 + KittyNotificationDraft::kIdBytes> reply;
  const int length =
      std::snprintf(reply.data(), reply.size(), "\x1b]99;%s%.*s%sp=?;p=title,body,?:a=focus%s",
                    id.empty() ? "" : "i=", static_cast<int>(id.size()), id.data(), id.empty() ? "" : ":",
                    terminator == terminal::OscTerminator::bel ? "\x07" : "\x1b\\");
  const auto* bytes = reinterpret_cast<const uint8_t*>(reply.data());
  if (auto queued = handler_queue_write(handler, {bytes, static_cast<size_t>(length)}); !queued) {
    log_io_handler_action_error(terminal::StreamActionTag::kitty_desktop_notification, queued.error());
  }
}

// The draft is done with either way: shown, or dropped as empty or unsafe.
void draft_show(TermioStreamHandler& handler, KittyNotificationDraft& draft) {
  std::string_view title = utf8_cut(draft.title_text(), KittyNotificationDraft::kTitleBytes - 1);
  std::string_view body = utf8_cut(draft.body_text(), KittyNotificationDraft::kBodyBytes - 1);
  if (!draft_text_safe(title) || !draft_text_safe(body)) {
    log_warn(kNotificationScope, "kitty notification text is not escape code safe UTF-8");
  } else if (!title.empty() || !body.empty()) {
    handler_show_desktop_notification(handler, title, body);
  }
  draft = {};
}

}  // namespace

void handler_kitty_notification(TermioStreamHandler& handler,
                                const terminal::KittyDesktopNotification& request) {
  const std::string_view metadata = request.metadata;
  const NotificationPart part = notification_part(kitty_notification_metadata_value(metadata, "p"));
  if (part == NotificationPart::other) return;
  const std::string_view id = kitty_notification_metadata_value(metadata, "i").value_or("");
  if (!notification_id_valid(id)) return log_warn(kNotificationScope, "kitty notification id is not valid");
  if (part == NotificationPart::question) return answer_question(handler, id, request.terminator);

  // The payload is at most 4096 base64 bytes, so its text fits 3072.
  std::array<uint8_t, 3 * terminal::kKittyNotificationEncodedPayloadCap / 4> decoded;
  std::string_view text = request.payload;
  if (kitty_notification_metadata_value(metadata, "e") == "1") {
    auto* input = reinterpret_cast<const uint8_t*>(text.data());
    if (plinket_simd_base64_max_length(input, text.size()) > decoded.size()) return;
    ptrdiff_t written = plinket_simd_base64_decode(input, text.size(), decoded.data());
    if (written < 0) return log_warn(kNotificationScope, "kitty notification payload is not base64");
    text = {reinterpret_cast<const char*>(decoded.data()), static_cast<size_t>(written)};
  }

  KittyNotificationDraft& draft = handler.kitty_notification;
  if (!draft.open || draft.id_text() != id) {
    draft = {};
    if (!id.empty()) std::memcpy(draft.id.data(), id.data(), id.size());
    draft.id_len = static_cast<uint8_t>(id.size());
    draft.open = true;
  }
  if (part == NotificationPart::title) draft_append(draft.title, draft.title_len, text);
  if (part == NotificationPart::body) draft_append(draft.body, draft.body_len, text);
  if (kitty_notification_metadata_value(metadata, "d") != "0") draft_show(handler, draft);
}

}  // namespace plinket::termio
