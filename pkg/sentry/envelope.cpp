// Envelopes: a header line, then per item a header line and its payload.
// An envelope read from disk is kept as its bytes.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pkg/sentry/heap.h"
#include "pkg/sentry/sentry.h"
#include "pkg/sentry/value_json.h"

// Each item holds one reference to its headers and one to its event, both released when it is
// destroyed. The payload is text written when the event is added, so changing the event later
// leaves the payload and its length as they were.
struct sentry_envelope_item_s {
  sentry_value_t headers{nullptr};
  sentry_value_t event{nullptr};  // the event an event item was made from
  std::string payload;

  ~sentry_envelope_item_s() {
    sentry_value_decref(headers);
    sentry_value_decref(event);
  }
};

// Takes one of two forms. With raw set, only raw_bytes is filled, while headers stays null and
// items stays empty; otherwise raw_bytes is unused.
struct sentry_envelope_s {
  bool raw = false;
  std::string raw_bytes;
  sentry_value_t headers{nullptr};
  std::vector<std::unique_ptr<sentry_envelope_item_s>> items;

  ~sentry_envelope_s() { sentry_value_decref(headers); }
};

extern "C" {

sentry_envelope_t* sentry_envelope_new(void) {
  auto* envelope = sentry::heap_new<sentry_envelope_s>();
  if (envelope == nullptr) return nullptr;
  envelope->headers = sentry_value_new_object();
  return envelope;
}

void sentry_envelope_free(sentry_envelope_t* envelope) { sentry::heap_delete(envelope); }

sentry_envelope_t* sentry_envelope_new_raw(const char* bytes, size_t size) {
  auto* envelope = sentry::heap_new<sentry_envelope_s>();
  if (envelope == nullptr) return nullptr;
  envelope->raw = true;
  envelope->raw_bytes.assign(bytes, size);
  return envelope;
}

sentry_envelope_item_t* sentry_envelope_add_event(sentry_envelope_t* envelope, sentry_value_t event) {
  // The event's reference is consumed on failure too, so the caller must not release it after a
  // null result.
  if (envelope == nullptr || envelope->raw ||
      sentry_value_get_type(event) != SENTRY_VALUE_TYPE_OBJECT) {
    sentry_value_decref(event);
    return nullptr;
  }
  auto item = std::make_unique<sentry_envelope_item_s>();
  item->event = event;
  sentry::value_write_json(event, item->payload);
  item->headers = sentry_value_new_object();
  sentry_value_set_by_key(item->headers, "type", sentry_value_new_string("event"));
  // Counts the bytes of the JSON text, so the payload has to be written before this header.
  sentry_value_set_by_key(item->headers, "length",
                          sentry_value_new_int32(static_cast<int32_t>(item->payload.size())));

  sentry_value_t event_id = sentry_value_get_by_key(event, "event_id");
  if (!sentry_value_is_null(event_id)) {
    // The getter only lends the id and the setter takes a reference. Without this increment the
    // event and the envelope's headers would both release the same one.
    sentry_value_incref(event_id);
    sentry_value_set_by_key(envelope->headers, "event_id", event_id);
  }
  envelope->items.push_back(std::move(item));
  // The envelope keeps ownership. The pointer survives later additions because the vector moves
  // the unique_ptrs, not the items.
  return envelope->items.back().get();
}

sentry_value_t sentry_envelope_get_event(const sentry_envelope_t* envelope) {
  if (envelope == nullptr) return sentry_value_new_null();
  for (const auto& item : envelope->items) {
    // Borrowed from the item: the caller must take its own reference to keep it beyond the
    // envelope. A raw envelope has no items and so yields null.
    if (!sentry_value_is_null(item->event)) return item->event;
  }
  return sentry_value_new_null();
}

char* sentry_envelope_serialize(const sentry_envelope_t* envelope, size_t* size_out) {
  if (envelope == nullptr) return nullptr;
  std::string text;
  if (envelope->raw) {
    text = envelope->raw_bytes;
  } else {
    sentry::value_write_json(envelope->headers, text);
    for (const auto& item : envelope->items) {
      // Newlines go before each part, so the text ends with the last payload and an envelope
      // without items is a single header line.
      text.push_back('\n');
      sentry::value_write_json(item->headers, text);
      text.push_back('\n');
      text += item->payload;
    }
  }
  // The extra byte is for a NUL that size_out leaves out: 39 bytes of text take 40. Raw bytes may
  // contain zeros, so the size is the reliable end.
  auto* bytes = static_cast<char*>(std::malloc(text.size() + 1));
  if (bytes == nullptr) return nullptr;
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  if (size_out) *size_out = text.size();
  return bytes;
}

}  // extern "C"
