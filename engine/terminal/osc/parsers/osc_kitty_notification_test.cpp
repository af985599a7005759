/*
 * Runs whole OSC 99 sequences through the shared parser fixture and checks both visible results:
 * the command, written out as a line of text, and the warning logged for a refused sequence.
 * Expected commands read as metadata, payload and terminator, with "none" where no command comes
 * out. The tests follow a payload from the split through the size cap to the text check, then call
 * the UTF-8 check directly and finally carry one command on into its stream action.
 */
#include "engine/terminal/osc/parsers/osc_kitty_notification.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/stream_osc_dispatch.h"

namespace plinket::terminal {
namespace osc_kitty_notification_test {

using testing::OscCase;

class OscKittyNotificationTest : public testing::OscParserFixture {};

constexpr std::string_view kMissingSemicolon =
    "warning(kitty_desktop_notification): missing semicolon before payload\n";
constexpr std::string_view kUnsafe =
    "warning(kitty_desktop_notification): payload is not escape code safe UTF-8\n";

// Builds the full expected log line. `size` counts the payload alone, without the "99;", the
// metadata or the semicolon after it.
std::string too_large(size_t size, size_t max) {
  return fmt::format("warning(kitty_desktop_notification): payload is too large: size={} max={}\n",
                     size, max);
}

TEST_F(OscKittyNotificationTest, SplitsAtTheFirstSemicolon) {
  // Semicolons after the first stay in the payload, so "p=body;a;b;c" gives "p=body" and "a;b;c".
  // "99;;" still has a separator and yields two empty strings, while "99;i=1" has none and yields
  // no command.
  const OscCase cases[] = {
      {"99;i=1:d=0;Hello", "kitty_notify \"i=1:d=0\" \"Hello\" bel"},
      {"99;;", "kitty_notify \"\" \"\" bel"},
      {"99;p=body;a;b;c", "kitty_notify \"p=body\" \"a;b;c\" bel"},
      {"99;e=1;SGVsbG8=", "kitty_notify \"e=1\" \"SGVsbG8=\" bel"},
      {"99;i=1;caf\xC3\xA9 \xF0\x9F\x94\x94",
       "kitty_notify \"i=1\" \"caf\\xc3\\xa9 \\xf0\\x9f\\x94\\x94\" bel"},
      {"99;i=1", "none"},
      {"99;", "none"},
      {"99", "none"},
  };
  expect_cases(cases);
  // Both the ESC and the 0x9C ending are reported as "st"; ending on 0x18 gives no command even
  // though the sequence is otherwise complete.
  EXPECT_EQ(describe("99;;x", 0x1B), "kitty_notify \"\" \"x\" st");
  EXPECT_EQ(describe("99;;x", 0x9C), "kitty_notify \"\" \"x\" st");
  EXPECT_EQ(describe("99;;x", 0x18), "none");
}

TEST_F(OscKittyNotificationTest, MissingSemicolonIsLogged) {
  // A missing separator is logged even when nothing at all follows "99;", which is how that input
  // differs from a bare "99".
  EXPECT_EQ(logged("99;i=1:d=0"), kMissingSemicolon);
  EXPECT_EQ(logged("99;"), kMissingSemicolon);
  EXPECT_EQ(logged("99"), "") << "no capture: dropped silently";
}

// The payload cap follows the first "e" entry that decides; the payload
// below is exactly at the cap or one byte past it.
TEST_F(OscKittyNotificationTest, EncodingKeyChoosesThePayloadCap) {
  struct CapCase {
    std::string_view metadata;
    size_t cap;
  };
  // An entry decides once its value is usable, even when it is not "1": "e=0:e=1" and "e=:e=1"
  // keep 2048. A value with a non-ASCII character or an inner space is passed over, so in "e=1
  // 1:e=1" the second entry decides and gives 4096. Keys must match exactly after trimming, which
  // rules out "E" and "ee", and "e==1" has the value "=1".
  const CapCase cases[] = {
      {"", 2048},
      {"i=1", 2048},
      {"e=1", 4096},
      {"i=1:e=1:d=0", 4096},
      {" e = 1 ", 4096},
      {"\te\r=\n1\x0b\x0c", 4096},
      {"e=1:e=0", 4096},
      {"e=0:e=1", 2048},
      {"e=\xC3\xA9:e=1", 4096},
      {"e=1 1:e=1", 4096},
      {"e=:e=1", 2048},
      {"e= :e=1", 2048},
      {"e=0", 2048},
      {"e=10", 2048},
      {"e=yes", 2048},
      {"E=1", 2048},
      {"ee=1", 2048},
      {"=1", 2048},
      {"e:e=1", 4096},
      {"::e=1::", 4096},
      {"e==1", 2048},
      {"e=1=", 2048},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(testing::osc_quoted(c.metadata));
    std::string body = "99;" + std::string(c.metadata) + ";";
    // The pair of lengths pins the boundary from both sides: a payload of exactly the cap logs
    // nothing, and one more byte is refused with that cap named as the maximum.
    EXPECT_EQ(logged(body + std::string(c.cap, 'x')), "");
    EXPECT_EQ(logged(body + std::string(c.cap + 1, 'x')), too_large(c.cap + 1, c.cap));
  }
}

TEST_F(OscKittyNotificationTest, UnsafePayloadsAreRefused) {
  // The last entry gives its length explicitly because a view made from the plain literal would
  // stop at the NUL and test only "a".
  const std::string_view unsafe[] = {
      "a\x1b[m", "\x07", "\x7f", "\xC2\x85", "\xC2\x9F", "\xFF", "\xC3", "\xC0\x80",
      "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string_view("a\0b", 3),
  };
  for (std::string_view payload : unsafe) {
    EXPECT_EQ(logged("99;i=1;" + std::string(payload)), kUnsafe) << testing::osc_quoted(payload);
  }
  // Accepted neighbours of the refused bytes: U+00A0 follows the last C1 control, and U+10FFFF is
  // the last code point.
  EXPECT_EQ(logged("99;;\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"), "");
}

// The size is checked first: an oversized payload is too large, not unsafe.
TEST_F(OscKittyNotificationTest, SizeIsCheckedBeforeText) {
  // Without an "e" entry the cap is 2048, so 5000 bytes fail on size although the ESC at index 10
  // would fail the text check as well.
  std::string payload(5000, 'x');
  payload[10] = '\x1b';
  EXPECT_EQ(logged("99;;" + payload), too_large(5000, 2048));
}

TEST(IsEscapeCodeSafeUtf8Test, DecodesStrictly) {
  struct SafeCase {
    std::string_view bytes;
    bool safe;
  };
  // Most entries sit on either side of a limit of the encoding, such as U+D7FF against the first
  // surrogate, or U+10FFFF against the value after it.
  const SafeCase cases[] = {
      {"", true},
      {"plain ascii ~", true},
      {"\xC2\xA0", true},   // U+00A0, just past the C1 controls
      {"\xC2\x80", false},  // U+0080
      {"\xC2\x9F", false},  // U+009F
      {"\xDF\xBF\xE0\xA0\x80", true},
      {"\xE0\x80\x80", false},  // overlong
      {"\xC1\xBF", false},      // overlong
      {"\xED\x9F\xBF", true},   // U+D7FF
      {"\xED\xA0\x80", false},  // surrogate
      {"\xEF\xBF\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF0\x9F\x98", false},      // cut
      {"\x80", false},              // stray continuation
      {"\x1f", false},
      {" ", true},
      {"\x7e\x7f", false},
  };
  for (const SafeCase& c : cases) {
    EXPECT_EQ(is_escape_code_safe_utf8(
                  {reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}),
              c.safe)
        << testing::osc_quoted(c.bytes);
  }
}

TEST_F(OscKittyNotificationTest, ItsStreamActionCarriesTheCommand) {
  const OscCommand* command = testing::osc_run_bytewise(parser_, "99;i=1;hi");
  // The assertions end the test here, before a null command or an empty action could be
  // dereferenced below.
  ASSERT_NE(command, nullptr);
  std::optional<StreamAction> action = stream_osc_decode(*command);
  ASSERT_TRUE(action.has_value());
  EXPECT_EQ(action->tag, StreamActionTag::kitty_desktop_notification);
  EXPECT_EQ(action->kitty_desktop_notification->metadata, "i=1");
  EXPECT_EQ(action->kitty_desktop_notification->payload, "hi");
}

}  // namespace osc_kitty_notification_test
}  // namespace plinket::terminal
