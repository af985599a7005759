/*
 * Looks up and adds named binding sets, with growth kept apart from insertion. Reserving is the
 * step that may allocate; a later put uses that room or fails, so a caller can finish its other
 * allocations in between.
 */
#include "engine/input/key_table.h"

namespace plinket::input {
namespace {

// Stands in for an allocator where nothing may be allocated.
Allocator refusing_allocator() {
  // Static, because the returned allocator keeps a pointer to this table.
  static constexpr AllocatorVTable kRefuse{
      .alloc = [](void*, size_t, size_t) -> void* { return nullptr; },
      .resize = [](void*, void*, size_t, size_t, size_t) { return false; },
      .free = [](void*, void*, size_t, size_t) {},
  };
  return Allocator{nullptr, &kRefuse};
}

}  // namespace

BindingSet* key_table_get(KeyTableMap& tables, std::string_view name) { return terminal::indexed_map_get(tables, name); }

std::optional<uint32_t> key_table_index_of(const KeyTableMap& tables, std::string_view name) {
  return terminal::indexed_map_find(tables, name);
}

Result<void> key_table_map_reserve(KeyTableMap& tables, const Allocator& allocator, uint32_t count) {
  // Written as a subtraction so that the sum below cannot wrap; the total stays at or below
  // UINT32_MAX - 1.
  if (count > UINT32_MAX - 1 - tables.count) return fail(Error::OutOfMemory);
  return terminal::indexed_map_reserve(tables, allocator, tables.count + count);
}

Result<KeyTablePut> key_table_get_or_put(KeyTableMap& tables, std::string_view name) {
  // An existing name needs no room, so it is found even in a full map.
  Result<terminal::IndexedMapPut> put = terminal::indexed_map_get_or_put(tables, refusing_allocator(), name);
  if (!put) return fail(put.error());
  // Keys have no mutable accessor of their own; the entry's slot is ours to fill.
  auto* names = const_cast<std::string_view*>(terminal::indexed_map_keys(tables).data());
  return KeyTablePut{names + put->position, &terminal::indexed_map_values(tables)[put->position], put->position,
                     put->existed};
}

}  // namespace plinket::input
