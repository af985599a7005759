// The complete kitty clipboard reads and writes the termio stream handler
// hands to the host. A record and every text it refers to come from one
// arena, so the host may keep it past the sequence that made it, read it on
// another thread, and free it whole once it has answered.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

inline constexpr size_t kKittyClipboardReadMaxTypes = 4;

// Texts are NUL-terminated copies; `pw` is empty when the request had no
// name. `granted` is the read flag of the grant matching `pw`.
struct KittyClipboardReadRecord {
  terminal::BlockArenaOwner arena;
  std::array<std::string_view, kKittyClipboardReadMaxTypes> mime_types{};
  uint8_t mime_type_count = 0;
  std::string_view id;
  std::string_view pw;
  std::string_view name;
  terminal::ClipboardKind location = terminal::ClipboardKind::standard;
  bool list_types = false;
  bool granted = false;
  bool bel = false;

  std::span<const std::string_view> types() const { return {mime_types.data(), mime_type_count}; }
};

// One MIME type of a write and its data, each followed by a NUL.
struct KittyClipboardWriteEntry {
  std::string_view mime;
  std::span<const uint8_t> data;
};

struct KittyClipboardWriteRecord {
  terminal::BlockArenaOwner arena;
  std::span<const KittyClipboardWriteEntry> entries;
  std::string_view id;
  std::string_view pw;
  std::string_view name;
  terminal::ClipboardKind location = terminal::ClipboardKind::standard;
  bool granted = false;
  bool bel = false;
};

// A zeroed record placed in its own arena over `parent`; null when memory
// runs out.
KittyClipboardReadRecord* kitty_clipboard_read_record_create(const Allocator& parent);
KittyClipboardWriteRecord* kitty_clipboard_write_record_create(const Allocator& parent);

// A NUL-terminated copy of `bytes` in the record's arena; null when memory
// runs out.
const char* kitty_clipboard_record_copy(terminal::BlockArenaOwner& arena, std::string_view bytes);

// The receiver's side: frees the arena and with it the record. Null is
// ignored.
void kitty_clipboard_read_record_free(KittyClipboardReadRecord* record);
void kitty_clipboard_write_record_free(KittyClipboardWriteRecord* record);

}  // namespace plinket::runtime
