/*
 * Sends queries to the delegate and checks the reply that reaches the completion: first which
 * handler a verb ends up at, then how the layout verbs read and rearrange workspaces. The routing
 * test uses fake commands that log what they accept, while the layout tests build a fresh desk of
 * two windows and call performLayoutQuery directly. Documents for the set tests are generated from
 * small pane numbers, so one number stands for a terminal, its ID and its directory throughout.
 * The helpers keep the result in a local and return it right after the call, so they count on an
 * answer that comes before the call returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

using namespace testing;
using Verb = TerminalQuery::Verb;

// Handlers that take every query they are offered and say how they got it.
class RouteCommands : public PlainCommands {
 public:
  // One entry for each accepted query, in order of arrival; a query that is turned down leaves no
  // trace here.
  std::vector<std::string> taken;
  // When false, both handlers return false without touching the completion, which leaves the reply
  // to the delegate.
  bool takes = true;
  bool performEventsQuery(const TerminalQuery&, const QueryCaller&, bool once,
                          const std::shared_ptr<QueryConnection>&,
                          const QueryCompletion& completion) override {
    if (!takes) return false;
    taken.push_back(once ? "events once" : "events");
    completion(std::string("events"));
    return true;
  }
  bool performPreviewQuery(const TerminalQuery& query, const std::optional<std::string>& source,
                           const QueryCompletion& completion) override {
    if (!takes) return false;
    // The origin is logged too, so an origin lost on the way would show as "terminal list from
    // nowhere".
    taken.push_back("terminal " + std::string(TerminalQuery::verbName(query.verb)) + " from " +
                    source.value_or("nowhere"));
    completion(std::string("terminal"));
    return true;
  }
};

// Puts one query through the delegate's routing and returns its reply. The completion captures
// locals by reference, so it must not be called after this function returns.
QueryResult answered(AppDelegate& delegate, Verb verb, std::optional<Uuid> origin = std::nullopt,
                     bool once = false) {
  TerminalQuery query;
  query.verb = verb;
  int calls = 0;
  // If no completion runs, this error with code 0 is what the test sees, so a silent handler fails
  // with a readable message.
  QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
  delegate.answer(query, QueryCaller{}, origin, once, true, false, nullptr, [&](QueryResult r) {
    ++calls;
    result = std::move(r);
  });
  EXPECT_EQ(calls, 1) << TerminalQuery::verbName(verb) << ": exactly one completion";
  return result;
}

TEST(AppDelegateAnswer, EachVerbGoesToItsHandlerAndAMissingHandlerRefuses) {
  auto commands = std::make_shared<RouteCommands>();
  TestDefaults defaults;
  auto delegate =
      makeTestDelegate(AppEnvironment::make({}, defaults.defaults, nullptr),
                         std::make_shared<FakeApplication>(), commands, std::make_shared<FakeStore>());
  // The settings verbs are the delegate's own, with the permission's flags.
  const auto keys = answered(*delegate, Verb::settingsKeys);
  ASSERT_TRUE(keys) << keys.error().message;
  EXPECT_NE(keys->find("font-family"), std::string::npos);
  EXPECT_EQ(answered(*delegate, Verb::events, std::nullopt, true), "events");
  EXPECT_EQ(answered(*delegate, Verb::list, paneUuid(7)), "terminal");
  EXPECT_EQ(answered(*delegate, Verb::layoutSchema), std::string(LayoutDocument::schema));
  // The settings and schema queries above added no entry, so they were answered without the
  // commands.
  EXPECT_EQ(commands->taken, (std::vector<std::string>{
                                 "events once", "terminal list from " + TerminalID::string(paneUuid(7))}));

  // With the handlers turning queries down, the completion still has to run exactly once, now from
  // the delegate with its own refusal.
  commands->takes = false;
  const auto refused = answered(*delegate, Verb::events);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ReplyCode::unavailable);
}

// Two windows: "Build" with terminals 1 and 2 in two columns, and a second
// window whose selected workspace holds terminal 3.
struct Layouts : SessionDesk {
  std::shared_ptr<SessionWindow> first = window("w1");
  std::shared_ptr<SessionWindow> second = window("w2");
  // Kept as a member so that a test can give it an alias that then collides with one asked for in
  // Build.
  std::shared_ptr<SessionTerminal> three;

  Layouts() {
    // A made-up pointer that is merely not null; there is no app behind it, so it must not be
    // dereferenced.
    delegate->setPlinket(reinterpret_cast<plinket_app_t>(0x1));
    auto build = first->addSpace(1, "Build");
    // Column 2 is twice as wide as column 1 in points, which the get test relies on when it
    // compares their widths in characters.
    build->saved = canvas({{1, 600}, {2, 1200}});
    terminal(*build, 1);
    terminal(*build, 2);
    first->userName = "Main";
    auto other = second->addSpace(2);
    other->saved = canvas({{3, 600}});
    three = terminal(*other, 3);
    // The second window is the key one, so a query with neither id nor origin lands on terminal 3
    // and not on Build.
    app->key = second;
  }
  // This body runs before the base's members are destroyed, so the made-up pointer is gone by the
  // time they are torn down.
  ~Layouts() { delegate->setPlinket(nullptr); }

  // Makes a saved canvas with one terminal in each column. {{1, 600}, {2, 1200}} gives "title 1"
  // in /srv/1 at 600 and "title 2" in /srv/2 at 1200. The IDs come from the same numbers, which
  // lets the tests find the panes again by paneUuid(n).
  static TerminalSession::Canvas canvas(std::vector<std::pair<int, double>> columns) {
    TerminalSession::Canvas saved;
    for (const auto& [n, width] : columns) {
      TerminalSession::Terminal terminal;
      terminal.directory = "/srv/" + std::to_string(n);
      terminal.title = "title " + std::to_string(n);
      terminal.id = *SessionUUID::parse(paneUUID(n));
      saved.columns.push_back({width, TerminalSession::Pane{terminal}, std::nullopt});
    }
    return saved;
  }

  // Asks the layout handler directly, past the routing that answered() goes through. The id, the
  // origin and the key window are three ways to choose the workspace; all asks for every one
  // instead.
  QueryResult get(std::optional<std::string> id = std::nullopt, std::optional<Uuid> origin = std::nullopt,
                  bool all = false) {
    TerminalQuery query;
    query.verb = Verb::layoutGet;
    query.id = std::move(id);
    query.all = all;
    QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
    delegate->performLayoutQuery(query, origin, [&](QueryResult r) { result = std::move(r); });
    return result;
  }
  // Records a failure but does not stop the test, so it has to return something: a failed result
  // is decoded as "{}", and text that does not decode becomes an empty document. An assert on the
  // column count before indexing keeps such a document from being read past its end.
  static LayoutDocument document(const QueryResult& result) {
    EXPECT_TRUE(result) << (result ? "" : result.error().message);
    auto decoded = LayoutDocument::decode(result.value_or("{}"));
    EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error().message);
    return decoded.value_or(LayoutDocument{});
  }
};

TEST(AppDelegateLayout, GetDescribesTheReferencedTheOriginsOrTheActiveWorkspace) {
  Layouts l;
  const auto active = Layouts::document(l.get());
  ASSERT_EQ(active.workspace.columns.size(), 1u) << "the key window's selected workspace";
  EXPECT_EQ(active.workspace.columns[0].panes.at(0).id, TerminalID::string(paneUuid(3)));

  // The second window is still the key one, so the origin has to win over it: pane 2 leads to
  // Build in the first window.
  const auto build = Layouts::document(l.get(std::nullopt, paneUuid(2)));
  ASSERT_EQ(build.workspace.columns.size(), 2u) << "the workspace holding the origin";
  EXPECT_EQ(build.workspace.name, "Build");
  ASSERT_TRUE(build.window);
  EXPECT_EQ(build.window->name, "Main");
  EXPECT_EQ(build.workspace.columns[0].panes.at(0).directory, "/srv/1");
  EXPECT_GT(build.workspace.columns[0].width, 0);
  EXPECT_GT(build.workspace.columns[1].width, build.workspace.columns[0].width)
      << "wider in points, more characters";

  // The id given is that of a pane, not of the workspace; terminal 1 is enough to find Build.
  EXPECT_EQ(Layouts::document(l.get(TerminalID::string(paneUuid(1)))).workspace.name, "Build");
  // Nothing on this desk has this ID, so the lookup must report no match and not fall back to the
  // key window.
  const auto missing = l.get(std::string(32, 'f'));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ReplyCode::noMatch);

  // With all set the reply wraps the documents in an array beside a version, so it is parsed as
  // plain JSON and not through document().
  const auto all = nlohmann::json::parse(l.get(std::nullopt, std::nullopt, true).value_or("{}"));
  EXPECT_EQ(all.at("version"), 1);
  EXPECT_EQ(all.at("documents").size(), 2u);

  // With no window left, asking for one workspace is an error, but asking for all of them succeeds
  // with an empty array. Had that failed, "{}" would have no "documents" and at() would throw.
  l.delegate->terminalWindows().clear();
  const auto none = l.get();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, ReplyCode::noMatch);
  EXPECT_EQ(none.error().message, "No workspace is open.");
  EXPECT_EQ(
      nlohmann::json::parse(l.get(std::nullopt, std::nullopt, true).value_or("{}")).at("documents").size(),
      0u);
}

TEST(AppDelegateLayout, PanesTheQueryMayNotReadKeepOnlyTheirPlace) {
  Layouts l;
  // The readable set is not keyed by the pane IDs the queries use: 1001 is what makes terminal 1
  // readable here, and nothing in the set covers terminal 2.
  l.delegate->setQueryReadable(std::set<Uuid>{paneUuid(1001)});
  const auto build = Layouts::document(l.get(std::nullopt, paneUuid(1)));
  ASSERT_EQ(build.workspace.columns.size(), 2u);
  const auto& readable = build.workspace.columns[0].panes.at(0);
  const auto& hidden = build.workspace.columns[1].panes.at(0);
  EXPECT_EQ(readable.title, "title 1");
  EXPECT_EQ(readable.directory, "/srv/1");
  EXPECT_EQ(hidden.id, TerminalID::string(paneUuid(2)));
  EXPECT_EQ(hidden.title, std::nullopt);
  EXPECT_EQ(hidden.directory, std::nullopt);
  // Only the title and the directory are withheld. The hidden pane's column reports the same width
  // whichever of the two panes is the origin.
  EXPECT_EQ(build.workspace.columns[1].width,
            Layouts::document(l.get(std::nullopt, paneUuid(2))).workspace.columns[1].width);
}

TEST(AppDelegateLayout, OtherVerbsAreUnknown) {
  Layouts l;
  TerminalQuery query;
  query.verb = Verb::list;
  // A default result holds a success with an empty string, so the ASSERT_FALSE below also proves
  // that the completion ran.
  QueryResult result;
  l.delegate->performLayoutQuery(query, std::nullopt, [&](QueryResult r) { result = std::move(r); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ReplyCode::cannotServe);
  EXPECT_EQ(result.error().message, "Unknown layout query.");
}

// The Build workspace's document with its two columns in the order given.
std::string buildColumns(std::vector<int> panes, std::optional<std::string> workspaceID = std::nullopt) {
  // An explicit array, since a default JSON value is null and an empty list of panes would then be
  // written as null and not as [].
  nlohmann::json columns = nlohmann::json::array();
  for (int n : panes) {
    // The extra braces make "panes" an array with one object in it; with one pair fewer the
    // library would take the two pairs for the object itself. For {2, 1} this gives two columns of
    // width 80, pane 2 first.
    columns.push_back({{"width", 80}, {"panes", {{{"kind", "terminal"}, {"id", TerminalID::string(paneUuid(n))}}}}});
  }
  nlohmann::json workspace = {{"columns", columns}};
  // Without an ID the key is left out altogether, and the workspace is then found by the panes the
  // document names.
  if (workspaceID) workspace["id"] = *workspaceID;
  return nlohmann::json{{"version", 1}, {"workspace", workspace}}.dump();
}

// The Build workspace's document with terminals 1 and 2 in that order, some
// of them given an alias or a zoom.
std::string aliased(std::map<int, std::string> aliases, std::map<int, double> zooms = {}) {
  nlohmann::json document = nlohmann::json::parse(buildColumns({1, 2}));
  for (auto& column : document["workspace"]["columns"]) {
    auto& pane = column["panes"][0];
    // buildColumns was given only 1 and 2, so a pane that is not 1 must be 2.
    const int n = pane["id"] == TerminalID::string(paneUuid(1)) ? 1 : 2;
    // contains() comes first because operator[] on the map would insert an empty alias for a
    // missing number and write it into the document.
    if (aliases.contains(n)) pane["alias"] = aliases[n];
    if (zooms.contains(n)) pane["zoom"] = zooms[n];
  }
  return document.dump();
}

// Passes no origin, so the workspace to change is chosen from the document alone. With check set
// the query asks only for the report of what would change.
QueryResult setLayout(Layouts& l, const std::string& text, bool check = false) {
  TerminalQuery query;
  query.verb = Verb::layoutSet;
  query.text = text;
  query.check = check;
  QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
  l.delegate->performLayoutQuery(query, std::nullopt, [&](QueryResult r) { result = std::move(r); });
  return result;
}

TEST(AppDelegateLayout, SetRefusesADocumentItCannotApplyBeforeChangingAnything) {
  // Build's own workspace ID. The case that pairs it with pane 3 is refused for the pane and not
  // for the ID, while the first eight characters alone match nothing: a workspace ID has to be
  // given in full.
  const std::string build = TerminalID::string(paneUuid(5001));
  const struct Case {
    const char* what;
    std::string text;
    int64_t code;
    std::string message;  // empty: the reader's own
  } cases[] = {
      {"not a document", "{\"version\": 1", ReplyCode::cannotServe, ""},
      {"no pane open", buildColumns({7}), ReplyCode::cannotServe,
       "The layout matches no open pane by ID or alias: 'orvane layout get' gives a workspace's."},
      {"an id of no workspace", buildColumns({2, 1}, "abc"), ReplyCode::noMatch,
       "No open workspace has the id \"abc\". Leave id out to find the workspace by its panes."},
      {"a prefix of the workspace's id", buildColumns({2, 1}, build.substr(0, 8)), ReplyCode::noMatch,
       "No open workspace has the id \"" + build.substr(0, 8) +
           "\". Leave id out to find the workspace by its panes."},
      {"a pane of another workspace", buildColumns({2, 3}, build), ReplyCode::cannotServe,
       "The layout names panes in another workspace than its id: move them with the sidebar first, or leave id out."},
      {"an alias held in another workspace", aliased({{1, "shell"}}), ReplyCode::cannotServe,
       "@shell is already in use. Aliases are unique across Orvane."},
  };
  for (const Case& c : cases) {
    // Each case gets its own desk, so an arrangement made by one cannot show up in the next.
    Layouts l;
    // Terminal 3 is in the other window, so the last case, which gives "shell" to terminal 1,
    // collides across workspaces.
    l.three->setAlias("shell");
    const auto result = setLayout(l, c.text);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().code, c.code) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(result.error().message, c.message) << c.what;
    }
    // The fake canvas fills this in when it takes an arrangement, so an empty value shows that the
    // refusal came first.
    EXPECT_FALSE(dynamic_cast<SessionCanvas&>(*l.first->canvas).arranged) << c.what;
  }
}

TEST(AppDelegateLayout, SetRearrangesTheCanvasOrOnlyTellsWhatItWouldDo) {
  Layouts l;
  auto& canvas = dynamic_cast<SessionCanvas&>(*l.first->canvas);
  const auto checked = setLayout(l, buildColumns({2, 1}), true);
  ASSERT_TRUE(checked) << checked.error().message;
  const auto dry = nlohmann::json::parse(*checked);
  EXPECT_EQ(dry["applied"], false);
  EXPECT_EQ(dry["workspace"], "Build");
  EXPECT_FALSE(dry["changes"].empty());
  EXPECT_FALSE(canvas.arranged);

  // The fake canvas now turns the arrangement down, although the same document passed the check a
  // moment ago.
  canvas.refusesArrangement = true;
  const auto refused = setLayout(l, buildColumns({2, 1}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "The workspace changed while the layout was applied; nothing was changed.");

  canvas.refusesArrangement = false;
  const auto applied = setLayout(l, buildColumns({2, 1}));
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ(nlohmann::json::parse(*applied)["applied"], true);
  ASSERT_TRUE(canvas.arranged);
  ASSERT_EQ(canvas.arranged->size(), 2u);
  // The list still has terminal 1 at index 0 and terminal 2 at index 1, so list[1] in the first
  // column is the order {2, 1} that was asked for.
  EXPECT_EQ((*canvas.arranged)[0].tree->pane, canvas.list[1]);
  EXPECT_EQ((*canvas.arranged)[1].tree->pane, canvas.list[0]);
}

TEST(AppDelegateLayout, SetSwapsAliasesInTheWorkspaceAndARefusedArrangementTakesTheZoomsBack) {
  Layouts l;
  auto& canvas = dynamic_cast<SessionCanvas&>(*l.first->canvas);
  auto& one = dynamic_cast<SessionTerminal&>(*canvas.list[0]);
  auto& two = dynamic_cast<SessionTerminal&>(*canvas.list[1]);
  one.setAlias("a");
  two.setAlias("b");
  // Both aliases are in use when the document arrives, each by the pane that is about to give it
  // up, so the swap must not count as a conflict. Only pane 1 gets a zoom.
  const std::string swapped = aliased({{1, "b"}, {2, "a"}}, {{1, 2.0}});

  canvas.refusesArrangement = true;
  ASSERT_FALSE(setLayout(l, swapped));
  // A refusal by the canvas must undo the whole document: pane 1 is at zoom 1 and not 2, and the
  // aliases are where they were.
  EXPECT_EQ(one.zoom, 1);
  EXPECT_EQ(one.alias(), "a");
  EXPECT_EQ(two.alias(), "b");

  canvas.refusesArrangement = false;
  // The same text goes through now, so the refused attempt left nothing behind that stands in its
  // way.
  const auto applied = setLayout(l, swapped);
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ(one.zoom, 2);
  EXPECT_EQ(one.alias(), "b");
  EXPECT_EQ(two.alias(), "a");
}

}  // namespace
}  // namespace orvane
