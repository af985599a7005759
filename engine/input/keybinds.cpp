/*
 * Turns "keybind" values into changes to the root set or a named table, and copies the whole
 * result into another arena. A value is first copied if its action may refer into it, then sent to
 * a table or the root by its prefix. The table bound last is remembered between calls, since a
 * later "chain=" line depends on it.
 */
#include "engine/input/keybinds.h"

#include "engine/base/log.h"
#include "engine/config/values/text_copy.h"
#include "engine/input/binding_parse.h"

namespace plinket::input {
namespace {

constexpr std::string_view kChainPrefix = "chain=";

// The table name of "name/rest", when the '/' is neither part of a trigger
// (ctrl+/, a>/) nor of the action after the first '='.
std::optional<size_t> table_separator(std::string_view value) {
  // In "foo/ctrl+a=quit" the slash at 3 separates the table "foo". "ctrl+/=quit" has a '+' before
  // its slash and "/=quit" starts with it, so both are root bindings. Without any '=' the whole
  // value is searched, which lets "foo/" name a table.
  size_t equal = value.find('=');
  if (equal == 0) return std::nullopt;
  size_t slash = value.substr(0, equal).find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  if (value.substr(0, slash).find_first_of("+>") != std::string_view::npos) return std::nullopt;
  return slash;
}

// The table's position; a new table owns a copy of its name.
Result<uint32_t> table_get_or_add(KeyTableMap& tables, const Allocator& arena, std::string_view name) {
  if (std::optional<uint32_t> found = key_table_index_of(tables, name)) return *found;
  // Room is made before the name is copied, so the put below has its slot once the copy succeeds.
  if (auto r = key_table_map_reserve(tables, arena, 1); !r) return fail(r.error());
  Result<std::string_view> copy = config::text_copy_bytes(arena, name);
  if (!copy) return fail(copy.error());
  Result<KeyTablePut> put = key_table_get_or_put(tables, *copy);
  if (!put) return fail(put.error());
  *put->name = *copy;
  *put->set = BindingSet{};
  return put->position;
}

Result<void> parse_in_place(Keybinds& keybinds, const Allocator& arena, std::string_view value) {
  if (value == "clear") {
    log_info("config", "config has 'keybind = clear', all keybinds cleared");
    keybinds = Keybinds{};
    return {};
  }
  if (std::optional<size_t> slash = table_separator(value)) {
    Result<uint32_t> position = table_get_or_add(keybinds.tables, arena, value.substr(0, *slash));
    if (!position) return fail(position.error());
    BindingSet& table = terminal::indexed_map_values(keybinds.tables)[*position];
    std::string_view rest = value.substr(*slash + 1);
    if (rest.empty()) {
      // "foo/" empties the table but keeps its entry and position; a following chain line then
      // goes to the root set.
      table = BindingSet{};
      keybinds.last_table.reset();
      return {};
    }
    if (rest.starts_with(kChainPrefix)) return fail(Error::InvalidFormat);
    if (auto r = binding_parse(table, arena, rest); !r) return r;
    // Set only after the binding parsed, and to the map's own key, because the name inside `value`
    // may not outlive this call.
    keybinds.last_table = terminal::indexed_map_keys(keybinds.tables)[*position];
    return {};
  }
  if (value.starts_with(kChainPrefix) && keybinds.last_table) {
    BindingSet* table = key_table_get(keybinds.tables, *keybinds.last_table);
    if (table == nullptr) {
      keybinds.last_table.reset();
      return fail(Error::InvalidFormat);
    }
    return binding_parse(*table, arena, value);
  }
  // Also takes chain lines when no table is remembered. A failed line leaves the remembered table
  // as it was.
  if (auto r = binding_parse(keybinds.set, arena, value); !r) return r;
  keybinds.last_table.reset();
  return {};
}

}  // namespace

Result<Keybinds> keybinds_clone(const Keybinds& keybinds, const Allocator& arena) {
  Keybinds copy;
  Result<BindingSet> set = binding_set_clone(keybinds.set, arena);
  if (!set) return fail(set.error());
  copy.set = *set;
  if (auto r = key_table_map_reserve(copy.tables, arena, keybinds.tables.count); !r) return fail(r.error());
  std::span<const std::string_view> names = terminal::indexed_map_keys(keybinds.tables);
  std::span<const BindingSet> tables = terminal::indexed_map_values(keybinds.tables);
  for (uint32_t i = 0; i < keybinds.tables.count; ++i) {
    Result<std::string_view> name = config::text_copy_bytes(arena, names[i]);
    if (!name) return fail(name.error());
    Result<BindingSet> table = binding_set_clone(tables[i], arena);
    if (!table) return fail(table.error());
    Result<KeyTablePut> put = key_table_get_or_put(copy.tables, *name);
    if (!put) return fail(put.error());
    *put->name = *name;
    *put->set = *table;
  }
  if (keybinds.last_table) {
    // Tables were copied in order, so a position in the source is the same position in the copy.
    // Taking the key from there makes the copy refer to its own name.
    if (std::optional<uint32_t> at = key_table_index_of(keybinds.tables, *keybinds.last_table)) {
      copy.last_table = terminal::indexed_map_keys(copy.tables)[*at];
    }
  }
  return copy;
}

Result<void> keybinds_parse_value(Keybinds& keybinds, const Allocator& arena, std::optional<std::string_view> value) {
  if (!value) return fail(Error::ValueRequired);
  if (value->empty()) {
    log_info("config", "config has 'keybind =', using default keybinds");
    return keybinds_install_defaults(keybinds, arena);
  }
  // Text parameters refer into the value, which must live as long as the
  // configuration.
  std::string_view text = *value;
  // A value without a colon has no parameter to refer to, so it is parsed without a copy.
  if (text.find(':') != std::string_view::npos) {
    Result<std::string_view> copy = config::text_copy_bytes(arena, text);
    if (!copy) return fail(copy.error());
    text = *copy;
  }
  Result<void> parsed = parse_in_place(keybinds, arena, text);
  // Differing pointers mean the text was copied above; after a failure nothing keeps it, so it
  // goes back to the arena.
  if (!parsed && text.data() != value->data()) arena.free(const_cast<char*>(text.data()), text.size(), 1);
  return parsed;
}

}  // namespace plinket::input
