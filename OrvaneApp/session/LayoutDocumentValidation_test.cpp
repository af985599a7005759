/*
 * Checks LayoutDocument::validate() by running a table of small documents through it and comparing
 * the exact message of the first broken rule. Small builders make a valid document, and each case
 * bends one part of it, so that the expected message can come from that part alone. An empty
 * message stands for a valid document. Documents are built directly as values, so the JSON reader
 * plays no part here.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/session/LayoutDocument.h"

namespace orvane {
namespace {

using Doc = LayoutDocument;

// Sets no ID or alias, so many copies can stand in one document without tripping the duplicate
// checks.
Doc::Pane shell() { return Doc::Pane::terminal({}, {}, {}, {}, {}, {}); }
// Without an address the preview is still valid, which makes it the base for the cases that add a
// field a preview may not have.
Doc::Pane page(std::optional<std::string> url = {}) { return Doc::Pane::preview({}, {}, {}, {}, std::move(url), {}); }

// Fills the fields by position: version 1, no window, then the workspace with neither ID nor name.
// A field added in front of these would shift them.
Doc document(std::vector<Doc::Column> columns) { return Doc{1, std::nullopt, Doc::Workspace{{}, {}, std::move(columns)}}; }
Doc onePane(Doc::Pane pane) { return document({Doc::Column{80, {std::move(pane)}, {}}}); }
// Repeats one plain terminal, so the pane count is the only thing that varies: 0 and 33 fall
// outside the limits of a column, and 30 is inside.
Doc::Column column(size_t panes, std::optional<bool> pinned = {}) {
  return Doc::Column{80, std::vector<Doc::Pane>(panes, shell()), pinned};
}

// Takes the pane by value, edits that copy and returns it, so a case can change one field within
// an expression.
template <typename Edit>
Doc::Pane with(Doc::Pane pane, Edit edit) {
  edit(pane);
  return pane;
}

// Turns the result into text that can be compared with the table. This works because each failure
// of validate() carries a message that is not empty.
std::string problem(const Doc& document) {
  auto checked = document.validate();
  return checked ? "" : checked.error().message;
}

TEST(LayoutDocumentValidation, TheFirstBrokenRuleIsReported) {
  const std::string title = "A title must be plain text of at most 256 characters, without surrounding spaces.";
  // Starts from a document that passes and changes the version alone, so nothing else can be the
  // cause of the failure.
  auto versioned = onePane(shell());
  versioned.version = 2;
  // A window is always present here, even when its name is not given. The cases on the workspace
  // name thus also run past a window without a name, which is valid.
  auto named = [](std::optional<std::string> workspace, std::optional<std::string> window) {
    auto d = onePane(shell());
    d.workspace.name = std::move(workspace);
    d.window = Doc::Window{std::move(window)};
    return d;
  };
  auto widths = [](int64_t width) { return document({Doc::Column{width, {shell()}, {}}}); };
  auto panes = [](std::vector<Doc::Pane> list) { return document({Doc::Column{80, std::move(list), {}}}); };
  // These lambdas capture text by reference, which holds because the edit runs inside the call to
  // with() and is not kept.
  auto id = [](std::string text) { return with(shell(), [&](Doc::Pane& p) { p.id = text; }); };
  auto alias = [](std::string text) { return with(shell(), [&](Doc::Pane& p) { p.alias = text; }); };
  auto share = [](double v) { return with(shell(), [&](Doc::Pane& p) { p.share = v; }); };
  auto zoom = [](double v) { return with(shell(), [&](Doc::Pane& p) { p.zoom = v; }); };
  auto directory = [](std::string text) { return with(shell(), [&](Doc::Pane& p) { p.directory = text; }); };
  // The first field labels the case in a failure's output, since all cases share a single
  // assertion.
  struct Case {
    const char* what;
    Doc document;
    std::string message;  // empty when valid
  };
  // Limits are tried on both sides where it matters, as with width 5000 against 5001 and zoom 20
  // against 20.5. The two IDs differ in case and dashes yet name the same pane ID, and the message
  // must repeat the second one's spelling. The 9 columns of 30 panes stay under 32 each, so only
  // the total of 270 can fail.
  const Case cases[] = {
      {"one terminal", onePane(shell()), ""},
      {"version 2", versioned, "This is a version 2 layout; this Orvane reads version 1."},
      {"no columns", document({}), "A layout needs at least one column."},
      {"empty workspace name", named("", {}),
       "The workspace name must be plain text of at most 256 characters, without surrounding spaces."},
      {"padded workspace name", named(" api", {}),
       "The workspace name must be plain text of at most 256 characters, without surrounding spaces."},
      {"empty window name", named("api", ""), ""},
      {"window name with a tab", named("api", "a\tb"),
       "The window name must be plain text of at most 256 characters, without surrounding spaces; an empty name "
       "removes it."},
      {"width 0", widths(0), "A column's width is a number of characters from 1 to 5000, not 0."},
      {"width 5001", widths(5001), "A column's width is a number of characters from 1 to 5000, not 5001."},
      {"width 5000", widths(5000), ""},
      {"column without panes", document({column(0)}), "A column needs at least one pane."},
      {"33 panes", document({column(33)}), "A column holds at most 32 panes."},
      {"9 columns of 30", document(std::vector<Doc::Column>(9, column(30))), "A workspace holds at most 256 panes."},
      {"ids differing in case and dashes",
       panes({id("0000000000000000000000000000000a"), id("00000000-0000-0000-0000-00000000000A")}),
       "Two panes have the ID 00000000-0000-0000-0000-00000000000A."},
      {"31-digit id", panes({id("000000000000000000000000000000a")}),
       "\"000000000000000000000000000000a\" is not a pane ID."},
      {"bad alias", panes({alias("@api")}),
       "An alias must be 1\xE2\x80\x93" "128 UTF-8 bytes, without slashes, control characters, surrounding "
       "whitespace, or a leading @. Not: \"@api\"."},
      {"two aliases", panes({alias("api"), shell(), alias("api")}), "Two panes have the alias @api."},
      {"share 0", panes({share(0)}),
       "A pane's share is its weight in its column's height, above 0 and at most 1000, not 0.0."},
      {"share 1000", panes({share(1000)}), ""},
      {"zoom 20", panes({zoom(20)}), ""},
      {"zoom 20.5", panes({zoom(20.5)}), "A pane's zoom is a factor of the font size from 0.05 to 20, not 20.5."},
      {"terminal with a url", panes({with(shell(), [](Doc::Pane& p) { p.url = "https://a.example/"; })}),
       "A terminal has no url: a page is a pane of kind \"preview\"."},
      {"terminal with a background and a bad title", panes({with(shell(), [](Doc::Pane& p) {
         // Two rules are broken on purpose, to pin down the order: the background is checked
         // before the title, so the title's message must not appear.
         p.background = Doc::Background::system;
         p.title = " x";
       })}),
       "A terminal has no background: it is a preview's."},
      {"untrimmed title", panes({with(shell(), [](Doc::Pane& p) { p.title = "x "; })}), title},
      {"directory ~", panes({directory("~")}), ""},
      {"directory ~/x", panes({directory("~/x")}), ""},
      {"directory ~x", panes({directory("~x")}), "A directory must be absolute or start with ~: \"~x\"."},
      {"relative directory", panes({directory("src")}), "A directory must be absolute or start with ~: \"src\"."},
      {"preview with a directory", panes({with(page(), [](Doc::Pane& p) { p.directory = "/"; })}),
       "A preview has no directory: it is a terminal's."},
      {"preview with a title", panes({with(page(), [](Doc::Pane& p) { p.title = "x"; })}),
       "A preview has no title: it is a terminal's."},
      {"preview without a url", panes({page()}), ""},
      {"preview of a script", panes({page("javascript:alert(1)")}),
       "A preview shows an http, https or file address: \"javascript:alert(1)\"."},
      {"pinned after unpinned", document({column(1, false), column(1, true)}),
       "Pinned columns come first: column 2 is pinned, after column 1, which is not."},
      {"pinned after absent", document({column(1, true), column(1), column(1), column(1, true)}),
       "Pinned columns come first: column 4 is pinned, after column 2, which is not."},
      {"pinned first", document({column(1, true), column(1, false), column(1, false)}), ""},
  };
  // EXPECT_EQ does not stop the test, so one run lists every case that differs.
  for (const auto& c : cases) EXPECT_EQ(problem(c.document), c.message) << c.what;
}

}  // namespace
}  // namespace orvane
