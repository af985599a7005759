/*
 * Compares the Pango measure's results with one another, as real text sizes depend on the fonts
 * present, and checks the label's own arithmetic under a fixed measure, where exact sizes can be
 * expected.
 */
#include "OrvaneApp/ui/SidebarLabel.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarLabel_test_util.h"

namespace orvane {
namespace {

std::vector<SidebarTextRun> runs(std::string text, double size = 11) {
  return {{std::move(text), SidebarFont::system(size), SidebarColor::labelColor()}};
}

TEST(SidebarTextMeasurePango, WidthsGrowWithTextAndWrappingStopsAtTheLineLimit) {
  const SidebarTextMeasure pango = SidebarTextMeasure::pango();
  const double one = pango.width(runs("word"));
  EXPECT_GT(one, 0);
  EXPECT_GT(pango.width(runs("word word")), one);
  EXPECT_GT(pango.width(runs("word", 22)), one);
  const std::string longText(400, 'x');
  const double line = pango.height(runs("x"), 100, 2);
  EXPECT_GT(line, 0);
  // Two words of 400 characters need more than two lines at 100 points, so the limit decides the
  // height here.
  EXPECT_NEAR(pango.height(runs(longText + " " + longText), 100, 2), 2 * line, 1);
  EXPECT_GT(pango.height(runs(longText + " " + longText), 100, 0), 3 * line);
}

TEST(SidebarLabelText, RunsJoinAndFittingSizeCountsLines) {
  sidebar_label_test::FixedTextMeasure measure;
  auto label = std::make_shared<SidebarLabel>();
  label->setRuns({{"ab", SidebarFont::system(10), SidebarColor::systemRed()},
                  {"\ncdef", SidebarFont::system(12), SidebarColor::labelColor()}});
  EXPECT_EQ(label->text(), "ab\ncdef");
  // "cdef" is the wider line, 4 characters of 6 points, and two lines of 14 make 28; the line feed
  // adds no width.
  EXPECT_EQ(label->fittingSize(), (platform::Size{24, 28}));
  label->setText("plain");
  EXPECT_TRUE(label->runs().empty());
  ASSERT_EQ(label->attributed().size(), 1u);
  EXPECT_EQ(label->attributed()[0].font, label->font);
  label->setText("");
  EXPECT_EQ(label->attributedWidth(), 0);
}

}  // namespace
}  // namespace orvane
