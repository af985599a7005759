// The kinds whose values are collections: font variations and codepoint
// maps, environment, input, word characters, palette, colour list, link
// rules, and the keybinding values.
#include <algorithm>
#include <array>

#include "engine/configuration/record/key_kinds.h"
#include "engine/configuration/record/key_kinds_list.h"
#include "engine/config/values/icon_screen_colors.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/word_chars.h"
#include "engine/input/command_palette.h"

namespace plinket::config::kind {

// Two unset values are equal, and a set one never equals an unset one. After the kinds match, only
// the number that kind uses is compared, so whatever is in the other one cannot make equal
// modifiers differ.
bool OptMetric::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  if (a->kind != b->kind) return false;
  return a->kind == MetricModifierKind::absolute ? a->absolute == b->absolute : a->multiplier == b->multiplier;
}

// Elements are copied as plain values. If `FontVariation` gained a view or pointer into the arena,
// this would need `list_clone_each` with a copy for each element, as in `ClipboardMap`.
Result<void> FontVariations::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_values(to, from, arena);
}

bool FontVariations::equal(const Storage& a, const Storage& b) { return list_equal_values(a, b); }

// Entries are compared pair by pair, so order matters. The variations use the four-iterator
// `std::equal`, which also rejects different lengths without reading past the shorter one. The
// descriptor is compared field by field, so a field added to it has to be added here, or maps
// differing only there would count as equal.
bool CodepointMap::equal(const Storage& a, const Storage& b) {
  return list_equal_each(a, b, [](const FontCodepointEntry& x, const FontCodepointEntry& y) {
    const DiscoveryQuery& p = x.descriptor;
    const DiscoveryQuery& q = y.descriptor;
    return x.range == y.range && p.family == q.family && p.style == q.style &&
           std::equal(p.variations.begin(), p.variations.end(), q.variations.begin(), q.variations.end()) &&
           p.codepoint == q.codepoint && p.size == q.size && p.bold == q.bold && p.italic == q.italic &&
           p.monospace == q.monospace;
  });
}

Result<void> ClipboardMap::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_each(to, from, arena, [&](const ClipboardCodepointEntry& entry) -> Result<ClipboardCodepointEntry> {
    ClipboardCodepointEntry copy = entry;
    // Only a text replacement refers to bytes elsewhere; a codepoint is already complete in the
    // copied entry. For text, the copy still points at the source's bytes until the assignment
    // below.
    if (entry.replacement.kind != ClipboardReplacementKind::text) return copy;
    auto text = text_copy_bytes(arena, entry.replacement.text);
    if (!text) return fail(text.error());
    copy.replacement.text = *text;
    return copy;
  });
}

bool ClipboardMap::equal(const Storage& a, const Storage& b) {
  // The kind decides which member is read, so the unused one never affects the result.
  return list_equal_each(a, b, [](const ClipboardCodepointEntry& x, const ClipboardCodepointEntry& y) {
    if (x.range != y.range || x.replacement.kind != y.replacement.kind) return false;
    return x.replacement.kind == ClipboardReplacementKind::text ? x.replacement.text == y.replacement.text
                                                                : x.replacement.codepoint == y.replacement.codepoint;
  });
}

// Name and value each get their own copy in the target arena. If the second copy fails, the first
// stays behind as unused arena memory and is released with the arena.
Result<void> Env::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_each(to.entries, from.entries, arena, [&](const EnvEntry& entry) -> Result<EnvEntry> {
    auto name = text_copy(arena, entry.name);
    if (!name) return fail(name.error());
    auto value = text_copy(arena, entry.value);
    if (!value) return fail(value.error());
    return EnvEntry{*name, *value};
  });
}

bool Env::equal(const Storage& a, const Storage& b) {
  return list_equal_each(a.entries, b.entries,
                         [](const EnvEntry& x, const EnvEntry& y) { return x.name == y.name && x.value == y.value; });
}

// The kind is a plain value; the text is what would otherwise keep pointing into the source's
// arena.
Result<void> Input::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_each(to, from, arena, [&](const InputEntry& entry) -> Result<InputEntry> {
    auto text = text_copy(arena, entry.text);
    if (!text) return fail(text.error());
    return InputEntry{entry.kind, *text};
  });
}

bool Input::equal(const Storage& a, const Storage& b) {
  return list_equal_each(a, b, [](const InputEntry& x, const InputEntry& y) { return x.kind == y.kind && x.text == y.text; });
}

namespace {

// NUL, space, tab, ' " │ ` | : ; , ( ) [ ] { } < > $
uint32_t kDefaultWordChars[] = {
    0, ' ', '\t', '\'', '"', 0x2502, '`', '|', ':', ';', ',', '(', ')', '[', ']', '{', '}', '<', '>', '$',
};

}  // namespace

// The list refers to the static array and copies nothing, so the records that hold the default
// share these 20 values. Writing through such a list would change the default for them all.
WordChars::Storage WordChars::initial() {
  return Storage{kDefaultWordChars, std::size(kDefaultWordChars), std::size(kDefaultWordChars)};
}

Result<void> WordChars::parse(Storage& field, const Allocator& arena, std::string_view text) {
  return parse_word_chars(field, arena, text);
}

// This copies the elements even when the source still refers to the static default, so the clone
// has storage of its own.
Result<void> WordChars::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_values(to, from, arena);
}

bool WordChars::equal(const Storage& a, const Storage& b) { return list_equal_values(a, b); }

// 16 named colours, the 6x6x6 cube, then 24 greys.
Palette::Storage Palette::initial() {
  constexpr uint32_t kNamed[16] = {
      0x1d1f21, 0xcc6666, 0xb5bd68, 0xf0c674, 0x81a2be, 0xb294bb, 0x8abeb7, 0xc5c8c6,
      0x666666, 0xd54e53, 0xb9ca4a, 0xe7c547, 0x7aa6da, 0xc397d8, 0x70c0b1, 0xeaeaea,
  };
  Storage palette;
  for (size_t i = 0; i < 16; ++i) palette.colors[i] = rgb_of(kNamed[i]);
  // The six steps give 0, 95, 135, 175, 215 and 255. Step 0 is a case of its own because the
  // formula would give 55, and step 5 just fits a byte.
  auto level = [](size_t step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  // Treats `i` as a three-digit number in base 6, red first. For `i` = 180 the digits are 5, 0 and
  // 0, so entry 196 becomes 255, 0, 0. The cube fills entries 16 to 231.
  for (size_t i = 0; i < 216; ++i) palette.colors[16 + i] = Rgb{level(i / 36), level(i / 6 % 6), level(i % 6)};
  for (size_t n = 0; n < 24; ++n) {
    // Runs from 8 to 238 in steps of 10, so it stays within a byte and reaches neither pure black
    // nor white. The last entry written is 255.
    auto grey = static_cast<uint8_t>(8 + 10 * n);
    palette.colors[232 + n] = Rgb{grey, grey, grey};
  }
  return palette;
}

Result<void> OptColorList::absent(Storage& field, const Allocator& arena) {
  List<Rgb> fresh;
  // The conditional yields a reference, so a set list is worked on directly. For an unset field
  // the parser gets a throwaway list, and the field stays unset whatever the result.
  return parse_icon_screen_colors(field ? *field : fresh, arena, std::nullopt);
}

Result<void> OptColorList::parse(Storage& field, const Allocator& arena, std::string_view text) {
  if (field) return parse_icon_screen_colors(*field, arena, text);
  // Parsing into a separate list keeps a failed first value from leaving the field set but empty,
  // which `equal` treats as different from unset.
  List<Rgb> fresh;
  if (auto parsed = parse_icon_screen_colors(fresh, arena, text); !parsed) return parsed;
  field = fresh;
  return {};
}

Result<void> OptColorList::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  // The copy is completed in a local list, so `to` keeps its old value if memory runs out.
  List<Rgb> list;
  if (auto r = list_clone_values(list, *from, arena); !r) return r;
  to = list;
  return {};
}

bool OptColorList::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return list_equal_values(*a, *b);
}

// The pattern is the one part that refers to bytes elsewhere; action and highlight go over by
// value.
Result<void> Links::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_each(to, from, arena, [&](const LinkRule& rule) -> Result<LinkRule> {
    auto regex = text_copy_bytes(arena, rule.regex);
    if (!regex) return fail(regex.error());
    return LinkRule{*regex, rule.action, rule.highlight};
  });
}

bool Links::equal(const Storage& a, const Storage& b) {
  return list_equal_each(a, b, [](const LinkRule& x, const LinkRule& y) {
    return x.regex == y.regex && x.action == y.action && x.highlight == y.highlight;
  });
}

// Tables are matched by name, so the same tables added in another order are still equal. Looking
// up only the names of `a` is enough: names are unique within a map and the counts already match,
// so `b` cannot have an extra one.
bool Keybind::equal(const Storage& a, const Storage& b) {
  if (!input::binding_set_equal(a.set, b.set) || a.tables.count != b.tables.count) return false;
  std::span<const std::string_view> names = terminal::indexed_map_keys(a.tables);
  std::span<const input::BindingSet> tables = terminal::indexed_map_values(a.tables);
  for (uint32_t i = 0; i < a.tables.count; ++i) {
    std::optional<uint32_t> other = input::key_table_index_of(b.tables, names[i]);
    if (!other || !input::binding_set_equal(tables[i], terminal::indexed_map_values(b.tables)[*other])) return false;
  }
  return true;
}

// Unlike the tables in `Keybind`, remaps are compared in order: the same pairs in another order
// are not equal. The counts must be checked first, because the three-iterator `std::equal` reads
// as many elements from `b` as `a` has.
bool KeyRemap::equal(const Storage& a, const Storage& b) {
  if (a.entries.count != b.entries.count || a.mask != b.mask) return false;
  auto sources = terminal::indexed_map_keys(a.entries);
  auto targets = terminal::indexed_map_values(a.entries);
  auto other_sources = terminal::indexed_map_keys(b.entries);
  auto other_targets = terminal::indexed_map_values(b.entries);
  return std::equal(sources.begin(), sources.end(), other_sources.begin()) &&
         std::equal(targets.begin(), targets.end(), other_targets.begin());
}

Result<void> CommandPalette::install(Storage& field, const Allocator& arena) {
  return input::command_palette_install_defaults(field, arena);
}

// The new list is built locally and assigned to `to` only when every entry is in it, so a failure
// in any copy leaves the target untouched.
Result<void> CommandPalette::clone(Storage& to, const Storage& from, const Allocator& arena) {
  Storage list;
  if (auto room = input::command_palette_entries_reserve(list, arena, from.count); !room) return room;
  for (uint32_t i = 0; i < from.count; ++i) {
    const input::CommandPaletteEntry& entry = from.entries[i];
    auto action = input::binding_action_clone(entry.action, arena);
    if (!action) return fail(action.error());
    auto title = text_copy(arena, entry.title);
    if (!title) return fail(title.error());
    auto description = text_copy(arena, entry.description);
    if (!description) return fail(description.error());
    // Entries go in through the append function so that their C forms are built from the texts and
    // action just copied, not taken over from the source's memory.
    auto appended = input::command_palette_entries_append(list, arena, {*action, *title, *description});
    if (!appended) return appended;
  }
  to = list;
  return {};
}

// Order counts, since entries are compared by position. Actions are compared with `action_equal`,
// by content, so a clone equals its source although its texts are at other addresses.
bool CommandPalette::equal(const Storage& a, const Storage& b) {
  if (a.count != b.count) return false;
  for (uint32_t i = 0; i < a.count; ++i) {
    const input::CommandPaletteEntry& x = a.entries[i];
    const input::CommandPaletteEntry& y = b.entries[i];
    if (!input::action_equal(x.action, y.action) || x.title != y.title || x.description != y.description) return false;
  }
  return true;
}

}  // namespace plinket::config::kind
