/*
 * Checks the text sizing parser through the command it makes and the warnings it logs. Metadata
 * faults must leave a command behind, text faults must not, and the capacity tests count the extra
 * byte that the closing NUL takes. The last test shows that the command goes no further than the
 * parser.
 */
#include "engine/terminal/osc/parsers/osc_text_sizing.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/stream_osc_dispatch.h"

namespace plinket::terminal {
namespace osc_text_sizing_test {

using testing::OscCase;

class OscTextSizingTest : public testing::OscParserFixture {};

// What a command looks like when no metadata entry took effect, up to the quoted text.
constexpr std::string_view kDefaults = "sizing s=1 w=0 n=0 d=0 v=top h=left ";

std::string invalid_value(char key) {
  return fmt::format("warning(kitty_text_sizing): invalid value for key '{}': error.InvalidValue\n",
                     key);
}

TEST_F(OscTextSizingTest, KeysSetTheirFields) {
  // Repeated keys are applied in order, so "s=3:s=4" ends at 4, but the invalid 9 in "s=3:s=9"
  // leaves 3 standing. An unknown key does not stop the entries after it.
  const OscCase cases[] = {
      {"66;;", "sizing s=1 w=0 n=0 d=0 v=top h=left \"\""},
      {"66;;hello", "sizing s=1 w=0 n=0 d=0 v=top h=left \"hello\""},
      {"66;s=2:w=3;Big", "sizing s=2 w=3 n=0 d=0 v=top h=left \"Big\""},
      {"66;n=15:d=15;x", "sizing s=1 w=0 n=15 d=15 v=top h=left \"x\""},
      {"66;s=7:w=7:n=1:d=2:v=1:h=1;x", "sizing s=7 w=7 n=1 d=2 v=bottom h=right \"x\""},
      {"66;v=2:h=2;x", "sizing s=1 w=0 n=0 d=0 v=center h=center \"x\""},
      {"66;s=007;x", "sizing s=7 w=0 n=0 d=0 v=top h=left \"x\""},
      {"66;w=2=5;x", "sizing s=1 w=2 n=0 d=0 v=top h=left \"x\""},
      {"66;s=3:s=9;x", "sizing s=3 w=0 n=0 d=0 v=top h=left \"x\""},
      {"66;s=3:s=4;x", "sizing s=4 w=0 n=0 d=0 v=top h=left \"x\""},
      {"66;x=1:s=2;x", "sizing s=2 w=0 n=0 d=0 v=top h=left \"x\""},
      {"66;s=2;a;b", "sizing s=2 w=0 n=0 d=0 v=top h=left \"a;b\""},
      {"66;s=2;caf\xC3\xA9", "sizing s=2 w=0 n=0 d=0 v=top h=left \"caf\\xc3\\xa9\""},
      {"66;s=2", "none"},
      {"66;", "none"},
      {"66", "none"},
  };
  expect_cases(cases);
}

// A fault in one entry is logged and skipped; the command is still made with
// the defaults, or what the other entries set.
TEST_F(OscTextSizingTest, MetadataFaultsAreLoggedAndSkipped) {
  struct LogCase {
    std::string_view metadata;
    std::string log;
  };
  const std::string single = "warning(kitty_text_sizing): key must be a single character\n";
  // Values are bare digits: signs, spaces and an empty value are refused. "s=2::w=1" warns once,
  // for the empty entry between its colons.
  const LogCase cases[] = {
      {"s=0", invalid_value('s')},
      {"s=8", invalid_value('s')},
      {"w=8", invalid_value('w')},
      {"n=16", invalid_value('n')},
      {"d=300", invalid_value('d')},
      {"d=99999999999999999999", invalid_value('d')},
      {"v=3", invalid_value('v')},
      {"h=3", invalid_value('h')},
      {"w=", invalid_value('w')},
      {"w=+1", invalid_value('w')},
      {"w=-1", invalid_value('w')},
      {"w= 1", invalid_value('w')},
      {"w=1 ", invalid_value('w')},
      {"w=x", invalid_value('w')},
      {"w==1", invalid_value('w')},
      {"w", "warning(kitty_text_sizing): missing value\n"},
      {"ww", single},
      {"ww=1", single},
      {"=1", single},
      {"s=2::w=1", single},
      {":", single + single},
      {" s=1", single},
      {"x=1", "warning(kitty_text_sizing): unknown key: 'x'\n"},
      {"S=1", "warning(kitty_text_sizing): unknown key: 'S'\n"},
  };
  for (const LogCase& c : cases) {
    std::string body = "66;" + std::string(c.metadata) + ";t";
    // The body is parsed twice, once for its exact log and once to see that a command still came
    // out.
    EXPECT_EQ(logged(body), c.log) << testing::osc_quoted(c.metadata);
    EXPECT_NE(describe(body), "none") << testing::osc_quoted(c.metadata);
  }
  // With a fault in every entry, including a second one for w, the defaults must come through
  // untouched.
  EXPECT_EQ(describe("66;s=8:w=9:v=3:h=3:w=x;t"), std::string(kDefaults) + "\"t\"");
}

TEST_F(OscTextSizingTest, TextIsBoundedAndSafe) {
  constexpr std::string_view kTooLong = "warning(kitty_text_sizing): payload is too long\n";
  constexpr std::string_view kUnsafe =
      "warning(kitty_text_sizing): payload is not escape code safe UTF-8\n";
  // 4096 bytes is the longest text allowed; the limit counts the text alone, not the metadata
  // before it.
  std::string longest(4096, 'x');
  EXPECT_EQ(describe("66;s=2;" + longest),
            "sizing s=2 w=0 n=0 d=0 v=top h=left \"" + longest + "\"");
  EXPECT_EQ(logged("66;s=2;" + longest + "x"), kTooLong);
  EXPECT_EQ(logged("66;;a\x1b[m"), kUnsafe);
  // C2 9B is valid UTF-8 for U+009B, a C1 control, so correct encoding alone is not enough.
  EXPECT_EQ(logged("66;;\xC2\x9B"), kUnsafe);
  EXPECT_EQ(logged("66;;\x7f"), kUnsafe);
  // The first two bytes of a three-byte character, cut off before the third.
  EXPECT_EQ(logged("66;;\xE2\x82"), kUnsafe);
  EXPECT_EQ(logged("66;s=2"), "warning(kitty_text_sizing): missing semicolon before payload\n");
  // Without a ';' after the number there is no payload to complain about, so the rejection is
  // silent.
  EXPECT_EQ(logged("66"), "");
}

// The text needs room for the NUL after it: a full capture yields nothing,
// silently.
TEST_F(OscTextSizingTest, FullCaptureYieldsNothing) {
  // "s=2;" and 100 letters are 104 bytes. A limit of 104 leaves no byte for the NUL; 105 is just
  // enough.
  std::string payload = "s=2;" + std::string(100, 'x');
  parser_.capture_max_bytes = payload.size();
  EXPECT_EQ(logged("66;" + payload), "");
  EXPECT_EQ(describe("66;" + payload), "none");
  parser_.capture_max_bytes = payload.size() + 1;
  EXPECT_NE(describe("66;" + payload), "none");

  // Without an allocator the payload lands in the 2048-byte fixed buffer.
  parser_.alloc.reset();
  // ';' and 2047 letters fill all 2048 bytes, so the NUL does not fit. Dropping the last letter
  // leaves 2047 bytes plus the NUL, hence the 2046 letters expected below.
  std::string fixed = ";" + std::string(2047, 'x');
  EXPECT_EQ(describe("66;" + fixed), "none");
  EXPECT_EQ(describe("66;" + fixed.substr(1)), "none") << "no ';' at all";
  EXPECT_EQ(describe("66;" + fixed.substr(0, 2047)),
            std::string(kDefaults) + "\"" + std::string(2046, 'x') + "\"");
}

TEST_F(OscTextSizingTest, NoStreamActionCarriesIt) {
  const OscCommand* command = testing::osc_run_bytewise(parser_, "66;s=2;hi");
  ASSERT_NE(command, nullptr);
  // Decoding for the stream yields no action, although the parser accepted the command.
  EXPECT_FALSE(stream_osc_decode(*command).has_value());
}

}  // namespace osc_text_sizing_test
}  // namespace plinket::terminal
