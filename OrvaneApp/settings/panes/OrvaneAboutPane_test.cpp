/*
 * Checks the height at which the about page turns compact, the shape of the credits table, and the
 * licence lookup with a missing, valid, wrongly encoded and non-file entry.
 */
#include "OrvaneApp/settings/panes/OrvaneAboutPane.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

TEST(OrvaneAboutPane, MetricsTurnCompactBelow600Points) {
  // 599.5 and 600 stand on either side of a strict less-than; rounding the height up first or
  // comparing with less-or-equal would fail one of them.
  EXPECT_EQ(OrvaneAboutPane::metrics(599.5), (OrvaneAboutPane::Metrics{16, 24, 120, 0}));
  EXPECT_EQ(OrvaneAboutPane::metrics(600), (OrvaneAboutPane::Metrics{24, 32, 157, 24}));
  EXPECT_EQ(OrvaneAboutPane::visitLabel(), "Visit orvane.dev");
}

TEST(OrvaneAboutPane, CreditsAreUniqueComponentsWithLicences) {
  std::set<std::string_view> names;
  for (const auto& credit : OrvaneAboutPane::credits) {
    EXPECT_TRUE(names.insert(credit.name).second) << credit.name;
    EXPECT_TRUE(credit.address.starts_with("https://")) << credit.name;
    EXPECT_NE(credit.description.find(" · "), std::string_view::npos) << credit.name;
  }
  EXPECT_EQ(OrvaneAboutPane::credits.front().licenceFile, "Plinket-LICENSE");
  EXPECT_EQ(OrvaneAboutPane::credits.back().licenceFile, "SimpleIcons-Notices.txt");

  TestDefaults temp;
  // Index 4 is the font and index 3, used below, is libcurl. The file names written here belong to
  // those entries, so reordering the credits breaks this test.
  const auto& font = OrvaneAboutPane::credits[4];
  EXPECT_FALSE(OrvaneAboutPane::licenceText(font, temp.folder)) << "missing: no licence group";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read.
  std::ofstream(temp.folder / "JetBrainsMono-LICENSE") << "SIL Open Font License";
  EXPECT_EQ(OrvaneAboutPane::licenceText(font, temp.folder), "SIL Open Font License");
  std::ofstream(temp.folder / "JetBrainsMono-LICENSE") << "\xff\xfe";
  EXPECT_FALSE(OrvaneAboutPane::licenceText(font, temp.folder)) << "not UTF-8";
  std::filesystem::create_directories(temp.folder / "curl-LICENSE");
  EXPECT_FALSE(OrvaneAboutPane::licenceText(OrvaneAboutPane::credits[3], temp.folder)) << "a folder";
}

}  // namespace
}  // namespace orvane
