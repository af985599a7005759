// Every key's default, a value other than its default and fuzzed values,
// written as file lines and read back through the line reader: the same
// value comes back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/configuration/load/line_iterator.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/configuration/record/config_format.h"

namespace plinket::config {
namespace {

// An empty tag that carries the kind into overload resolution. The value type alone would not do:
// F32 and FontPoints both hold a float, yet need texts of their own, so each `sample` overload is
// picked by its tag first.
template <typename Kind>
using Of = std::type_identity<Kind>;

// Derived from the default, as a fixed text would equal it for some of the keys.
std::string sample(Of<kind::Bool>, bool initial) { return initial ? "false" : "true"; }
std::string sample(Of<kind::OptBool>, std::optional<bool>) { return "false"; }
// A fixed text works as long as no integer key has 7 as its default; EveryKeyReadsBackAsWritten
// asserts that the value differs and names the key when it does not.
template <typename T>
std::string sample(Of<kind::Int<T>>, T) { return "7"; }
std::string sample(Of<kind::OptI16>, std::optional<int16_t>) { return "-7"; }
std::string sample(Of<kind::OptU64>, std::optional<uint64_t>) { return "7"; }
std::string sample(Of<kind::Limit>, uint64_t) { return "12345"; }
std::string sample(Of<kind::F32>, float) { return "0.7"; }
std::string sample(Of<kind::F64>, double) { return "0.3"; }
std::string sample(Of<kind::FontPoints>, float) { return "10.5"; }
std::string sample(Of<kind::Opacity>, double) { return "0.3"; }
// Zero, which must not come back as the default.
std::string sample(Of<kind::Dur>, Duration) { return "0"; }
// The largest and smallest parts lie far apart, so rounding or dropping the small one on the way
// out shows up as a different value.
std::string sample(Of<kind::OptDur>, std::optional<Duration>) { return "1h 1us"; }
// The name after the default, wrapping at the end: with three names and a default of 2, (2 + 1) %
// 3 gives name 0. A table with a single name would give the default back.
template <EnumKind K, typename T>
std::string sample(Of<kind::Enum<K, T>>, T initial) {
  const EnumTable& table = enum_table(K);
  return std::string(table.names[(initial + 1) % table.names.size()]);
}
template <EnumKind K, typename T>
std::string sample(Of<kind::OptEnum<K, T>>, std::optional<T>) { return std::string(enum_table(K).names.back()); }
std::string sample(Of<kind::WindowDecoration>, uint32_t) { return "server"; }
// Flips every flag of the set, so that none can hide behind its default: with `a` on and `b` off
// at the start the text is "no-a,b".
template <FlagSetKind K>
std::string sample(Of<kind::Flags<K>>, uint32_t) {
  std::string text;
  for (const FlagName& flag : flag_set_info(K).flags) {
    text += (text.empty() ? "" : ",") + std::string(flag.initial ? "no-" : "") + std::string(flag.name);
  }
  return text;
}
std::string sample(Of<kind::Color>, Rgb) { return "#123456"; }
std::string sample(Of<kind::OptColor>, std::optional<Rgb>) { return "#123456"; }
std::string sample(Of<kind::TermColor>, TerminalColor) { return "cell-foreground"; }
std::string sample(Of<kind::OptTermColor>, std::optional<TerminalColor>) { return "#abcdef"; }
std::string sample(Of<kind::OptBoldColor>, std::optional<BoldColor>) { return "bright"; }
std::string sample(Of<kind::OptMetric>, std::optional<MetricModifier>) { return "20%"; }
std::string sample(Of<kind::Padding>, PaddingPair) { return "2,4"; }
std::string sample(Of<kind::ScrollMultiplier>, MouseScrollMultiplier) { return "precision:0.5,discrete:2"; }
std::string sample(Of<kind::QuickSize>, QuickTerminalSize) { return "25%,600px"; }
std::string sample(Of<kind::Blur>, BackgroundBlur) { return "20"; }
std::string sample(Of<kind::OptString>, std::optional<std::string_view>) { return "x y"; }
std::string sample(Of<kind::String>, std::string_view) { return "abc"; }
std::string sample(Of<kind::Bytes>, std::string_view) { return "abc"; }
std::string sample(Of<kind::Repeatable>, const RepeatableString&) { return "A"; }
std::string sample(Of<kind::PathList>, const PathList&) { return "?/p/x"; }
std::string sample(Of<kind::OptPath>, const std::optional<Path>&) { return "?/p/y"; }
std::string sample(Of<kind::FontStyle>, const FontStyle&) { return "Bold Italic"; }
std::string sample(Of<kind::FontVariations>, const List<FontVariation>&) { return "wght=700.5"; }
// A range and a single code point share one value, so both forms have to survive the trip.
std::string sample(Of<kind::CodepointMap>, const FontCodepointMap&) { return "U+E000-U+F8FF,U+E9=Symbols"; }
std::string sample(Of<kind::ClipboardMap>, const ClipboardCodepointMap&) { return "U+2500=U+002D"; }
std::string sample(Of<kind::Env>, const ConfigEnv&) { return "A=b"; }
std::string sample(Of<kind::Input>, const InputList&) { return "raw:hello\\n"; }
// The last three bytes are one character in UTF-8; writing or reading the list byte by byte would
// not give it back.
std::string sample(Of<kind::WordChars>, const List<uint32_t>&) { return "ab\xE2\x94\x82"; }
std::string sample(Of<kind::Palette>, const Palette&) { return "1=#010203"; }
std::string sample(Of<kind::OptTheme>, const std::optional<ConfigTheme>&) { return "light:A,dark:B"; }
std::string sample(Of<kind::OptWorkingDirectory>, const std::optional<WorkingDirectory>&) { return "/w"; }
std::string sample(Of<kind::OptCommand>, const std::optional<ConfigCommand>&) { return "direct:vim -x"; }
std::string sample(Of<kind::OptColorList>, const std::optional<List<Rgb>>&) { return "#112233,#445566"; }
// Needed because samples() calls an overload for every key, although the tests skip `link` before
// they use its text.
std::string sample(Of<kind::Links>, const List<LinkRule>&) { return ""; }
std::string sample(Of<kind::Keybind>, const input::Keybinds&) { return "ctrl+shift+f1=quit"; }
std::string sample(Of<kind::KeyRemap>, const input::KeyRemap&) { return "ctrl=super"; }
std::string sample(Of<kind::CommandPalette>, const input::CommandPaletteEntries&) { return "title:X \"1\",action:quit"; }

// One key with a text to set it to; samples() makes one for each entry of the key table.
struct Sample {
  ConfigKey key;
  std::string text;
};

// Expanding the key table keeps this list complete by itself: a new key joins the tests at once,
// and a key of a new kind does not compile until it has a `sample` overload. The default image
// supplies the initial values from which some overloads derive a different one.
std::vector<Sample> samples() {
  const Config& image = config_default_image();
  return {
#define PLINKET_SAMPLE(field, name, Kind, ...) {ConfigKey::field, sample(Of<kind::Kind>{}, image.field)},
      PLINKET_CONFIG_KEYS(PLINKET_SAMPLE)
#undef PLINKET_SAMPLE
  };
}

// Returns all the lines of one key, key names included. The text is copied into a string of its
// own before the writer's memory is freed.
std::string written(const Config& config, ConfigKey key) {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(config_format_key(config, key, growing.writer)) << config_key_name(key);
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

// Writes the record's lines of `key` into a file after a line that resets
// the key, reads the file into a fresh record and says whether the key came
// back as it was; `why` tells what was written.
bool reads_back(const Config& config, ConfigKey key, std::string& why) {
  // The name is put in front of the reset line only, because the lines from written() already
  // carry it.
  std::string_view name = config_key_name(key);
  // A list starting from its defaults would take them twice.
  std::string reset = key == ConfigKey::command_palette_entry ? " = clear\n" : " =\n";
  std::string lines = written(config, key);
  std::string contents = std::string(name) + reset + lines;
  // A file in memory gives the line reader a real descriptor to read from, with nothing to remove
  // from the disk afterwards.
  int fd = memfd_create("lines", MFD_CLOEXEC);
  // Writing leaves the file offset at the end, so without the seek that follows the reader would
  // meet the end of the file at once and see no lines.
  EXPECT_EQ(::write(fd, contents.data(), contents.size()), ssize_t(contents.size()));
  ::lseek(fd, 0, SEEK_SET);
  TestConfig read;
  char buffer[2048];
  // Begin and end of 0 mean that nothing is read ahead, unlike in config_load_open_file, which
  // fills the first block itself to look for a byte order mark.
  LineIterator iterator{fd, buffer, 0, 0, "lines"};
  bool parsed = cli_args_parse(read.config, c_allocator(), line_iterator_source(iterator)).has_value();
  ::close(fd);
  std::vector<std::string> messages = test_messages(read.config);
  // Filled in before any return, so the caller can print it whichever check fails. Of several
  // messages just the first is shown.
  why = std::string(name) + " wrote " + testing::PrintToString(lines) +
        (messages.empty() ? std::string() : " and read " + messages[0]);
  // Both are checked because a parse can succeed as a whole and still leave diagnostics about
  // single lines.
  if (!parsed || !messages.empty()) return false;
  // For the palette the colours alone decide; its other state takes no part in the comparison.
  if (key == ConfigKey::palette) return read.config.palette.colors == config.palette.colors;
  return config_key_equal(read.config, config, key);
}

// `link` writes no line at all.
bool written_as_lines(ConfigKey key) { return key != ConfigKey::link; }

// Sets each key to its sample and sends it through the file form. A rejected sample or one equal
// to the default ends the test, while a failed round trip is reported and the loop goes on with
// the next key.
TEST(ConfigFormat, EveryKeyReadsBackAsWritten) {
  for (const Sample& sample : samples()) {
    std::string_view name = config_key_name(sample.key);
    if (!written_as_lines(sample.key)) continue;
    TestConfig set;
    ASSERT_TRUE(set.set(name, sample.text)) << name;
    // The fresh record in reads_back() starts from the defaults, so a sample equal to the default
    // could pass even if its lines were ignored.
    ASSERT_FALSE(config_key_equal(set.config, config_default_image(), sample.key)) << name << " kept its default";
    std::string why;
    EXPECT_TRUE(reads_back(set.config, sample.key, why)) << why;
  }
}

// One record serves all keys, since reads_back() takes it as const and reads into a record of its
// own.
TEST(ConfigFormat, EveryDefaultReadsBackAsWritten) {
  TestConfig defaults;
  for (const Sample& sample : samples()) {
    if (!written_as_lines(sample.key)) continue;
    std::string why;
    EXPECT_TRUE(reads_back(defaults.config, sample.key, why)) << why;
  }
}

// Values made of pieces that the value parsers and the line reader treat
// specially: blanks at the ends, quotes, escapes, separators and prefixes.
std::string fuzzed_value(std::mt19937& random) {
  // Several pieces are deliberately incomplete, such as "ctrl+a=" or "wght=", and become whole
  // values only when a fitting piece happens to follow.
  static const std::vector<std::string> kPieces = {
      " ",      "\t",      "\"",     "\\",      ",",       ":",      "=",      "a",       "Z",         "7",
      "0.5",    "#",       "\xc3\xa9", "/",        "+",       ">",      ";",      "%",       "-",         "x y",
      "\r",     "'",       "U+41",   "U+2500", "true",    "false",  "1h",     "20%",     "#12ab34",   "direct:",
      "shell:", "raw:",    "path:",  "light:",  ",dark:", "?",      "~/",     "title:",  "action:quit", "ctrl+a=",
      "new_tab", "text:",  "\\t",   "\\x41",   "wght=",   "left_ctrl=right_super", "precision:", "bold", "no-",  "px",
  };
  // Up to six pieces; a count of zero gives the empty value, which is worth trying too.
  std::uniform_int_distribution<size_t> count(0, 6);
  std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
  std::string value;
  // Pieces are joined with nothing between them, so "-", "7" and "px" make "-7px".
  for (size_t n = count(random); n > 0; --n) value += kPieces[piece(random)];
  return value;
}

TEST(ConfigFormat, FuzzedValuesReadBackAsWritten) {
  // The fixed seed repeats the same values on each run with the same standard library. All keys
  // draw from this one generator, so adding a key or a piece changes the values that later keys
  // get.
  std::mt19937 random(611);
  size_t tried = 0;
  for (const Sample& sample : samples()) {
    std::string_view name = config_key_name(sample.key);
    if (!written_as_lines(sample.key)) continue;
    for (int round = 0; round < 40; ++round) {
      std::string value = fuzzed_value(random);
      // A new record for each round keeps lists, and whatever a rejected value left behind, out of
      // the next one.
      TestConfig set;
      // Many random texts are no valid value for the key. They say nothing about writing and are
      // not counted.
      if (!set.set(name, std::string_view(value))) continue;
      ++tried;
      std::string why;
      EXPECT_TRUE(reads_back(set.config, sample.key, why)) << "set to " << testing::PrintToString(value) << ": " << why;
    }
  }
  // Keeps the test from passing hollow when nearly every value is rejected. With 40 rounds a key,
  // more than 1500 accepted values take at least 38 keys.
  EXPECT_GT(tried, 1500u);
}

}  // namespace
}  // namespace plinket::config
