/*
 * Pins the JSON form of terminal records and lists by comparing exact strings, so member order and
 * slash escaping are part of what is tested. A shared fixture builds a plain record, and each
 * encoding test changes a copy of it before encoding. Decoding runs the other way, from JSON text
 * through the parser into fromJSON, whose result holds either a value or an error with a message.
 * The remaining tests cover kind names and the order of forwards.
 */
#include "OrvaneApp/base/TerminalRecord.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Lowercase hex without dashes, the form in which IDs are written back, so it can be compared
// directly with encoded text.
constexpr std::string_view kID = "e621e1f8c36c495a93fc0c247a3e6e5f";

// Sets no alias, remote, forwards, url or workspaceId, so a test that wants one of them in the
// output has to add it itself.
TerminalRecord localTerminal() {
  TerminalRecord record;
  record.id = *TerminalID::uuid(kID);
  record.kind = "terminal";
  record.window = 1;
  record.workspace = "Workspace 1";
  record.title = "zsh";
  record.workingDirectory = "/home/me";
  return record;
}

std::string encoded(const TerminalRecord& record) { return QueryCodec::json(record.toJSON()); }

TEST(TerminalRecordEncoding, WritesOnlyWhatThePaneHas) {
  EXPECT_EQ(encoded(localTerminal()),
            R"({"id":"e621e1f8c36c495a93fc0c247a3e6e5f","kind":"terminal","window":1,"workspace":"Workspace 1",)"
            R"("title":"zsh","workingDirectory":"\/home\/me","commandRunning":false,"focused":false})");

  // An unset member leaves no key behind: workingDirectory vanishes here, while url appears after
  // focused and workspaceId right after workspace.
  TerminalRecord preview = localTerminal();
  preview.kind = "preview";
  preview.workingDirectory.reset();
  preview.url = "https://x.org/";
  preview.workspaceId = *TerminalID::uuid("11112222333344445555666677778888");
  EXPECT_EQ(encoded(preview),
            R"({"id":"e621e1f8c36c495a93fc0c247a3e6e5f","kind":"preview","window":1,"workspace":"Workspace 1",)"
            R"("workspaceId":"11112222333344445555666677778888","title":"zsh","commandRunning":false,"focused":false,)"
            R"("url":"https:\/\/x.org\/"})");
}

TEST(TerminalRecordEncoding, WithheldPaneKeepsItsPlaceAndAgentChannelOnly) {
  TerminalRecord record = localTerminal();
  record.alias = "api";
  record.remote = TerminalRemoteHost{"dev", "me", "/srv", "server"};
  record.forwards = {TerminalForward{"8080", 8080, TerminalForward::localURL(8080), true}};
  record.agentChannel = "live";
  // Withholding empties the title but keeps its key, whereas workingDirectory, remote and forwards
  // go entirely. The alias stays, so the pane can still be told by it.
  EXPECT_EQ(encoded(record.withholding()),
            R"({"id":"e621e1f8c36c495a93fc0c247a3e6e5f","kind":"terminal","window":1,"workspace":"Workspace 1",)"
            R"("alias":"api","title":"","commandRunning":false,"focused":false,"agentChannel":"live","withheld":true})");
  // The same record still encodes in full, which shows that withholding() returned a changed copy.
  std::string full = encoded(record);
  EXPECT_NE(full.find(R"("remote":{"host":"dev","user":"me","workingDirectory":"\/srv","kind":"server"})"), std::string::npos);
  EXPECT_NE(full.find(R"("forwards":[{"remote":"8080","localPort":8080,"url":"http:\/\/localhost:8080\/","sharedConnection":true}])"),
            std::string::npos);
  EXPECT_EQ(TerminalRecord::fromJSON(*QueryCodec::parse(full)).value(), record);
}

TEST(TerminalRecordDecoding, DefaultsOptionalMembersAndChecksIDs) {
  // Leaves out the id, so each decode below supplies its own.
  std::string base =
      R"("kind":"terminal","window":1,"workspace":"W","title":"t","commandRunning":true,"focused":false)";
  auto decode = [&](std::string_view extra) {
    return TerminalRecord::fromJSON(*QueryCodec::parse("{" + base + "," + std::string(extra) + "}"));
  };
  // An uppercase dashed ID is accepted and normalised. The workspaceId has 31 digits instead of 32
  // and is dropped without failing the record, unlike a bad id below.
  auto dashed = decode(R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","workspaceId":"e621e1f8c36c495a93fc0c247a3e6e5")");
  ASSERT_TRUE(dashed.has_value());
  EXPECT_EQ(TerminalID::string(dashed->id), kID);
  EXPECT_TRUE(dashed->forwards.empty());
  EXPECT_FALSE(dashed->withheld);
  EXPECT_FALSE(dashed->workspaceId.has_value());

  auto shortID = decode(R"("id":"e621e1f8c36c495a93fc0c247a3e6e5")");
  ASSERT_FALSE(shortID.has_value());
  EXPECT_EQ(shortID.error().message, "Invalid terminal ID");
  // The base already holds focused as false, so this object carries the name twice, the second
  // time as a number.
  EXPECT_FALSE(decode(R"("id":"e621e1f8c36c495a93fc0c247a3e6e5f","focused":1)").has_value());
  EXPECT_FALSE(TerminalRecord::fromJSON(*QueryCodec::parse(R"({"id":"e621e1f8c36c495a93fc0c247a3e6e5f"})")).has_value());
}

TEST(TerminalRecordKinds, WebMeansPreviewWithoutCaseFolding) {
  EXPECT_EQ(TerminalRecord::kindFilter("web"), "preview");
  for (std::string_view kind : {"terminal", "Preview", ""}) EXPECT_EQ(TerminalRecord::kindFilter(kind), kind);
  EXPECT_TRUE(TerminalRecord::isAcceptedKind("web"));
  EXPECT_FALSE(TerminalRecord::isAcceptedKind("Web"));
}

TEST(TerminalRecordForwards, GoByAscendingLocalPort) {
  // Sorting by the remote text would keep "8080" ahead of "db:5432"; only the port order puts 3000
  // first.
  std::vector<TerminalForward> forwards = {{"8080", 8080, TerminalForward::localURL(8080), std::nullopt},
                                           {"db:5432", 3000, TerminalForward::localURL(3000), std::nullopt}};
  TerminalRecord::sortForwards(forwards);
  EXPECT_EQ(forwards.front().localPort, 3000);
}

TEST(TerminalListEncoding, CarriesVersionThreeAndRoundTrips) {
  TerminalList list{3, {localTerminal()}};
  std::string text = QueryCodec::json(list.toJSON());
  EXPECT_TRUE(text.starts_with(R"({"version":3,"terminals":[{"id")"));
  EXPECT_EQ(TerminalList::fromJSON(*QueryCodec::parse(text)).value(), list);
  // A list without its terminals member is an error, not an empty list.
  EXPECT_FALSE(TerminalList::fromJSON(*QueryCodec::parse(R"({"version":3})")).has_value());
}

}  // namespace
}  // namespace orvane
