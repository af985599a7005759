/*
 * Covers the context OSC from raw sequence to stream action. Accepted input is compared through
 * its description, refused input through the exact log text as well. The small message helpers
 * rebuild complete log lines, with level, scope and newline, so changing the wording or scope in
 * the parser means changing them too.
 */
#include "engine/terminal/osc/parsers/osc_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/stream_osc_dispatch.h"

namespace plinket::terminal {
namespace osc_context_test {

using testing::OscCase;

class OscContextTest : public testing::OscParserFixture {};

// The caller passes the echo already cut to ten bytes, so the cut itself is tested.
std::string prefix_message(std::string_view echo) {
  return "warning(osc_hierarchical_context): OSC 3008: expected 'start=' or 'end=' prefix, got: " +
         std::string(echo) + "\n";
}

std::string length_message(size_t length) {
  return fmt::format(
      "warning(osc_hierarchical_context): OSC 3008: context ID length {} out of range (1-64)\n",
      length);
}

// Takes the byte as two lowercase hex digits, the way the parser formats it.
std::string character_message(std::string_view hex) {
  return "warning(osc_hierarchical_context): OSC 3008: invalid character 0x" + std::string(hex) +
         " in context ID\n";
}

constexpr std::string_view kMissingId =
    "warning(osc_hierarchical_context): OSC 3008: missing context ID\n";

TEST_F(OscContextTest, ActionIdAndMetadata) {
  // Only one prefix is removed, so "start=start=x" has the ID "start=x", and "end==" has the ID
  // "=". Bytes that would be refused in an ID pass through in metadata.
  const OscCase cases[] = {
      {"3008;start=abc", "context start \"abc\" \"\""},
      {"3008;end=abc;k=v;x", "context end \"abc\" \"k=v;x\""},
      {"3008;start=abc;", "context start \"abc\" \"\""},
      {"3008;start=a b~!;type=shell", "context start \"a b~!\" \"type=shell\""},
      {"3008;start=x;\xC3\xA9\x7f", "context start \"x\" \"\\xc3\\xa9\\x7f\""},
      {"3008;start=start=x", "context start \"start=x\" \"\""},
      {"3008;end==", "context end \"=\" \"\""},
      {"3008;start=", "none"},
      {"3008;", "none"},
      {"3008", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscContextTest, IdLengthLimits) {
  std::string longest(64, 'i');
  EXPECT_EQ(describe("3008;start=" + longest + ";m"), "context start \"" + longest + "\" \"m\"");
  // One byte over the limit. The next case shows that the length counts the ID alone, without
  // ";m".
  EXPECT_EQ(logged("3008;start=" + longest + "i"), length_message(65));
  EXPECT_EQ(logged("3008;end=" + longest + "i;m"), length_message(65));
  EXPECT_EQ(logged("3008;start=;k=v"), length_message(0));
}

TEST_F(OscContextTest, RefusalsAreLogged) {
  struct LogCase {
    std::string_view body;
    std::string log;
  };
  // Prefixes are case-sensitive and need their '=', so "START=abc" and a plain "end" both fail.
  // The last two bodies have no payload and are refused silently, hence the empty logs.
  const LogCase cases[] = {
      {"3008;START=abc", prefix_message("START=abc")},
      {"3008;begin=abc", prefix_message("begin=abc")},
      {"3008;stop=abcdefghijkl", prefix_message("stop=abcde")},
      {"3008;end", prefix_message("end")},
      {"3008;start", prefix_message("start")},
      {"3008;=x", prefix_message("=x")},
      {"3008;end=", std::string(kMissingId)},
      {"3008;start=", std::string(kMissingId)},
      {"3008;start=a\tb", character_message("09")},
      {"3008;start=caf\xC3\xA9", character_message("c3")},
      {"3008;end=a\x7f;x", character_message("7f")},
      {"3008;start=\x1f", character_message("1f")},
      {"3008;", ""},
      {"3008", ""},
  };
  for (const LogCase& c : cases) {
    // Each body runs twice, once for its log text and once to see that no command comes out.
    EXPECT_EQ(logged(c.body), c.log) << testing::osc_quoted(c.body);
    EXPECT_EQ(describe(c.body), "none") << testing::osc_quoted(c.body);
  }
}

// The stream hands the command to its handler as the hierarchical_context
// action; its record stays the parser's.
TEST_F(OscContextTest, ReachesTheStreamAsItsAction) {
  const OscCommand* command = testing::osc_run_bytewise(parser_, "3008;end=job-1;k=v");
  // Stops the test here, as the next line dereferences the pointer.
  ASSERT_NE(command, nullptr);
  std::optional<StreamAction> action = stream_osc_decode(*command);
  ASSERT_TRUE(action.has_value());
  EXPECT_EQ(action->tag, StreamActionTag::hierarchical_context);
  // Compares addresses, so a copied record would fail even with equal contents. The action
  // therefore depends on the parser's command staying in place.
  EXPECT_EQ(action->hierarchical_context, &parser_.command.hierarchical_context);
  EXPECT_EQ(action->hierarchical_context->id, "job-1");
}

}  // namespace osc_context_test
}  // namespace plinket::terminal
