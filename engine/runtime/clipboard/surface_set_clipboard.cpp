/*
 * Builds C entries from the contents, lends them to the host's write callback for the length of
 * the call and frees them afterwards.
 */
#include "engine/runtime/clipboard/surface_set_clipboard.h"

#include "engine/runtime/app.h"
#include "engine/runtime/clipboard/clipboard_content_entries.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

Result<void> surface_set_clipboard(Surface& surface, plinket_clipboard_e clipboard,
                                   std::span<const terminal::ClipboardContent> contents, bool confirm) {
  auto entries = clipboard_content_entries(surface.app_allocator, contents);
  if (!entries) return fail(entries.error());
  const plinket_host_runtime_s& host = surface.app->runtime;
  // A host without the callback gets nothing, and the call still succeeds.
  if (host.write_clipboard_cb != nullptr)
    host.write_clipboard_cb(surface.userdata, clipboard, entries->data(), entries->size(), confirm);
  surface.app_allocator.free_array(*entries);
  return {};
}

}  // namespace plinket::runtime
