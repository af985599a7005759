/*
 * Drives the search field's coordinator by hand, with a fake control on one side and a real
 * navigation on the other. Typing and key commands go through the coordinator to the navigation,
 * and update() carries the navigation's state back to the control. Moving the focus is deferred,
 * so those tests run the main loop before they look for it.
 */
#include "OrvaneApp/GlobalSettingsSearchField.h"

#include <gtest/gtest.h>

#include "OrvaneApp/SettingsNavigation.h"
#include "OrvaneApp/ThemeSearchField_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using search_field_test::FakeField;

struct GlobalSettingsSearchFieldTest : ::testing::Test {
  // Declared before the navigation, because members are built in order and the search function
  // reads this table.
  std::vector<SettingsTarget> table = {{"a", "Alpha", SettingsSection::themes},
                                       {"b", "Beta", SettingsSection::font},
                                       {"c", "Gamma", SettingsSection::cursor}};
  // "all" finds the three targets, anything else none.
  SettingsNavigation navigation{SettingsDestination::themes, [this](std::string_view q) {
                                  return q == "all" ? table : std::vector<SettingsTarget>{};
                                }};
  int activations = 0;
  std::shared_ptr<FakeField> control = std::make_shared<FakeField>();

  // Each call makes a fresh field value, while the navigation and the activation count behind it
  // stay the same.
  GlobalSettingsSearchField field() {
    return {navigation, [this] { ++activations; }};
  }
};

TEST_F(GlobalSettingsSearchFieldTest, TypingSetsTheQueryAndSelectsTheFirstResult) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.update(field(), control);
  EXPECT_EQ(control->writes, 0);  // a new navigation's empty query
  navigation.setSelectedResult(2);
  for (std::string typed : {"a", "al"}) {
    // The control already holds the typed text when it reports a change. The fake does the same,
    // so update() finds equal texts and writes nothing.
    control->text = typed;
    coordinator.textDidChange(typed);
    EXPECT_EQ(navigation.query(), typed);
    EXPECT_EQ(navigation.selectedResult(), 0);
    coordinator.update(field(), control);
  }
  EXPECT_EQ(control->writes, 0);  // typing is never written back

  navigation.select(SettingsDestination::terminal);  // the navigation empties the query
  coordinator.update(field(), control);
  EXPECT_EQ(control->text, "");
  EXPECT_EQ(control->writes, 1);
}

TEST_F(GlobalSettingsSearchFieldTest, ArrowsMoveWithinTheResultsAndReturnActivates) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  // The command counts as handled even when there is nothing to move through.
  EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_EQ(navigation.selectedResult(), 0);  // no results
  coordinator.textDidChange("all");
  // Four steps over three results show that the selection stops at the last one, 2, and does not
  // wrap; the way back stops at 0.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_EQ(navigation.selectedResult(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(coordinator.doCommand("moveUp:"));
  EXPECT_EQ(navigation.selectedResult(), 0);
  EXPECT_TRUE(coordinator.doCommand("insertNewline:"));
  EXPECT_EQ(activations, 1);
  // False leaves the key to the control's standard handling.
  for (auto standard : {"insertTab:", "insertBacktab:", "moveLeft:", "moveRight:", "moveToBeginningOfLine:",
                        "moveToEndOfLine:", "cancelOperation:"})
    EXPECT_FALSE(coordinator.doCommand(standard)) << standard;
  EXPECT_EQ(activations, 1);
}

TEST_F(GlobalSettingsSearchFieldTest, FocusRequestsMoveTheFocusOnceLater) {
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.update(field(), control);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 0);  // the field never takes the focus by itself

  // Two requests before one update move the focus once, yet both are counted, so the last one
  // served is number 2.
  navigation.requestFocus();
  navigation.requestFocus();
  coordinator.update(field(), control);
  EXPECT_EQ(control->focused, 0);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 1);
  EXPECT_EQ(coordinator.lastFocusRequest(), 2);

  // A field removed before the deferred focus runs is left alone.
  navigation.requestFocus();
  coordinator.update(field(), control);
  // No expectation follows: the deferred work only has to run without needing the released
  // control.
  control.reset();
  platform::MainLoop::runUntilIdle();
}

TEST_F(GlobalSettingsSearchFieldTest, ARequestRaisedBeforeTheFieldExistedIsServed) {
  // The coordinator must not take the request number it finds at its creation as already served.
  navigation.requestFocus();
  GlobalSettingsSearchField::Coordinator coordinator(field());
  coordinator.update(field(), control);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 1);
}

}  // namespace
}  // namespace orvane
