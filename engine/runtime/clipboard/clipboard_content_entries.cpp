/*
 * Builds arrays of C entries whose pointers lead into the engine's own strings and data. Only the
 * array is allocated, by one shared helper, so the source contents or record must outlive the
 * result.
 */
#include "engine/runtime/clipboard/clipboard_content_entries.h"

#include <cstdint>

namespace plinket::runtime {

Result<std::span<plinket_clipboard_content_s>> slice_alloc_content_entries(const Allocator& allocator, size_t count) {
  if (count == 0) return std::span<plinket_clipboard_content_s>{};
  std::span<plinket_clipboard_content_s> entries = allocator.alloc_array<plinket_clipboard_content_s>(count);
  // The count is not zero here, so an empty span can only mean that the allocation failed.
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

Result<std::span<plinket_clipboard_content_s>> kitty_write_content_entries(const Allocator& allocator,
                                                                           const KittyClipboardWriteRecord& record,
                                                                           bool empty_as_text) {
  // Without entries the array has one element when `empty_as_text` is set; otherwise the count is
  // 0 and the result is empty without an allocation.
  const bool empty = record.entries.empty() && empty_as_text;
  auto entries = slice_alloc_content_entries(allocator, empty ? 1 : record.entries.size());
  if (!entries) return entries;
  // Both strings are literals and outlive any record. The loop below then runs zero times and
  // leaves this entry as it is.
  if (empty) (*entries)[0] = {"text/plain", "", 0};
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const KittyClipboardWriteEntry& entry = record.entries[i];
    (*entries)[i] = {entry.mime.data(), reinterpret_cast<const char*>(entry.data.data()), entry.data.size()};
  }
  return entries;
}

}  // namespace plinket::runtime
