// The configuration's value of the repeatable key "keybind": the root
// binding set, the named key tables, and which table took the latest
// binding (where a following "chain=" line goes). Each value adds a
// binding, "clear" empties everything, an empty value restores the 93
// defaults. All memory comes from the configuration's arena, so clearing
// only forgets.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/input/binding_set.h"
#include "engine/input/key_table.h"

namespace plinket::input {

struct Keybinds {
  BindingSet set;
  KeyTableMap tables;
  std::optional<std::string_view> last_table;  // a key of `tables`
};

// Forgets everything, then puts the defaults in table order; OutOfMemory
// keeps the bindings put before it.
Result<void> keybinds_install_defaults(Keybinds& keybinds, const Allocator& arena);

// Every trigger of the defaults is bound in `set` (to anything): lines that
// bind all of `set` over the defaults leave none of them behind.
bool keybinds_bind_every_default_trigger(const BindingSet& set);

// A copy in `arena` of the bindings, the key tables with their names, and
// which table took the latest binding; OutOfMemory.
Result<Keybinds> keybinds_clone(const Keybinds& keybinds, const Allocator& arena);

// One "keybind" value (absent: ValueRequired). Errors: OutOfMemory,
// InvalidFormat for a chain line with a table prefix or whose table is
// gone, else binding_parse's.
Result<void> keybinds_parse_value(Keybinds& keybinds, const Allocator& arena, std::optional<std::string_view> value);

// Where keybind lines go: the key name ("keybind") and the output.
struct KeybindOutputContext {
  std::string_view key;
  ByteWriter* writer = nullptr;
};

// Every binding as a line the reader takes back into the same bindings,
// read over the defaults as a configuration is: "clear" first unless every
// default trigger is bound again, then the root set's bindings (with each
// single action's documentation as comments when `docs`), then each table's
// as "name/trigger=action", or "name/" alone for an empty table. Flags
// other than consumed are written as their prefixes. A line over 1024
// bytes: OutOfMemory.
Result<void> keybinds_format_docs(const Keybinds& keybinds, const KeybindOutputContext& context, bool docs);

// The line buffer of keybind output: the triggers leading to a value.
struct KeybindLine {
  static constexpr size_t kCapacity = 1024;
  char bytes[kCapacity];
  size_t length = 0;
  size_t flags_at = 0;  // where a binding's prefixes go: after a table's name
};

// The lines of one value under the prefix in `line`; `line` holds the
// prefix again afterwards.
Result<void> keybinds_format(const BindingValue& value, KeybindLine& line, const KeybindOutputContext& context);

}  // namespace plinket::input
