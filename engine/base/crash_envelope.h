// The reporter's transport: envelopes that hold a crash become report files
// named "<uuid>.plinketcrash" in the crash directory; others are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "pkg/sentry/sentry.h"

namespace plinket {

// The reporter's item types, in the order of their values.
enum class EnvelopeItemType : uint8_t {
  unknown, event, transaction, attachment, session, sessions, statsd, metric_meta,
  user_feedback, client_report, replay_event, replay_recording, profile, check_in,
};

inline constexpr std::array<std::string_view, 14> kEnvelopeItemTypeNames = {
    "unknown", "event", "transaction", "attachment", "session", "sessions", "statsd",
    "metric_meta", "user_feedback", "client_report", "replay_event", "replay_recording",
    "profile", "check_in",
};

// Names outside the table are `unknown`.
EnvelopeItemType envelope_item_type_from_name(std::string_view name);

inline constexpr size_t kEnvelopeMaxLineBytes = size_t{1} << 20;

struct EnvelopeItem {
  EnvelopeItemType type = EnvelopeItemType::unknown;
  std::string_view payload;
};

// Reads an envelope in place. Invariant: `rest` is the unread tail of the
// bytes; nothing is ever read beyond it.
struct EnvelopeReader {
  std::string_view rest;
};

// Takes the envelope's header line (a JSON object).
Result<EnvelopeReader> envelope_reader_init(std::string_view bytes);

// The next item, or nothing at the end. A header that is not a JSON object,
// a "type" that is not a string or a "length" that is not a byte count fails
// with InvalidFormat, a length beyond the bytes left with InsufficientData,
// a line longer than 1 MiB with TooLong.
Result<std::optional<EnvelopeItem>> envelope_reader_next(EnvelopeReader& reader);

// Whether a whole, well-formed envelope holds an event item.
Result<bool> crash_envelope_has_event(std::string_view bytes);

// The transport's send function; takes the envelope.
void crash_envelope_persist(sentry_envelope_t* envelope, void* state);

}  // namespace plinket
