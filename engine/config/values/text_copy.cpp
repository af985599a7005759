#include "engine/config/values/text_copy.h"

#include <cstring>

namespace plinket::config {

Result<std::string_view> text_copy(const Allocator& allocator, std::string_view text) {
  auto* memory = static_cast<char*>(allocator.alloc(text.size() + 1, 1));
  if (memory == nullptr) return fail(Error::OutOfMemory);
  if (!text.empty()) std::memcpy(memory, text.data(), text.size());
  memory[text.size()] = '\0';
  return std::string_view(memory, text.size());
}

Result<std::string_view> text_copy_bytes(const Allocator& allocator, std::string_view text) {
  if (text.empty()) return std::string_view();
  auto* memory = static_cast<char*>(allocator.alloc(text.size(), 1));
  if (memory == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(memory, text.data(), text.size());
  return std::string_view(memory, text.size());
}

}  // namespace plinket::config
