/*
 * Carries out the copy, paste and write-file bindings by passing them to the surface's clipboard
 * and file operations. The two pastes differ just in the clipboard they name and the three file
 * writes in the content they name, so each group shares one helper. An error from the operation is
 * passed on as an error, apart from a plain false.
 */
#include "engine/runtime/actions/surface_action_clipboard.h"

#include "engine/runtime/clipboard/surface_copy.h"
#include "engine/runtime/clipboard/surface_start_clipboard_request.h"
#include "engine/runtime/clipboard/surface_write_to_file.h"
#include "engine/runtime/surface_paste.h"

namespace plinket::runtime {

namespace {

Result<bool> paste_from(Surface& surface, plinket_clipboard_e clipboard) {
  // The clipboard goes along twice, as an argument and as a number in the payload.
  const ClipboardHostRequest request{.payload = uintptr_t(clipboard), .kind = PLINKET_CLIPBOARD_REQUEST_PASTE};
  auto started = surface_start_clipboard_request(surface, clipboard, request);
  if (!started) return fail(started.error());
  // Zero means the request was started; another value is no error but makes the binding count as
  // not performed.
  return *started == 0;
}

// The write reports no more than success or an error, so this gives true or the error, not false.
Result<bool> write_file(Surface& surface, WriteFileContent content, input::WriteFileParameter parameter) {
  if (auto written = surface_write_to_file(surface, content, parameter.action, parameter.emit); !written) {
    return fail(written.error());
  }
  return true;
}

}  // namespace

Result<bool> surface_action_copy_to_clipboard(Surface& surface, input::CopyFormat format) {
  return surface_copy_to_clipboard(surface, format);
}

Result<bool> surface_action_copy_url_to_clipboard(Surface& surface) { return surface_copy_url_to_clipboard(surface); }

Result<bool> surface_action_paste_from_clipboard(Surface& surface) {
  return paste_from(surface, PLINKET_CLIPBOARD_STANDARD);
}

Result<bool> surface_action_paste_from_selection(Surface& surface) {
  return paste_from(surface, PLINKET_CLIPBOARD_SELECTION);
}

Result<bool> surface_action_write_scrollback_file(Surface& surface, input::WriteFileParameter parameter) {
  return write_file(surface, WriteFileContent::history, parameter);
}

Result<bool> surface_action_write_screen_file(Surface& surface, input::WriteFileParameter parameter) {
  return write_file(surface, WriteFileContent::screen, parameter);
}

Result<bool> surface_action_write_selection_file(Surface& surface, input::WriteFileParameter parameter) {
  return write_file(surface, WriteFileContent::selection, parameter);
}

}  // namespace plinket::runtime
