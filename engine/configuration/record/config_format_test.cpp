// The lines each kind of value writes, and the scratch limits of the
// composite writers.
#include "engine/configuration/record/config_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {
namespace {

// Renders one key the way the writer would and gives back the text, or the error's name in angle
// brackets, so a test compares success and failure through one string. The name must be one
// config_key_find knows, because its result is dereferenced without a check.
std::string lines(const Config& config, std::string_view key) {
  ByteWriterGrowing growing(c_allocator());
  auto written = config_format_key(config, *config_key_find(key), growing.writer);
  // On failure the bytes written before the error are dropped and only the name is returned. The
  // std::string copy has to be made before the buffer is freed.
  std::string text = written ? std::string(byte_writer_growing_text(growing)) : "<" + std::string(error_name(written.error())) + ">";
  byte_writer_growing_free(growing);
  return text;
}

// Each value goes through the parser first, so a row pins what parsing and writing do together:
// "U+E9,U+1F600=Emoji" comes back as two lines, with E9 padded to 00E9. The 20% row expects
// 19.999999999999996, which is what (1.2 - 1) * 100 gives in doubles. The longest duration is 2^64
// - 1 ns, or 213503 whole days: 584 years of 365 days leave 343 days, exactly 49 weeks, so no day
// part appears.
TEST(ConfigFormat, LinesByKind) {
  struct Case {
    std::string_view key;
    std::optional<std::string_view> value;  // none: the default
    // The whole output, line feeds included: several lines when one key writes several, empty when
    // it writes none. \xC2\xB5 is the micro sign in UTF-8.
    std::string_view lines;
  } cases[] = {
      {"font-size", std::nullopt, "font-size = 13\n"},
      {"title", std::nullopt, "title = \n"},
      {"font-family", std::nullopt, "font-family = \n"},
      {"undo-timeout", "1ns", "undo-timeout = 1ns\n"},
      {"undo-timeout", "1000ns", "undo-timeout = 1\xC2\xB5s\n"},
      {"undo-timeout", "1500ms", "undo-timeout = 1s 500ms\n"},
      {"undo-timeout", "1h 1us", "undo-timeout = 1h 1\xC2\xB5s\n"},
      {"undo-timeout", "18446744073709551615ns",
       "undo-timeout = 584y 49w 23h 34m 33s 709ms 551\xC2\xB5s 615ns\n"},
      {"undo-timeout", "0", "undo-timeout = 0\n"},
      {"adjust-cell-width", "20%", "adjust-cell-width = 19.999999999999996%\n"},
      {"adjust-cell-width", "50%", "adjust-cell-width = 50%\n"},
      {"adjust-cell-width", "-3", "adjust-cell-width = -3\n"},
      {"minimum-contrast", "1e20", "minimum-contrast = 100000000000000000000\n"},
      {"font-size", "10.1", "font-size = 10.1\n"},
      {"background-image-opacity", "0.1", "background-image-opacity = 0.1\n"},
      {"cursor-opacity", "-0", "cursor-opacity = -0\n"},
      {"font-synthetic-style", "no-italic", "font-synthetic-style = bold,no-italic,bold-italic\n"},
      {"font-codepoint-map", "U+E000-U+F8FF=Symbols", "font-codepoint-map = U+E000-U+F8FF=Symbols\n"},
      {"font-codepoint-map", "U+E9,U+1F600=Emoji", "font-codepoint-map = U+00E9=Emoji\nfont-codepoint-map = U+1F600=Emoji\n"},
      {"clipboard-codepoint-map", "U+2500=U+2D", "clipboard-codepoint-map = U+2500=U+002D\n"},
      {"quick-terminal-size", std::nullopt, ""},
      {"quick-terminal-size", "25%,600px", "quick-terminal-size = 25%,600px\n"},
      {"link", std::nullopt, ""},
      {"window-padding-x", "2", "window-padding-x = 2\n"},
      {"window-padding-x", "2,4", "window-padding-x = 2,4\n"},
      {"theme", "light:A,dark:A", "theme = A\n"},
      {"theme", "light:A,dark:B", "theme = light:A,dark:B\n"},
      {"command", "direct:vim -x", "command = direct:vim -x\n"},
      {"scrollback-limit-lines", std::nullopt, "scrollback-limit-lines = unlimited\n"},
      {"macos-icon-screen-color", "#0a0b0c,#ffffff", "macos-icon-screen-color = #0a0b0c,#ffffff\n"},
      {"key-remap", "ctrl=super", "key-remap = left_ctrl=left_super\nkey-remap = right_ctrl=left_super\n"},
      {"font-variation", "wght=700", "font-variation = wght=700\n"},
      {"background-blur", "macos-glass-clear", "background-blur = macos-glass-clear\n"},
      {"bold-color", "bright", "bold-color = bright\n"},
      {"selection-foreground", "cell-background", "selection-foreground = cell-background\n"},
      {"mouse-scroll-multiplier", "0.5", "mouse-scroll-multiplier = precision:0.5,discrete:0.5\n"},
      {"custom-shader", "?a.glsl", "custom-shader = ?a.glsl\n"},
      {"env", "A=b", "env = A=b\n"},
      {"input", "path:/x", "input = path:/x\n"},
      {"cursor-style", "block", "cursor-style = block\n"},
      {"working-directory", "home", "working-directory = home\n"},
      // What the line reader would change is quoted or escaped.
      {"selection-word-chars", std::nullopt,
       "selection-word-chars = \" \\t'\"\xE2\x94\x82`|:;,()[]{}<>$\"\n"},
      {"selection-word-chars", "a\\\\b\\x01", "selection-word-chars = a\\\\b\\x01\n"},
      {"title", " x\t", "title = \" x\t\"\n"},
      {"title", "\"x\"", "title = \"\"x\"\"\n"},
      {"title", "x\r", "title = \"x\r\"\n"},
      {"command", "shell:direct:x", "command = shell:direct:x\n"},
      {"config-file", "\"?x\"", "config-file = \"\"?x\"\"\n"},
      {"theme", "light:a:b,dark:a:b", "theme = light:a:b,dark:a:b\n"},
      {"theme", "light:\"a,b\",dark:c", "theme = light:\"a,b\",dark:c\n"},
  };
  for (const Case& row : cases) {
    // A fresh record per row, so that a repeatable key such as font-codepoint-map does not carry
    // entries over from the row before.
    TestConfig record;
    if (row.value) {
      // A value the parser refuses ends the whole test here, while a wrong text below is reported
      // and the remaining rows still run.
      ASSERT_TRUE(record.set(row.key, *row.value)) << row.key << " = " << *row.value;
    }
    EXPECT_EQ(lines(record.config, row.key), row.lines) << row.key << " = " << row.value.value_or("(default)");
  }
}

TEST(ConfigFormat, PaletteWritesAll256Entries) {
  TestConfig record;
  std::string text = lines(record.config, "palette");
  // One line feed per entry; the two checks below then fix the order and both ends of the text.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 256);
  EXPECT_TRUE(text.starts_with("palette = 0=#1d1f21\npalette = 1=#cc6666\n"));
  EXPECT_TRUE(text.ends_with("palette = 255=#eeeeee\n"));
}

TEST(ConfigFormat, ScratchLimits) {
  // More colours than the parser takes, as a record could hold them.
  Rgb colors[129];
  TestConfig fits;
  fits.config.macos_icon_screen_color = List<Rgb>{colors, 128, 129};
  // The 26 is the length of "macos-icon-screen-color = ". Each colour takes 7 characters plus a
  // comma, or the line feed after the last one, hence 8.
  EXPECT_EQ(lines(fits.config, "macos-icon-screen-color").size(), 26u + 128 * 8);
  TestConfig over;
  // 128 colours join to 128 * 7 + 127 = 1023 characters and pass; one more makes 1031 and is
  // refused.
  over.config.macos_icon_screen_color = List<Rgb>{colors, 129, 129};
  EXPECT_EQ(lines(over.config, "macos-icon-screen-color"), "<OutOfMemory>");

  TestConfig variation;
  ASSERT_TRUE(variation.set("font-variation", "wght=1e122"));
  // Written without an exponent, as 1e20 is above, 1e122 has 123 digits and 1e123 has 124. With
  // the axis name and "=" the entries are 128 and 129 characters long.
  ASSERT_TRUE(variation.set("font-variation", "wdth=1e123"));
  EXPECT_EQ(lines(variation.config, "font-variation"), "<OutOfMemory>");

  // Declared before the record that points at it, so it outlives that record.
  uint32_t only_nul = 0;
  TestConfig word_chars;
  word_chars.config.selection_word_chars = List<uint32_t>{&only_nul, 1, 1};
  // The list holds one element, yet the line reads like that of an empty value: codepoint 0 adds
  // no text.
  EXPECT_EQ(lines(word_chars.config, "selection-word-chars"), "selection-word-chars = \n");

  // What a failing stream took stays; the writer's error is given back.
  uint8_t small[20];
  ByteWriter writer = byte_writer_fixed(small);
  EXPECT_EQ(config_format_key(fits.config, ConfigKey::palette, writer).error(), Error::NoSpaceLeft);
  // The first palette line is exactly 20 bytes, line feed included, so it fills the buffer and the
  // second line is the one that fails.
  EXPECT_EQ(std::string_view(reinterpret_cast<char*>(small), writer.end), "palette = 0=#1d1f21\n");
}

}  // namespace
}  // namespace plinket::config
