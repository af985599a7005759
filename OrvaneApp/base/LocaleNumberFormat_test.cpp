/*
 * Checks locale formatting against real ICU data: a table of decimal texts with the output
 * expected for each locale, then single checks of the double route and the decimal mark.
 */
#include "OrvaneApp/base/LocaleNumberFormat.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(LocaleNumberFormatTest, NumbersTakeTheLocalesMarksAndGrouping) {
  struct Case {
    LocaleNumberFormat format;
    const char* decimal;
    const char* locale;
    const char* shown;
  };
  const Case cases[] = {
      {{}, "1234567", "en_US", "1,234,567"},
      {{}, "1234567", "de_DE", "1.234.567"},
      {{.grouping = false}, "1234567", "de_DE", "1234567"},
      {{.minimumFractionDigits = 2, .maximumFractionDigits = 2}, "-12.5", "de_DE", "-12,50"},
      // Written in decimal, a number keeps digits a double would round away.
      {{.maximumFractionDigits = 1}, "12345678901234567.5", "en_US", "12,345,678,901,234,567.5"},
      {{.percent = true}, "0.85", "en_US", "85%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format.formatDecimal(c.decimal, c.locale), c.shown) << c.decimal << " " << c.locale;
  }
  // 2.25 is exact in binary, so this is a true tie: ICU's default rounding goes to the even digit
  // and gives 2,2, where rounding half up would give 2,3.
  EXPECT_EQ(LocaleNumberFormat{.maximumFractionDigits = 1}.format(2.25, "fr_FR"), "2,2");
  EXPECT_EQ(LocaleNumberFormat::decimalSeparator("de_DE"), ",");
  EXPECT_EQ(LocaleNumberFormat::decimalSeparator("en_US"), ".");
}

}  // namespace
}  // namespace orvane
