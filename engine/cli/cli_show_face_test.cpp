// +show-face as the tool runs it, on the font tests' own fonts.
#include "engine/cli/cli_show_face.h"

#include <gtest/gtest.h>

#include "cli_test_paths.h"
#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

// Runs the tool in the given home with +show-face put ahead of the case's arguments. The vector is
// taken by value, so the caller's case keeps its own list.
test::ToolRun show_face(const test::TestHome& home, std::vector<std::string> arguments) {
  // The assignment below replaces whatever stands at index 3 of this list, so it depends on the
  // order in which home.environment returns its entries.
  std::vector<std::string> env = home.environment({std::string("FONTCONFIG_FILE=") + PLINKET_CLI_TEST_FONTS_CONF});
  // Fontconfig keeps its parsed configuration to the end of the process.
  env[3] = "ASAN_OPTIONS=detect_leaks=0";
  arguments.insert(arguments.begin(), "+show-face");
  return test::run_tool(arguments, env);
}

TEST(CliShowFace, OwnOptionProblemsStopBeforeAnyLookup) {
  constexpr std::string_view kStyles = ", valid values are: regular, bold, italic, bold_italic\n";
  // The error text is compared whole. An empty --cp= after --cp=65 gives the same message as no
  // option at all, so the empty value clears the earlier one. 0x200000 is one more than the
  // largest 21-bit number, 0x1FFFFF. The last case expects two lines: a bad option does not keep
  // the next one from being checked.
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{}, "You must specify a codepoint with --cp or a string with --string\n"},
      {{"--string="}, "You must specify a codepoint with --cp or a string with --string\n"},
      {{"--cp=65", "--cp="}, "You must specify a codepoint with --cp or a string with --string\n"},
      {{"--style=heavy", "--cp=65"}, "config error: --style: invalid value \"heavy\"" + std::string(kStyles)},
      {{"--cp=65", "--style"}, "config error: --style: value required" + std::string(kStyles)},
      {{"--cp=65", "--presentation"}, "config error: --presentation: value required\n"},
      // The option is named as the user typed it.
      {{"--cp=zz"}, "config error: --cp: invalid value \"zz\"\n"},
      {{"--cp=0x200000"}, "config error: --cp: invalid value \"0x200000\"\n"},
      {{"--cp=A", "--presentation=color"},
       "config error: --cp: invalid value \"A\"\nconfig error: --presentation: invalid value \"color\"\n"},
  };
  test::TestHome home;
  for (const Case& c : cases) {
    test::ToolRun run = show_face(home, c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // Help wins over a codepoint that could be looked up, and goes to standard output with status 0.
  test::ToolRun help = show_face(home, {"--cp=65", "-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("The `show-face` command shows what font face")) << help.out;
}

TEST(CliShowFace, OneLinePerCodepointTheCodepointFirst) {
  test::TestHome home;
  // The string comes first here, yet the line for 0x63 (c) is expected before those for a and b:
  // the order of the options does not decide the order of the lines.
  test::ToolRun run = show_face(home, {"--string=ab", "--cp=0x63"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "U+63 \xC2\xAB c \xC2\xBB found in face \xE2\x80\x9CJetBrains Mono\xE2\x80\x9D.\n"
            "U+61 \xC2\xAB a \xC2\xBB found in face \xE2\x80\x9CJetBrains Mono\xE2\x80\x9D.\n"
            "U+62 \xC2\xAB b \xC2\xBB found in face \xE2\x80\x9CJetBrains Mono\xE2\x80\x9D.\n");
}

TEST(CliShowFace, SpritesGapsAndTheConfiguration) {
  // A codepoint without a face is an answer too, so the surrogate 0xD800 expects "not found" with
  // status 0. The DejaVu literal is split after \x9C because D and e are hex digits and would be
  // read as part of the escape.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--cp=0x2500"}, "U+2500 \xC2\xAB \xE2\x94\x80 \xC2\xBB is handled by Plinket's internal sprites.\n"},
      {{"--cp=0xD800"}, "U+D800 \xC2\xAB \xEF\xBF\xBD \xC2\xBB not found.\n"},
      {{"--cp=0x1F600"}, "U+1F600 \xC2\xAB \xF0\x9F\x98\x80 \xC2\xBB found in face \xE2\x80\x9CNoto Color Emoji\xE2\x80\x9D.\n"},
      {{"--cp=65", "--font-family=DejaVu Sans Mono"},
       "U+41 \xC2\xAB A \xC2\xBB found in face \xE2\x80\x9C" "DejaVu Sans Mono\xE2\x80\x9D.\n"},
      {{"--cp=65", "--style=bold"}, "U+41 \xC2\xAB A \xC2\xBB found in face \xE2\x80\x9CJetBrains Mono\xE2\x80\x9D.\n"},
  };
  test::TestHome home;
  for (const Case& c : cases) {
    test::ToolRun run = show_face(home, c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliShowFace, TheLoadersComplaintsArePrintedButDoNotStopIt) {
  test::TestHome home;
  test::ToolRun run = show_face(home, {"--cp=65", "extra", "--font-size=big"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("U+41 \xC2\xAB A \xC2\xBB found in face")) << run.out;
  // Searched for rather than compared whole, which leaves the order of the complaints and any text
  // around them open.
  EXPECT_NE(run.err.find("config error: extra: invalid field\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("config error: --font-size: invalid value \"big\""), std::string::npos) << run.err;
  // The command's own --cp must not be reported as a field the configuration loader does not know.
  EXPECT_EQ(run.err.find("cp:"), std::string::npos) << run.err;
}

TEST(CliShowFace, InvalidUtf8IsRefusedBeforeAnyLookup) {
  test::TestHome home;
  // The byte FF occurs nowhere in valid UTF-8. The valid --cp=65 prints nothing either, so the
  // string has to be checked before the first line is written.
  test::ToolRun run = show_face(home, {"--cp=65", "--string=a\xFF"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Unable to parse string as unicode: error.InvalidUtf8");
}

TEST(CliShowFace, Prefix) {
  // 5 shows the padding to two hex digits and that a control character is written as it is.
  // 0x110000 is one past the last Unicode codepoint, so U+FFFD stands in for the character while
  // the number stays.
  struct Case {
    uint32_t codepoint;
    std::string_view text;
  } cases[] = {
      {65, "U+41 \xC2\xAB A"},
      {5, "U+05 \xC2\xAB \x05"},
      {0x1F600, "U+1F600 \xC2\xAB \xF0\x9F\x98\x80"},
      {0x110000, "U+110000 \xC2\xAB \xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    ByteWriterGrowing growing(c_allocator());
    ASSERT_TRUE(show_face_write_prefix(growing.writer, c.codepoint));
    // The text is copied out and compared before the writer that holds it is freed.
    EXPECT_EQ(std::string(byte_writer_growing_text(growing)), c.text);
    byte_writer_growing_free(growing);
  }
}

}  // namespace
}  // namespace plinket::cli
