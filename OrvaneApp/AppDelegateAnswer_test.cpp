/*
 * Checks how the delegate routes automation queries and how it describes workspaces as layout
 * documents. The routing test sends verbs through answer() to a fake handler that records what
 * reached it, then makes that handler decline. The layout tests share a desk of two windows and
 * call performLayoutQuery() directly, decoding the reply back into a document. The helpers read
 * the result as soon as the call returns, so the delegate must complete these queries before
 * returning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "OrvaneApp/AppDelegateTestFakes.h"
#include "OrvaneApp/QueryCaller.h"
#include "OrvaneApp/SettingsModel_test_util.h"

namespace orvane {
namespace {

using namespace testing;
using Verb = TerminalQuery::Verb;

// Handlers that take every query they are offered and say how they got it.
class RouteCommands : public DelegateCommands {
 public:
  std::vector<std::string> taken;
  bool takes = true;
  bool performEventsQuery(const TerminalQuery&, const QueryCaller&, bool once,
                          const std::shared_ptr<QueryConnection>&,
                          const QueryCompletion& completion) override {
    // Declining must leave the completion alone: the caller then gives the refusal itself, and
    // answered() would count a second call as a failure.
    if (!takes) return false;
    taken.push_back(once ? "events once" : "events");
    completion(std::string("events"));
    return true;
  }
  bool performPreviewQuery(const TerminalQuery& query, const std::optional<std::string>& source,
                           const QueryCompletion& completion) override {
    if (!takes) return false;
    // Records the verb and the source pane, so the test can tell that the origin was passed on as
    // a terminal ID and not lost on the way.
    taken.push_back("terminal " + std::string(TerminalQuery::verbName(query.verb)) + " from " +
                    source.value_or("nowhere"));
    completion(std::string("terminal"));
    return true;
  }
};

QueryResult answered(AppDelegate& delegate, Verb verb, std::optional<Uuid> origin = std::nullopt,
                     bool once = false) {
  TerminalQuery query;
  query.verb = verb;
  int calls = 0;
  // Starts as a failure with code 0, so an answer that never comes cannot pass for a success.
  QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
  // The lambda captures locals by reference, which holds only because the completion runs before
  // this function returns.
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
      AppDelegate::make({AppEnvironment::make({}, defaults.defaults, nullptr),
                         std::make_shared<FakeApplication>(), commands, std::make_shared<FakeStore>()});
  // The settings verbs are the delegate's own, with the permission's flags.
  const auto keys = answered(*delegate, Verb::settingsKeys);
  ASSERT_TRUE(keys) << keys.error().message;
  EXPECT_NE(keys->find("font-family"), std::string::npos);
  EXPECT_EQ(answered(*delegate, Verb::events, std::nullopt, true), "events");
  EXPECT_EQ(answered(*delegate, Verb::list, paneUuid(7)), "terminal");
  EXPECT_EQ(answered(*delegate, Verb::layoutSchema), std::string(LayoutDocument::schema));
  // Four queries were answered but only two appear here: the settings keys and the layout schema
  // came from the delegate without reaching these handlers.
  EXPECT_EQ(commands->taken, (std::vector<std::string>{
                                 "events once", "terminal list from " + TerminalID::string(paneUuid(7))}));

  commands->takes = false;
  // The handler is present but declines, and the delegate has to turn that into an unavailable
  // reply rather than leave the caller waiting.
  const auto refused = answered(*delegate, Verb::events);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ReplyCode::unavailable);
}

// Two windows: "Build" with terminals 1 and 2 in two columns, and a second
// window whose selected workspace holds terminal 3.
struct Layouts : SessionDesk {
  std::shared_ptr<SessionWindow> first = window("w1");
  std::shared_ptr<SessionWindow> second = window("w2");

  Layouts() {
    // Any non-null value serves as the engine app here. The destructor sets it back to null before
    // the base desk is torn down, since a derived destructor runs first.
    delegate->setPlinket(reinterpret_cast<plinket_app_t>(0x1));
    auto build = first->addSpace(1, "Build");
    build->saved = canvas({{1, 600}, {2, 1200}});
    terminal(*build, 1);
    terminal(*build, 2);
    first->userName = "Main";
    auto other = second->addSpace(2);
    other->saved = canvas({{3, 600}});
    terminal(*other, 3);
    // The second window is key, so a query without id or origin lands on terminal 3, while "Build"
    // can be reached only by naming one of its panes or coming from one.
    app->key = second;
  }
  ~Layouts() { delegate->setPlinket(nullptr); }

  // Each pair becomes one column with a single pane, and everything about the pane follows from
  // its number: {2, 1200} gives a column 1200 points wide holding "title 2" in /srv/2.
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
  static LayoutDocument document(const QueryResult& result) {
    // Expectations rather than assertions, because a function that returns a value cannot use
    // ASSERT. After a failure it returns an empty document, and the callers' own column-count
    // assertions stop the test.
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

  // The origin is in the window that is not key, so this also shows that an origin outranks the
  // active workspace.
  const auto build = Layouts::document(l.get(std::nullopt, paneUuid(2)));
  ASSERT_EQ(build.workspace.columns.size(), 2u) << "the workspace holding the origin";
  EXPECT_EQ(build.workspace.name, "Build");
  ASSERT_TRUE(build.window);
  EXPECT_EQ(build.window->name, "Main");
  EXPECT_EQ(build.workspace.columns[0].panes.at(0).directory, "/srv/1");
  EXPECT_GT(build.workspace.columns[0].width, 0);
  // The columns were saved at 600 and 1200 points. Only their order is compared, so the test does
  // not depend on the cell width used for the conversion.
  EXPECT_GT(build.workspace.columns[1].width, build.workspace.columns[0].width)
      << "wider in points, more characters";

  EXPECT_EQ(Layouts::document(l.get(TerminalID::string(paneUuid(1)))).workspace.name, "Build");
  // Well formed as an ID but held by no pane, so the reply is noMatch rather than a fall back to
  // the active workspace.
  const auto missing = l.get(std::string(32, 'f'));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ReplyCode::noMatch);

  const auto all = nlohmann::json::parse(l.get(std::nullopt, std::nullopt, true).value_or("{}"));
  EXPECT_EQ(all.at("version"), 1);
  EXPECT_EQ(all.at("documents").size(), 2u);

  // Without windows a single get has nothing to describe and fails, while a get of all still
  // succeeds with an empty list.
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
  l.delegate->setQueryReadable(std::set<Uuid>{paneUuid(1001)});
  const auto build = Layouts::document(l.get(std::nullopt, paneUuid(1)));
  ASSERT_EQ(build.workspace.columns.size(), 2u);
  const auto& readable = build.workspace.columns[0].panes.at(0);
  const auto& hidden = build.workspace.columns[1].panes.at(0);
  EXPECT_EQ(readable.title, "title 1");
  EXPECT_EQ(readable.directory, "/srv/1");
  // The hidden pane keeps its ID and its column, so the layout's shape stays whole while the title
  // and directory are left out.
  EXPECT_EQ(hidden.id, TerminalID::string(paneUuid(2)));
  EXPECT_EQ(hidden.title, std::nullopt);
  EXPECT_EQ(hidden.directory, std::nullopt);
  EXPECT_EQ(build.workspace.columns[1].width,
            Layouts::document(l.get(std::nullopt, paneUuid(2))).workspace.columns[1].width);
}

TEST(AppDelegateLayout, SetIsRefusedUntilCanvasesCanRearrangeAndOtherVerbsAreUnknown) {
  Layouts l;
  for (const auto& [verb, code] :
       {std::pair{Verb::layoutSet, ReplyCode::unavailable}, std::pair{Verb::list, ReplyCode::cannotServe}}) {
    TerminalQuery query;
    query.verb = verb;
    // A default result is a success holding an empty string, so the assertion below also fails
    // when the completion is never called.
    QueryResult result;
    l.delegate->performLayoutQuery(query, std::nullopt, [&](QueryResult r) { result = std::move(r); });
    ASSERT_FALSE(result) << TerminalQuery::verbName(verb);
    EXPECT_EQ(result.error().code, code);
  }
}

}  // namespace
}  // namespace orvane
