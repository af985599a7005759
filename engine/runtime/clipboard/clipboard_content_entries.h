// The clipboard entries of the C interface built from the engine's own:
// what the write-clipboard and confirm callbacks receive.
#pragma once

#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

// Uninitialised; empty without allocating for a count of 0. OutOfMemory
// when the size overflows or the allocation fails.
Result<std::span<plinket_clipboard_content_s>> slice_alloc_content_entries(const Allocator& allocator, size_t count);

// Every MIME type must have a NUL after it in memory. Free the result with
// `allocator.free_array`.
Result<std::span<plinket_clipboard_content_s>> clipboard_content_entries(
    const Allocator& allocator, std::span<const terminal::ClipboardContent> contents);

// A kitty write's pending entries; a write without any becomes one empty
// "text/plain" entry when `empty_as_text`.
Result<std::span<plinket_clipboard_content_s>> kitty_write_content_entries(const Allocator& allocator,
                                                                           const KittyClipboardWriteRecord& record,
                                                                           bool empty_as_text);

}  // namespace plinket::runtime
