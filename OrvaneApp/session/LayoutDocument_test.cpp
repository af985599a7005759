/*
 * Pins how layout documents are read, written and derived from a live workspace. Reading is
 * checked mainly by editing one small valid text and comparing the whole error message, so the
 * wording, the place and the order of the checks are all fixed here. What is written must read
 * back as an equal value, and a document made from a workspace must hold rounded and clamped
 * numbers. The later tests cover the share arithmetic, pane matching and text helpers beneath, and
 * the schema text.
 */
#include "OrvaneApp/session/LayoutDocument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

using namespace session_test;
using Doc = LayoutDocument;

constexpr std::string_view kOneTerminal =
    R"({"version":1,"workspace":{"columns":[{"width":80,"panes":[{"kind":"terminal"}]}]}})";

// kOneTerminal with one piece of text replaced.
std::string edited(std::string_view from, std::string_view to) {
  std::string text(kOneTerminal);
  const size_t at = text.find(from);
  // A missing fragment is recorded with its text first; replace then throws std::out_of_range,
  // since npos lies past the end.
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Success gives "<reads>", which equals none of the messages expected below, so a text that
// wrongly decodes shows up as a mismatch.
std::string decodeError(const std::string& text) {
  auto read = Doc::decode(text);
  return read ? "<reads>" : read.error().message;
}

TEST(LayoutDocumentDecode, ProblemsAreReportedWithTheirPlace) {
  const std::string pane = R"("panes":[{"kind":"terminal"}])";
  struct Case {
    std::string text;
    std::string message;
  };
  // Each edit must leave valid JSON, or the parser's error would hide the one wanted. For null
  // columns the old array therefore becomes the value of "x", and the type error still wins over
  // that unknown key. A width of 1e12 is refused although it is whole, while the next test reads
  // 80.0 as 80.
  const Case cases[] = {
      {"{}", "the top level needs \"version\"."},
      {R"({"version":1})", "the top level needs \"workspace\"."},
      {edited(R"("version":1)", R"("version":"1")"), "version: expected a whole number, found a string."},
      {edited(R"("columns":[)", R"("columns":null,"x":[)"), "workspace.columns: expected an array, found null."},
      {edited(R"({"kind":"terminal"})", R"({"kind":"terminal"},{})"),
       "workspace.columns[0].panes[1] needs \"kind\"."},
      {edited(R"("kind":"terminal")", R"("kind":"shell")"),
       "workspace.columns[0].panes[0].kind: kind is \"terminal\" or \"preview\", not \"shell\"."},
      {edited(R"("width":80)", R"("width":80.5)"),
       "workspace.columns[0].width: A column's width is a whole number of characters, not 80.5."},
      {edited(R"("width":80)", R"("width":1e12)"),
       "workspace.columns[0].width: A column's width is a whole number of characters, not 1000000000000.0."},
      {edited(R"("kind":"terminal")", R"("kind":"terminal","zoom":"big")"),
       "workspace.columns[0].panes[0].zoom: expected a number, found a string."},
      {edited(R"("kind":"terminal")", R"("kind":"preview","background":"dark")"),
       "workspace.columns[0].panes[0].background: background is \"system\" or \"orvane\", not \"dark\"."},
      {edited(R"("version":1)", R"("version":1,"extra":2)"),
       "the top level: unknown key \"extra\". 'orvane layout schema' lists the keys."},
      {edited(R"("kind":"terminal")", R"("kind":"terminal","extra":2)"),
       "workspace.columns[0].panes[0]: unknown key \"extra\". 'orvane layout schema' lists the keys."},
      // Depth first in sorted order: workspace sorts before zeta.
      {edited(R"("version":1,"workspace":{)", R"("zeta":0,"version":1,"workspace":{"extra":0,)"),
       "workspace: unknown key \"extra\". 'orvane layout schema' lists the keys."},
      // Type errors come before unknown keys.
      {edited(R"("version":1)", R"("version":true,"extra":2)"), "version: expected a whole number, found a Boolean."},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeError(c.text), c.message) << c.text;
  EXPECT_TRUE(decodeError("{\"version\":").starts_with("The layout is not JSON: ")) << decodeError("{\"version\":");
  EXPECT_TRUE(decodeError("\xff").starts_with("The layout is not JSON: "));
}

TEST(LayoutDocumentDecode, ReadsEveryFieldAndWritesItBack) {
  // A null id reads as an absent one.
  auto read = Doc::decode(R"({"version":1,"window":{"name":"Main"},"workspace":{"id":"00000000000000000000000000000001",
    "name":"api","columns":[{"width":80.0,"pinned":true,"panes":[{"kind":"terminal","id":null,"alias":"a","share":2,
    "zoom":1.25,"title":"Build","directory":"~/src"},{"kind":"preview","url":"https://a.example/",
    "background":"orvane"}]},{"width":0,"panes":[]}]}})");
  ASSERT_TRUE(read) << read.error().message;
  // The second column shows that decode itself takes a width of 0 and an empty pane list, and that
  // a missing pinned stays absent rather than false.
  const Doc expected{1, Doc::Window{"Main"},
                     Doc::Workspace{"00000000000000000000000000000001", "api",
                                    {Doc::Column{80,
                                                 {Doc::Pane::terminal({}, "a", 2, 1.25, "Build", "~/src"),
                                                  Doc::Pane::preview({}, {}, {}, {}, "https://a.example/",
                                                                     Doc::Background::orvane)},
                                                 true},
                                     Doc::Column{0, {}, {}}}}};
  EXPECT_EQ(*read, expected);
  // Both written forms are compared as values, so key order and spacing are not fixed.
  EXPECT_EQ(Doc::decode(read->encode()), *read);
  EXPECT_EQ(Doc::decode(read->encodeSorted()), *read);
  // A window without a name is written as an empty object, which keeps it distinct from no window.
  EXPECT_EQ(nlohmann::json::parse(Doc{1, Doc::Window{}, {}}.encode())["window"], nlohmann::json::object());
}

TEST(LayoutDocumentOfWorkspace, WritesSharesZoomsAndWidthsAsDocumentsDo) {
  TerminalSession::Terminal shell{"/src", "api", "Build", uuid(1), 1.0004};
  TerminalSession::Preview page{"https://a.example/", {}, uuid(2), 0.123456, "file:///", "orvane"};
  // The ratio 0.75 is the first pane's part, so these two panes must be written with shares 0.75
  // and 0.25.
  auto saved = workspace({split(Pane{shell}, Pane{page}, 0.75), terminal("/"), split(terminal(), terminal())});
  saved.id = uuid(3);
  saved.canvas.columns[0].pinned = true;
  saved.canvas.columns[1].pinned = false;
  const double widths[] = {80.5, std::nan(""), 9000};
  size_t next = 0;
  // The callback ignores its column and steps through widths, so Doc::of must ask once per column,
  // in order; a fourth call would read past the array.
  auto document = Doc::of(saved, "api", std::nullopt, [&](const auto&) { return widths[next++]; });

  EXPECT_FALSE(document.window);
  EXPECT_EQ(document.workspace.id, "00000000000000000000000000000003");
  const auto& columns = document.workspace.columns;
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].width, 81);  // halves away from zero
  // The NaN becomes 1, and 9000 is held to 5000.
  EXPECT_EQ(columns[1].width, 1);
  EXPECT_EQ(columns[2].width, 5000);
  EXPECT_EQ(columns[0].pinned, true);
  // pinned is optional, so this checks for absence: a live false is written as no value.
  EXPECT_FALSE(columns[1].pinned);
  // The live zoom of 1.0004 is close enough to 1 to be left out.
  EXPECT_EQ(columns[0].panes[0], Doc::Pane::terminal("00000000000000000000000000000001", "api", 0.75, std::nullopt,
                                                     "Build", "/src"));
  EXPECT_EQ(columns[0].panes[1], Doc::Pane::preview("00000000000000000000000000000002", std::nullopt, 0.25, 0.1235,
                                                    "https://a.example/", Doc::Background::orvane));
  EXPECT_FALSE(columns[2].panes[0].share);  // equal panes carry no share
  EXPECT_TRUE(document.validate());
  EXPECT_EQ(document.aliases(), std::vector<std::string>{"api"});
}

TEST(LayoutDocumentTrees, FlattenAndStackAreInverses) {
  using Items = std::vector<std::pair<Pane, double>>;
  // Weights count against what is left: 1 of 4 gives the root 0.25, then 1 of the remaining 3
  // gives 1/3. Each split holds one item as its first child and the rest as its second.
  auto tree = Doc::stack<Pane>(Items{{terminal("/1"), 1}, {terminal("/2"), 1}, {terminal("/3"), 2}},
                               [](Pane first, double ratio, Pane rest) { return split(first, rest, ratio); });
  ASSERT_TRUE(tree);
  ASSERT_TRUE(tree->split());
  EXPECT_EQ(tree->split()->ratio, 0.25);
  EXPECT_EQ(*tree->split()->first, terminal("/1"));
  EXPECT_DOUBLE_EQ(tree->split()->second->split()->ratio, 1.0 / 3);
  const auto leaves = Doc::flatten(*tree);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[2].first, terminal("/3"));
  // The ratios are multiplied on the way down: 0.75 * 1/3 = 0.25 and 0.75 * 2/3 = 0.5. The weights
  // 1, 1, 2 thus come back only in proportion, adding up to 1.
  EXPECT_DOUBLE_EQ(leaves[0].second, 0.25);
  EXPECT_DOUBLE_EQ(leaves[1].second, 0.25);
  EXPECT_DOUBLE_EQ(leaves[2].second, 0.5);
  // No items give no tree, so a caller must check or know that its list is not empty.
  EXPECT_FALSE(Doc::stack<Pane>({}, [](Pane a, double, Pane) { return a; }));
}

TEST(LayoutDocumentTrees, WrittenSharesAndZooms) {
  using Shares = std::vector<std::optional<double>>;
  EXPECT_EQ(Doc::writtenShares({}), Shares{});
  EXPECT_EQ(Doc::writtenShares({1, 1, 1}), (Shares{{}, {}, {}}));
  // Shares this close count as equal and are left out.
  EXPECT_EQ(Doc::writtenShares({0.3334, 0.3333, 0.3333}), (Shares{{}, {}, {}}));
  EXPECT_EQ(Doc::writtenShares({2, 1, 1}), (Shares{0.5, 0.25, 0.25}));
  // A zero total cannot be divided by; it is treated like equal shares.
  EXPECT_EQ(Doc::writtenShares({0, 0}), (Shares{{}, {}}));
  EXPECT_EQ(Doc::writtenZoom(1.0004), std::nullopt);
  EXPECT_EQ(Doc::writtenZoom(0.123456), 0.1235);
  EXPECT_EQ(Doc::writtenZoom(25), std::nullopt);
  EXPECT_EQ(Doc::writtenZoom(std::nullopt), std::nullopt);
}

TEST(LayoutDocumentTrees, HomeExpansionAndMatching) {
  EXPECT_EQ(Doc::expand("~/src/", "/Users/a"), "/Users/a/src");
  EXPECT_EQ(Doc::expand("~", "/Users/a"), "/Users/a");
  EXPECT_EQ(Doc::expand("/tmp/x", "/Users/a"), "/tmp/x");
  // Repeated slashes, "." and ".." are resolved and the trailing slash goes, so two spellings of
  // one directory compare equal.
  EXPECT_EQ(Doc::expand("/tmp//./a/../x/", "/Users/a"), "/tmp/x");
  EXPECT_EQ(Doc::expand("~other", "/Users/a"), "~other");

  const std::vector<Doc::LivePane> live{{uuid(1), "api"}, {uuid(2), "web"}, {uuid(3), std::nullopt}};
  // The id wins over the alias, which would have named uuid(1), and may be written with hyphens.
  EXPECT_EQ(Doc::match("00000000-0000-0000-0000-000000000003", "api", live), uuid(3));
  EXPECT_EQ(Doc::match("000000000000000000000000000000ff", "web", live), uuid(2));  // the id names nothing
  EXPECT_EQ(Doc::match("not an id", "api", live), uuid(1));
  EXPECT_EQ(Doc::match(std::nullopt, "API", live), std::nullopt);
  // With neither id nor alias nothing matches, not even the live pane that has no alias either.
  EXPECT_EQ(Doc::match(std::nullopt, std::nullopt, live), std::nullopt);
}

TEST(LayoutDocumentText, QuotedFormsAndNumbers) {
  EXPECT_EQ(layoutQuoted("a\"b'c\\d\te\nf\rg\x01h\x7f\xC3\xA9"), R"("a\"b\'c\\d\te\nf\rg\u{1}h\u{7F})" "\xC3\xA9\"");
  // The length is given because construction from the bare literal would stop at the NUL.
  EXPECT_EQ(layoutQuoted(std::string("a\0b", 3)), R"("a\0b")");
  // A number written plainly keeps a decimal point, hence 25.0; 0.0001 is still plain, while 1e-05
  // and 1e16 take an exponent.
  const std::pair<double, const char*> numbers[] = {
      {1500, "1500.0"}, {0.05, "0.05"}, {25, "25.0"}, {20.5, "20.5"}, {1e-05, "1e-05"},
      {0.0001, "0.0001"}, {1e16, "1e+16"}, {-3, "-3.0"}, {0, "0.0"},
  };
  for (const auto& [value, text] : numbers) EXPECT_EQ(layoutNumber(value), text);
}

TEST(LayoutDocumentSchema, IsTheDocumentedJSON) {
  auto schema = nlohmann::json::parse(Doc::schema, nullptr, false);
  ASSERT_FALSE(schema.is_discarded());
  // These two counts fix the text itself, so an edit to the schema that changes either must update
  // them.
  EXPECT_EQ(Doc::schema.size(), 4633u);
  EXPECT_EQ(std::count(Doc::schema.begin(), Doc::schema.end(), '\n'), 59);
  EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
  EXPECT_EQ(schema["$defs"]["column"]["properties"]["panes"]["maxItems"], Doc::maximumColumnPanes);
  EXPECT_EQ(schema["$defs"]["pane"]["properties"]["share"]["exclusiveMinimum"], 0);
  // Every key the reader knows, and no other, is in the schema.
  std::vector<std::string> paneKeys;
  // nlohmann::json keeps object keys sorted, so the expected list must be alphabetical.
  for (const auto& [key, value] : schema["$defs"]["pane"]["properties"].items()) paneKeys.push_back(key);
  EXPECT_EQ(paneKeys, (std::vector<std::string>{"alias", "background", "directory", "id", "kind", "share", "title",
                                                "url", "zoom"}));
}

}  // namespace
}  // namespace orvane
