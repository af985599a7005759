/*
 * Checks the conversion both ways with fixed locale names, so the results do not depend on the
 * locale of the machine running it. Typed text goes through bytes() and is compared with either
 * exact digits or a Failure, and stored digits go through display().
 */
#include "OrvaneApp/settings/model/ScrollbackMegabytes.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using F = ScrollbackMegabytes::Failure;

TEST(ScrollbackMegabytesTest, ReadsDecimalMegabytesInTheLocale) {
  struct Case {
    std::string_view text;
    std::string_view locale;
    std::expected<std::string, F> bytes;
  };
  // Accepted rows are the typed value times 1,000,000: 1.5 gives 1500000 and 0.000001 gives 1. The
  // upper limit is inclusive, so 1000000 passes while 1000000.1 fails as invalid, not as
  // precision. Leading zeros do not count towards the size, and a grouping mark is refused, not
  // skipped.
  const Case cases[] = {
      {"1.5", "en_US", "1500000"},
      {" 1.5\n", "en_US", "1500000"},
      {"1,5", "de_DE", "1500000"},
      {"0", "en_US", "0"},
      {"1.500000", "en_US", "1500000"},
      {"0.000001", "en_US", "1"},
      {"1000000", "en_US", "1000000000000"},
      {"١٫٥", "ar_EG", "1500000"},    // Arabic-Indic digits and decimal mark
      {"１２", "en_US", "12000000"},  // full-width digits
      {"\u2164.\u00b2", "en_US", "5200000"},  // a Roman five and a superscript two are digits by value
      {"\u216b", "en_US", std::unexpected(F::invalid)},  // a Roman twelve is no digit
      {"\u00bd", "en_US", std::unexpected(F::invalid)},  // nor is a half
      {"1.2345678", "en_US", std::unexpected(F::precision)},
      {"1000001", "en_US", std::unexpected(F::invalid)},
      {"1000000.1", "en_US", std::unexpected(F::invalid)},
      {"00001000000", "en_US", "1000000000000"},
      {"1,000", "en_US", std::unexpected(F::invalid)},
      {"", "en_US", std::unexpected(F::invalid)},
      {"-1", "en_US", std::unexpected(F::invalid)},
      {"+1", "en_US", std::unexpected(F::invalid)},
      {"1.", "en_US", std::unexpected(F::invalid)},
      {".5", "en_US", std::unexpected(F::invalid)},
      {"1.2.3", "en_US", std::unexpected(F::invalid)},
      {"1 000", "en_US", std::unexpected(F::invalid)},
      {"1e3", "en_US", std::unexpected(F::invalid)},
      {"\xff", "en_US", std::unexpected(F::invalid)},
  };
  // Comparing the whole std::expected checks the kind of failure as well as the value.
  for (const auto& c : cases) EXPECT_EQ(ScrollbackMegabytes::bytes(c.text, c.locale), c.bytes) << c.text;
  EXPECT_EQ(ScrollbackMegabytes::message(F::invalid), "Enter a number from 0 to 1,000,000 MB.");
  EXPECT_EQ(ScrollbackMegabytes::message(F::precision), "Use whole bytes (up to six decimal places in MB).");
}

TEST(ScrollbackMegabytesTest, ShowsBytesAsMegabytesWithoutGrouping) {
  EXPECT_EQ(ScrollbackMegabytes::display("10000000", "en_US"), "10");
  EXPECT_EQ(ScrollbackMegabytes::display("1500000", "en_US"), "1.5");
  EXPECT_EQ(ScrollbackMegabytes::display("1500000", "de_DE"), "1,5");
  EXPECT_EQ(ScrollbackMegabytes::display("1000000000000", "en_US"), "1000000");
  EXPECT_EQ(ScrollbackMegabytes::display("1", "en_US"), "0.000001");
  EXPECT_EQ(ScrollbackMegabytes::display("lots", "en_US"), "lots");
  // Beyond what a double holds exactly, the digits stay the stored ones.
  EXPECT_EQ(ScrollbackMegabytes::display("18446744073709551615", "en_US"), "18446744073709.551615");
  // The mark goes six digits from the right, so 123456789012345678 splits into 123456789012 and
  // 345678. Both this value and the one above exceed maximumBytes, so display() does not apply
  // that limit.
  EXPECT_EQ(ScrollbackMegabytes::display("123456789012345678", "de_DE"), "123456789012,345678");
}

}  // namespace
}  // namespace orvane
