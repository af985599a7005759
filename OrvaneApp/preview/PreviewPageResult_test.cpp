/*
 * Checks that a page result leaves unset optionals out of its JSON, writes them last when set, and
 * survives a round trip.
 */
#include "OrvaneApp/preview/PreviewPageResult.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PreviewPageResultEncoding, ErrorAndCreatedOnlyWhenPresent) {
  PreviewPageResult reloaded{.id = "abcd", .url = "https://x.org/", .title = "X", .state = std::string(PreviewPageResult::loaded)};
  EXPECT_EQ(QueryCodec::json(reloaded.toJSON()),
            R"({"version":1,"id":"abcd","url":"https:\/\/x.org\/","title":"X","state":"loaded"})");
  PreviewPageResult failed = reloaded;
  failed.state = PreviewPageResult::failed;
  failed.error = "Not found.";
  // A false value must still be written: whether the optional is set decides, not what it holds.
  failed.created = false;
  std::string text = QueryCodec::json(failed.toJSON());
  EXPECT_TRUE(text.ends_with(R"("state":"failed","error":"Not found.","created":false})"));
  EXPECT_EQ(PreviewPageResult::fromJSON(*QueryCodec::parse(text)).value(), failed);
}

}  // namespace
}  // namespace orvane
