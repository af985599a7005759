/*
 * Checks how lines noted during an import sort into the result's lists, and what its JSON must
 * contain.
 */
#include "OrvaneApp/settings/model/SettingsImportResult.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsImportResultLists, KeysAppearOnceAndSkippedWinsOverIgnored) {
  SettingsImportResult result;
  result.noteSkipped("shell.path");
  result.noteSkipped("shell.path");
  // Ignored first and then skipped: "launchers" has to move over. "theme" below takes the opposite
  // order and must not be added to the ignored list.
  result.noteIgnored("launchers");
  result.noteSkipped("launchers");
  result.noteSkipped("theme");
  result.noteIgnored("theme");
  result.noteIgnored("cli.change-settings");
  result.noteAccepted("font-size");
  result.noteAccepted("font-size");
  EXPECT_EQ(result.skipped, (std::vector<std::string>{"shell.path", "launchers", "theme"}));
  EXPECT_EQ(result.ignored, (std::vector<std::string>{"cli.change-settings"}));
  EXPECT_EQ(result.keys, (std::vector<std::string>{"font-size"}));
}

TEST(SettingsImportResultEncoding, EveryArrayIsWrittenEvenWhenEmpty) {
  SettingsImportResult nothing;
  EXPECT_EQ(QueryCodec::json(nothing.toJSON()),
            R"({"version":2,"applied":false,"keys":[],"changes":[],"ignored":[],"skipped":[]})");
  // The members not named here keep their defaults, so the round trip also covers empty lists.
  SettingsImportResult changed{.applied = true, .keys = {"font-size"}, .changes = {{"font-size", "", "14"}}};
  EXPECT_EQ(SettingsImportResult::fromJSON(*QueryCodec::parse(QueryCodec::json(changed.toJSON()))).value(), changed);
  // Reading is strict about the lists: an answer without them fails to decode instead of counting
  // as empty.
  EXPECT_FALSE(SettingsImportResult::fromJSON(*QueryCodec::parse(R"({"version":2,"applied":false})")).has_value());
}

}  // namespace
}  // namespace orvane
