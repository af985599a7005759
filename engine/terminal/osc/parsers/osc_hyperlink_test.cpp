#include "engine/terminal/osc/parsers/osc_hyperlink.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_hyperlink_test {

using testing::OscCase;

class OscHyperlinkTest : public testing::OscParserFixture {};

TEST_F(OscHyperlinkTest, StartAndEnd) {
  const OscCase cases[] = {
      {"8;;http://x", "link \"http://x\""},
      {"8;id=abc;http://x", "link id \"abc\" \"http://x\""},
      {"8;;", "link_end"},
      {"8;id=;", "link_end"},
      {"8;id=abc;", "none"},
      {"8;id=a:id=b;http://x", "link id \"b\" \"http://x\""},
      {"8;id=a:id=;http://x", "link id \"a\" \"http://x\""},
      {"8;id=a=b;u", "link id \"a=b\" \"u\""},
      {"8;foo:id=x;u", "link \"u\""},
      {"8;id=x::id=y;u", "link id \"x\" \"u\""},
      {"8;id=x:;u", "link id \"x\" \"u\""},
      {"8;id=abc", "none"},
      {"8;", "none"},
      {"8", "none"},
      {"8;id=x;http://h/a:b;c=d", "link id \"x\" \"http://h/a:b;c=d\""},
  };
  expect_cases(cases);
}

TEST_F(OscHyperlinkTest, UnknownOptionsAreLoggedAndSkipped) {
  EXPECT_EQ(logged("8;foo=1:id=x;u"), "warning(osc_hyperlink): unknown hyperlink option: 'foo'\n");
  EXPECT_EQ(testing::osc_describe(parser_, &parser_.command), "link id \"x\" \"u\"");
  EXPECT_EQ(logged("8;ID=x;u"), "warning(osc_hyperlink): unknown hyperlink option: 'ID'\n");
  EXPECT_EQ(logged("8;foo:id=x;u"), "") << "an option without '=' ends the options silently";
}

TEST_F(OscHyperlinkTest, UsesTheFixedCapture) {
  std::string uri(2047 - 1, 'u');
  EXPECT_EQ(describe("8;;" + uri), "link \"" + uri + "\"");
  EXPECT_EQ(describe("8;;" + uri + "v"), "none") << "no room for the NUL";
}

}  // namespace osc_hyperlink_test
}  // namespace plinket::terminal
