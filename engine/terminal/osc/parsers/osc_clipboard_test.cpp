/*
 * Feeds whole OSC 52 sequences to the parser fixture and compares a one-line description of the
 * resulting command, "none" meaning a refusal. Later tests change the fixture's capture limit or
 * allocator before running a sequence.
 */
#include "engine/terminal/osc/parsers/osc_clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_clipboard_test {

using testing::OscCase;

class OscClipboardTest : public testing::OscParserFixture {};

TEST_F(OscClipboardTest, SelectorAndData) {
  // Empty data is valid as long as the ';' after the selector is there: "52;;" passes and "52;"
  // does not.
  const OscCase cases[] = {
      {"52;;QUJD", "clipboard c \"QUJD\" bel"},
      {"52;p;?", "clipboard p \"?\" bel"},
      {"52;;", "clipboard c \"\" bel"},
      {"52;\x7f;x", "clipboard \x7f \"x\" bel"},
      {"52;pc;x", "none"},
      {"52;x", "none"},
      {"52;", "none"},
      {"52", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscClipboardTest, TerminatorOfTheSequence) {
  EXPECT_EQ(describe("52;;QUJD", 0x07), "clipboard c \"QUJD\" bel");
  EXPECT_EQ(describe("52;;QUJD", 0x1B), "clipboard c \"QUJD\" st");
  EXPECT_EQ(describe("52;;QUJD", 0x9C), "clipboard c \"QUJD\" st");
  EXPECT_EQ(describe("52;;QUJD", std::nullopt), "clipboard c \"QUJD\" st");
  // CAN and SUB cancel a control sequence, so even a well-formed body yields no command.
  EXPECT_EQ(describe("52;;QUJD", 0x18), "none");
  EXPECT_EQ(describe("52;;QUJD", 0x1A), "none");
}

TEST_F(OscClipboardTest, ACaptureAtItsLimitIsInvalid) {
  // "c;QUJD" captures 6 bytes and fits below 8; "c;QUJDRA" captures 8 and meets the limit.
  parser_.capture_max_bytes = 8;
  EXPECT_EQ(describe("52;c;QUJD"), "clipboard c \"QUJD\" bel");
  EXPECT_EQ(describe("52;c;QUJDRA"), "none") << "well formed, but no room for the NUL";
  parser_.capture_max_bytes = 0;
  EXPECT_EQ(describe("52;"), "none");
}

TEST_F(OscClipboardTest, LargePayloadsGrowTheCapture) {
  std::string data(100'000, 'Q');
  EXPECT_EQ(describe("52;c;" + data), "clipboard c \"" + data + "\" bel");
  EXPECT_EQ(parser_.capture, OscCaptureKind::allocating);
}

TEST_F(OscClipboardTest, WithoutAllocatorTheFixedCaptureServes) {
  parser_.alloc.reset();
  EXPECT_EQ(describe("52;;QUJD"), "clipboard c \"QUJD\" bel");
  // The payload is ';' plus 2047 bytes, 2048 in all, and is refused when the capture cannot grow.
  EXPECT_EQ(describe("52;;" + std::string(2047, 'Q')), "none");
}

}  // namespace osc_clipboard_test
}  // namespace plinket::terminal
