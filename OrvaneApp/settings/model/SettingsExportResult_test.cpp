/*
 * Checks the JSON form of an export answer, including the exact text with its escaped slashes and
 * default version.
 */
#include "OrvaneApp/settings/model/SettingsExportResult.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsExportResultEncoding, ResolvedIsLeftOutOnlyWhenAbsent) {
  SettingsExportResult result{.fields = {{"working-directory", "/srv/app"}}, .changeAllowed = true};
  EXPECT_EQ(QueryCodec::json(result.toJSON()),
            R"({"version":1,"fields":[{"key":"working-directory","value":"\/srv\/app"}],"changeAllowed":true})");
  // Makes an empty list that is present, which must be written as [] and survive the round trip.
  result.resolved.emplace();
  std::string text = QueryCodec::json(result.toJSON());
  EXPECT_TRUE(text.ends_with(R"("changeAllowed":true,"resolved":[]})"));
  EXPECT_EQ(SettingsExportResult::fromJSON(*QueryCodec::parse(text)).value(), result);
}

}  // namespace
}  // namespace orvane
