/*
 * Drives the coordinator with a field hosted in a window and plays the pane's part through the
 * fixture. Focus is queued work, so the tests run the main loop until idle before they look for
 * its effect.
 */
#include "OrvaneApp/settings/panes/ThemeSearchField.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/panes/ThemeSearchField_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using search_field_test::HostedField;

// The closures write into the fixture, so query and moves show what the coordinator sent to the
// pane.
struct ThemeSearchFieldTest : ::testing::Test {
  std::string query;
  std::vector<int> moves;
  ThemeSearchField field(int64_t request) {
    return {[this] { return query; }, [this](const std::string& t) { query = t; }, request,
            [this](int step) { moves.push_back(step); }};
  }
};

TEST_F(ThemeSearchFieldTest, TextFollowsBothWaysWithoutNeedlessWrites) {
  HostedField hosted;
  ThemeSearchField::Coordinator coordinator(field(0));
  coordinator.connect(*hosted.field);
  // Typing leaves the insertion point at a known place, so a needless write that moved it would be
  // noticed.
  hosted.type("pap");
  EXPECT_EQ(query, "pap") << "the field's edit reaches the pane";
  coordinator.update(field(0), hosted.field);
  EXPECT_FALSE(hosted.caretMoved()) << "an equal text is not written back";
  query = "ink";
  coordinator.update(field(0), hosted.field);
  EXPECT_EQ(hosted.field->stringValue(), "ink");
  EXPECT_EQ(query, "ink") << "the program's text is no edit";
}

TEST_F(ThemeSearchFieldTest, ArrowsStepAndOtherCommandsPassThrough) {
  ThemeSearchField::Coordinator coordinator(field(0));
  EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_TRUE(coordinator.doCommand("moveUp:"));
  EXPECT_FALSE(coordinator.doCommand("insertNewline:"));
  EXPECT_FALSE(coordinator.doCommand("cancelOperation:"));
  EXPECT_EQ(moves, (std::vector<int>{1, -1}));
}

TEST_F(ThemeSearchFieldTest, FocusIsTakenLaterOncePerRequest) {
  HostedField hosted;
  ThemeSearchField::Coordinator coordinator(field(0));
  // Request 0 equals the coordinator's starting value, so nothing is queued.
  coordinator.update(field(0), hosted.field);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(hosted.focused());

  coordinator.update(field(1), hosted.field);
  EXPECT_FALSE(hosted.focused());  // queued, never at once
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(hosted.focused());
  // Focus is taken away by hand, so that a second grab for request 1 would show.
  hosted.window.makeFirstResponder(nullptr);
  coordinator.update(field(1), hosted.field);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(hosted.focused()) << "one request, one focus";

  // Outside a window the request is served and does nothing.
  hosted.field->removeFromSuperview();
  coordinator.update(field(2), hosted.field);
  platform::MainLoop::runUntilIdle();
  // The number is recorded when the task is queued, whether or not a window is there to give
  // focus.
  EXPECT_EQ(coordinator.lastFocusRequest(), 2);

  // A field gone before the task runs is left alone.
  coordinator.update(field(3), hosted.field);
  // The field has already left its superview, so dropping this pointer leaves the task's weak
  // pointer with nothing to lock.
  hosted.field.reset();
  platform::MainLoop::runUntilIdle();
}

}  // namespace
}  // namespace orvane
