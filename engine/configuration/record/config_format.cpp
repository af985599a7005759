// One writer per kind of the key list, chosen by the kind's type.
#include "engine/configuration/record/config_format.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/base/float_decimal.h"
#include "engine/config/values/format_duration.h"
#include "engine/config/values/format_entry.h"
#include "engine/config/values/utf8.h"
#include "engine/input/action_format.h"

namespace plinket::config {

namespace {

// Turns one field of a Config into configuration lines. The switch in config_format_key names the
// key's kind, Of wraps that kind in an empty tag value, and overload resolution picks the matching
// `format`, so the overloads have to stand above the switch. Plain values go straight to a
// format_entry call, while compound ones are put together piece by piece through `text`, `decimal`
// and similar helpers. optional_line and each_line supply the empty line for absent values and
// empty lists. Nothing is kept between calls, and an error goes back to the caller as soon as it
// appears.
template <typename Kind>
using Of = std::type_identity<Kind>;
using Key = std::string_view;

// Short name for the raw write, so that the piecewise writers below can chain many small steps. It
// adds no key, separator or line feed.
Result<void> text(ByteWriter& writer, std::string_view value) { return byte_writer_write_text(writer, value); }

template <std::integral T>
Result<void> decimal(ByteWriter& writer, T value) {
  // The longest 64-bit values, such as 18446744073709551615 or -9223372036854775808, take 20
  // characters, so 24 bytes hold them.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // to_chars writes no terminating zero, so the length comes from the end pointer: for 120 it is
  // 3.
  return text(writer, {digits, static_cast<size_t>(end - digits)});
}

// Absent optionals write the empty line; present ones their kind's line.
template <typename T, typename Write>
Result<void> optional_line(Key key, const std::optional<T>& value, ByteWriter& writer, Write write) {
  // Only a value that is present reaches `write`, so the callbacks never have to test for absence.
  if (!value) return format_entry_empty(key, writer);
  return write(*value);
}

// One line per element, or the empty line for none.
template <typename T, typename Write>
Result<void> each_line(Key key, std::span<const T> items, ByteWriter& writer, Write write) {
  if (items.empty()) return format_entry_empty(key, writer);
  for (const T& item : items) {
    // The first failing element ends the loop. Lines of earlier elements have already gone to the
    // writer and are not taken back.
    if (auto r = write(item); !r) return r;
  }
  return {};
}

Result<void> format(Of<kind::Bool>, Key key, bool value, ByteWriter& writer) { return format_entry_bool(key, value, writer); }

Result<void> format(Of<kind::OptBool>, Key key, std::optional<bool> value, ByteWriter& writer) {
  // The callback captures by reference, which holds because optional_line calls it before
  // returning and does not store it.
  return optional_line(key, value, writer, [&](bool v) { return format_entry_bool(key, v, writer); });
}

// T is deduced from the kind's tag as well as from the value, so the field must have exactly the
// integer type that its kind names.
template <typename T>
Result<void> format(Of<kind::Int<T>>, Key key, T value, ByteWriter& writer) { return format_entry_int(key, value, writer); }

template <typename T>
Result<void> format(Of<kind::OptInt<T>>, Key key, std::optional<T> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](T v) { return format_entry_int(key, v, writer); });
}

// Takes the same uint64_t as an integer kind could, so the tag alone sends a limit to its own
// entry writer.
Result<void> format(Of<kind::Limit>, Key key, uint64_t value, ByteWriter& writer) { return format_entry_limit(key, value, writer); }

Result<void> format(Of<kind::F32>, Key key, float value, ByteWriter& writer) { return format_entry_f32(key, value, writer); }
Result<void> format(Of<kind::F64>, Key key, double value, ByteWriter& writer) { return format_entry_f64(key, value, writer); }
// Stored as a plain float; the separate tag lets this kind change its text without touching other
// F32 keys.
Result<void> format(Of<kind::FontPoints>, Key key, float value, ByteWriter& writer) {
  return format_entry_f32(key, value, writer);
}
Result<void> format(Of<kind::Opacity>, Key key, double value, ByteWriter& writer) {
  return format_entry_f64(key, value, writer);
}

Result<void> format(Of<kind::Dur>, Key key, Duration value, ByteWriter& writer) { return format_entry_duration(key, value, writer); }

Result<void> format(Of<kind::OptDur>, Key key, std::optional<Duration> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](Duration v) { return format_entry_duration(key, v, writer); });
}

template <EnumKind K, typename T>
Result<void> format(Of<kind::Enum<K, T>>, Key key, T value, ByteWriter& writer) {
  // The value is used directly as an index into the names of K, so it must be one of that table's
  // entries; no range check happens here.
  return format_entry_string(key, enum_table(K).names[value], writer);
}

template <EnumKind K, typename T>
Result<void> format(Of<kind::OptEnum<K, T>>, Key key, std::optional<T> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](T v) { return format_entry_string(key, enum_table(K).names[v], writer); });
}

// The field is a bare uint32_t and the kind carries no EnumKind, so the table is named here. The
// value has to be a valid index into it.
Result<void> format(Of<kind::WindowDecoration>, Key key, uint32_t value, ByteWriter& writer) {
  return format_entry_string(key, enum_table(EnumKind::window_decoration).names[value], writer);
}

// Every flag in order, set ones by name and cleared ones with "no-".
template <FlagSetKind K>
Result<void> format(Of<kind::Flags<K>>, Key key, uint32_t value, ByteWriter& writer) {
  // Bit i of the value belongs to entry i of the flag table, so the table's order is part of the
  // stored format. With flags a, b, c and the value 5 (binary 101) the text is "a,no-b,c". Cleared
  // flags are spelled out too, so the line states the whole set and does not lean on defaults.
  return format_entry_built<1024>(key, writer, [&](ByteWriter& out) -> Result<void> {
    std::span<const FlagName> flags = flag_set_info(K).flags;
    for (size_t i = 0; i < flags.size(); ++i) {
      if (auto r = text(out, i == 0 ? "" : ","); !r) return r;
      // The shift needs i below 32, the width of the value, which limits how many flags a table
      // may hold.
      if (auto r = text(out, (value >> i) & 1 ? "" : "no-"); !r) return r;
      if (auto r = text(out, flags[i].name); !r) return r;
    }
    return {};
  });
}

Result<void> format(Of<kind::Color>, Key key, Rgb value, ByteWriter& writer) { return format_entry_color(key, value, writer); }

Result<void> format(Of<kind::OptColor>, Key key, std::optional<Rgb> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](Rgb v) { return format_entry_color(key, v, writer); });
}

Result<void> format(Of<kind::TermColor>, Key key, TerminalColor value, ByteWriter& writer) {
  // The two cell kinds stand for a colour taken from elsewhere, so they are written as words and
  // `rgb` is read only for the remaining kind.
  if (value.kind == TerminalColorKind::cell_foreground) return format_entry_string(key, "cell-foreground", writer);
  if (value.kind == TerminalColorKind::cell_background) return format_entry_string(key, "cell-background", writer);
  return format_entry_color(key, value.rgb, writer);
}

Result<void> format(Of<kind::OptTermColor>, Key key, std::optional<TerminalColor> value, ByteWriter& writer) {
  // Passes a present value on to the TermColor overload, so both kinds share one spelling. That
  // overload must stay declared above this one.
  return optional_line(key, value, writer, [&](TerminalColor v) { return format(Of<kind::TermColor>{}, key, v, writer); });
}

Result<void> format(Of<kind::OptBoldColor>, Key key, std::optional<BoldColor> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](BoldColor v) {
    // `rgb` is read only when the kind is not `bright`.
    return v.kind == BoldColorKind::bright ? format_entry_string(key, "bright", writer) : format_entry_color(key, v.rgb, writer);
  });
}

Result<void> format(Of<kind::OptMetric>, Key key, std::optional<MetricModifier> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](MetricModifier v) -> Result<void> {
    // An absolute modifier is a bare integer; the percent sign below is what tells the relative
    // form apart from it.
    if (v.kind == MetricModifierKind::absolute) return format_entry_int(key, v.absolute, writer);
    return format_entry_built<1024>(key, writer, [&](ByteWriter& out) -> Result<void> {
      // The multiplier is written as a change from 1: 1.5 gives 50 and 0.75 gives -25, each
      // followed by "%".
      if (auto r = float_decimal_write(out, (v.multiplier - 1) * 100); !r) return r;
      return text(out, "%");
    });
  });
}

Result<void> format(Of<kind::Padding>, Key key, PaddingPair value, ByteWriter& writer) {
  return format_entry_built<128>(key, writer, [&](ByteWriter& out) -> Result<void> {
    // Equal sides collapse to one number: 4 and 4 give "4", while 4 and 8 give "4,8". The early
    // return hands back `r`, which is either the failure or the success of the first number.
    if (auto r = decimal(out, value.start); !r || value.start == value.end) return r;
    if (auto r = text(out, ","); !r) return r;
    return decimal(out, value.end);
  });
}

Result<void> format(Of<kind::ScrollMultiplier>, Key key, MouseScrollMultiplier value, ByteWriter& writer) {
  return format_entry_built<4096>(key, writer, [&](ByteWriter& out) -> Result<void> {
    // Both fields carry their label and are written even when they are equal, so neither depends
    // on the other when read.
    if (auto r = text(out, "precision:"); !r) return r;
    if (auto r = float_decimal_write(out, value.precision); !r) return r;
    if (auto r = text(out, ",discrete:"); !r) return r;
    return float_decimal_write(out, value.discrete);
  });
}

// Pixels get "px", as in "400px"; any other kind is written as a percentage. Callers must
// therefore sort out `none` first, because it would land in the percentage branch.
Result<void> quick_dimension(ByteWriter& out, QuickTerminalDimension dimension) {
  if (dimension.kind == QuickTerminalSizeKind::pixels) {
    if (auto r = decimal(out, dimension.pixels); !r) return r;
    return text(out, "px");
  }
  if (auto r = float_decimal_write(out, dimension.percentage); !r) return r;
  return text(out, "%");
}

// Nothing at all without a primary size.
Result<void> format(Of<kind::QuickSize>, Key key, QuickTerminalSize value, ByteWriter& writer) {
  // Returns success without a line, unlike the optional kinds, which write an empty one. A
  // secondary size is disregarded in this case.
  if (value.primary.kind == QuickTerminalSizeKind::none) return {};
  return format_entry_built<4096>(key, writer, [&](ByteWriter& out) -> Result<void> {
    // The secondary size follows after a comma only if it is set: a percentage and then 400 pixels
    // ends in "%,400px".
    if (auto r = quick_dimension(out, value.primary); !r || value.secondary.kind == QuickTerminalSizeKind::none) return r;
    if (auto r = text(out, ","); !r) return r;
    return quick_dimension(out, value.secondary);
  });
}

Result<void> format(Of<kind::Blur>, Key key, BackgroundBlur value, ByteWriter& writer) {
  switch (value.kind) {
    case BackgroundBlurKind::false_: return format_entry_string(key, "false", writer);
    case BackgroundBlurKind::true_: return format_entry_string(key, "true", writer);
    case BackgroundBlurKind::macos_glass_regular: return format_entry_string(key, "macos-glass-regular", writer);
    case BackgroundBlurKind::macos_glass_clear: return format_entry_string(key, "macos-glass-clear", writer);
    // Leaves the switch for the integer line below, the only place where `radius` is read.
    case BackgroundBlurKind::radius: break;
  }
  return format_entry_int(key, value.radius, writer);
}

Result<void> format(Of<kind::OptString>, Key key, std::optional<std::string_view> value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](std::string_view v) { return format_entry_string(key, v, writer); });
}

Result<void> format(Of<kind::String>, Key key, std::string_view value, ByteWriter& writer) {
  return format_entry_string(key, value, writer);
}

Result<void> format(Of<kind::Bytes>, Key key, std::string_view value, ByteWriter& writer) {
  return format_entry_string(key, value, writer);
}

// A list of three strings becomes three lines with the same key, in list order, which keeps the
// order when they are loaded again.
Result<void> format(Of<kind::Repeatable>, Key key, const RepeatableString& value, ByteWriter& writer) {
  return each_line(key, value.list.span(), writer, [&](std::string_view v) { return format_entry_string(key, v, writer); });
}

// The reader takes a leading "?" for the mark and then one pair of quotes
// around the text off it: a text that would lose either is quoted.
Result<void> path_line(Key key, const Path& path, ByteWriter& writer) {
  const bool optional = path.kind == PathKind::optional;
  // The mark's line is built in a scratch of the mark and 1024 bytes.
  if (optional && path.text.size() > 1024) return fail(Error::OutOfMemory);
  // The size test keeps a text that is a single quote character from counting as its own opening
  // and closing quote.
  const bool enclosed = path.text.size() >= 2 && path.text.front() == '"' && path.text.back() == '"';
  const std::string_view quote = enclosed || (!optional && path.text.starts_with('?')) ? "\"" : "";
  // The mark goes before the opening quote, since the reader looks for it first; inside the quotes
  // it would belong to the path.
  return format_entry_parts(key, {optional ? "?" : "", quote, path.text, quote}, writer);
}

Result<void> format(Of<kind::PathList>, Key key, const PathList& value, ByteWriter& writer) {
  return each_line(key, value.span(), writer, [&](const Path& path) { return path_line(key, path, writer); });
}

Result<void> format(Of<kind::OptPath>, Key key, const std::optional<Path>& value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](const Path& path) { return path_line(key, path, writer); });
}

Result<void> format(Of<kind::FontStyle>, Key key, const FontStyle& value, ByteWriter& writer) {
  if (value.kind == FontStyleKind::default_) return format_entry_string(key, "default", writer);
  // `disabled` is spelled "false" in the configuration, not by the enumerator's name.
  if (value.kind == FontStyleKind::disabled) return format_entry_string(key, "false", writer);
  return format_entry_string(key, value.name, writer);
}

Result<void> format(Of<kind::FontVariations>, Key key, const List<FontVariation>& value, ByteWriter& writer) {
  return each_line(key, value.span(), writer, [&](const FontVariation& variation) {
    return format_entry_built<128>(key, writer, [&](ByteWriter& out) -> Result<void> {
      // The id packs four characters with the first in the highest byte: 0x77676874 comes out as
      // "wght". The array has no terminating zero, so its length of 4 is passed along.
      char tag[4] = {char(variation.id >> 24), char(variation.id >> 16), char(variation.id >> 8), char(variation.id)};
      if (auto r = text(out, {tag, 4}); !r) return r;
      if (auto r = text(out, "="); !r) return r;
      return float_decimal_write(out, variation.value);
    });
  });
}

// "U+" and at least four uppercase hexadecimal digits.
Result<void> codepoint(ByteWriter& out, uint32_t value) {
  // "U+", at most eight hexadecimal digits and the terminating zero need 11 bytes. Four digits is
  // a minimum, not a limit: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600".
  char digits[16];
  int length = std::snprintf(digits, sizeof digits, "U+%04X", value);
  return text(out, {digits, static_cast<size_t>(length)});
}

Result<void> range(ByteWriter& out, CodepointRange value) {
  // A range of one codepoint is written without a dash; 0x41 to 0x5A gives "U+0041-U+005A".
  if (auto r = codepoint(out, value.first); !r || value.first == value.last) return r;
  if (auto r = text(out, "-"); !r) return r;
  return codepoint(out, value.last);
}

Result<void> format(Of<kind::CodepointMap>, Key key, const FontCodepointMap& value, ByteWriter& writer) {
  return each_line(key, value.span(), writer, [&](const FontCodepointEntry& entry) {
    return format_entry_built<1024>(key, writer, [&](ByteWriter& out) -> Result<void> {
      if (auto r = range(out, entry.range); !r) return r;
      if (auto r = text(out, "="); !r) return r;
      // Of the descriptor only the family reaches the line; none of its other settings are
      // written.
      return text(out, entry.descriptor.family);
    });
  });
}

Result<void> format(Of<kind::ClipboardMap>, Key key, const ClipboardCodepointMap& value, ByteWriter& writer) {
  return each_line(key, value.span(), writer, [&](const ClipboardCodepointEntry& entry) {
    return format_entry_built<1024>(key, writer, [&](ByteWriter& out) -> Result<void> {
      if (auto r = range(out, entry.range); !r) return r;
      if (auto r = text(out, "="); !r) return r;
      // The kind decides which member of the replacement is read. Mapping 0x2500 to the codepoint
      // 0x2D gives "U+2500=U+002D"; a text replacement is copied as it is.
      if (entry.replacement.kind == ClipboardReplacementKind::codepoint) return codepoint(out, entry.replacement.codepoint);
      return text(out, entry.replacement.text);
    });
  });
}

Result<void> format(Of<kind::Env>, Key key, const ConfigEnv& value, ByteWriter& writer) {
  return each_line(key, value.entries.span(), writer, [&](const EnvEntry& entry) {
    // The line holds a second equals sign, between the variable's name and its value, after the
    // one that follows the key.
    return format_entry_parts(key, {entry.name, "=", entry.value}, writer);
  });
}

Result<void> format(Of<kind::Input>, Key key, const InputList& value, ByteWriter& writer) {
  return each_line(key, value.span(), writer, [&](const InputEntry& entry) {
    return format_entry_built<4096>(key, writer, [&](ByteWriter& out) -> Result<void> {
      // The prefix is written for both kinds, so a raw text that itself begins with "path:" still
      // reads as raw.
      if (auto r = text(out, entry.kind == InputKind::raw ? "raw:" : "path:"); !r) return r;
      return text(out, entry.text);
    });
  });
}

// A backslash, which the parser takes for an escape, and the control
// characters, which a line cannot show, as escapes.
size_t word_char_text(uint32_t c, char* out) {
  constexpr char kHex[] = "0123456789abcdef";
  // These four have a two-character escape. They are tested before the range check below, which
  // would otherwise give a line feed the longer form "\x0a".
  std::string_view escape = c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : "";
  if (!escape.empty()) {
    std::memcpy(out, escape.data(), escape.size());
    return escape.size();
  }
  if (c < 0x20) {
    // Always two digits: 0x1b splits into 1 and 11 and gives "\x1b". These four bytes are the
    // longest escape, so `out` must have room for at least four.
    const char hex[] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    std::memcpy(out, hex, sizeof hex);
    return sizeof hex;
  }
  return utf8_encode(c, out);
}

// After the U+0000 every list starts with; cut at 4096 bytes.
Result<void> format(Of<kind::WordChars>, Key key, const List<uint32_t>& value, ByteWriter& writer) {
  char out[4096];
  size_t length = 0;
  // Starts at 1 to leave out the leading U+0000. An empty list also skips the loop, as 1 is not
  // below 0, and writes an empty text.
  for (size_t i = 1; i < value.count; ++i) {
    uint32_t c = value[i];
    // Surrogates and values above U+10FFFF have no UTF-8 form, so they are left out instead of
    // failing the line.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) continue;
    char encoded[8];
    size_t size = word_char_text(c, encoded);
    // Checked before the copy, so the cut falls between characters: with 4094 bytes used, a
    // three-byte character is dropped whole and no UTF-8 sequence or escape is split.
    if (length + size > sizeof out) break;
    std::memcpy(out + length, encoded, size);
    length += size;
  }
  return format_entry_string(key, {out, length}, writer);
}

Result<void> format(Of<kind::Palette>, Key key, const Palette& value, ByteWriter& writer) {
  // Every index gets its own line, "0=" first, whether or not its colour was ever changed. There
  // is no empty-line form here.
  for (size_t i = 0; i < value.colors.size(); ++i) {
    auto line = format_entry_built<128>(key, writer, [&](ByteWriter& out) -> Result<void> {
      if (auto r = decimal(out, i); !r) return r;
      if (auto r = text(out, "="); !r) return r;
      return color_format_hex(out, value.colors[i]);
    });
    if (!line) return line;
  }
  return {};
}

bool has_blank_end(std::string_view name) {
  return !name.empty() && (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t');
}

// A name of the pair form as the element reader takes it back: quoted, with
// escapes, when it is empty, has blanks at its ends or holds a separator, a
// quote or a backslash.
Result<void> theme_name(ByteWriter& out, std::string_view name) {
  // Plain names go out unquoted. A comma would end the field early in "light:a,dark:b", so the
  // name "a,b" takes the quoted path below.
  if (!name.empty() && !has_blank_end(name) && name.find_first_of(",\"\\") == std::string_view::npos) {
    return text(out, name);
  }
  if (auto r = text(out, "\""); !r) return r;
  // The escaping works on the content only; the surrounding quotes are written separately so that
  // they stay unescaped.
  if (auto r = input::format_escaped_text(name, out); !r) return r;
  return text(out, "\"");
}

// One name for both unless the single form would read back otherwise.
Result<void> format(Of<kind::OptTheme>, Key key, const std::optional<ConfigTheme>& value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](const ConfigTheme& theme) {
    // Two equal names "dusk" give just "dusk", while "a" and "b" give "light:a,dark:b". A colon
    // could make a single name look like the pair form, so "x:y" for both is written as
    // "light:x:y,dark:x:y".
    const bool single = theme.light == theme.dark && !theme.light.empty() && !has_blank_end(theme.light) &&
                        theme.light.find(':') == std::string_view::npos;
    if (single) return format_entry_string(key, theme.light, writer);
    return format_entry_built<4096>(key, writer, [&](ByteWriter& out) -> Result<void> {
      if (auto r = text(out, "light:"); !r) return r;
      if (auto r = theme_name(out, theme.light); !r) return r;
      if (auto r = text(out, ",dark:"); !r) return r;
      return theme_name(out, theme.dark);
    });
  });
}

Result<void> format(Of<kind::OptWorkingDirectory>, Key key, const std::optional<WorkingDirectory>& value,
                    ByteWriter& writer) {
  return optional_line(key, value, writer, [&](const WorkingDirectory& directory) {
    // Home and inherit are words of their own; `path` is read only after the switch, for the kind
    // that carries one.
    switch (directory.kind) {
      case WorkingDirectoryKind::home: return format_entry_string(key, "home", writer);
      case WorkingDirectoryKind::inherit: return format_entry_string(key, "inherit", writer);
      case WorkingDirectoryKind::path: break;
    }
    return format_entry_string(key, directory.path, writer);
  });
}

Result<void> format(Of<kind::OptCommand>, Key key, const std::optional<ConfigCommand>& value, ByteWriter& writer) {
  return optional_line(key, value, writer, [&](const ConfigCommand& command) {
    return format_entry_built<4096>(key, writer, [&](ByteWriter& out) -> Result<void> {
      // A shell text "direct:x" is written as "shell:direct:x", since the bare text would read
      // back as a direct command. Ordinary shell texts stay without a prefix.
      if (command.kind == CommandKind::shell) {
        // A text that starts like a prefix of its own keeps the shell's.
        const bool prefixed = command.shell.starts_with("direct:") || command.shell.starts_with("shell:");
        if (prefixed) {
          if (auto r = text(out, "shell:"); !r) return r;
        }
        return text(out, command.shell);
      }
      if (auto r = text(out, "direct:"); !r) return r;
      // Arguments are joined by single spaces after the prefix: "ls" and "-l" give "direct:ls -l".
      for (size_t i = 0; i < command.direct.size(); ++i) {
        if (auto r = text(out, i == 0 ? "" : " "); !r) return r;
        if (auto r = text(out, command.direct[i]); !r) return r;
      }
      return Result<void>{};
    });
  });
}

Result<void> format(Of<kind::OptColorList>, Key key, const std::optional<List<Rgb>>& value, ByteWriter& writer) {
  // An absent list and an empty one give the same empty line, so the text does not tell them
  // apart.
  if (!value || value->count == 0) return format_entry_empty(key, writer);
  return format_entry_built<1024>(key, writer, [&](ByteWriter& out) -> Result<void> {
    for (size_t i = 0; i < value->count; ++i) {
      if (auto r = text(out, i == 0 ? "" : ","); !r) return r;
      if (auto r = color_format_hex(out, (*value)[i]); !r) return r;
    }
    return {};
  });
}

// Writes nothing and succeeds. The overload still has to exist, because the switch in
// config_format_key expands to a call for this kind too.
Result<void> format(Of<kind::Links>, Key, const List<LinkRule>&, ByteWriter&) { return {}; }

Result<void> format(Of<kind::Keybind>, Key key, const input::Keybinds& value, ByteWriter& writer) {
  // The writer itself is handed over by address, so the lines go straight to the stream instead of
  // through a scratch of this function.
  return input::keybinds_format_docs(value, input::KeybindOutputContext{key, &writer}, false);
}

// "left_" or "right_" and the first modifier the set holds.
Result<void> modifier(ByteWriter& out, input::Mods mods) {
  constexpr std::string_view kNames[] = {"shift", "ctrl", "alt", "super"};
  for (size_t bit = 0; bit < 4; ++bit) {
    // The modifiers sit in bits 0 to 3 in the order of kNames, and the matching bit counted from
    // kModSideShift marks the right side. Bit 1 with its side bit gives "right_ctrl". The first
    // hit returns, so a set of several writes its lowest one, and an empty set writes nothing.
    if (!(mods & (1u << bit))) continue;
    if (auto r = text(out, mods & (input::kModSideShift << bit) ? "right_" : "left_"); !r) return r;
    return text(out, kNames[bit]);
  }
  return {};
}

Result<void> format(Of<kind::KeyRemap>, Key key, const input::KeyRemap& value, ByteWriter& writer) {
  // Keys and values are parallel spans: target i belongs to source i, which is why one index
  // serves both.
  std::span<const input::Mods> sources = terminal::indexed_map_keys(value.entries);
  std::span<const input::Mods> targets = terminal::indexed_map_values(value.entries);
  if (sources.empty()) return format_entry_empty(key, writer);
  for (size_t i = 0; i < sources.size(); ++i) {
    auto line = format_entry_built<64>(key, writer, [&](ByteWriter& out) -> Result<void> {
      if (auto r = modifier(out, sources[i]); !r) return r;
      if (auto r = text(out, "="); !r) return r;
      return modifier(out, targets[i]);
    });
    if (!line) return line;
  }
  return {};
}

// The palette's reader takes record parameters as field lists
// ("write_screen_file:action:copy,emit:vt"), not as the binding form.
Result<void> palette_action(ByteWriter& out, const input::BindingAction& action) {
  input::ActionParameter parameter = input::action_parameter(action.kind);
  if (parameter == input::ActionParameter::write_file) {
    // The chain stops at the first piece that fails. Its result is only a bool, so the original
    // error is replaced by OutOfMemory.
    bool written = text(out, input::action_name(action.kind)) && text(out, ":action:") &&
                   text(out, input::kWriteFileActionNames[static_cast<size_t>(action.write_file.action)]) &&
                   text(out, ",emit:") && text(out, input::kWriteFileFormatNames[static_cast<size_t>(action.write_file.emit)]);
    return written ? Result<void>{} : fail(Error::OutOfMemory);
  }
  if (parameter == input::ActionParameter::resize_split) {
    // The fields are named by position: 0 is the direction and 1 the amount, so an amount of 10
    // ends the text with ",1:10".
    bool written = text(out, input::action_name(action.kind)) && text(out, ":0:") &&
                   text(out, input::kResizeDirectionNames[static_cast<size_t>(action.resize_split.direction)]) &&
                   text(out, ",1:") && decimal(out, action.resize_split.amount);
    return written ? Result<void>{} : fail(Error::OutOfMemory);
  }
  return input::action_format(action, out);
}

Result<void> palette_entry(ByteWriter& out, const input::CommandPaletteEntry& entry) {
  // Each piece leaves its quote open and the next one closes it. Without a description, the title
  // "Copy" is followed directly by the piece that closes its quote and opens the action.
  if (auto r = text(out, "title:\""); !r) return r;
  if (auto r = input::format_escaped_text(entry.title, out); !r) return r;
  if (!entry.description.empty()) {
    if (auto r = text(out, "\",description:\""); !r) return r;
    if (auto r = input::format_escaped_text(entry.description, out); !r) return r;
  }
  if (auto r = text(out, "\",action:\""); !r) return r;
  if (auto r = palette_action(out, entry.action); !r) return r;
  return text(out, "\"");
}

// An action without a text form (cursor_key) fails its line alone.
Result<void> format(Of<kind::CommandPalette>, Key key, const input::CommandPaletteEntries& value, ByteWriter& writer) {
  return each_line(key, std::span<const input::CommandPaletteEntry>(value.entries, value.count), writer,
                   [&](const input::CommandPaletteEntry& entry) -> Result<void> {
                     // The entry is built in a local scratch so that its error can be sorted
                     // before anything goes to the stream: InvalidAction is kept, and any other
                     // failure is reported as OutOfMemory.
                     uint8_t scratch[4096];
                     ByteWriter out = byte_writer_fixed(scratch);
                     if (auto built = palette_entry(out, entry); !built) {
                       return fail(built.error() == Error::InvalidAction ? built.error() : Error::OutOfMemory);
                     }
                     // Reached only when the whole entry was built; `out.end` is the number of
                     // bytes it takes up in the scratch.
                     return format_entry_string(key, {reinterpret_cast<const char*>(scratch), out.end}, writer);
                   });
}

}  // namespace

Result<void> config_format_key(const Config& config, ConfigKey key, ByteWriter& writer) {
  switch (key) {
// Expands to one case per entry of the key list. The field's type must match what the `format`
// overload of its kind accepts, so a new kind without an overload stops the build.
#define PLINKET_CONFIG_KEY_FORMAT(field, name, Kind, ...) \
  case ConfigKey::field: return format(Of<kind::Kind>{}, name, config.field, writer);
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_FORMAT)
#undef PLINKET_CONFIG_KEY_FORMAT
  }
  // A key value outside the list matches no case: nothing is written and the call succeeds.
  return {};
}

}  // namespace plinket::config
