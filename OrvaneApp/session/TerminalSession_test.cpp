/*
 * Tests the saved session from its JSON form to the rules that validate, rewrite and count it.
 * Most tests run a table of cases through one loop, with a label or the input printed on failure,
 * so a new rule usually needs just a new row. The JSON tests go through encode, decode and
 * readPane and look at shape and types, while the validity tests build values directly and call
 * isValid, because reading accepts values that validation refuses. The remaining tests cover title
 * cleaning, the removal of repeated ids and aliases, pane counts, starting values and the choice
 * of a selection. Non-ASCII input is spelled as UTF-8 byte escapes.
 */
#include "OrvaneApp/session/TerminalSession.h"

#include "OrvaneApp/base/TerminalAlias.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/TerminalSession_test_util.h"
#include <nlohmann/json.hpp>

namespace orvane {
namespace {

using namespace session_test;

std::string repeated(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// A tree whose deepest leaf lies under `splits` splits.
Pane chain(int splits) {
  Pane pane = terminal();
  // The old tree always becomes the second child of a new root, so the depth grows by one and so
  // does the leaf count: chain(31) has 32 leaves and chain(32) has 33. Both stay far below 256
  // leaves, so depth alone decides in the canvas test.
  for (int i = 0; i < splits; ++i) pane = split(terminal(), std::move(pane));
  return pane;
}

TEST(TerminalSessionJSON, EveryFieldSurvivesARoundTrip) {
  // Given in lower case on purpose: the encoded text is expected to hold the same id in upper
  // case.
  auto id = SessionUUID::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
  ASSERT_TRUE(id);
  TerminalSession::Preview page{"file:///tmp/a.html", "docs", uuid(2), 1.5, "file:///tmp/", "orvane"};
  TerminalSession::Terminal shell{"/tmp", "api", "Build", id, 0.8};
  auto ws = workspace({split(Pane{shell}, Pane{page}, 0.25), terminal("/")}, 1);
  ws.title = "Logs";
  ws.sidebarCollapsed = true;
  ws.id = uuid(9);
  ws.canvas.viewportX = 120.5;
  ws.canvas.swipeToPan = true;
  ws.canvas.columns[1].pinned = true;
  auto window = group({ws, workspace({terminal()})}, 1);
  window.frame = TerminalSession::Frame{10, 20, 800, 600, 2};
  // Must stay compact with its keys in sorted order. Reading dumps the preferences again, and any
  // other spelling would come back as different text and fail the comparison of the two sessions.
  window.preferences = R"({"navigation":{"isVisible":true},"sidebar":{"width":240}})";
  window.name = "Main";
  const TerminalSession saved = session({window, group({workspace({preview()})})}, 1);

  const std::string text = saved.encode();
  EXPECT_NE(text.find("\"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3\""), std::string::npos) << text;
  auto read = TerminalSession::decode(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, saved);
  // Encoding the read session again must give the same bytes, so saving without a change leaves
  // the text as it was.
  EXPECT_EQ(read->encode(), text);
}

TEST(TerminalSessionJSON, OptionalKeysMayBeNullAndUnknownKeysAreIgnored) {
  // Written by hand because encode leaves empty fields out and so produces neither nulls nor
  // unknown keys. The "note" sits beside "terminal" in the layout, which shows that an unknown key
  // does not count as a second pane kind.
  auto read = TerminalSession::decode(R"({"version":2,"activeGroup":0,"extra":[1],"groups":[{"selectedWorkspace":0,
    "name":null,"frame":null,"workspaces":[{"focusedPane":0,"title":null,"canvas":{"viewportX":0,"swipeToPan":false,
    "columns":[{"width":800,"layout":{"terminal":{"directory":"/","id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"},
    "note":"x"}}]}}]}]})");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_FALSE(read->groups[0].name);
  EXPECT_TRUE(read->isValid());
  EXPECT_EQ(read->groups[0].workspaces[0].canvas.startingTerminalID()->text(), "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
}

// An older version saved frames without their display scale.
TEST(TerminalSessionJSON, AFrameWithoutAScaleReadsAsOfAnUnknownOne) {
  auto read = TerminalSession::decode(R"({"version":2,"activeGroup":0,"groups":[{"selectedWorkspace":0,
    "frame":{"x":0,"y":-988,"width":1448,"height":1000},"workspaces":[{"focusedPane":0,"canvas":{"viewportX":0,
    "swipeToPan":false,"columns":[{"width":800,"layout":{"terminal":{"directory":"/"}}}]}}]}]})");
  ASSERT_TRUE(read) << read.error().message;
  // The negative y comes through untouched, since readFrame tests only the types of the
  // coordinates.
  EXPECT_EQ(read->groups[0].frame, (TerminalSession::Frame{0, -988, 1448, 1000, std::nullopt}));
}

TEST(TerminalSessionJSON, PaneObjectsHoldExactlyOneKindKey) {
  // The cases keep c_str() pointers into this string, so it must outlive them and stay unchanged.
  // The full message is compared, so rewording it in the reader means rewording it here.
  const std::string kinds = "Invalid number of keys found, expected one.";
  struct Case {
    const char* pane;
    const char* error;  // null when it reads
  };
  // The split without children still reports the key count, because the kinds are counted before a
  // body is read. "preview" is not a kind key; "web" is. In the last case the empty child's error
  // reaches the root unchanged.
  const Case cases[] = {
      {R"({"terminal":{"directory":"/"},"other":1})", nullptr},
      {R"({"web":{"url":"https://a.example/"}})", nullptr},
      {R"({"split":{"ratio":0.5,"first":{"terminal":{"directory":"/"}},"second":{"web":{"url":"x"}}}})", nullptr},
      {R"({"terminal":{"directory":"/"},"split":{"ratio":0.5}})", kinds.c_str()},
      {R"({})", kinds.c_str()},
      {R"({"preview":{"url":"https://a.example/"}})", kinds.c_str()},
      {R"({"split":{"ratio":0.5,"first":{},"second":{"terminal":{"directory":"/"}}}})", kinds.c_str()},
  };
  for (const auto& c : cases) {
    // This parse throws on bad JSON, so each pane text must be well-formed and wrong only in its
    // shape.
    auto read = session_json::readPane(nlohmann::json::parse(c.pane));
    if (c.error) {
      // An ASSERT is needed here, because error() may not be called on a result that holds a
      // value; the test has to stop first.
      ASSERT_FALSE(read) << c.pane;
      EXPECT_EQ(read.error().message, c.error) << c.pane;
    } else {
      EXPECT_TRUE(read) << c.pane << ": " << read.error().message;
    }
  }
}

TEST(TerminalSessionJSON, MalformedValuesFailTheWholeRead) {
  // Each replacement starts from text that decodes, so the one changed spot is what makes it fail.
  const std::string ok = oneTerminal().encode();
  // Changes the first match only, and the patterns rely on the compact output of encode, with no
  // space after a colon. A pattern that is not found is reported first, then replace throws
  // because the position is past the end. The deduced return type is a plain string, so the result
  // is a copy that outlives the local text.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = ok;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Renaming activeGroup makes a required key missing. The last text holds a byte that is not
  // valid UTF-8, which the JSON parser itself refuses.
  const std::string cases[] = {
      "not json",
      "[]",
      replaced("\"version\":2", "\"version\":null"),
      replaced("\"version\":2", "\"version\":\"2\""),
      replaced("\"version\":2", "\"version\":2.5"),
      replaced("\"swipeToPan\":false", "\"swipeToPan\":0"),
      replaced("\"directory\":\"/\"", "\"directory\":\"/\",\"id\":\"not-a-uuid\""),
      replaced("\"directory\":\"/\"", "\"directory\":\"/\",\"zoom\":\"big\""),
      replaced("\"activeGroup\":0", "\"other\":0"),
      replaced("\"directory\":\"/\"", "\"directory\":\"\xff\""),
  };
  for (const auto& text : cases) EXPECT_FALSE(TerminalSession::decode(text)) << text;
  // Counterpart of the 2.5 case: a whole number in float form is accepted as an integer.
  EXPECT_TRUE(TerminalSession::decode(replaced("\"version\":2", "\"version\":2.0")));

  // A tree nested far past any valid depth is refused, not followed down the stack.
  std::string deep = R"({"terminal":{"directory":"/"}})";
  // Each round wraps the previous text as "first", the side readSplit follows first. The reader
  // gives up at nesting 201, long before the leaf under 5000 splits.
  for (int i = 0; i < 5000; ++i) deep = R"({"split":{"ratio":0.5,"second":{"web":{"url":"x"}},"first":)" + deep + "}}";
  EXPECT_FALSE(session_json::readPane(nlohmann::json::parse(deep)));
}

TEST(TerminalSessionValidity, SessionLevelRules) {
  // Three terminals in two columns: focus 2 is valid and 3 is not, so focusedPane counts panes
  // across columns and not the columns.
  auto three = workspace({split(terminal(), terminal()), terminal()});
  // Focus 1 is refused although there are two previews, so previews do not count towards the
  // index. With no terminal at all, 0 is still accepted.
  auto previewsOnly = workspace({preview(), preview()});
  struct Case {
    const char* what;
    TerminalSession session;
    bool valid;
  };
  auto withVersion = [](int64_t v) {
    auto s = oneTerminal();
    s.version = v;
    return s;
  };
  // Takes the workspace by value, so the shared fixtures above keep their own focus from case to
  // case.
  auto focused = [](TerminalSession::Workspace ws, int64_t pane) {
    ws.focusedPane = pane;
    return session({group({std::move(ws)})});
  };
  auto framed = [](TerminalSession::Frame frame) {
    auto s = oneTerminal();
    s.groups[0].frame = frame;
    return s;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The limits are tested on both sides: a window 300 wide passes and one 299.5 wide fails. A
  // session without groups is valid as long as its active index is 0, while a window without
  // workspaces is not.
  const Case cases[] = {
      {"no groups, active 0", session({}, 0), true},
      {"no groups, active 1", session({}, 1), false},
      {"version 1", withVersion(1), false},
      {"version 3", withVersion(3), false},
      {"active group past the end", session({group({workspace({terminal()})})}, 1), false},
      {"window without workspaces", session({group({})}), false},
      {"selected workspace past the end", session({group({workspace({terminal()})}, 1)}), false},
      {"previews only, focus 0", focused(previewsOnly, 0), true},
      {"previews only, focus 1", focused(previewsOnly, 1), false},
      {"three terminals, focus 2", focused(three, 2), true},
      {"three terminals, focus 3", focused(three, 3), false},
      {"three terminals, focus -1", focused(three, -1), false},
      {"frame 300x200", framed({0, 0, 300, 200}), true},
      {"frame 299.5 wide", framed({0, 0, 299.5, 200}), false},
      {"frame at infinite x", framed({inf, 0, 800, 600}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.session.isValid(), c.valid) << c.what;
}

TEST(TerminalSessionValidity, CanvasLimits) {
  // Puts two leaves in each column to keep the trees shallow, so only the leaf count can matter.
  // For 257 that is 128 splits and one single terminal. Half the leaves are previews, so the limit
  // of 256 covers both kinds.
  auto withLeaves = [](int leaves) {
    std::vector<Pane> columns;
    for (int i = 0; i < leaves; i += 2) columns.push_back(i + 1 < leaves ? split(terminal(), preview()) : terminal());
    return workspace(std::move(columns)).canvas;
  };
  auto shaped = [](double width, double viewport) {
    auto canvas = workspace({terminal()}, 0, width).canvas;
    canvas.viewportX = viewport;
    return canvas;
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    TerminalSession::Canvas canvas;
    bool valid;
  };
  // The bounds themselves are valid: width 80 and viewport 1000000 pass, 79.999 and 1000000.5
  // fail. Negative zero equals zero and passes, while NaN has to be refused. A leaf under 32
  // splits is invalid here although the reader would still accept it, since its own bound is 200.
  const Case cases[] = {
      {"256 leaves", withLeaves(256), true},
      {"257 leaves", withLeaves(257), false},
      {"no columns", TerminalSession::Canvas{}, false},
      {"width 80", shaped(80, 0), true},
      {"width 20000", shaped(20000, 0), true},
      {"width 79.999", shaped(79.999, 0), false},
      {"width infinite", shaped(inf, 0), false},
      {"viewport -0", shaped(800, -0.0), true},
      {"viewport 1000000", shaped(800, 1'000'000), true},
      {"viewport 1000000.5", shaped(800, 1'000'000.5), false},
      {"viewport -1", shaped(800, -1), false},
      {"viewport NaN", shaped(800, nan), false},
      {"leaf under 31 splits", workspace({chain(31)}).canvas, true},
      {"leaf under 32 splits", workspace({chain(32)}).canvas, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.canvas.isValid(), c.valid) << c.what;
}

TEST(TerminalSessionValidity, PaneRules) {
  struct Case {
    const char* what;
    Pane pane;
    bool valid;
  };
  auto titled = [](std::string title) {
    Pane pane = terminal();
    // std::get throws if the pane holds another kind, so this relies on terminal() giving a
    // Terminal.
    std::get<TerminalSession::Terminal>(pane.node).title = std::move(title);
    return pane;
  };
  // The ratio must lie strictly between 0 and 1. The title limit counts visible characters, not
  // bytes or code points: a flag is two code points in eight bytes, so 256 flags are 2048 bytes
  // and still pass. The last case shows that a bad child makes the whole split invalid.
  const Case cases[] = {
      {"ratio 0", split(terminal(), terminal(), 0), false},
      {"ratio 1", split(terminal(), terminal(), 1), false},
      {"ratio -0.5", split(terminal(), terminal(), -0.5), false},
      {"ratio NaN", split(terminal(), terminal(), std::nan("")), false},
      {"ratio 0.000001", split(terminal(), terminal(), 0.000001), true},
      {"ratio 0.999999", split(terminal(), terminal(), 0.999999), true},
      {"256 flags", titled(repeated("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 256)), true},
      {"257 flags", titled(repeated("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 257)), false},
      {"256 decomposed accents", titled(repeated("e\xCC\x81", 256)), true},
      {"refused preview under a split", split(terminal(), preview("javascript:alert(1)")), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.pane.isValid(0), c.valid) << c.what;
}

TEST(TerminalSessionValidity, PreviewAddresses) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The scheme may be in upper case, and a web address needs a host. A file address needs an
  // absolute path and either no host or localhost. Spaces and control characters are refused. The
  // last address is plain but 20 + 8192 = 8212 characters long, and its length is what rules it
  // out.
  const Case cases[] = {
      {"https://example.com/a?b#c", true},
      {"HTTP://user@host:8080", true},
      {"file:///tmp/a.html", true},
      {"file://localhost/tmp/a.html", true},
      {"file:/tmp/a.html", true},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"file://server/share", false},
      {"file:relative", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"https://example.com/\n", false},
      {"https://exa mple.com/", false},
      {"https://example.com/" + std::string(8192, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(sessionPreviewAllowed(c.url), c.allowed) << c.url;
}

TEST(TerminalSessionTitles, NormalizedTitle) {
  struct Case {
    std::optional<std::string> in;
    std::optional<std::string> out;
  };
  // Control characters are removed, not replaced by a space, so "a\tb\n" gives "ab". Dropping the
  // separator leaves the spaces on both sides of it, hence the double space in "Build  logs". What
  // is empty after trimming becomes no title. The cut at 256 counts visible characters, so 256
  // accented letters keep all of their 768 bytes.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\x01\x02\x1b", std::nullopt},
      {"a\tb\n", "ab"},
      {"  Build \xE2\x80\xA8 logs\xE2\x80\x8D  ", "Build  logs"},  // separator and joiner dropped
      {"\xC2\xA0 x \xE3\x80\x80", "x"},                           // Unicode spaces trimmed
      {std::string(300, 'x'), std::string(256, 'x')},
      {repeated("e\xCC\x81", 300), repeated("e\xCC\x81", 256)},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSession::normalizedTitle(c.in), c.out) << c.in.value_or("<none>");
}

TEST(TerminalSessionRewrites, EarlierHoldersKeepIDsAndAliases) {
  // In leaf order the ids are 1, 1, 1, 2 and the names "api", "api", "@bad", "web". The repeats
  // span a terminal and a preview in one window as well as two windows, so uniqueness is tested
  // over the whole session and over both kinds.
  auto original = session({group({workspace({split(terminal("/", "api", uuid(1)), preview("https://a.example/", "api",
                                                                                                 uuid(1)))})}),
                           group({workspace({terminal("/", "@bad", uuid(1)), terminal("/", "web", uuid(2))})})});
  auto ids = [](const TerminalSession& s) {
    std::vector<std::optional<SessionUUID>> out;
    s.forEachLeaf([&](const Pane& p) {
      out.push_back(p.terminal() ? p.terminal()->id : p.preview()->id);
    });
    return out;
  };
  auto names = [](const TerminalSession& s) {
    std::vector<std::optional<std::string>> out;
    s.forEachLeaf([&](const Pane& p) { out.push_back(p.terminal() ? p.terminal()->name : p.preview()->name); });
    return out;
  };
  using IDs = std::vector<std::optional<SessionUUID>>;
  using Names = std::vector<std::optional<std::string>>;
  EXPECT_EQ(ids(original.withUniqueTerminalIDs()), (IDs{uuid(1), {}, {}, uuid(2)}));
  // Ids passed in count as already taken, so even the first holder of id 1 loses it.
  EXPECT_EQ(ids(original.withUniqueTerminalIDs({uuid(1)})), (IDs{{}, {}, {}, uuid(2)}));
  // The second "api" goes because it is a repeat, "@bad" because it is not a valid alias.
  EXPECT_EQ(names(original.withUniqueAliases()), (Names{"api", {}, {}, "web"}));
  EXPECT_EQ(names(original.withUniqueAliases({"web"})), (Names{"api", {}, {}, {}}));
  // Only the id or name changes; ratios and every other field stay.
  auto rewritten = original.withUniqueTerminalIDs().withUniqueAliases();
  EXPECT_EQ(rewritten.groups[0].workspaces[0].canvas.columns[0].layout.split()->ratio, 0.5);
  EXPECT_EQ(rewritten.groups[0].workspaces[0].canvas.columns[0].layout.split()->second->preview()->url,
            "https://a.example/");

  // Canonically equivalent spellings are one alias.
  auto accents = session({group({workspace({terminal("/", "caf\xC3\xA9"), terminal("/", "cafe\xCC\x81")})})});
  // The first spelling is kept byte for byte; the second, a plain e with a combining accent, is
  // dropped as a repeat.
  EXPECT_EQ(names(accents.withUniqueAliases()), (Names{"caf\xC3\xA9", {}}));
}

TEST(TerminalSessionRewrites, AliasRule) {
  // An alias may hold 128 characters but not 129, and a space inside but not at either end, where
  // a no-break space counts too. The byte FF is refused as it is not valid UTF-8.
  const std::pair<std::string, bool> cases[] = {
      {"api", true}, {"caf\xC3\xA9", true}, {std::string(128, 'a'), true}, {"", false}, {std::string(129, 'a'), false},
      {"@api", false}, {"a/b", false}, {" api", false}, {"api\xC2\xA0", false}, {"a\tb", false}, {"a\xE2\x80\x8D", false},
      {"\xFF", false}, {"a b", true},
  };
  for (const auto& [alias, valid] : cases) EXPECT_EQ(TerminalAlias::isValid(alias), valid) << alias;
}

TEST(TerminalSessionCounting, CountsAndStartingValues) {
  // The leaves in order are a preview, /tmp and a folder that does not exist. directories() lists
  // the terminals' folders as saved, without checking that they exist.
  auto layout = split(split(preview(), terminal("/tmp", {}, uuid(3))), terminal("/nonexistent/dir", {}, uuid(4)));
  EXPECT_EQ(layout.directories(), (std::vector<std::string>{"/tmp", "/nonexistent/dir"}));
  EXPECT_EQ(layout.previewCount(), 1);
  // The first leaf is a preview: no id and the home folder, though terminals follow.
  EXPECT_FALSE(layout.startingTerminalID());
  EXPECT_EQ(layout.startingDirectory(), WorkingDirectoryStore::homeFolder());

  auto canvas = workspace({preview(), layout, split(terminal("/tmp", {}, uuid(5)), terminal())}).canvas;
  // paneCount leaves previews out: of six leaves, two terminals lie in the second column and two
  // in the third, which makes 4.
  EXPECT_EQ(canvas.paneCount(), 4);
  EXPECT_EQ(canvas.previewCount(), 2);
  EXPECT_FALSE(canvas.startingTerminalID());  // the second column's first leaf is a preview

  // The first column holds only a preview and is passed over, so the next column's first leaf,
  // terminal 5, supplies the id and the folder. The expected folder requires that /tmp exists
  // where the test runs, because a missing folder falls back to the home folder, as the next case
  // shows.
  auto later = workspace({preview(), split(terminal("/tmp", {}, uuid(5)), terminal())}).canvas;
  EXPECT_EQ(later.startingTerminalID(), uuid(5));
  EXPECT_EQ(later.startingDirectory(), "/tmp");
  auto gone = workspace({terminal("/nonexistent/dir")}).canvas;
  EXPECT_EQ(gone.startingDirectory(), WorkingDirectoryStore::homeFolder());
  EXPECT_EQ(workspace({preview()}).canvas.startingDirectory(), WorkingDirectoryStore::homeFolder());
}

TEST(TerminalSessionCounting, Selection) {
  // These are the old indexes that remain, and the result is a position in this list. Old 2 is now
  // at 1. Old 1 is gone, so the next kept one, also at 1, takes its place. Old 5 lies past the end
  // and gives the last position, 2. An index of -1 or an empty list gives 0.
  const std::vector<int64_t> kept{0, 2, 3};
  EXPECT_EQ(TerminalSession::selection(2, kept), 1);
  EXPECT_EQ(TerminalSession::selection(1, kept), 1);
  EXPECT_EQ(TerminalSession::selection(5, kept), 2);
  EXPECT_EQ(TerminalSession::selection(-1, kept), 0);
  EXPECT_EQ(TerminalSession::selection(7, {}), 0);
}

}  // namespace
}  // namespace orvane
