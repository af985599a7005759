// The whole record's text: key order, what changed-only leaves out, the
// documentation blocks and failures of the stream and of the defaults.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/record/config_format.h"
#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {
namespace {

// Runs config_format_all over whole records and checks the resulting text. format_all writes into
// a growing buffer and returns either the text or the error's name in angle brackets, so a failure
// shows up as a mismatch in the comparison. The tests cover the order of keys, the changed-only
// mode and the documentation blocks. The last one calls config_format_all directly, with a
// refusing writer and a failing allocator, to look at the error and at leftover memory.
std::string format_all(const Config& config, bool docs, bool changed) {
  ByteWriterGrowing growing(c_allocator());
  auto written = config_format_all({.alloc = c_allocator(), .config = config, .docs = docs, .changed = changed},
                                   growing.writer);
  std::string text = written ? std::string(byte_writer_growing_text(growing)) : "<" + std::string(error_name(written.error())) + ">";
  // The text was copied into a std::string above, so the buffer can be released before returning.
  byte_writer_growing_free(growing);
  return text;
}

TEST(ConfigFormatAll, EveryKeyInOrder) {
  TestConfig config;
  std::string text = format_all(config.config, false, false);
  EXPECT_TRUE(text.starts_with("language = \nfont-family = \nfont-family-bold = \n"));
  // Blank lines and comment lines belong to documented output, so neither may appear here.
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_EQ(text.find("\n#"), std::string::npos);
  size_t previous = 0;
  std::vector<bool> seen(kConfigKeyCount);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    std::string_view line(text.data() + start, end - start);
    // A line without " = " is looked up whole, which then fails the assertion and prints the line.
    auto key = config_key_find(line.substr(0, line.find(" = ")));
    ASSERT_TRUE(key) << line;
    size_t index = static_cast<size_t>(*key);
    // Equal indexes are allowed because a list key may write several lines in a row; only a step
    // backwards breaks the order.
    EXPECT_GE(index, previous) << line;
    previous = index;
    seen[index] = true;
    // Moves past the line feed, so the walk relies on every line ending in one.
    start = end + 1;
  }
  // Unset, the quick terminal's size has no text, not even an empty one.
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    auto key = static_cast<ConfigKey>(i);
    EXPECT_EQ(seen[i], key != ConfigKey::link && key != ConfigKey::quick_terminal_size) << config_key_name(key);
  }
}

TEST(ConfigFormatAll, ChangedOnly) {
  TestConfig config;
  EXPECT_EQ(format_all(config.config, false, true), "");
  // Documentation is written only for keys that are not skipped, so an unchanged record stays
  // empty with it too.
  EXPECT_EQ(format_all(config.config, true, true), "");
  // font-size is loaded first but expected last: the output follows the key list, not the order of
  // loading.
  config.load({{"font-size", "14"}, {"font-family", "A"}, {"font-family", "B"}, {"font-family", "C"}});
  EXPECT_EQ(format_all(config.config, false, true), "font-family = A\nfont-family = B\nfont-family = C\nfont-size = 14\n");
  std::string docs = format_all(config.config, true, true);
  // The blank line comes once per key, after the last of the three family lines, and not after
  // each element.
  EXPECT_NE(docs.find("font-family = C\n\n# "), std::string::npos) << docs;
  EXPECT_TRUE(docs.ends_with("font-size = 14\n\n")) << docs;
}

TEST(ConfigFormatAll, DocumentationBlocks) {
  TestConfig config;
  std::string text = format_all(config.config, true, false);
  // The blocks cover an empty documentation line, kept as "# ", and keys without documentation,
  // which get no blank line after them. The last block shows a key that writes no line: its
  // documentation is followed directly by the blank line.
  for (std::string_view block : {
           std::string_view("\n\n# Draw fonts with a thicker stroke, if supported.\n"
                            "# This is currently only supported on macOS.\n"
                            "font-thicken = false\n\n"
                            "# Strength of thickening when `font-thicken` is enabled.\n"),
           std::string_view("# Enable or disable GTK's OpenGL debugging logs. The default is `true` for\n"
                            "# debug builds, `false` for all others.\n# \n# Available since: 1.1.0\n"
                            "gtk-opengl-debug = false\n\n#"),
           std::string_view("#   * `deny`\n# \nclipboard-read = ask\n\nclipboard-write = allow\n# "),
           std::string_view("font-family = \n\nfont-family-bold = \nfont-family-italic = \n"
                            "font-family-bold-italic = \n# "),
           std::string_view("controlled with `link-url`.\n\n# Enable URL matching."),
       }) {
    EXPECT_NE(text.find(block), std::string::npos) << block;
  }
  EXPECT_TRUE(text.starts_with("# Set Plinket's graphical user interface language")) << text.substr(0, 80);
  EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
  EXPECT_EQ(text.find("\nlink = "), std::string::npos);
}

// Fails with something other than WriteFailed, so the test below shows that the writer's own error
// is replaced.
Result<void> refuse(ByteWriter&, std::span<const uint8_t>) { return fail(Error::NoSpaceLeft); }

TEST(ConfigFormatAll, Failures) {
  TestConfig config;
  // With one key changed, the changed-only run has a line to write and so meets the refusing
  // writer; otherwise it would succeed with no output.
  config.load({{"font-size", "14"}});
  for (bool changed : {false, true}) {
    FailingAllocator counting;
    ByteWriter refusing{.drain = refuse};
    auto written = config_format_all({.alloc = counting.allocator(), .config = config.config, .changed = changed}, refusing);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), Error::WriteFailed);
    // In the changed-only run the defaults come from this allocator, so zero live bytes shows that
    // they are released even when writing fails.
    EXPECT_EQ(counting.live_bytes, 0u);
  }
  // The very first allocation fails, so the defaults cannot be built and the call ends before any
  // key is written, leaving `fixed.end` at 0.
  FailingAllocator failing{.fail_index = 0};
  uint8_t buffer[64];
  ByteWriter fixed = byte_writer_fixed(buffer);
  auto written = config_format_all({.alloc = failing.allocator(), .config = config.config, .changed = true}, fixed);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), Error::WriteFailed);
  EXPECT_EQ(fixed.end, 0u);
  EXPECT_EQ(failing.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::config
