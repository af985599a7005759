// The configuration's value of the repeatable key "command-palette-entry":
// the palette's commands, each a title, a description and an action, kept
// beside their C forms. A value is a comma list of title, description and
// action fields, with its own reader of the action field: kind names and
// parameters as the action table gives them, but no defaults, and record
// parameters as field lists ("action:open,emit:html").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::input {

// Title and description are NUL-terminated past their length.
struct CommandPaletteEntry {
  BindingAction action;
  std::string_view title;
  std::string_view description;
};

// The action's static name, its text form (allocated for the record), and
// the entry's own title and description.
struct CommandPaletteEntryC {
  const char* action_key = nullptr;
  const char* action = nullptr;
  const char* title = nullptr;
  const char* description = nullptr;
};

// Two lists of `count` elements, an entry and its C form at each position;
// arena memory, so emptying forgets.
struct CommandPaletteEntries {
  CommandPaletteEntry* entries = nullptr;
  CommandPaletteEntryC* c_entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

// Room for `more` elements in both lists past `count`.
Result<void> command_palette_entries_reserve(CommandPaletteEntries& list, const Allocator& arena, uint32_t more);

// Builds the entry's C form and appends both, into room reserved before.
Result<void> command_palette_entries_append(CommandPaletteEntries& list, const Allocator& arena,
                                            const CommandPaletteEntry& entry);

// One value: absent or empty restores the defaults, "clear" empties the
// list, anything else appends one entry. Errors: InvalidValue,
// UnclosedQuote, UnfinishedEscape, IllegalEscape, OutOfMemory.
Result<void> command_palette_entry_parse(CommandPaletteEntries& list, const Allocator& arena,
                                         std::optional<std::string_view> value);

// One field of an entry; ValueRequired, InvalidField, InvalidValue,
// OutOfMemory.
Result<void> command_palette_entry_parse_fields(const Allocator& arena, CommandPaletteEntry& entry,
                                                std::string_view name, std::optional<std::string_view> value);

}  // namespace plinket::input
