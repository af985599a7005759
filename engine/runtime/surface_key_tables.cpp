/*
 * Pushes and pops a surface's active key tables and tells the host of each change. Entries refer
 * to binding sets owned by the surface's configuration, so they must go before that configuration
 * does.
 */
#include "engine/runtime/surface_key_tables.h"

#include "engine/input/key_table.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_key_lookup.h"

namespace plinket::runtime {

namespace {

constexpr size_t kEntryBytes = sizeof(KeyTableEntry);

Result<void> reserve(Surface& surface, uint32_t needed) {
  KeyTableStack& tables = surface.keys.tables;
  if (needed <= tables.capacity) return {};
  // The first push asks for 1 and gets 1 + 0 + 8 = 9 entries, more than the depth limit of 8, so
  // later pushes reuse the block.
  uint32_t capacity = needed + needed / 2 + 8;
  void* grown = surface.allocator.realloc(tables.items, tables.capacity * kEntryBytes, alignof(KeyTableEntry),
                                          capacity * kEntryBytes);
  if (grown == nullptr) return fail(Error::OutOfMemory);
  tables.items = static_cast<KeyTableEntry*>(grown);
  tables.capacity = capacity;
  return {};
}

}  // namespace

Result<bool> surface_activate_key_table(Surface& surface, std::string_view name, bool once) {
  const input::BindingSet* set = terminal::indexed_map_get(surface_config(surface).keybind.tables, name);
  if (set == nullptr) return false;
  KeyTableStack& tables = surface.keys.tables;
  // Only the top entry is compared, so a table further down may be pushed again above another one.
  if (tables.len > 0 && tables.items[tables.len - 1].set == set) return false;
  if (tables.len >= kKeyTableDepthMax) {
    runtime_log_value(RuntimeLog::key_table_depth, name);
    return false;
  }
  // Room is made before the length changes, so a failure leaves nothing half pushed.
  if (auto reserved = reserve(surface, tables.len + 1); !reserved) return fail(reserved.error());
  tables.items[tables.len++] = KeyTableEntry{set, once};
  runtime_perform_key_table(*surface.app, ActionTarget{&surface}, PLINKET_KEY_TABLE_ACTIVATE, name);
  return true;
}

bool surface_deactivate_key_table(Surface& surface) {
  KeyTableStack& tables = surface.keys.tables;
  if (tables.len == 0) return false;
  // The capacity gives the allocator the block's size, so it is reset only after the free.
  if (--tables.len == 0) {
    surface.allocator.free(tables.items, tables.capacity * kEntryBytes, alignof(KeyTableEntry));
    tables = KeyTableStack{};
  }
  runtime_perform_key_table(*surface.app, ActionTarget{&surface}, PLINKET_KEY_TABLE_DEACTIVATE, {});
  return true;
}

}  // namespace plinket::runtime
