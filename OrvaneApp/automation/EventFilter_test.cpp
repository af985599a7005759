/*
 * Exercises event filters built from terminal queries and the JSON form of the replies that carry
 * events. Queries go through EventFilter::forQuery, mostly by way of filterOf, and the resulting
 * filter is asked whether it matches hand-made events. A condition on something the event lacks,
 * such as an exit status, a pane or a workspace, is expected to refuse the event. The last test
 * compares literal JSON, so key names and key order are part of what it fixes.
 */
#include "OrvaneApp/automation/EventFilter.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using EventKind = OrvaneEvent::Kind;

// Passing std::nullopt makes a finished command whose exit status is unknown, which the tests keep
// apart from status 0.
OrvaneEvent finished(std::optional<int64_t> exit) {
  OrvaneEvent event(EventKind::commandFinished);
  event.exit = exit;
  return event;
}

// The value() call throws when forQuery refuses the query, so this helper suits valid queries; a
// test of a refusal has to call forQuery itself.
EventFilter filterOf(TerminalQuery query, std::optional<std::string> pane = std::nullopt) {
  query.verb = TerminalQuery::Verb::events;
  return EventFilter::forQuery(query, std::move(pane)).value();
}

TEST(EventFilterBuild, UnknownTypeListsEveryTypeInOrder) {
  // "bell" is a valid type and "Bell" is not, so type names are case-sensitive, and the message
  // has to quote the second entry rather than the first.
  TerminalQuery query{.verb = TerminalQuery::Verb::events,
                      .types = std::vector<std::string>{"bell", "Bell"}};
  auto filter = EventFilter::forQuery(query, std::nullopt);
  ASSERT_FALSE(filter.has_value());
  EXPECT_EQ(filter.error().code, -1700);
  EXPECT_EQ(filter.error().message,
            "Unknown event type \"Bell\". The types are: command.started, command.finished, program.status, "
            "program.request, bell, pane.opened, pane.closed, pane.focused, pane.directory, pane.alias, "
            "workspace.opened, workspace.closed, workspace.selected, settings.changed, close.undone, "
            "preview.navigated, layout.changed, access.allowed, access.refused, access.removed.");
  // A query without conditions has to build the same filter as default construction.
  EXPECT_EQ(filterOf({}), EventFilter{});
}

TEST(EventFilterMatch, ExitConditionAdmitsOnlyFinishedCommandsWithAStatus) {
  // Bell is among the requested types, yet the bell event is refused below: the exit condition
  // applies on top of the type list, and a bell has no status.
  EventFilter zero = filterOf({.types = std::vector<std::string>{"bell", "command.finished"}, .exit = "zero"});
  EXPECT_FALSE(zero.matches(OrvaneEvent(EventKind::bell)));
  EXPECT_TRUE(zero.matches(finished(0)));
  EXPECT_FALSE(zero.matches(finished(1)));
  EXPECT_FALSE(zero.matches(finished(std::nullopt)));
  EventFilter nonzero = filterOf({.exit = "nonzero"});
  EXPECT_TRUE(nonzero.matches(finished(2)));
  // An unknown status counts as neither zero nor nonzero. Without an exit condition, as in the
  // last check, it does not matter.
  EXPECT_FALSE(nonzero.matches(finished(std::nullopt)));
  EXPECT_TRUE(filterOf({}).matches(finished(std::nullopt)));
}

TEST(EventFilterMatch, PaneAndWorkspaceByNameOrIDPrefix) {
  OrvaneEvent inBuild(EventKind::paneFocused);
  inBuild.pane = "e621e1f8c36c495a93fc0c247a3e6e5f";
  inBuild.workspace = "Build";
  inBuild.workspaceId = "abcd0000000000000000000000000000";
  // This event has neither pane nor workspace, so any filter on one of them has to refuse it.
  OrvaneEvent app(EventKind::settingsChanged);
  OrvaneEvent namedOnly(EventKind::bell);
  namedOnly.workspace = "Build";

  EXPECT_TRUE(filterOf({}, inBuild.pane).matches(inBuild));
  EXPECT_FALSE(filterOf({}, inBuild.pane).matches(app));
  struct Row {
    std::string workspace;
    bool build, app, namedOnly;
  };
  // A name has to match in exact case, so "build" fails. "AB-CD" matches the ID starting with
  // abcd, despite its capitals and hyphen. "abc" is a prefix of that ID too but is refused, so
  // three digits are too few. The event with a name and no ID can match by name alone.
  const Row rows[] = {
      {"Build", true, false, true},
      {"build", false, false, false},
      {"AB-CD", true, false, false},
      {"abc", false, false, false},
  };
  for (const Row& row : rows) {
    EventFilter filter = filterOf({.workspace = row.workspace});
    EXPECT_EQ(filter.matches(inBuild), row.build) << row.workspace;
    EXPECT_EQ(filter.matches(app), row.app) << row.workspace;
    EXPECT_EQ(filter.matches(namedOnly), row.namedOnly) << row.workspace;
  }
  EventFilter byID = filterOf({});
  // With the ID set directly on the filter, an equal workspace name no longer helps: namedOnly is
  // also in "Build" but carries no ID.
  byID.workspaceId = inBuild.workspaceId;
  EXPECT_TRUE(byID.matches(inBuild));
  EXPECT_FALSE(byID.matches(namedOnly));
}

TEST(EventRepliesEncoding, ListAndStreamStartWriteEveryKey) {
  OrvaneEventList list{.run = "r", .events = {OrvaneEvent(EventKind::bell).stamped(4, "t", "r")}, .missed = true, .latest = 9};
  std::string text = QueryCodec::json(list.toJSON());
  EXPECT_TRUE(text.starts_with(R"({"version":3,"run":"r","events":[{"seq":4,)"));
  EXPECT_TRUE(text.ends_with(R"(],"missed":true,"latest":9})"));
  EXPECT_EQ(OrvaneEventList::fromJSON(*QueryCodec::parse(text)).value(), list);

  ActivityStreamStart start{"r", false, 0};
  EXPECT_EQ(QueryCodec::json(start.toJSON()), R"({"run":"r","missed":false,"latest":0})");
  // A missing "latest" has to fail decoding instead of being read as 0.
  EXPECT_FALSE(ActivityStreamStart::fromJSON(*QueryCodec::parse(R"({"run":"r","missed":false})")).has_value());
}

}  // namespace
}  // namespace orvane
