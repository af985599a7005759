/*
 * Checks that a copy result keeps its paths through JSON and writes the key even when empty.
 */
#include "OrvaneApp/automation/TerminalCopyResult.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TerminalCopyResultEncoding, AnEmptyCopyStillWritesPaths) {
  EXPECT_EQ(QueryCodec::json(TerminalCopyResult{}.toJSON()), R"({"version":1,"paths":[]})");
  TerminalCopyResult copied{1, {"/tmp/a", "/tmp/b"}};
  EXPECT_EQ(TerminalCopyResult::fromJSON(*QueryCodec::parse(QueryCodec::json(copied.toJSON()))).value(), copied);
  // Decoding does not take a missing paths key for an empty list.
  EXPECT_FALSE(TerminalCopyResult::fromJSON(*QueryCodec::parse(R"({"version":1})")).has_value());
}

}  // namespace
}  // namespace orvane
