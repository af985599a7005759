#include "engine/runtime/clipboard/clipboard_content_entries.h"

#include <cstdint>

namespace plinket::runtime {

Result<std::span<plinket_clipboard_content_s>> slice_alloc_content_entries(const Allocator& allocator, size_t count) {
  if (count == 0) return std::span<plinket_clipboard_content_s>{};
  std::span<plinket_clipboard_content_s> entries = allocator.alloc_array<plinket_clipboard_content_s>(count);
  if (entries.empty()) return fail(Error::OutOfMemory);
  return entries;
}

Result<std::span<plinket_clipboard_content_s>> clipboard_content_entries(
    const Allocator& allocator, std::span<const terminal::ClipboardContent> contents) {
  auto entries = slice_alloc_content_entries(allocator, contents.size());
  if (!entries) return entries;
  for (size_t i = 0; i < contents.size(); ++i) {
    (*entries)[i] = plinket_clipboard_content_s{contents[i].mime.data(),
                                                reinterpret_cast<const char*>(contents[i].data.data()),
                                                contents[i].data.size()};
  }
  return entries;
}

}  // namespace plinket::runtime
