/*
 * Names the read and write kinds for the terminal's list of kitty grants, which does the storing,
 * matching and freeing.
 */
#include "engine/termio/handler_clipboard_grants.h"

namespace plinket::termio {

Result<void> handler_clipboard_grant_permanent(HandlerClipboardGrants& grants, const Allocator& allocator,
                                               std::span<const uint8_t> key, ClipboardGrantKind kind) {
  // The last two arguments are flags: whether the grant is for writing, and whether it is used
  // once, which is false here.
  return terminal::kitty_clipboard_record_grant(grants.entries, allocator, key,
                                                kind == ClipboardGrantKind::write, false);
}

bool handler_clipboard_grant_check(HandlerClipboardGrants& grants, const Allocator& allocator,
                                   std::span<const uint8_t> key, ClipboardGrantKind kind) {
  terminal::KittyClipboardGrant* grant = terminal::kitty_clipboard_find_grant(grants.entries, key);
  if (grant == nullptr) return false;
  // Read before the grant is consumed, because consuming removes the entry that the pointer refers
  // to.
  const bool granted = kind == ClipboardGrantKind::write ? grant->write : grant->read;
  if (grant->once) terminal::kitty_clipboard_consume_grant(grants.entries, allocator, key);
  return granted;
}

void handler_clipboard_grants_clear(HandlerClipboardGrants& grants, const Allocator& allocator) {
  terminal::kitty_clipboard_grants_clear(grants.entries, allocator);
}

}  // namespace plinket::termio
