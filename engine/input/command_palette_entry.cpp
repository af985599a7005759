/*
 * Parses palette entries from config text and keeps them in two parallel arrays, one of entries
 * and one of their C forms. A value is split at commas into "name:value" fields, which fill a
 * local entry; an action field is split again into the action's name and a parameter, read
 * according to the parameter type of that action. Only a complete entry is appended, so a bad
 * value leaves the existing ones alone. Room must be reserved before an append. An empty value
 * installs the defaults and "clear" empties the list.
 */
#include "engine/input/command_palette_entry.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/config/values/comma_split.h"
#include "engine/config/values/parse_int.h"
#include "engine/config/values/quoted_string.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"
#include "engine/input/action_format.h"
#include "engine/input/command_palette.h"

namespace plinket::input {
namespace {

// The name, and a value that wasn't quoted, point into the text being parsed, so whatever is kept
// has to be copied.
struct Field {
  std::string_view name;
  std::string_view value;  // decoded into the arena when it was quoted
};

// The next "name:value" of a comma list, or none at its end.
Result<std::optional<Field>> field_list_next(config::CommaSplitIterator& fields, const Allocator& arena) {
  Result<std::optional<std::string_view>> element = config::comma_split_next(fields);
  if (!element) return fail(element.error());
  if (!*element) return std::nullopt;
  // Only the first colon separates, so "action:text:a" gives the name "action" and the value
  // "text:a". An element without a colon is an error.
  size_t colon = (*element)->find(':');
  if ((*element)->empty() || colon == std::string_view::npos) return fail(Error::InvalidValue);
  Field field{config::text_trim_blanks((*element)->substr(0, colon)), config::text_trim_blanks((*element)->substr(colon + 1))};
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (field.value.size() >= 2 && field.value.front() == '"' && field.value.back() == '"') {
    Result<std::string_view> decoded = config::parse_quoted_string_copy(arena, field.value);
    if (!decoded) return fail(decoded.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidValue);
    field.value = *decoded;
  }
  return field;
}

template <typename T>
Result<void> read_integer(std::string_view text, T& out) {
  Result<T> value = config::parse_int<T>(text, 0);
  if (!value) return fail(Error::InvalidValue);
  out = *value;
  return {};
}

// Exact match; the index found is the result. Callers cast it to an enum, so the order of a name
// table must follow the enum's values, and a table can't exceed 256 names.
Result<uint8_t> read_name(std::span<const std::string_view> names, std::string_view text) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<uint8_t>(i);
  }
  return fail(Error::InvalidValue);
}

// Reads every field of a record parameter; each named field is required.
template <size_t N, typename Read>
Result<void> read_record(const Allocator& arena, std::string_view text, const std::string_view (&names)[N], Read read) {
  // Fields may come in any order. A repeated one is read again, so the last value wins, while a
  // field that never appears fails the record after the loop.
  bool seen[N] = {};
  config::CommaSplitIterator fields{text, 0};
  for (;;) {
    Result<std::optional<Field>> field = field_list_next(fields, arena);
    if (!field) return fail(field.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidValue);
    if (!*field) break;
    Result<uint8_t> which = read_name(names, (*field)->name);
    if (!which) return fail(which.error());
    if (auto r = read(*which, (*field)->value); !r) return r;
    seen[*which] = true;
  }
  for (bool s : seen) {
    if (!s) return fail(Error::InvalidValue);
  }
  return {};
}

constexpr std::string_view kWriteFileFields[] = {"action", "emit"};
// The fields are named by position, as in "0:...,1:10" for a direction and an amount. The index in
// this array is what the reader below branches on.
constexpr std::string_view kResizeSplitFields[] = {"0", "1"};

Result<void> read_parameter(const Allocator& arena, BindingAction& action, std::string_view parameter) {
  ActionParameter type = action_parameter(action.kind);
  switch (type) {
    case ActionParameter::none:
      // A bare colon after the name passes too, since the parameter is then empty.
      if (!parameter.empty()) return fail(Error::InvalidValue);
      return {};
    case ActionParameter::text: {
      Result<std::string_view> copy = config::text_copy(arena, parameter);
      if (!copy) return fail(copy.error());
      action.text = *copy;
      return {};
    }
    case ActionParameter::f32: {
      Result<float> value = action_parse_f32(parameter);
      if (!value) return fail(value.error());
      action.f32 = *value;
      return {};
    }
    case ActionParameter::u64: return read_integer(parameter, action.u64);
    case ActionParameter::i64: return read_integer(parameter, action.i64);
    case ActionParameter::i16: return read_integer(parameter, action.i16);
    case ActionParameter::write_file:
      // Cleared first because the callback sets one member per call; success means that both were
      // set.
      action.write_file = {};
      return read_record(arena, parameter, kWriteFileFields, [&](uint8_t field, std::string_view value) -> Result<void> {
        Result<uint8_t> named = read_name(field == 0 ? std::span(kWriteFileActionNames) : std::span(kWriteFileFormatNames), value);
        if (!named) return fail(named.error());
        if (field == 0) {
          action.write_file.action = static_cast<WriteFileAction>(*named);
        } else {
          action.write_file.emit = static_cast<WriteFileFormat>(*named);
        }
        return {};
      });
    case ActionParameter::resize_split:
      action.resize_split = {};
      return read_record(arena, parameter, kResizeSplitFields, [&](uint8_t field, std::string_view value) -> Result<void> {
        if (field == 0) {
          Result<uint8_t> named = read_name(kResizeDirectionNames, value);
          if (!named) return fail(named.error());
          action.resize_split.direction = static_cast<ResizeDirection>(*named);
          return {};
        }
        return read_integer(value, action.resize_split.amount);
      });
    // No C form could be built for it: it has no text form.
    case ActionParameter::cursor_key: return fail(Error::InvalidValue);
    // The remaining types are enumerations: the parameter must be one of the type's names, and its
    // index is stored.
    default: {
      Result<uint8_t> named = read_name(action_enumeration_names(type), parameter);
      if (!named) return fail(named.error());
      action.enumeration = *named;
      return {};
    }
  }
}

// The name is trimmed but the parameter isn't. The first kind with a matching name decides: if its
// parameter is bad, no later kind is tried.
Result<BindingAction> read_action(const Allocator& arena, std::string_view text) {
  size_t colon = text.find(':');
  std::string_view name = config::text_trim_blanks(text.substr(0, colon));
  std::string_view parameter = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  for (uint32_t kind = 0; kind < kBindingActionKindCount; ++kind) {
    BindingAction action(static_cast<BindingActionKind>(kind));
    if (action_name(action.kind) != name) continue;
    if (auto r = read_parameter(arena, action, parameter); !r) return fail(r.error());
    return action;
  }
  return fail(Error::InvalidValue);
}

}  // namespace

// Makes room for that many entries beyond the current count. Growth moves both arrays, so pointers
// into them don't survive it.
Result<void> command_palette_entries_reserve(CommandPaletteEntries& list, const Allocator& arena, uint32_t more) {
  if (more > UINT32_MAX - list.count) return fail(Error::OutOfMemory);
  uint32_t wanted = list.count + more;
  if (wanted <= list.capacity) return {};
  // Doubles, or takes the wanted size if larger: a full list of 4 that needs one more grows to 8.
  // Past half the range it settles on the maximum, as doubling would wrap.
  uint32_t capacity = std::max(wanted, list.capacity > UINT32_MAX / 2 ? UINT32_MAX : list.capacity * 2);
  std::span<CommandPaletteEntry> entries = arena.alloc_array<CommandPaletteEntry>(capacity);
  std::span<CommandPaletteEntryC> c_entries = arena.alloc_array<CommandPaletteEntryC>(capacity);
  // The wanted size is at least 1 here, so an empty span means a failed allocation. The old arrays
  // are still untouched, which leaves the list usable.
  if (entries.empty() || c_entries.empty()) {
    arena.free_array(entries);
    arena.free_array(c_entries);
    return fail(Error::OutOfMemory);
  }
  if (list.count > 0) {
    std::memcpy(entries.data(), list.entries, sizeof(CommandPaletteEntry) * list.count);
    std::memcpy(c_entries.data(), list.c_entries, sizeof(CommandPaletteEntryC) * list.count);
  }
  // Freed by capacity, the size they were allocated with, not by count.
  arena.free(list.entries, sizeof(CommandPaletteEntry) * list.capacity, alignof(CommandPaletteEntry));
  arena.free(list.c_entries, sizeof(CommandPaletteEntryC) * list.capacity, alignof(CommandPaletteEntryC));
  list.entries = entries.data();
  list.c_entries = c_entries.data();
  list.capacity = capacity;
  return {};
}

// Precondition: a free slot, since capacity isn't checked. The C form is built first, so a failure
// leaves the count and both arrays as they were.
Result<void> command_palette_entries_append(CommandPaletteEntries& list, const Allocator& arena,
                                            const CommandPaletteEntry& entry) {
  Result<CommandPaletteEntryC> c_entry = action_format_to_slice(entry, arena);
  if (!c_entry) return fail(c_entry.error());
  list.entries[list.count] = entry;
  list.c_entries[list.count] = *c_entry;
  ++list.count;
  return {};
}

// Sets one field of the entry, copying its text into the arena; on an error the entry keeps its
// old value.
Result<void> command_palette_entry_parse_fields(const Allocator& arena, CommandPaletteEntry& entry,
                                                std::string_view name, std::optional<std::string_view> value) {
  if (!value) return fail(Error::ValueRequired);
  if (name == "title" || (name == "description" && !value->empty())) {
    Result<std::string_view> copy = config::text_copy(arena, *value);
    if (!copy) return fail(copy.error());
    (name == "title" ? entry.title : entry.description) = *copy;
    return {};
  }
  if (name == "description") {
    entry.description = "";
    return {};
  }
  if (name != "action") return fail(Error::InvalidField);
  Result<BindingAction> action = read_action(arena, *value);
  if (!action) return fail(action.error());
  entry.action = *action;
  return {};
}

Result<void> command_palette_entry_parse(CommandPaletteEntries& list, const Allocator& arena,
                                         std::optional<std::string_view> value) {
  if (!value || value->empty()) {
    log_info("config", "config has 'command-palette-entry =', using default entries");
    return command_palette_install_defaults(list, arena);
  }
  // Compared exactly, with no trimming. The arrays are kept for later entries.
  if (*value == "clear") {
    log_info("config", "config has 'command-palette-entry = clear', all command entries cleared");
    list.count = 0;
    return {};
  }
  // Gives the append at the end its slot.
  if (auto r = command_palette_entries_reserve(list, arena, 1); !r) return r;

  // The empty action and title are placeholders that never reach the list, because both fields are
  // required; the empty description may stay.
  CommandPaletteEntry entry{.action = {}, .title = {}, .description = ""};
  bool title = false;
  bool action = false;
  config::CommaSplitIterator fields{*value, 0};
  for (;;) {
    Result<std::optional<Field>> field = field_list_next(fields, arena);
    if (!field) return fail(field.error());
    if (!*field) break;
    std::string_view name = (*field)->name;
    if (name != "title" && name != "description" && name != "action") return fail(Error::InvalidValue);
    if (auto r = command_palette_entry_parse_fields(arena, entry, name, (*field)->value); !r) return r;
    // These record that the field was present, not that its text had any length.
    title |= name == "title";
    action |= name == "action";
  }
  if (!title || !action) return fail(Error::InvalidValue);

  return command_palette_entries_append(list, arena, entry);
}

}  // namespace plinket::input
