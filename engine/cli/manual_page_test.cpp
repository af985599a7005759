// The manual pages as man reads them: text kept literally, whatever it
// holds, and both pages with their header, the actions and the keys.
#include "engine/cli/manual_page.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::cli {
namespace {

// Runs a page function on a growing buffer and returns a copy of the text, taken before the buffer
// is freed.
template <typename Write>
std::string written(Write write) {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(write(growing.writer));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

// Each case pairs a text with its roff. A quote after a blank is left alone, since it does not
// begin the line. A cut sequence gives one U+FFFD for its two bytes, while the stray 0x80 and 0xFF
// give one each.
TEST(ManualPage, LiteralTextCannotBeTakenForRequestsOrEscapes) {
  const struct {
    std::string_view text, roff;
  } cases[] = {
      {"plain\n", "plain\n"},
      {"no line feed", "no line feed\n"},
      {".TH at the start\nmid.dle\n", "\\&.TH at the start\nmid.dle\n"},
      {"'quoted\n 'indented\n", "\\&'quoted\n 'indented\n"},
      {"a\\b \\fB\n", "a\\eb \\efB\n"},
      {"caf\xc3\xa9 \xe2\x94\x82 \xf0\x9f\x98\x80\n", "caf\\[u00E9] \\[u2502] \\[u1F600]\n"},
      {"cut \xe2\x94 ok\n", "cut \\[uFFFD] ok\n"},
      {"lone \x80 and \xff\n", "lone \\[uFFFD] and \\[uFFFD]\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](ByteWriter& out) { return manual_page_write_literal(out, c.text); }), c.roff) << c.text;
  }
}

TEST(ManualPage, TheActionsPageHasEachActionsHelpAndTheKeysPageEachKey) {
  const std::string actions = written([](ByteWriter& out) { return manual_page_actions_write(out); });
  // The version is spelled out, so this expectation has to change together with kEngineVersion.
  EXPECT_TRUE(actions.starts_with(".TH PLINKET 1 \"\" \"Plinket 1.4.1-dev\" \"Plinket Manual\"\n.SH NAME\n")) << actions;
  EXPECT_NE(actions.find(".SS +show-config\n.nf\n"), std::string::npos) << actions;
  // The two blanks matter: a heading, ".SS +list-themes", has only one, so this can match only
  // inside a literal block.
  EXPECT_NE(actions.find("  +list-themes\n"), std::string::npos) << actions;

  const std::string keys = written([](ByteWriter& out) { return manual_page_config_write(c_allocator(), out); });
  EXPECT_TRUE(keys.starts_with(".TH PLINKET 5 ")) << keys.substr(0, 200);
  // The line feeds on both sides make this match a whole line, not part of a longer key or value.
  EXPECT_NE(keys.find("\nfont-size = 13\n"), std::string::npos);
  EXPECT_NE(keys.find("\n# The font families to use."), std::string::npos);
  // The .fi right before the closing section shows that the literal block was ended on a line of
  // its own.
  EXPECT_TRUE(keys.ends_with(".fi\n.SH SEE ALSO\n.BR plinket (1)\n")) << keys.substr(keys.size() - 200);
}

}  // namespace
}  // namespace plinket::cli
