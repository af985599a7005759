// Kitty clipboard permissions remembered by the password a program presents.
// The io thread records a permanent grant when the host reports that the user
// allowed a read or a write; the stream handler checks the grant of each
// complete read or write it hands to the host, and a one-time grant is used
// up by that check. The termio stream handler holds the record; every call
// is made under the terminal mutex, with the handler's allocator.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_clipboard.h"

namespace plinket::termio {

enum class ClipboardGrantKind : uint8_t { read, write };

// Each entry owns its password bytes (1 to 128), taken from the allocator
// passed to these functions.
struct HandlerClipboardGrants {
  terminal::KittyClipboardGrantList entries;
};

// A grant that stays until a full reset. A key of 0 or more than 128 bytes
// is not recorded; a full list drops its oldest grant; OutOfMemory leaves
// the grants as they were.
Result<void> handler_clipboard_grant_permanent(HandlerClipboardGrants& grants, const Allocator& allocator,
                                               std::span<const uint8_t> key, ClipboardGrantKind kind);

// Whether the grant of `key` allows `kind`; false without one. A one-time
// grant is removed by the check, whatever it allows.
bool handler_clipboard_grant_check(HandlerClipboardGrants& grants, const Allocator& allocator,
                                   std::span<const uint8_t> key, ClipboardGrantKind kind);

// Frees every entry and the list.
void handler_clipboard_grants_clear(HandlerClipboardGrants& grants, const Allocator& allocator);

}  // namespace plinket::termio
