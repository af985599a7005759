/*
 * Exercises the route table first, then reading and applying workspace layouts on real windows.
 * The helpers build a query, hand it straight to the layout family and return what its completion
 * received, so neither the permission check nor the reading limit of answer() takes part. Layouts
 * sets up two windows with three terminals, and columnsOf writes the documents that are applied to
 * them. Refusals are judged by code and message, and also by comparing panes, aliases and zooms
 * with their state before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "OrvaneApp/automation/AutomationDesk_test_util.h"

namespace orvane {
namespace {

using automation_test::WindowsDesk;
using Verb = TerminalQuery::Verb;

// The last two cases are in no table row: a verb without an entry and the empty name both fall
// through to terminal.
TEST(QueryAnswers, PermittedQueriesGoToTheirHandlerByVerb) {
  using R = QueryAnswers::Route;
  const std::pair<const char*, R> cases[] = {{"layoutSet", R::layout},
                                             {"layoutSchema", R::layout},
                                             {"events", R::events},
                                             {"themeImport", R::settings},
                                             {"settingsKeys", R::settings},
                                             {"whoami", R::terminal},
                                             {"", R::terminal}};
  for (const auto& [verb, route] : cases) EXPECT_EQ(QueryAnswers::route(verb), route) << verb;
}

std::string idOf(const DelegatePane& pane) { return TerminalID::string(pane.paneID()); }

QueryResult layoutQuery(WindowsDesk& desk, const TerminalQuery& query,
                        std::optional<Uuid> origin = std::nullopt) {
  // Filled with a failure beforehand, so a completion that never runs shows up as "no answer" and
  // not as a success.
  QueryResult result = std::unexpected(QueryFailure{0, "no answer"});
  // The callback writes to a local by reference, so this relies on the layout family answering
  // before perform returns.
  desk.answers->layoutAnswers().perform(query, origin, [&](QueryResult r) { result = std::move(r); });
  return result;
}

QueryResult getLayout(WindowsDesk& desk, std::optional<std::string> id = std::nullopt,
                      std::optional<Uuid> origin = std::nullopt, bool all = false) {
  TerminalQuery query;
  query.verb = Verb::layoutGet;
  query.id = std::move(id);
  query.all = all;
  return layoutQuery(desk, query, origin);
}

QueryResult setLayout(WindowsDesk& desk, const std::string& text, bool check = false) {
  TerminalQuery query;
  query.verb = Verb::layoutSet;
  query.text = text;
  query.check = check;
  return layoutQuery(desk, query);
}

// A failed result or a failed decoding is reported by EXPECT and then replaced with an empty
// document, because ASSERT cannot be used in a function that returns a value. Callers therefore
// check the number of columns before they index into them.
LayoutDocument document(const QueryResult& result) {
  EXPECT_TRUE(result) << (result ? "" : result.error().message);
  auto decoded = LayoutDocument::decode(result.value_or("{}"));
  EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error().message);
  return decoded.value_or(LayoutDocument{});
}

// A workspace's document with one terminal column for each pane named, in
// the order given, each pane given an alias or a zoom where the maps say.
std::string columnsOf(const std::vector<std::string>& ids,
                      std::optional<std::string> workspaceID = std::nullopt,
                      std::map<std::string, std::string> aliases = {},
                      std::map<std::string, double> zooms = {}) {
  nlohmann::json columns = nlohmann::json::array();
  for (const auto& id : ids) {
    // Ids a and b with the zoom map {b: 2} give two columns of one pane each, and only the second
    // pane has a zoom. Absent keys are left out altogether, not written as null.
    nlohmann::json pane = {{"kind", "terminal"}, {"id", id}};
    if (aliases.contains(id)) pane["alias"] = aliases[id];
    if (zooms.contains(id)) pane["zoom"] = zooms[id];
    columns.push_back({{"width", 80}, {"panes", {pane}}});
  }
  nlohmann::json workspace = {{"columns", columns}};
  // Without an id, the workspace has to be found by its panes.
  if (workspaceID) workspace["id"] = *workspaceID;
  return nlohmann::json{{"version", 1}, {"workspace", workspace}}.dump();
}

// Two real windows: "Main", whose workspace "Build" holds terminals 1 (in
// the folder "srv" of the home) and 2 in a narrow and a wide column, and the
// key window, whose selected workspace holds terminal 3.
struct Layouts : WindowsDesk {
  // Members are initialised in the order declared, and each builds on those above it: the folder
  // must exist before the first window opens in it, and the canvas before the second pane is
  // appended. That is also why made() is static.
  const std::string srv = made(home.path / "srv");
  std::shared_ptr<TerminalWindow> first = window(srv);
  std::shared_ptr<TerminalCanvasView> build = first->activeCanvasView();
  std::shared_ptr<TerminalView> one = first->terminalViews().at(0);
  std::shared_ptr<TerminalView> two = append(*build, 1200);
  std::shared_ptr<TerminalWindow> second = window();
  std::shared_ptr<TerminalView> three = second->terminalViews().at(0);

  Layouts() {
    first->setSelectedTitle("Build");
    first->setWindowName("Main");
    // Column 0 gets 600 points against the 1200 asked for with the second pane, which gives the
    // tests a clear order of widths.
    build->setColumnWidth(0, 600);
    one->setCustomTitle("title 1");
    // With the second window as key window, a query without id or origin must lead to terminal 3,
    // not to "Build".
    key = second;
  }
  QueryResult get(std::optional<std::string> id = std::nullopt, std::optional<Uuid> origin = std::nullopt,
                  bool all = false) {
    return getLayout(*this, std::move(id), origin, all);
  }
  QueryResult set(const std::string& text, bool check = false) { return setLayout(*this, text, check); }
  static std::string made(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder.string();
  }
  // The panes in column order, compared by pointer, so an equal list means the same panes in the
  // same places.
  std::vector<std::shared_ptr<DelegatePane>> buildPanes() const { return build->paneFaces(); }
};

TEST(LayoutAnswers, GetDescribesTheReferencedTheOriginsOrTheActiveWorkspace) {
  Layouts l;
  const auto active = document(l.get());
  ASSERT_EQ(active.workspace.columns.size(), 1u) << "the key window's selected workspace";
  EXPECT_EQ(active.workspace.columns[0].panes.at(0).id, idOf(*l.three));

  // The origin lies in the window that is not key, so this fails if the active workspace wins over
  // the origin.
  const auto build = document(l.get(std::nullopt, l.two->paneID()));
  ASSERT_EQ(build.workspace.columns.size(), 2u) << "the workspace holding the origin";
  EXPECT_EQ(build.workspace.name, "Build");
  ASSERT_TRUE(build.window);
  EXPECT_EQ(build.window->name, "Main");
  EXPECT_EQ(build.workspace.columns[0].panes.at(0).directory, l.srv);
  EXPECT_EQ(build.workspace.columns[0].panes.at(0).title, "title 1");
  EXPECT_GT(build.workspace.columns[0].width, 0);
  EXPECT_GT(build.workspace.columns[1].width, build.workspace.columns[0].width)
      << "wider in points, more characters";

  EXPECT_EQ(document(l.get(idOf(*l.one))).workspace.name, "Build");
  // Shaped like an ID, but held by no pane.
  const auto missing = l.get(std::string(32, 'f'));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ReplyCode::noMatch);

  // Asking for all gives a different shape, a list under "documents", so it is parsed as plain
  // JSON and not by document().
  const auto all = nlohmann::json::parse(l.get(std::nullopt, std::nullopt, true).value_or("{}"));
  EXPECT_EQ(all.at("version"), 1);
  EXPECT_EQ(all.at("documents").size(), 2u);
}

TEST(LayoutAnswers, GetWithoutAWindowFindsNoWorkspace) {
  WindowsDesk d;
  const auto none = getLayout(d);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, ReplyCode::noMatch);
  EXPECT_EQ(none.error().message, "No workspace is open.");
  // With no window open, asking for all succeeds with an empty list where asking for one workspace
  // fails.
  const auto all = nlohmann::json::parse(getLayout(d, std::nullopt, std::nullopt, true).value_or("{}"));
  EXPECT_EQ(all.at("documents").size(), 0u);
}

TEST(LayoutAnswers, PanesTheQueryMayNotReadKeepOnlyTheirPlace) {
  Layouts l;
  // Set by hand, since the helpers bypass answer(). Only terminal 1 may be read, and terminal 2
  // stands beside it in the same workspace.
  l.registry->setReadable(std::set<Uuid>{l.one->facts().value().key});
  const auto build = document(l.get(std::nullopt, l.one->paneID()));
  ASSERT_EQ(build.workspace.columns.size(), 2u);
  const auto& readable = build.workspace.columns[0].panes.at(0);
  const auto& hidden = build.workspace.columns[1].panes.at(0);
  EXPECT_EQ(readable.title, "title 1");
  EXPECT_EQ(readable.directory, l.srv);
  // The id stays, so a hidden pane can still be named and placed, while its title and folder are
  // withheld.
  EXPECT_EQ(hidden.id, idOf(*l.two));
  EXPECT_EQ(hidden.title, std::nullopt);
  EXPECT_EQ(hidden.directory, std::nullopt);
  EXPECT_EQ(build.workspace.columns[1].width,
            document(l.get(std::nullopt, l.two->paneID())).workspace.columns[1].width);
}

TEST(LayoutAnswers, OtherVerbsAreUnknown) {
  WindowsDesk d;
  TerminalQuery query;
  // A valid verb, but one of another family, so it must be refused and not taken for a layout
  // verb.
  query.verb = Verb::list;
  const auto result = layoutQuery(d, query);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ReplyCode::cannotServe);
  EXPECT_EQ(result.error().message, "Unknown layout query.");
}

TEST(LayoutAnswers, SetRefusesADocumentItCannotApplyBeforeChangingAnything) {
  // Text and message are functions because pane and workspace ids exist only once a fresh Layouts
  // has been built for the case.
  const struct Case {
    const char* what;
    std::function<std::string(const Layouts&)> text;
    int64_t code;
    std::function<std::string(const Layouts&)> message;  // none: the reader's own
  } cases[] = {
      {"not a document",
       [](const Layouts&) { return std::string("{\"version\": 1"); },
       ReplyCode::cannotServe,
       {}},
      {"no pane open", [](const Layouts&) { return columnsOf({std::string(32, '7')}); },
       ReplyCode::cannotServe,
       [](const Layouts&) {
         return std::string(
             "The layout matches no open pane by ID or alias: 'orvane layout get' gives a workspace's.");
       }},
      {"an id of no workspace",
       [](const Layouts& l) {
         // The panes are named in reverse order, so a layout applied by mistake would show in the
         // comparison of panes.
         return columnsOf({idOf(*l.two), idOf(*l.one)}, "abc");
       },
       ReplyCode::noMatch,
       [](const Layouts&) {
         return std::string(
             "No open workspace has the id \"abc\". Leave id out to find the workspace by its panes.");
       }},
      {"a prefix of the workspace's id",
       [](const Layouts& l) {
         // The first 8 characters of the right id: a workspace must be named in full, even where a
         // prefix would fit.
         return columnsOf({idOf(*l.two), idOf(*l.one)},
                          TerminalID::string(l.first->workspaces()->at(0).id).substr(0, 8));
       },
       ReplyCode::noMatch,
       [](const Layouts& l) {
         return "No open workspace has the id \"" +
                TerminalID::string(l.first->workspaces()->at(0).id).substr(0, 8) +
                "\". Leave id out to find the workspace by its panes.";
       }},
      {"a pane of another workspace",
       [](const Layouts& l) {
         // The id is valid here, but terminal 3 lives in the second window, so the document
         // contradicts itself.
         return columnsOf({idOf(*l.two), idOf(*l.three)},
                          TerminalID::string(l.first->workspaces()->at(0).id));
       },
       ReplyCode::cannotServe,
       [](const Layouts&) {
         return std::string(
             "The layout names panes in another workspace than its id: move them with the sidebar first, or "
             "leave "
             "id out.");
       }},
      {"an alias held in another workspace",
       [](const Layouts& l) {
         // The order is the present one, so the alias alone is at fault. "shell" belongs to
         // terminal 3, which the document does not name and so cannot make give it up.
         return columnsOf({idOf(*l.one), idOf(*l.two)}, std::nullopt, {{idOf(*l.one), "shell"}});
       },
       ReplyCode::cannotServe,
       [](const Layouts&) {
         return std::string("@shell is already in use. Aliases are unique across Orvane.");
       }},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so nothing one case leaves behind can affect the next.
    Layouts l;
    ASSERT_TRUE(l.aliases->set("shell", *l.three));
    const auto before = l.buildPanes();
    const auto result = l.set(c.text(l));
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().code, c.code) << c.what;
    // Where no message is given, only the code is held to, and the wording is left to the document
    // reader.
    if (c.message) {
      EXPECT_EQ(result.error().message, c.message(l)) << c.what;
    }
    EXPECT_EQ(l.buildPanes(), before) << c.what;
    EXPECT_EQ(l.one->alias(), std::nullopt) << c.what;
  }
  // An alias held elsewhere in its other Unicode form is refused up front too.
  Layouts l;
  // Here the é is one code point, while the document below writes an e followed by a combining
  // accent. The two differ as bytes and must still count as one alias.
  ASSERT_TRUE(l.aliases->set("caf\u00e9", *l.three));
  const auto before = l.buildPanes();
  const auto result = l.set(columnsOf({idOf(*l.two), idOf(*l.one)}, std::nullopt, {{idOf(*l.one), "cafe\u0301"}}));
  ASSERT_FALSE(result);
  // The message repeats the spelling from the document, not the one under which the alias is held.
  EXPECT_EQ(result.error().message, "@cafe\u0301 is already in use. Aliases are unique across Orvane.");
  EXPECT_EQ(l.buildPanes(), before);
  EXPECT_EQ(l.one->alias(), std::nullopt);
}

TEST(LayoutAnswers, SetRearrangesTheCanvasOrOnlyTellsWhatItWouldDo) {
  Layouts l;
  const auto before = l.buildPanes();
  const auto swapped = columnsOf({idOf(*l.two), idOf(*l.one)});
  // The same text is sent twice, first as a check and then for real, so the two answers differ
  // only through that flag.
  const auto checked = l.set(swapped, true);
  ASSERT_TRUE(checked) << checked.error().message;
  const auto dry = nlohmann::json::parse(*checked);
  EXPECT_EQ(dry["applied"], false);
  EXPECT_EQ(dry["workspace"], "Build");
  EXPECT_FALSE(dry["changes"].empty());
  EXPECT_EQ(l.buildPanes(), before);

  const auto applied = l.set(swapped);
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ(nlohmann::json::parse(*applied)["applied"], true);
  // Exactly the two panes in swapped order, the same objects as before and not newly opened ones.
  EXPECT_EQ(l.buildPanes(), (std::vector<std::shared_ptr<DelegatePane>>{l.two, l.one}));
  EXPECT_EQ(l.build->columnCount(), 2u);
}

TEST(LayoutAnswers, SetSwapsAliasesInTheWorkspaceAndSetsZooms) {
  Layouts l;
  ASSERT_TRUE(l.aliases->set("a", *l.one));
  ASSERT_TRUE(l.aliases->set("b", *l.two));
  // Each alias is still held by the other pane when the document arrives. Setting them one at a
  // time against the uniqueness rule would fail on the first, so aliases that change hands within
  // the workspace must be settled together.
  const auto applied = l.set(columnsOf({idOf(*l.one), idOf(*l.two)}, std::nullopt,
                                       {{idOf(*l.one), "b"}, {idOf(*l.two), "a"}}, {{idOf(*l.one), 2.0}}));
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ(l.one->zoomFactor(), 2);
  EXPECT_EQ(l.one->alias(), "b");
  EXPECT_EQ(l.two->alias(), "a");
}

TEST(LayoutAnswers, ARefusedArrangementTakesTheZoomsAndAliasesBack) {
  // Declared before the fixture because the callback below refers to it, so it is still there
  // while the fixture is torn down.
  std::shared_ptr<TerminalView> opened;
  Layouts l;
  ASSERT_TRUE(l.aliases->set("a", *l.one));
  ASSERT_TRUE(l.aliases->set("b", *l.two));
  const auto before = l.buildPanes();
  // A pane opens in the workspace as the first zoom lands, between the
  // layout's plan and its arrangement.
  const auto zoomed = l.one->onZoomChange;
  l.one->onZoomChange = [&l, &opened, zoomed] {
    // Only the first zoom change opens a pane; later ones, such as the zoom being set back, must
    // not add another. The view's own callback still runs afterwards, so the rest behaves as
    // usual.
    if (!opened) opened = l.append(*l.build);
    if (zoomed) zoomed();
  };
  // Order, aliases and a zoom all change in one document, so each of them has something to take
  // back.
  const auto swapped = columnsOf({idOf(*l.two), idOf(*l.one)}, std::nullopt,
                                 {{idOf(*l.one), "b"}, {idOf(*l.two), "a"}}, {{idOf(*l.one), 2.0}});
  const auto refused = l.set(swapped);
  l.one->onZoomChange = zoomed;
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "The workspace changed while the layout was applied; nothing was changed.");
  ASSERT_NE(opened, nullptr);
  // The zoom had already landed, as the opened pane proves, so a factor of 1 shows that it was
  // undone and not merely skipped.
  EXPECT_EQ(l.one->zoomFactor(), 1);
  EXPECT_EQ(l.one->alias(), "a");
  EXPECT_EQ(l.two->alias(), "b");
  // The pane that opened midway is not part of the layout's work, so it stays, after the two that
  // were there before.
  auto kept = before;
  kept.push_back(opened);
  EXPECT_EQ(l.buildPanes(), kept) << "the columns as they were, and the pane that opened";
}

}  // namespace
}  // namespace orvane
