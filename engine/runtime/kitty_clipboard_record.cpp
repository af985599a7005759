/*
 * Creates, fills and frees clipboard records that live inside the arena they own. Creation
 * allocates the record as the arena's first piece, texts are then copied into that same arena, and
 * one free releases everything.
 */
#include "engine/runtime/kitty_clipboard_record.h"

#include <cstring>
#include <new>

namespace plinket::runtime {

namespace {

template <typename Record>
Record* record_create(const Allocator& parent) {
  terminal::BlockArenaOwner owner{.parent = parent};
  void* memory = terminal::block_arena_alloc(owner.arena, parent, sizeof(Record), alignof(Record));
  if (memory == nullptr) {
    terminal::block_arena_deinit(owner.arena, parent);
    return nullptr;
  }
  auto* record = new (memory) Record{};
  // Stored only after the allocation, so that the copy knows the block holding the record. From
  // here on, allocations have to go through record->arena.
  record->arena = owner;
  return record;
}

// The arena lives inside its own first block, so it is copied out before
// the blocks go.
template <typename Record>
void record_free(Record* record) {
  if (record == nullptr) return;
  terminal::BlockArenaOwner owner = record->arena;
  terminal::block_arena_deinit(owner.arena, owner.parent);
}

}  // namespace

KittyClipboardReadRecord* kitty_clipboard_read_record_create(const Allocator& parent) {
  return record_create<KittyClipboardReadRecord>(parent);
}

KittyClipboardWriteRecord* kitty_clipboard_write_record_create(const Allocator& parent) {
  return record_create<KittyClipboardWriteRecord>(parent);
}

const char* kitty_clipboard_record_copy(terminal::BlockArenaOwner& arena, std::string_view bytes) {
  auto* copy =
      static_cast<char*>(terminal::block_arena_alloc(arena.arena, arena.parent, bytes.size() + 1, 1));
  if (copy == nullptr) return nullptr;
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = '\0';
  return copy;
}

void kitty_clipboard_read_record_free(KittyClipboardReadRecord* record) { record_free(record); }

void kitty_clipboard_write_record_free(KittyClipboardWriteRecord* record) { record_free(record); }

}  // namespace plinket::runtime
