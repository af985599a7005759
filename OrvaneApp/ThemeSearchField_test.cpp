/*
 * Drives the coordinator with a fake field and with closures over the fixture's query and moves,
 * so each effect can be read from plain variables. Focus is taken in a queued task, so those
 * checks run the main loop by hand between update() and the expectation.
 */
#include "OrvaneApp/ThemeSearchField.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ThemeSearchField_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using search_field_test::FakeField;

struct ThemeSearchFieldTest : ::testing::Test {
  std::string query;
  std::vector<int> moves;
  // The closures capture the fixture, so a coordinator must not outlive its test. Tests vary only
  // the request number.
  ThemeSearchField field(int64_t request) {
    return {[this] { return query; }, [this](const std::string& t) { query = t; }, request,
            [this](int step) { moves.push_back(step); }};
  }
};

TEST_F(ThemeSearchFieldTest, TextFollowsBothWaysWithoutNeedlessWrites) {
  auto control = std::make_shared<FakeField>();
  ThemeSearchField::Coordinator coordinator(field(0));
  coordinator.textDidChange("pap");
  EXPECT_EQ(query, "pap");
  control->text = "pap";
  // The control already shows the query, so no write may happen; its text was set directly above,
  // which `writes` does not count.
  coordinator.update(field(0), control);
  EXPECT_EQ(control->writes, 0);
  query = "ink";
  coordinator.update(field(0), control);
  EXPECT_EQ(control->text, "ink");
  EXPECT_EQ(control->writes, 1);
}

TEST_F(ThemeSearchFieldTest, ArrowsStepAndOtherCommandsPassThrough) {
  ThemeSearchField::Coordinator coordinator(field(0));
  EXPECT_TRUE(coordinator.doCommand("moveDown:"));
  EXPECT_TRUE(coordinator.doCommand("moveUp:"));
  EXPECT_FALSE(coordinator.doCommand("insertNewline:"));
  EXPECT_FALSE(coordinator.doCommand("cancelOperation:"));
  // Down is +1 and up is -1, in call order; the two refused commands add no step.
  EXPECT_EQ(moves, (std::vector<int>{1, -1}));
}

TEST_F(ThemeSearchFieldTest, FocusIsTakenLaterOncePerRequest) {
  auto control = std::make_shared<FakeField>();
  ThemeSearchField::Coordinator coordinator(field(0));
  coordinator.update(field(0), control);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 0);

  coordinator.update(field(1), control);
  EXPECT_EQ(control->focused, 0);  // queued, never at once
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 1);
  // The same number again is not a new request, so the count stays at 1.
  coordinator.update(field(1), control);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 1);

  // Outside a window the request is served and does nothing.
  control->inWindow = false;
  coordinator.update(field(2), control);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(control->focused, 1);
  EXPECT_EQ(coordinator.lastFocusRequest(), 2);

  // A field gone before the task runs is left alone.
  coordinator.update(field(3), control);
  // With the field gone there is nothing left to inspect; the test only runs the queued task.
  control.reset();
  platform::MainLoop::runUntilIdle();
}

}  // namespace
}  // namespace orvane
