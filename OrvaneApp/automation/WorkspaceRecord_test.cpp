/*
 * Pins the JSON text of workspace records, workspace lists and layout results, and what their
 * decoding accepts. Encoding is compared as exact text, so key order matters, and decoding by
 * equality after a round trip.
 */
#include "OrvaneApp/automation/WorkspaceRecord.h"

#include <gtest/gtest.h>

#include "OrvaneApp/automation/LayoutResult.h"

namespace orvane {
namespace {

constexpr std::string_view kWorkspaceID = "e621e1f8c36c495a93fc0c247a3e6e5f";

TEST(WorkspaceRecordEncoding, AbsentTitleNameAndFocusAreNull) {
  WorkspaceRecord record{.id = *TerminalID::uuid(kWorkspaceID), .name = "Workspace 2", .window = 1, .index = 2, .columns = 1};
  EXPECT_EQ(QueryCodec::json(record.toJSON()),
            R"({"id":"e621e1f8c36c495a93fc0c247a3e6e5f","name":"Workspace 2","title":null,"window":1,)"
            R"("windowName":null,"index":2,"selected":false,"columns":1,"panes":0,"focusedPane":null})");
  // Any valid ID serves as the pane. The round trip now covers a present title and pane while
  // windowName stays null.
  record.focusedPane = record.id;
  record.title = "Build";
  EXPECT_EQ(WorkspaceRecord::fromJSON(*QueryCodec::parse(QueryCodec::json(record.toJSON()))).value(), record);
}

TEST(WorkspaceRecordDecoding, IDsAreCheckedAndABadFocusedPaneIsAbsent) {
  // The built JSON has no title or windowName key, so decoding must take a missing optional as
  // absent.
  auto decode = [](std::string_view id, std::string_view focused) {
    return WorkspaceRecord::fromJSON(*QueryCodec::parse(
        R"({"id":")" + std::string(id) + R"(","name":"W","window":1,"index":1,"selected":true,"columns":2,"panes":3,)"
        R"("focusedPane":")" + std::string(focused) + R"("})"));
  };
  auto dashed = decode("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "nope");
  ASSERT_TRUE(dashed.has_value());
  // Both spellings of the ID decode to one value, and "nope" empties focusedPane without failing
  // the record.
  EXPECT_EQ(*dashed, decode(kWorkspaceID, "nope").value());
  EXPECT_FALSE(dashed->focusedPane.has_value());
  EXPECT_FALSE(dashed->title.has_value());
  // Dropping the first digit leaves 31, and the record's own ID, unlike focusedPane, has to parse.
  EXPECT_EQ(decode(kWorkspaceID.substr(1), "").error().message, "Invalid workspace ID");
}

TEST(WorkspaceListEncoding, NoWindowsIsAnEmptyList) {
  EXPECT_EQ(QueryCodec::json(WorkspaceList{}.toJSON()), R"({"version":1,"workspaces":[]})");
  // The struct gives version a default, but decoding still requires the key.
  EXPECT_FALSE(WorkspaceList::fromJSON(*QueryCodec::parse(R"({"workspaces":[]})")).has_value());
}

TEST(LayoutResultEncoding, WritesEveryMember) {
  LayoutResult checked{.workspace = "Build", .changes = {"Add a column."}};
  std::string text = QueryCodec::json(checked.toJSON());
  EXPECT_EQ(text, R"({"version":1,"workspace":"Build","changes":["Add a column."],"applied":false})");
  EXPECT_EQ(LayoutResult::fromJSON(*QueryCodec::parse(text)).value(), checked);
  // The changes key is missing here, which is refused as well.
  EXPECT_FALSE(LayoutResult::fromJSON(*QueryCodec::parse(R"({"version":1,"workspace":"B","applied":true})")).has_value());
}

}  // namespace
}  // namespace orvane
