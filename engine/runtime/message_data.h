// How a message to the host carries a text of any length: inline up to 255
// bytes, an allocated copy that the receiver frees with the carried
// allocator, or a static text that is never freed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::runtime {

enum class MessageDataKind : uint8_t { inline_bytes = 0, allocated = 1, static_text = 2 };

struct MessageData {
  MessageDataKind kind = MessageDataKind::inline_bytes;
  uint8_t inline_len = 0;
  std::array<char, 255> inline_data{};
  Allocator allocator;
  const char* ptr = nullptr;
  size_t len = 0;

  std::string_view text() const {
    if (kind == MessageDataKind::inline_bytes) return {inline_data.data(), inline_len};
    return {ptr, len};
  }
};

// The sender's side: a copy of the text, inline when it fits, else taken
// from `allocator`; OutOfMemory when that fails.
inline Result<MessageData> message_data_copy(const Allocator& allocator, std::string_view text) {
  MessageData data;
  if (text.size() <= data.inline_data.size()) {
    data.inline_len = static_cast<uint8_t>(text.size());
    if (!text.empty()) std::memcpy(data.inline_data.data(), text.data(), text.size());
    return data;
  }
  auto* copy = static_cast<char*>(allocator.alloc(text.size(), 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(copy, text.data(), text.size());
  data.kind = MessageDataKind::allocated;
  data.allocator = allocator;
  data.ptr = copy;
  data.len = text.size();
  return data;
}

// The receiver's side: frees an allocated copy, nothing else.
inline void message_data_deinit(MessageData& data) {
  if (data.kind == MessageDataKind::allocated) data.allocator.free(const_cast<char*>(data.ptr), data.len, 1);
  data = MessageData{};
}

}  // namespace plinket::runtime
