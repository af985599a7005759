// Named binding sets ("key tables") that an action activates by name. A
// configuration keeps them in a `KeyTableMap`, in the order first named;
// names are compared byte for byte, so "Foo" and "foo" are two tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/binding_set.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::input {

struct KeyTableNameFunctions {
  static uint64_t hash(const std::string_view& name) { return terminal::wyhash(name.data(), name.size()); }
  static bool equal(const std::string_view& a, const std::string_view& b) { return a == b; }
};

// Keys are the owners' copies of the names.
using KeyTableMap = terminal::IndexedMap<std::string_view, BindingSet, KeyTableNameFunctions>;

BindingSet* key_table_get(KeyTableMap& tables, std::string_view name);
std::optional<uint32_t> key_table_index_of(const KeyTableMap& tables, std::string_view name);

// Room for `count` more tables, so that as many key_table_get_or_put calls
// allocate nothing.
Result<void> key_table_map_reserve(KeyTableMap& tables, const Allocator& allocator, uint32_t count);

struct KeyTablePut {
  std::string_view* name = nullptr;  // a new entry's: the caller stores its own copy
  BindingSet* set = nullptr;         // a new entry's: the caller stores an empty set
  uint32_t position = 0;
  bool existed = false;
};

// Finds the table or adds an entry for it without allocating; OutOfMemory
// when no room was reserved.
Result<KeyTablePut> key_table_get_or_put(KeyTableMap& tables, std::string_view name);

}  // namespace plinket::input
