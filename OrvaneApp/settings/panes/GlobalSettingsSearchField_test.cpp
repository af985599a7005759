/*
 * Drives the coordinator against a hosted test field and a real navigation whose search is a small
 * lambda. Edits and commands go in through the coordinator, and the tests read the outcome from
 * the navigation, the activation counter or the hosted field. Focus is deferred to the main queue,
 * so the focus tests must run the main loop before they can see it arrive.
 */
#include "OrvaneApp/settings/panes/GlobalSettingsSearchField.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/panes/ThemeSearchField_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using search_field_test::HostedField;

struct GlobalSettingsSearchFieldTest : ::testing::Test {
  // Declared before `navigation`, whose search lambda reads this table through `this`.
  std::vector<SettingsTarget> table = {{"a", "Alpha", SettingsSection::themes},
                                       {"b", "Beta", SettingsSection::font},
                                       {"c", "Gamma", SettingsSection::cursor}};
  // "all" finds the three targets, anything else none.
  SettingsNavigation navigation{SettingsDestination::themes, [this](std::string_view q) {
                                  return q == "all" ? table : std::vector<SettingsTarget>{};
                                }};
  int activations = 0;
  HostedField hosted;

  // Builds a new value on each call, as an owner does on every update; all of them share the one
  // navigation and counter.
  GlobalSettingsSearchField field() {
    return {navigation, [this] { ++activations; }};
  }
};

TEST_F(GlobalSettingsSearchFieldTest, TypingSetsTheQueryAndSelectsTheFirstResult) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.connect(*hosted.field);
  coordinator.update(field(), hosted.field);
  EXPECT_EQ(hosted.field->stringValue(), "");  // a new navigation's empty query
  // Moves the selection off the first row, so that the reset made by typing has something to undo.
  navigation.setSelectedResult(2);
  for (std::string typed : {"a", "al"}) {
    hosted.type(typed);
    EXPECT_EQ(navigation.query(), typed);
    EXPECT_EQ(navigation.selectedResult(), 0);
    // The update after an edit finds the field already showing the query. Writing the text again
    // would move the caret while the user types.
    coordinator.update(field(), hosted.field);
    EXPECT_FALSE(hosted.caretMoved()) << "typing is never written back";
  }

  // Here the query changes from the navigation's side, so the update does have to write to the
  // field.
  navigation.select(SettingsDestination::terminal);  // the navigation empties the query
  coordinator.update(field(), hosted.field);
  EXPECT_EQ(hosted.field->stringValue(), "");
}

TEST_F(GlobalSettingsSearchFieldTest, ArrowsMoveWithinTheResultsAndReturnActivates) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  // The arrow is consumed even with nothing to move through, so it does not fall back to the field
  // editor's own behaviour.
  EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_EQ(navigation.selectedResult(), 0);  // no results
  coordinator.textDidChange("all");
  // Four steps over three results: the selection stops at index 2 instead of wrapping, and the way
  // back stops at 0 in the same way.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_EQ(navigation.selectedResult(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(coordinator.doCommand("moveUp:"));
  EXPECT_EQ(navigation.selectedResult(), 0);
  EXPECT_TRUE(coordinator.doCommand("insertNewline:"));
  EXPECT_EQ(activations, 1);
  for (auto standard : {"insertTab:", "insertBacktab:", "moveLeft:", "moveRight:", "moveToBeginningOfLine:",
                        "moveToEndOfLine:", "cancelOperation:"})
    EXPECT_FALSE(coordinator.doCommand(standard)) << standard;
  EXPECT_EQ(activations, 1);
}

TEST_F(GlobalSettingsSearchFieldTest, FocusRequestsMoveTheFocusOnceLater) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.update(field(), hosted.field);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(hosted.focused());  // the field never takes the focus by itself

  // Two requests before a single update lead to one focus move, and the last request number seen
  // is 2.
  navigation.requestFocus();
  navigation.requestFocus();
  coordinator.update(field(), hosted.field);
  // The update only queues the focus; it lands when the loop runs.
  EXPECT_FALSE(hosted.focused());
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(hosted.focused());
  EXPECT_EQ(coordinator.lastFocusRequest(), 2);

  // A field removed before the deferred focus runs is left alone.
  navigation.requestFocus();
  // Queues a focus task, then the field is taken out and released before the loop runs it. The
  // task has to cope with a field that is gone.
  coordinator.update(field(), hosted.field);
  hosted.field->removeFromSuperview();
  hosted.field.reset();
  platform::MainLoop::runUntilIdle();
}

TEST_F(GlobalSettingsSearchFieldTest, ARequestRaisedBeforeTheFieldExistedIsServed) {
  // The counter is already at 1 when the coordinator is made, and its first update must still
  // treat that as a new request.
  navigation.requestFocus();
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.update(field(), hosted.field);
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(hosted.focused());
}

}  // namespace
}  // namespace orvane
