/*
 * Checks the colour OSCs at two levels. Most tests run a sequence and compare the described
 * request list, where an operation with nothing after it means an empty list. The others look at
 * storage: order across shelves, allocation counts, and what is left after a reset or a failed
 * allocation.
 */
#include "engine/terminal/osc/parsers/osc_color.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_color_test {

using testing::OscCase;

class OscColorTest : public testing::OscParserFixture {};

TEST_F(OscColorTest, PaletteAndSpecialColors) {
  // A bad pair also hides the good ones after it, as "1;nonsense;2;?" shows. OSC 4 reaches special
  // colours from 256 on, while OSC 5 counts them from 0 and refuses 256.
  const OscCase cases[] = {
      {"4;1;red;2;?", "color 4 bel: set palette 1 ff0000, query palette 2"},
      {"4;1;red;300;blue", "color 4 bel: set palette 1 ff0000"},
      {"4;1;;red", "color 4 bel: set palette 1 ff0000"},
      {"4;1; red\t;2;#0a0b0c", "color 4 bel: set palette 1 ff0000, set palette 2 0a0b0c"},
      {"4;255;?;256;?", "color 4 bel: query palette 255, query special 0"},
      {"4;260;?;261;?", "color 4 bel: query special 4"},
      {"4;1;nonsense;2;?", "color 4 bel"},
      {"4;x;red", "color 4 bel"},
      {"4;512;red", "color 4 bel"},
      {"4;1", "color 4 bel"},
      {"4;", "color 4 bel"},
      {"4", "color 4 bel"},
      {"5;0;?;4;#fff;5;red", "color 5 bel: query special 0, set special 4 ffffff"},
      {"5;256;?", "color 5 bel"},
  };
  expect_cases(cases);
}

TEST_F(OscColorTest, DynamicColorsFromTheOscsOwnOn) {
  // A bad spec ends the list instead of skipping a colour, so "red;nope;blue" never gets to colour
  // 12.
  const OscCase cases[] = {
      {"10;?;?", "color 10 bel: query dynamic 10, query dynamic 11"},
      {"10;red;nope;blue", "color 10 bel: set dynamic 10 ff0000"},
      {"12;rgb:f/8/0", "color 12 bel: set dynamic 12 ff8800"},
      {"19;red;blue", "color 19 bel: set dynamic 19 ff0000"},
      {"18;?;?;?", "color 18 bel: query dynamic 18, query dynamic 19"},
      {"10", "color 10 bel"},
  };
  expect_cases(cases);
}

TEST_F(OscColorTest, Resets) {
  // 261 parses but lies past the last special colour, and 999 does not parse at all; both are
  // skipped, leaving special colour 0 from 256.
  const OscCase cases[] = {
      {"104", "color 104 bel: reset_palette"},
      {"104;", "color 104 bel: reset_palette"},
      {"104;1;x;2", "color 104 bel: reset palette 1, reset palette 2"},
      {"104;256;261;999", "color 104 bel: reset special 0"},
      {"104;x;600", "color 104 bel: reset_palette"},
      {"105", "color 105 bel: reset_special"},
      {"105;9", "color 105 bel: reset_special"},
      {"105;1;4", "color 105 bel: reset special 1, reset special 4"},
      {"110", "color 110 bel: reset dynamic 10"},
      {"111;;", "color 111 bel: reset dynamic 11"},
      {"111;1", "color 111 bel"},
      {"119;", "color 119 bel: reset dynamic 19"},
  };
  expect_cases(cases);
}

TEST_F(OscColorTest, CarriesTheTerminator) {
  EXPECT_EQ(describe("4;1;?", 0x07), "color 4 bel: query palette 1");
  EXPECT_EQ(describe("4;1;?", 0x1B), "color 4 st: query palette 1");
  EXPECT_EQ(describe("4;1;?", 0x9C), "color 4 st: query palette 1");
}

// queries(2) gives "4;0;?;1;?". Up to a count of 256 every index is a palette entry; beyond that
// special colours would begin.
std::string queries(size_t count) {
  std::string body = "4";
  for (size_t i = 0; i < count; ++i) body += ";" + std::to_string(i) + ";?";
  return body;
}

TEST_F(OscColorTest, LongListsKeepTheirOrderAcrossShelves) {
  const OscCommand* command = testing::osc_run_bytewise(parser_, queries(256));
  ASSERT_NE(command, nullptr);
  const OscColorRequestList& list = command->color_operation.requests;
  // Two requests are inline and shelves of 4 to 128 hold 252 more, so the last two open a seventh
  // shelf.
  ASSERT_EQ(list.len, 256u);
  for (size_t i = 0; i < list.len; ++i) {
    EXPECT_EQ(osc_color_request_list_at(list, i),
              (OscColorRequest{.tag = OscColorRequestTag::query,
                               .target = {OscColorTargetKind::palette, static_cast<uint8_t>(i)}}));
  }
  EXPECT_GT(memory_.live_bytes, 0u);
  osc_parser_reset(parser_);
  EXPECT_EQ(memory_.live_bytes, 0u) << "reset frees the shelves";
  // A second reset must not free the shelves again, which the equal counts below confirm.
  osc_parser_reset(parser_);
  EXPECT_EQ(memory_.frees, memory_.allocations);
}

TEST_F(OscColorTest, TwoRequestsNeedNoAllocation) {
  // Two requests just fill the inline items.
  describe("10;?;?");
  EXPECT_EQ(memory_.allocations, 0u);
}

TEST_F(OscColorTest, OutOfMemoryGivesAnEmptyListAndSaysSo) {
  // The shelf table, then the first shelf, then the second shelf.
  for (size_t fail_at : {0, 1, 2}) {
    SCOPED_TRACE(fail_at);
    FailingAllocator failing{.fail_index = fail_at};
    parser_.alloc = failing.allocator();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(describe(queries(7)), "color 4 bel");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "info(osc_color): failed to parse OSC 4 color request err=error.OutOfMemory data=" +
                  queries(7).substr(2) + "\n");
    osc_parser_reset(parser_);
    // Whatever was allocated before the failing call must have been given back.
    EXPECT_EQ(failing.live_bytes, 0u);
  }
}

}  // namespace osc_color_test
}  // namespace plinket::terminal
