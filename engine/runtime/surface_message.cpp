/*
 * Frees what a message owns, choosing the union member by the tag, because only the member that
 * was filled may be read. Tags not listed fall through to the default and release nothing.
 */
#include "engine/runtime/surface_message.h"

namespace plinket::runtime {

void surface_message_deinit(SurfaceMessage& message) {
  switch (message.tag) {
    case SurfaceMessageTag::program_status:
    case SurfaceMessageTag::pwd_change:
      message_data_deinit(message.data);
      return;
    case SurfaceMessageTag::clipboard_write:
      message_data_deinit(message.clipboard.data);
      return;
    case SurfaceMessageTag::kitty_clipboard_read:
      kitty_clipboard_read_record_free(message.kitty_clipboard_read);
      // Cleared so that the message no longer points to the freed record.
      message.kitty_clipboard_read = nullptr;
      return;
    case SurfaceMessageTag::kitty_clipboard_write:
      kitty_clipboard_write_record_free(message.kitty_clipboard_write);
      message.kitty_clipboard_write = nullptr;
      return;
    default:
      return;
  }
}

}  // namespace plinket::runtime
