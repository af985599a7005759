/*
 * Checks both kinds of envelope through the C interface. One test builds an envelope from an
 * event, serialises it and splits the text back into header, item header and payload; the other
 * passes raw bytes through and expects them back unaltered. Both read the output through a helper
 * that copies by size and frees the C buffer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "pkg/sentry/sentry.h"

namespace {

std::string serialize(const sentry_envelope_t* envelope) {
  size_t size = 0;
  char* bytes = sentry_envelope_serialize(envelope, &size);
  // Built from the size, not the terminator, so zero bytes inside a raw envelope survive the
  // comparison.
  std::string text(bytes, size);
  sentry_free(bytes);
  return text;
}

TEST(SentryEnvelope, EventItemHasItsLengthAndTheEnvelopeItsId) {
  sentry_value_t event = sentry_value_new_object();
  sentry_value_set_by_key(event, "event_id", sentry_value_new_string("3f1d3bc4-2f5b-4c8a-9d0e-0123456789ab"));
  sentry_value_set_by_key(event, "message", sentry_value_new_string("two\nlines"));
  sentry_envelope_t* envelope = sentry_envelope_new();
  // The envelope owns the event from here, so the test never releases it itself.
  ASSERT_NE(sentry_envelope_add_event(envelope, event), nullptr);
  EXPECT_STREQ(sentry_value_as_string(sentry_value_get_by_key(sentry_envelope_get_event(envelope), "message")),
               "two\nlines");

  std::string text = serialize(envelope);
  // The first two newlines can only be separators, since the one inside the message is written as
  // an escape in the JSON.
  size_t first = text.find('\n');
  size_t second = text.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  auto header = nlohmann::json::parse(text.substr(0, first), nullptr, false);
  auto item = nlohmann::json::parse(text.substr(first + 1, second - first - 1), nullptr, false);
  std::string payload = text.substr(second + 1);
  EXPECT_EQ(header, nlohmann::json::parse(R"({"event_id":"3f1d3bc4-2f5b-4c8a-9d0e-0123456789ab"})"));
  EXPECT_EQ(item["type"], "event");
  EXPECT_EQ(item["length"], payload.size());
  EXPECT_EQ(nlohmann::json::parse(payload, nullptr, false)["message"], "two\nlines");
  sentry_envelope_free(envelope);
}

TEST(SentryEnvelope, RawEnvelopeSerialisesUnchanged) {
  // The explicit 39 is needed because the literal holds a zero byte, where a plain C string would
  // end.
  std::string bytes("{}\n{\"type\":\"attachment\",\"length\":3}\n\0\n\xff", 39);
  sentry_envelope_t* envelope = sentry_envelope_new_raw(bytes.data(), bytes.size());
  EXPECT_EQ(serialize(envelope), bytes);
  // A raw envelope refuses items, and the refused event is released by the call.
  EXPECT_EQ(sentry_envelope_add_event(envelope, sentry_value_new_object()), nullptr);
  sentry_envelope_free(envelope);
}

}  // namespace
