/*
 * Tests plan against one small live workspace. A test takes current(), the document written from
 * that workspace, edits it and compares the exact change sentences or problems; as the untouched
 * fixture plans no change, what appears stems from the test's own edits. current() reads live and
 * windowName at the time of the call, so a live edit made afterwards is a difference the document
 * does not have.
 */
#include "OrvaneApp/session/LayoutMatch.h"

#include <gtest/gtest.h>

#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

using namespace session_test;
using Doc = LayoutDocument;
using Strings = std::vector<std::string>;

// Live: column 1 holds @api (in /home/me/src) above an unnamed terminal;
// column 2 a preview @page drawn on the terminals' background. A column
// is a tenth of its width in points in characters.
struct LayoutMatchTest : ::testing::Test {
  TerminalSession::Workspace live;
  const std::string home = "/home/me";
  std::optional<std::string> windowName;

  // uuid(1) and uuid(2) begin with the same seven digits, so the unnamed terminal appears as
  // 0000000 below, as does the first pane once a document drops its alias.
  LayoutMatchTest() {
    TerminalSession::Preview page{"https://a.example/", "page", uuid(3), std::nullopt, std::nullopt, "orvane"};
    live = workspace({split(terminal("/home/me/src", "api", uuid(1)), terminal("/tmp", std::nullopt, uuid(2))),
                      Pane{page}});
    live.canvas.columns[1].width = 600;
  }

  static double characters(const TerminalSession::Canvas::Column& column) { return column.width / 10; }
  Doc current() const { return Doc::of(live, "Work", windowName, characters); }
  std::expected<LayoutMatch::Plan, LayoutFailure> plan(const Doc& document) const {
    return LayoutMatch::plan(document, live, "Work", windowName, characters, home);
  }
  // EXPECT is used because ASSERT cannot leave a function that returns a value; the placeholder
  // then makes the caller's comparison fail too.
  Strings changes(const Doc& document) const {
    auto result = plan(document);
    EXPECT_TRUE(result) << result.error().message;
    return result ? result->changes : Strings{"<failed>"};
  }
  std::string problems(const Doc& document) const {
    auto result = plan(document);
    return result ? "<planned>" : result.error().message;
  }
  // The reference goes stale when panes or columns are added or removed, so take it anew after
  // such an edit.
  Doc::Pane& pane(Doc& document, size_t column, size_t index) const {
    return document.workspace.columns[column].panes[index];
  }
  // A preview pane of the document turned into a terminal with its names.
  static void asTerminal(Doc::Pane& pane) {
    // Id and alias stay, so the pane still finds the same live preview.
    pane.kind = Doc::Kind::terminal;
    pane.url.reset();
    pane.background.reset();
  }
};

TEST_F(LayoutMatchTest, ADocumentSetBackUnchangedChangesNothing) {
  auto result = plan(current());
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(result->changes.empty());
  EXPECT_TRUE(result->aliases.empty() && result->titles.empty() && result->zooms.empty() && result->backgrounds.empty());
  ASSERT_EQ(result->columns.size(), 2u);
  // Kept in points, not characters: 800 and 600 rather than 80 and 60.
  EXPECT_EQ(result->columns[0].keep, 800);
  EXPECT_EQ(result->columns[1].keep, 600);
  const LayoutMatch::Node expected{LayoutMatch::NodeSplit{0.5, LayoutMatch::Node{uuid(1)}, LayoutMatch::Node{uuid(2)}}};
  EXPECT_EQ(result->columns[0].node, expected);
}

TEST_F(LayoutMatchTest, WidthsSharesAndArrangement) {
  // The written 81 is exactly half a character from the live 80.5, and only less than half keeps
  // the width, so even an unedited document resizes here.
  live.canvas.columns[0].width = 805;  // 80.5 characters, written as 81
  EXPECT_EQ(changes(current()), Strings{"Make column 1 (@api) 81 characters wide."});
  live.canvas.columns[0].width = 800;

  auto shares = current();
  // The other pane has no share and weighs 1, so the column divides 2 to 1.
  pane(shares, 0, 0).share = 2;
  EXPECT_EQ(changes(shares), Strings{"Divide column 1 in shares of 0.67, 0.33."});
  EXPECT_DOUBLE_EQ(std::get<LayoutMatch::NodeSplit>(plan(shares)->columns[0].node.value).ratio, 2.0 / 3);

  // The second terminal moves to a column of its own, heading no live column.
  auto moved = current();
  // The pane is copied here, before pop_back removes the original.
  Doc::Column alone{70, {pane(moved, 0, 1)}, std::nullopt};
  // Once this pane is alone its share of 3 comes to the whole column, and shares are not compared
  // after a rearrangement, so it adds no sentence.
  pane(moved, 0, 0).share = 3;
  moved.workspace.columns[0].panes.pop_back();
  moved.workspace.columns.push_back(alone);
  EXPECT_EQ(changes(moved), (Strings{"Arrange the panes as the document has them: @api | @page | 0000000.",
                                     "Make column 3 (0000000) 70 characters wide."}));
}

TEST_F(LayoutMatchTest, EveryProblemIsReportedAtOnce) {
  auto leftOut = current();
  leftOut.workspace.columns.pop_back();
  EXPECT_EQ(problems(leftOut),
            "@page is in the workspace but not in the document; set never closes a pane. Close it first, or add it "
            "to the document.");

  // The first pane, now without an alias, claims uuid(1) by its id; the other, now without an id,
  // finds the same one through the alias. That leaves the live preview unclaimed, hence the second
  // line.
  auto twice = current();
  pane(twice, 1, 0).alias = "api";
  pane(twice, 1, 0).id.reset();
  pane(twice, 0, 0).alias.reset();
  asTerminal(pane(twice, 1, 0));
  EXPECT_EQ(problems(twice),
            "@api and 0000000 both match @api.\n"
            "@page is in the workspace but not in the document; set never closes a pane. Close it first, or add it "
            "to the document.");

  // A mismatch of kinds does not end the search, so the unknown @docs is listed too. @page counts
  // as claimed, so no line calls it left out.
  auto kinds = current();
  asTerminal(pane(kinds, 1, 0));
  auto unknown = Doc::Pane::preview(std::nullopt, "docs", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  kinds.workspace.columns[1].panes.push_back(unknown);
  EXPECT_EQ(problems(kinds),
            "@page is a terminal in the document and a preview in the workspace.\n"
            "@docs matches no pane in the workspace. Open it with 'orvane preview open URL --alias NAME'.");

  auto page = current();
  pane(page, 1, 0).url = "https://b.example/";
  EXPECT_EQ(problems(page), "@page shows https://a.example/, not https://b.example/; set never loads a page. Use "
                            "'orvane preview open https://b.example/ --alias NAME'.");
}

TEST_F(LayoutMatchTest, DirectoriesAreComparedAfterHomeExpansion) {
  auto tilde = current();
  pane(tilde, 0, 0).directory = "~/src/";
  EXPECT_TRUE(changes(tilde).empty());
  pane(tilde, 0, 0).directory = "~/other";
  EXPECT_EQ(problems(tilde), "@api is in /home/me/src, not ~/other; set cannot move a running shell. Change "
                             "directory in the shell, or open a new terminal there.");
}

TEST_F(LayoutMatchTest, AliasesMayBeExchangedButNotTaken) {
  // The holder of api gets another alias in the same plan, which frees it. Sentences are sorted by
  // the new alias, so api comes before web.
  auto exchanged = current();
  pane(exchanged, 0, 0).alias = "web";
  pane(exchanged, 1, 0).alias = "api";
  auto result = plan(exchanged);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->changes, (Strings{"Set @page's alias to @api.", "Set @api's alias to @web."}));
  EXPECT_EQ(result->aliases.at(uuid(1)), "web");

  auto taken = current();
  pane(taken, 0, 1).alias = "page";
  pane(taken, 1, 0).alias.reset();  // found by its id, it keeps its alias
  EXPECT_EQ(problems(taken), "@page belongs to 0000000, which keeps it.");
}

TEST_F(LayoutMatchTest, ZoomsBackgroundsTitlesAndNames) {
  // Set before current(), so the document first records 1.5, and clearing it below asks for a
  // return to 1.
  std::get<TerminalSession::Terminal>(std::get<TerminalSession::Split>(live.canvas.columns[0].layout.node).first->node)
      .zoom = 1.5;
  windowName = "Main";
  auto document = current();
  pane(document, 0, 0).zoom.reset();  // back to the font size
  pane(document, 1, 0).background.reset();
  pane(document, 1, 0).zoom = 2;
  pane(document, 0, 1).title = "Logs";
  document.workspace.name = "Play";
  // An empty name asks for removal; an absent window would keep "Main".
  document.window = Doc::Window{""};
  auto result = plan(document);
  ASSERT_TRUE(result) << result.error().message;
  // Names come first, then zooms, backgrounds and titles; zooms are sorted by pane, so @api
  // precedes @page.
  EXPECT_EQ(result->changes, (Strings{"Rename the workspace \"Work\" to \"Play\".",
                                      "Remove the window's name \"Main\".",
                                      "Return @api to the font size.",
                                      "Zoom @page to 2 times the font size.",
                                      "Draw WebKit's background behind @page's page.",
                                      "Set 0000000's title to \"Logs\"."}));
  EXPECT_EQ(result->zooms.at(uuid(1)), 1);
  EXPECT_FALSE(result->columns[0].keep);  // its top pane's zoom changes
  EXPECT_FALSE(result->columns[1].keep);
  EXPECT_EQ(result->windowName, "");

  windowName.reset();
  // With no live name an empty one is already met, and a new one is worded as naming, not
  // renaming.
  auto unnamed = current();
  unnamed.window = Doc::Window{""};
  EXPECT_TRUE(changes(unnamed).empty());
  unnamed.window = Doc::Window{"New"};
  EXPECT_EQ(changes(unnamed), Strings{"Name the window \"New\"."});
}

TEST_F(LayoutMatchTest, PinningAndAnInvalidDocument) {
  auto pinned = current();
  pinned.workspace.columns[0].pinned = true;
  EXPECT_EQ(changes(pinned), Strings{"Pin column 1 (@api)."});
  live.canvas.columns[0].pinned = true;
  // Cleared rather than set to false: an absent value also means unpinned.
  pinned.workspace.columns[0].pinned.reset();
  EXPECT_EQ(changes(pinned), Strings{"Unpin column 1 (@api)."});

  auto invalid = current();
  // Validation comes before matching, so its error is the whole result.
  invalid.version = 2;
  EXPECT_EQ(problems(invalid), "This is a version 2 layout; this Orvane reads version 1.");
}

}  // namespace
}  // namespace orvane
