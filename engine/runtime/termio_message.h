// The 40-byte messages other threads post to a surface's io thread: a
// 39-byte payload and the tag in the last byte. Payload records are copied
// in and out as bytes, so each keeps its natural layout without making the
// message larger. Tags 3, 14, 15 and 18 own memory (termio_message_deinit).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/surface_size.h"

namespace plinket::termio {

enum class TermioMessageTag : uint8_t {
  color_scheme_reply = 0,
  visibility_reply = 1,
  crash_request = 2,
  config_change = 3,
  inspector_attached = 4,
  resize = 5,
  size_reply = 6,
  clear_screen = 7,
  scroll_viewport = 8,
  selection_scroll = 9,
  prompt_jump = 10,
  sync_output_start = 11,
  linefeed_mode = 12,
  focus_change = 13,
  grant_clipboard_read = 14,
  grant_clipboard_write = 15,
  write_inline = 16,
  write_static = 17,
  write_owned = 18,
};

inline constexpr size_t kTermioMessagePayload = 39;
inline constexpr size_t kWriteInlineCapacity = 38;

struct alignas(8) TermioMessage {
  std::array<uint8_t, kTermioMessagePayload> payload{};
  TermioMessageTag tag = TermioMessageTag::write_inline;
};
static_assert(sizeof(TermioMessage) == 40);

struct VisibilityReply {
  bool visible = false;
  bool force = false;
};

// Tags 14, 15 (the name) and 18 (the data): bytes the receiver frees.
struct OwnedBytes {
  Allocator allocator;
  uint8_t* ptr = nullptr;
  size_t len = 0;
};

struct StaticBytes {
  const uint8_t* ptr = nullptr;
  size_t len = 0;
};

template <class Payload>
TermioMessage termio_message(TermioMessageTag tag, const Payload& payload) {
  static_assert(std::is_trivially_copyable_v<Payload> && sizeof(Payload) <= kTermioMessagePayload);
  TermioMessage message;
  message.tag = tag;
  std::memcpy(message.payload.data(), &payload, sizeof(Payload));
  return message;
}

template <class Payload>
Payload termio_message_payload(const TermioMessage& message) {
  static_assert(std::is_trivially_copyable_v<Payload> && sizeof(Payload) <= kTermioMessagePayload);
  Payload payload;
  std::memcpy(&payload, message.payload.data(), sizeof(Payload));
  return payload;
}

// Bytes 0..37 the data, byte 38 the length (its low 6 bits are read).
inline TermioMessage termio_message_write_inline(std::span<const uint8_t> bytes) {
  TermioMessage message;
  size_t len = bytes.size() < kWriteInlineCapacity ? bytes.size() : kWriteInlineCapacity;
  if (len != 0) std::memcpy(message.payload.data(), bytes.data(), len);
  message.payload[kWriteInlineCapacity] = static_cast<uint8_t>(len);
  return message;
}

inline std::span<const uint8_t> termio_message_inline_bytes(const TermioMessage& message) {
  size_t len = message.payload[kWriteInlineCapacity] & 0x3f;
  if (len > kWriteInlineCapacity) len = kWriteInlineCapacity;
  return {message.payload.data(), len};
}

}  // namespace plinket::termio
