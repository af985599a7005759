/*
 * Compares the exact JSON text of both forward answers and decodes the opened one back to an equal
 * value.
 */
#include "OrvaneApp/automation/TerminalForwardResult.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TerminalForwardResultEncoding, ClosingWritesOnlyTheTarget) {
  EXPECT_EQ(QueryCodec::json(TerminalForwardResult::closed("db:5432").toJSON()), R"({"version":1,"remote":"db:5432"})");
  TerminalForwardResult opened = TerminalForwardResult::opened("8080", 49152);
  std::string text = QueryCodec::json(opened.toJSON());
  // The encoder writes a slash as \/, so the expected text has to as well.
  EXPECT_EQ(text, R"({"version":1,"remote":"8080","localPort":49152,"url":"http:\/\/localhost:49152\/"})");
  EXPECT_EQ(TerminalForwardResult::fromJSON(*QueryCodec::parse(text)).value(), opened);
}

}  // namespace
}  // namespace orvane
