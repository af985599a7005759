// How a value of each kind of the key list is parsed, reset, installed,
// copied and compared. A kind is a record of static functions over its
// `Storage`, the type of the key's field:
//   initial(default...)        the field's value in the default image
//   absent(field, arena)       the key given without "="
//   parse(field, arena, text)  a non-empty value
//   reset(field, image, arena) an empty value (back to the default)
//   install(field, arena)      what `config_default` adds beyond the image
//   clone(to, from, arena)     a deep copy into another record's arena
//   equal(a, b)                the same value
// Every failure leaves the field as it was unless a kind says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/parse_bool.h"
#include "engine/config/color.h"
#include "engine/configuration/record/link.h"
#include "engine/config/values/background_blur.h"
#include "engine/config/values/bold_color.h"
#include "engine/config/values/clipboard_codepoint_map.h"
#include "engine/config/values/command.h"
#include "engine/config/values/duration.h"
#include "engine/config/values/enum_lookup.h"
#include "engine/config/values/env.h"
#include "engine/config/values/flag_set.h"
#include "engine/config/values/font_codepoint_map.h"
#include "engine/config/values/font_style.h"
#include "engine/config/values/font_variation.h"
#include "engine/config/values/input.h"
#include "engine/config/values/list.h"
#include "engine/config/values/metric_modifier.h"
#include "engine/config/values/mouse_scroll_multiplier.h"
#include "engine/config/values/padding_pair.h"
#include "engine/config/values/palette.h"
#include "engine/config/values/parse_duration.h"
#include "engine/config/values/parse_float.h"
#include "engine/config/values/parse_int.h"
#include "engine/config/values/parse_limit.h"
#include "engine/config/values/path.h"
#include "engine/config/values/quick_terminal_size.h"
#include "engine/config/values/repeatable_string.h"
#include "engine/config/values/terminal_color.h"
#include "engine/config/values/theme.h"
#include "engine/config/values/window_decoration.h"
#include "engine/config/values/working_directory.h"
#include "engine/input/command_palette_entry.h"
#include "engine/input/key_remap.h"
#include "engine/input/keybinds.h"

namespace plinket::config::kind {

// A parser's result stored on success.
template <typename T, typename U>
Result<void> store(T& field, const Result<U>& parsed) {
  // The field is assigned only once the parse is known to have succeeded, which is what keeps the
  // old value on failure. `T` and `U` may differ: an optional field takes a plain parsed value and
  // becomes set.
  if (!parsed) return fail(parsed.error());
  field = *parsed;
  return {};
}

// The same, with any failure reported as `InvalidValue`, as the key table
// does for numbers, booleans, names and colours.
template <typename T, typename U>
Result<void> store_valid(T& field, const Result<U>& parsed) {
  // The parser's own reason is dropped here, so a kind whose users should see that reason must use
  // `store` instead.
  if (!parsed) return fail(Error::InvalidValue);
  field = *parsed;
  return {};
}

// For parsers that answer with an optional and so have no error to pass on; overload resolution
// picks this form from the parser's return type.
template <typename T, typename U>
Result<void> store_valid(T& field, const std::optional<U>& parsed) {
  if (!parsed) return fail(Error::InvalidValue);
  field = *parsed;
  return {};
}

// What most kinds share: copied by value, compared with ==, absent
// rejected, reset to the image.
template <typename T>
struct Value {
  using Storage = T;
  // A kind changes one of these functions by declaring a static one of the same name, which hides
  // this one. Nothing is virtual, so callers must go through the kind itself and not through
  // `Value<T>`. There is no `parse` here: each kind has to bring its own. For an optional `T`,
  // `T{}` is the unset state.
  static T initial() { return T{}; }
  static Result<void> absent(T&, const Allocator&) { return fail(Error::ValueRequired); }
  // Assigns the image's value as it stands. A text view then refers to the same bytes as the
  // image, so the image's data must live at least as long as the field.
  static Result<void> reset(T& field, const T& image, const Allocator&) {
    field = image;
    return {};
  }
  static Result<void> install(T&, const Allocator&) { return {}; }
  // Plain assignment is enough only for values that hold no arena memory. A kind whose value
  // contains a view or a list has to hide this function, or the copy would point into the source
  // record's arena and dangle once that is released.
  static Result<void> clone(T& to, const T& from, const Allocator&) {
    to = from;
    return {};
  }
  static bool equal(const T& a, const T& b) { return a == b; }
};

// "t": a boolean key without a value.
inline constexpr std::string_view kAbsentBoolean = "t";

// The one-argument `initial` hides the base's version, so a key of this kind must state its
// default in the key list. A key given alone goes through the same parser as written text and
// behaves as if "t" had been its value.
struct Bool : Value<bool> {
  static bool initial(bool value) { return value; }
  static Result<void> absent(bool& field, const Allocator&) { return store_valid(field, parse_bool(kAbsentBoolean)); }
  static Result<void> parse(bool& field, const Allocator&, std::string_view text) {
    return store_valid(field, parse_bool(text));
  }
};

// Keeps "not configured" apart from false: the inherited `initial` leaves the field unset, and a
// reset brings back the image's state, not false.
struct OptBool : Value<std::optional<bool>> {
  static Result<void> absent(Storage& field, const Allocator&) { return store_valid(field, parse_bool(kAbsentBoolean)); }
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store_valid(field, parse_bool(text));
  }
};

// The text is parsed as `T` itself, so the permitted range is that of the field's type and no
// narrowing follows. Letters and numbers that do not fit are both reported as InvalidValue through
// `store_valid`.
template <typename T>
struct Int : Value<T> {
  static T initial(T value) { return value; }
  static Result<void> parse(T& field, const Allocator&, std::string_view text) {
    return store_valid(field, parse_int<T>(text));
  }
};

// Parses the plain `T`; storing the result is what sets the optional. An unset field therefore
// stays distinct from one set to 0.
template <typename T>
struct OptInt : Value<std::optional<T>> {
  static Result<void> parse(std::optional<T>& field, const Allocator&, std::string_view text) {
    return store_valid(field, parse_int<T>(text));
  }
};

using U8 = Int<uint8_t>;
using U32 = Int<uint32_t>;
using OptI16 = OptInt<int16_t>;
using OptU64 = OptInt<uint64_t>;

// Uses `store`, unlike `Int`, so whatever error the limit parser returns reaches the caller
// unchanged.
struct Limit : Value<uint64_t> {
  static uint64_t initial(uint64_t value) { return value; }
  static Result<void> parse(uint64_t& field, const Allocator&, std::string_view text) {
    return store(field, parse_limit(text));
  }
};

template <typename T>
struct Float : Value<T> {
  // Defaults are given as double for both widths and converted here, so an `F32` default is
  // rounded to the nearest float in the usual way.
  static T initial(double value) { return static_cast<T>(value); }
  static Result<void> parse(T& field, const Allocator&, std::string_view text) {
    return store_valid(field, parse_float<T>(text));
  }
};

using F32 = Float<float>;
using F64 = Float<double>;

// A number outside [Min, Max] is refused as OutOfRange rather than kept for
// a consumer to clamp, so the user is told what cannot be drawn.
template <typename T, double Min, double Max>
struct BoundedFloat : Float<T> {
  // Only user text is checked against the range: `initial` comes from `Float` unchecked, so a
  // default in the key list has to lie within it already. For `FontPoints`, 1 and 255 are
  // accepted, 0.5 gives OutOfRange and "abc" gives InvalidValue.
  static Result<void> parse(T& field, const Allocator&, std::string_view text) {
    auto parsed = parse_float<T>(text);
    // A number too large for `T` is also outside the range, so it gets the same error as one that
    // parses but exceeds the limit.
    if (!parsed) return fail(parsed.error() == Error::Overflow ? Error::OutOfRange : Error::InvalidValue);
    // The test is written as "not inside" because NaN fails every comparison: `*parsed < Min ||
    // *parsed > Max` would let it through.
    if (!(*parsed >= Min && *parsed <= Max)) return fail(Error::OutOfRange);
    field = *parsed;
    return {};
  }
};

using FontPoints = BoundedFloat<float, 1.0, 255.0>;
using Opacity = BoundedFloat<double, 0.0, 1.0>;

struct Dur : Value<Duration> {
  // A default text that does not parse becomes `Duration{}` without any report, so a change to a
  // default in the key list needs checking by its resulting value.
  static Duration initial(std::string_view text) { return parse_duration(text).value_or(Duration{}); }
  static Result<void> parse(Duration& field, const Allocator&, std::string_view text) {
    return store(field, parse_duration(text));
  }
};

// The parser's own error is kept, as in `Dur`. The default is unset, which differs from a duration
// of zero length.
struct OptDur : Value<std::optional<Duration>> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_duration(text));
  }
};

// The value is the name's position in the kind's list.
template <EnumKind K, typename T = uint8_t>
struct Enum : Value<T> {
  // The stored number is a position, so reordering or inserting names in the list of `K` changes
  // what existing numbers mean. A default name that is not in the list becomes 0, the first name,
  // with no error.
  static T initial(std::string_view name) { return enum_lookup(K, name).value_or(0); }
  static Result<void> parse(T& field, const Allocator&, std::string_view text) {
    return store_valid(field, enum_lookup(K, text));
  }
};

// The same positions in a 32-bit field; lookup and errors do not change with the width.
template <EnumKind K>
using Enum32 = Enum<K, uint32_t>;

// Unset and position 0 are different states here, so code that reads the field must test for a
// value before taking it as the first name.
template <EnumKind K, typename T = uint8_t>
struct OptEnum : Value<std::optional<T>> {
  static Result<void> parse(std::optional<T>& field, const Allocator&, std::string_view text) {
    return store_valid(field, enum_lookup(K, text));
  }
};

template <EnumKind K>
using OptEnum32 = OptEnum<K, uint32_t>;

// The field is a set of bits rather than a position. The flag parser's errors pass through
// unchanged, and a default text that does not parse yields 0, with no flag set.
template <FlagSetKind K>
struct Flags : Value<uint32_t> {
  static uint32_t initial(std::string_view text) { return parse_flag_set(K, text).value_or(0); }
  static Result<void> parse(uint32_t& field, const Allocator&, std::string_view text) {
    return store(field, parse_flag_set(K, text));
  }
};

// Each cast keeps the low eight bits: 0x1d1f21 shifted by 16 gives 0x1d, by 8 gives 0x1d1f and
// keeps 0x1f, and unshifted keeps 0x21. Bits above the lowest 24 are dropped.
constexpr Rgb rgb_of(uint32_t hex) {
  return Rgb{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex)};
}

// Failures of the colour parser are reported as InvalidValue, whereas the terminal colour kinds
// below keep their parser's own error.
struct Color : Value<Rgb> {
  static Rgb initial(uint32_t hex) { return rgb_of(hex); }
  static Result<void> parse(Rgb& field, const Allocator&, std::string_view text) {
    return store_valid(field, color_parse(text));
  }
};

struct OptColor : Value<std::optional<Rgb>> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store_valid(field, color_parse(text));
  }
};

struct TermColor : Value<TerminalColor> {
  // A default can only be a fixed colour, since the kind is set to `color` here; the other kinds
  // of terminal colour are reached through `parse`.
  static TerminalColor initial(uint32_t hex) { return TerminalColor{TerminalColorKind::color, rgb_of(hex)}; }
  static Result<void> parse(TerminalColor& field, const Allocator&, std::string_view text) {
    return store(field, parse_terminal_color(text));
  }
};

struct OptTermColor : Value<std::optional<TerminalColor>> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_terminal_color(text));
  }
};

struct OptBoldColor : Value<std::optional<BoldColor>> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_bold_color(text));
  }
};

struct OptMetric : Value<std::optional<MetricModifier>> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_metric_modifier(text));
  }
  // Hides the inherited == so that only the number belonging to the modifier's kind is compared.
  static bool equal(const Storage& a, const Storage& b);
};

struct Padding : Value<PaddingPair> {
  static PaddingPair initial(uint32_t start, uint32_t end) { return PaddingPair{start, end}; }
  static Result<void> parse(PaddingPair& field, const Allocator&, std::string_view text) {
    return store(field, parse_padding_pair(text));
  }
};

struct ScrollMultiplier : Value<MouseScrollMultiplier> {
  static MouseScrollMultiplier initial(double precision, double discrete) {
    return MouseScrollMultiplier{precision, discrete};
  }
  // The parser gets the field itself instead of returning a value, so leaving the field unchanged
  // on failure is the parser's duty; `store` does not guard it here. The same holds for the other
  // kinds that pass `field` straight on.
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_mouse_scroll_multiplier(field, arena, text);
  }
};

struct QuickSize : Value<QuickTerminalSize> {
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_quick_terminal_size(text));
  }
};

struct Blur : Value<BackgroundBlur> {
  // An empty text stands for the key given alone, and the parser decides what that means. It
  // cannot be confused with a written empty value, because that goes to `reset` and not to
  // `parse`.
  static Result<void> absent(Storage& field, const Allocator&) { return store(field, parse_background_blur({})); }
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return store(field, parse_background_blur(text));
  }
};

// Stored in 32 bits, as the C layout reads it.
struct WindowDecoration : Value<uint32_t> {
  // The default is looked up in the name list while a user's value goes through
  // `parse_window_decoration`. Both have to give the same number for the same name, or the default
  // would differ from the same setting written out.
  static uint32_t initial(std::string_view name) { return enum_lookup(EnumKind::window_decoration, name).value_or(0); }
  static Result<void> absent(uint32_t& field, const Allocator&) { return store(field, parse_window_decoration({})); }
  static Result<void> parse(uint32_t& field, const Allocator&, std::string_view text) {
    return store(field, parse_window_decoration(text));
  }
};

// Texts: copied as they stand, NUL-terminated (`OptString`, `String`) or
// not (`Bytes`).
struct OptString : Value<std::optional<std::string_view>> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text);
  // Assigning the optional would copy only the view, so this kind needs a clone that moves the
  // bytes into the target's arena.
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
};

struct String : Value<std::string_view> {
  // The view is returned without copying its bytes, so the default text must outlive each record
  // that uses it, as a string literal does.
  static std::string_view initial(std::string_view text) { return text; }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text);
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
};

struct Bytes : Value<std::string_view> {
  // Two forms, because a key of this kind may have no default text; it then starts as an empty
  // view with a null data pointer.
  static std::string_view initial() { return {}; }
  static std::string_view initial(std::string_view text) { return text; }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text);
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
};

struct Repeatable : Value<RepeatableString> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_repeatable_string(field, arena, text);
  }
  // Ignores the image and empties the list, so a key that has default entries would lose them on
  // an empty value instead of getting them back. The old entries' memory is not released here; it
  // stays with the arena.
  static Result<void> reset(Storage& field, const Storage&, const Allocator&) {
    field = {};
    return {};
  }
  // The replace-on-next flag is the loader's, not the value's.
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

// The storage type is written `config::PathList` because the bare name already means this struct
// at that point. Unlike `Repeatable` it inherits `reset`, so an empty value brings back the
// image's list.
struct PathList : Value<config::PathList> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_path_list(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct FontStyle : Value<config::FontStyle> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    // The parser builds a separate value with the arena and `store` assigns it afterwards, so a
    // bad style leaves the current one in place.
    return store(field, parse_font_style(arena, text));
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct FontVariations : Value<List<FontVariation>> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_font_variation(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct CodepointMap : Value<FontCodepointMap> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_font_codepoint_map(field, arena, text);
  }
  // The whole map is copied before `to` is assigned, so running out of memory on the way leaves
  // the target as it was.
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena) {
    return store(to, font_codepoint_map_clone(from, arena));
  }
  static bool equal(const Storage& a, const Storage& b);
};

struct ClipboardMap : Value<ClipboardCodepointMap> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_clipboard_codepoint_map(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct Env : Value<ConfigEnv> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_env_entry(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct Input : Value<InputList> {
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_input_entry(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

// The image's list is constant data; the parser always builds a new one.
struct WordChars : Value<List<uint32_t>> {
  static Storage initial();
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text);
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct Palette : Value<config::Palette> {
  static Storage initial();
  // Works on the field in place and takes no arena. The inherited `clone` is also enough for this
  // reason: the colours are part of the value itself, not a list elsewhere.
  static Result<void> parse(Storage& field, const Allocator&, std::string_view text) {
    return parse_palette_entry(field, text);
  }
  // The mask counts as well, so two palettes with the same colours but different masks are not
  // equal.
  static bool equal(const Storage& a, const Storage& b) { return a.colors == b.colors && a.mask == b.mask; }
};

struct OptTheme : Value<std::optional<ConfigTheme>> {
  // The key alone is passed on as an empty text, so it is the theme parser, not the base's
  // ValueRequired, that decides the outcome and the error.
  static Result<void> absent(Storage& field, const Allocator& arena) { return store(field, parse_theme(arena, {})); }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return store(field, parse_theme(arena, text));
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

// An absent value or one that leaves no path changes nothing.
struct OptPath : Value<std::optional<Path>> {
  // Succeeds where most kinds answer ValueRequired, so a path key given alone raises no diagnostic
  // and keeps an earlier path.
  static Result<void> absent(Storage&, const Allocator&) { return {}; }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return parse_path(field, arena, text);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct OptWorkingDirectory : Value<std::optional<WorkingDirectory>> {
  // Here too the parser is asked with an empty text, and the field changes only if it accepts
  // that.
  static Result<void> absent(Storage& field, const Allocator& arena) {
    return store(field, parse_working_directory(arena, {}));
  }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return store(field, parse_working_directory(arena, text));
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct OptCommand : Value<std::optional<ConfigCommand>> {
  static Result<void> absent(Storage& field, const Allocator& arena) { return store(field, parse_command(arena, {})); }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return store(field, parse_command(arena, text));
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

// A set list is parsed in place; an unset one is set only when its first
// value parses.
struct OptColorList : Value<std::optional<List<Rgb>>> {
  static Result<void> absent(Storage& field, const Allocator& arena);
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text);
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

// Link rules cannot be configured yet; an empty value removes them all.
struct Links : Value<List<LinkRule>> {
  static Result<void> absent(Storage&, const Allocator&) { return fail(Error::NotImplemented); }
  static Result<void> parse(Storage&, const Allocator&, std::string_view) { return fail(Error::NotImplemented); }
  // Emptying the list also removes the rule that `install` added, so for this kind an empty value
  // does not mean going back to the default.
  static Result<void> reset(Storage& field, const Storage&, const Allocator&) {
    field = {};
    return {};
  }
  // The image's list is empty and the built-in rule is added here. It is appended without
  // clearing, so a second call on the same field would leave the rule in it twice.
  static Result<void> install(Storage& field, const Allocator& arena) {
    return list_append(field, arena, link_rule_default());
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

struct Keybind : Value<input::Keybinds> {
  // `nullopt` marks the key given alone, so the parser can tell that apart from any text.
  static Result<void> absent(Storage& field, const Allocator& arena) {
    return input::keybinds_parse_value(field, arena, std::nullopt);
  }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return input::keybinds_parse_value(field, arena, text);
  }
  // The image is not used: `initial` is the base's `T{}`, an image without the default bindings,
  // and assigning it would leave the user without them. An empty value therefore runs the same
  // step as `config_default`, and it can fail for lack of memory, which assigning an image cannot.
  static Result<void> reset(Storage& field, const Storage&, const Allocator& arena) { return install(field, arena); }
  static Result<void> install(Storage& field, const Allocator& arena) {
    return input::keybinds_install_defaults(field, arena);
  }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena) {
    return store(to, input::keybinds_clone(from, arena));
  }
  static bool equal(const Storage& a, const Storage& b);
};

struct KeyRemap : Value<input::KeyRemap> {
  static Result<void> absent(Storage& field, const Allocator& arena) {
    return input::key_remap_parse(field, arena, std::nullopt);
  }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return input::key_remap_parse(field, arena, text);
  }
  // An empty value and the key given alone have one meaning here, so both take the same path
  // through the parser.
  static Result<void> reset(Storage& field, const Storage&, const Allocator& arena) { return absent(field, arena); }
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena) {
    return store(to, input::key_remap_clone(from, arena));
  }
  static bool equal(const Storage& a, const Storage& b);
};

struct CommandPalette : Value<input::CommandPaletteEntries> {
  static Result<void> absent(Storage& field, const Allocator& arena) {
    return input::command_palette_entry_parse(field, arena, std::nullopt);
  }
  static Result<void> parse(Storage& field, const Allocator& arena, std::string_view text) {
    return input::command_palette_entry_parse(field, arena, text);
  }
  // As with `Keybind`, the default entries come from `install` and not from the image, so a reset
  // has to build them in the arena.
  static Result<void> reset(Storage& field, const Storage&, const Allocator& arena) { return install(field, arena); }
  static Result<void> install(Storage& field, const Allocator& arena);
  // The C forms are made again from the copied actions.
  static Result<void> clone(Storage& to, const Storage& from, const Allocator& arena);
  static bool equal(const Storage& a, const Storage& b);
};

}  // namespace plinket::config::kind
