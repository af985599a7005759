#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using SidebarProgress = StatusProgress;
using SidebarState = StatusProgress::State;

TEST(WorkspaceSidebarStatus, CombinesProgressReports) {
  struct Case {
    std::vector<SidebarProgress> reports;
    std::optional<SidebarProgress> expected;
  } cases[] = {
      {{}, std::nullopt},
      {{{SidebarState::normal, 10}, {SidebarState::normal, 15}}, SidebarProgress{SidebarState::normal, 12}},
      {{{SidebarState::normal, 50}, {SidebarState::indeterminate, std::nullopt}}, SidebarProgress{SidebarState::normal, 50}},
      {{{SidebarState::paused, std::nullopt}, {SidebarState::error, std::nullopt}}, SidebarProgress{SidebarState::error, std::nullopt}},
      {{{SidebarState::paused, 20}, {SidebarState::normal, 30}}, SidebarProgress{SidebarState::paused, 25}},
      {{{SidebarState::indeterminate, std::nullopt}}, SidebarProgress{SidebarState::indeterminate, std::nullopt}},
  };
  for (const Case& c : cases) {
    WorkspaceSidebarStatus status;
    status.progress = c.reports;
    EXPECT_EQ(status.combinedProgress(), c.expected);
  }
}

TEST(WorkspaceSidebarStatus, IncludeSumsAndTheSumReadsInWords) {
  WorkspaceSidebarStatus a;
  a.hasNotification = true;
  a.working = 1;
  a.progress = {{SidebarState::normal, 40}};
  WorkspaceSidebarStatus b;
  b.working = 1;
  b.done = 1;
  a.include(b);
  EXPECT_EQ(a.text(), "notification \u00b7 2 working \u00b7 1 in progress (40%) \u00b7 1 done");
  EXPECT_EQ(a.urgency(), StatusUrgency::needsYou);

  WorkspaceSidebarStatus c;
  c.hasError = true;
  c.needsInput = true;
  c.running = 2;
  c.progress = {{SidebarState::indeterminate, std::nullopt}, {SidebarState::indeterminate, std::nullopt}};
  EXPECT_EQ(c.text(), "error \u00b7 needs input \u00b7 2 in progress \u00b7 2 running");
  b.include(c);
  EXPECT_TRUE(b.hasError && b.needsInput && !b.hasNotification);
  EXPECT_EQ(b.progress.size(), 2u);
}

TEST(WorkspaceSidebarStatus, UrgencyTakesTheFirstRuleThatApplies) {
  WorkspaceSidebarStatus empty;
  EXPECT_EQ(empty.text(), "");
  EXPECT_EQ(empty.combinedProgress(), std::nullopt);
  EXPECT_EQ(empty.urgency(), StatusUrgency::other);
  EXPECT_EQ(empty.urgency(true), StatusUrgency::running);

  WorkspaceSidebarStatus done;
  done.done = 3;
  EXPECT_EQ(done.text(), "3 done");
  EXPECT_EQ(done.urgency(), StatusUrgency::done);

  WorkspaceSidebarStatus failing = done;
  failing.progress = {{SidebarState::normal, 10}, {SidebarState::error, std::nullopt}};
  EXPECT_EQ(failing.urgency(), StatusUrgency::failed);
  failing.progress = {{SidebarState::paused, std::nullopt}};
  EXPECT_EQ(failing.urgency(), StatusUrgency::running);
  failing.hasError = true;
  EXPECT_EQ(failing.urgency(), StatusUrgency::failed);
  failing.needsInput = true;
  EXPECT_EQ(failing.urgency(), StatusUrgency::needsYou);
}

}  // namespace
}  // namespace orvane
