#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using Model = TerminalSessionMetadataModel;
using Report = Model::ProgressReport;
using Progress = TerminalSessionMetadata::Progress;
using PState = Progress::State;

const Date kMetadataTime = Date{} + 5000s;

TEST(TerminalSessionMetadataTest, DirectoryTitleAndLifecycleReports) {
  Model m;
  EXPECT_TRUE(m.reportDirectory("/tmp"));
  EXPECT_FALSE(m.reportDirectory("/tmp"));
  EXPECT_TRUE(m.reportDirectory(""));
  EXPECT_FALSE(m.snapshot().cwd);
  EXPECT_TRUE(m.reportTitle(""));
  EXPECT_EQ(m.snapshot().title, "");

  EXPECT_TRUE(m.finishCommand(1, 2'500'000'000, kMetadataTime));
  EXPECT_EQ(m.snapshot().lastCommand->startedAt, kMetadataTime - 2500ms);
  EXPECT_EQ(m.snapshot().lastCommand->durationMs, 2500u);
  EXPECT_TRUE(m.receiveLifecycle("command_start"));
  EXPECT_TRUE(m.snapshot().commandRunning);
  EXPECT_FALSE(m.snapshot().lastCommand);
  EXPECT_TRUE(m.receiveLifecycle("alternate_screen"));
  EXPECT_FALSE(m.receiveLifecycle("bogus"));
  EXPECT_FALSE(m.receiveLifecycle(std::nullopt));
  EXPECT_TRUE(m.receiveLifecycle("reset"));
  EXPECT_FALSE(m.snapshot().alternateScreen);
  EXPECT_FALSE(m.snapshot().commandRunning);
}

TEST(TerminalSessionMetadataTest, ProgressReportsClampAndFallBack) {
  struct Case {
    Report report;
    std::optional<int> percent;
    std::optional<Progress> expected;
  };
  // Each case starts from a normal progress at 40.
  for (const auto& c : {
           Case{Report::set, 150, Progress{PState::normal, 100}},
           Case{Report::set, -5, Progress{PState::normal, 0}},
           Case{Report::set, std::nullopt, Progress{PState::normal, std::nullopt}},
           Case{Report::error, std::nullopt, Progress{PState::error, 40}},
           Case{Report::pause, 7, Progress{PState::paused, 7}},
           Case{Report::indeterminate, 50, Progress{PState::indeterminate, std::nullopt}},
           Case{Report::remove, 50, std::nullopt},
       }) {
    Model m;
    m.reportProgress(Report::set, 40, 0, 15);
    m.reportProgress(c.report, c.percent, 10, 15);
    EXPECT_EQ(m.snapshot().progress, c.expected) << static_cast<int>(c.report);
    EXPECT_EQ(m.progressDeadline(), c.expected ? std::optional<double>(25) : std::nullopt);
  }
}

TEST(TerminalSessionMetadataTest, RepeatedProgressOnlyMovesTheDeadlineUntilItExpires) {
  Model m;
  EXPECT_TRUE(m.reportProgress(Report::set, 30, 100, 15));
  EXPECT_FALSE(m.reportProgress(Report::set, 30, 105, 15));
  EXPECT_EQ(m.progressDeadline(), 120);
  EXPECT_FALSE(m.expireProgress(119.9));
  EXPECT_TRUE(m.snapshot().progress);
  EXPECT_TRUE(m.expireProgress(120));
  EXPECT_FALSE(m.snapshot().progress);
  EXPECT_FALSE(m.progressDeadline());
  EXPECT_FALSE(m.expireProgress(200));
}

TEST(TerminalSessionMetadataTest, ChildExitFreezesTheSnapshot) {
  Model m;
  m.reportTitle("vim");
  m.notify("Build", "done", kMetadataTime);
  m.reportProgress(Report::set, 10, 0, 15);
  EXPECT_TRUE(m.childExited());
  EXPECT_FALSE(m.childExited());
  EXPECT_TRUE(m.snapshot().exited);
  EXPECT_EQ(m.snapshot().title, "vim");
  EXPECT_FALSE(m.snapshot().notification);
  EXPECT_FALSE(m.snapshot().progress);
  EXPECT_FALSE(m.reportTitle("x"));
  EXPECT_FALSE(m.notify("a", "b", kMetadataTime));
  EXPECT_FALSE(m.reportProgress(Report::set, 1, 0, 15));
  EXPECT_FALSE(m.receiveLifecycle("command_start"));
  EXPECT_EQ(m.snapshot().title, "vim");
}

TEST(TerminalSessionMetadataTest, NotificationsReplaceAndAcknowledge) {
  Model m;
  EXPECT_TRUE(m.notify("a", "b", kMetadataTime));
  EXPECT_TRUE(m.notify("c", "d", kMetadataTime));
  EXPECT_EQ(m.snapshot().notification->title, "c");
  EXPECT_TRUE(m.acknowledgeNotification());
  EXPECT_FALSE(m.acknowledgeNotification());
}

}  // namespace
}  // namespace orvane
