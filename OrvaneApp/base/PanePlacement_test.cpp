/*
 * Tests placement parsing from both sides: texts that must parse, compare equal to a built value
 * and print back unchanged, and texts that must be refused with an exact sentence. The sentences
 * are spelled out in full, so a change of wording in the parser must be made here too.
 */
#include "OrvaneApp/base/PanePlacement.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using P = PanePlacement::Position;
using Size = PanePlacement::Size;

TEST(PanePlacement, ParsesAndPrintsBack) {
  struct Case {
    std::string_view text;
    PanePlacement placement;
  };
  // The cases cover each optional part present and absent. "left:30" and "left:a:b" pin down the
  // less obvious readings: a bare number alone is a reference, and a reference may contain colons.
  const Case cases[] = {
      {"left", {P::left, std::nullopt, std::nullopt}},
      {"left:120c", {P::left, std::nullopt, Size::inCharacters(120)}},
      {"above:.:30%", {P::above, ".", Size::inPercent(30)}},
      {"below:@logs:33.5%", {P::below, "@logs", Size::inPercent(33.5)}},
      {"left:30", {P::left, "30", std::nullopt}},
      {"left:a:b", {P::left, "a:b", std::nullopt}},
      {"right:e621e1f8:5000c", {P::right, "e621e1f8", Size::inCharacters(5000)}},
  };
  for (const Case& c : cases) {
    auto parsed = PanePlacement::parse(c.text);
    // Stops at the first failure, because the lines below dereference the result. The message,
    // with its error(), is evaluated only when the check fails.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, c.placement) << c.text;
    EXPECT_EQ(parsed->text(), c.text);
  }
  // Exact comparison holds here: 30 / 100 rounds to the same double as the literal 0.3.
  EXPECT_EQ(PanePlacement::parse("above:.:30%")->share(), 0.3);
  EXPECT_EQ(PanePlacement::parse("left:120c")->characters(), 120);
  EXPECT_EQ(PanePlacement::parse("left:120c")->share(), std::nullopt);
  EXPECT_TRUE(PanePlacement::stacks(P::above));
  EXPECT_FALSE(PanePlacement::stacks(P::right));
}

TEST(PanePlacement, RefusesWithTheSentenceThatNamesTheFault) {
  // Copied into a std::string so that it can be joined to the literals below.
  const std::string rule(PanePlacement::rule);
  struct Case {
    std::string_view text;
    std::string message;
  };
  // Grouped by the step that refuses: the side, an empty reference, the range of a size, a missing
  // unit, and last a unit that does not suit the side.
  const Case cases[] = {
      {"Left", "A place starts with left, right, above or below, not \"Left\". " + rule},
      {"top:x", "A place starts with left, right, above or below, not \"top\". " + rule},
      {"left:", "Nothing names the pane in \"left:\". " + rule},
      {"left::120c", "Nothing names the pane in \"left::120c\". " + rule},
      {"left:0c", "A width is 1 to 5000 characters, not 0c."},
      {"left:5001c", "A width is 1 to 5000 characters, not 5001c."},
      {"left:99999999999999999999c", "A width is 1 to 5000 characters, not 99999999999999999999c."},
      {"above:100%", "A share is more than 0% and less than 100%, not 100%."},
      {"above:0%", "A share is more than 0% and less than 100%, not 0%."},
      {"above:1.2.3%", "A share is more than 0% and less than 100%, not 1.2.3%."},
      {"left:abcd:30", "A size needs its unit: 30c for a width, 30% for a share."},
      {"left:30%",
       "A share goes with above or below; left and right take a width in characters, such as 120c."},
      {"above:120c",
       "A width in characters goes with left or right; above and below take a share, such as 30%."},
  };
  for (const Case& c : cases) {
    auto parsed = PanePlacement::parse(c.text);
    // error() may be read only when there is no value, so this must stop the test.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), TerminalLaunchFailure(-1700, c.message)) << c.text;
  }
}

}  // namespace
}  // namespace orvane
