/*
 * Builds sidebar rows from hand-filled state structs and checks their texts, flags, status counts
 * and line order. The first suite fills a TerminalState or PreviewState directly, so it needs no
 * pane, and passes a fixed clock to the terminal rows. The second suite fills the state from a
 * TerminalActivity through readActivity and uses the overload that reads the real clocks, so it
 * checks how many ages there are but not their text.
 */
#include "OrvaneApp/terminal/TerminalSidebarContent.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using RowState = TerminalSidebarContent::TerminalState;
using Progress = TerminalSessionMetadata::Progress;

// Fixed, so that an age such as 60 seconds comes out the same on each run, and far enough from the
// zero Date that seconds can be subtracted freely.
const Date kNow = Date{} + std::chrono::hours(24 * 365 * 50);

// Asked of the store rather than written out, so that the cases expecting "~" do not depend on the
// account that runs them.
std::string home() { return WorkingDirectoryStore::homeFolder(); }

// Both times get the same value, so a record's place and age in a row do not depend on which of
// the two is read.
ProgramStatus statusRecord(std::string id, ProgramStatus::State state, Date created) {
  ProgramStatus status;
  status.id = std::move(id);
  status.state = state;
  status.createdAt = created;
  status.activityAt = created;
  return status;
}

// With a directory known, the directory becomes the row title, and the pane title moves to the
// detail only if it adds something. "build" in the home folder is kept as detail, while "app" in
// /opt/src/app repeats the last path component and is dropped.
TEST(TerminalSidebarContentTest, TitleNameAndDetail) {
  struct Case {
    std::string title;
    std::string directory;
    std::optional<std::string> app;
    std::string wantTitle;
    std::string wantName;
    std::string wantDetail;
  };
  const std::string h = home();
  // The last two rows are edge cases. A bare "…/" names no part of the path, so it does not count
  // as a shortened form and stays as detail. From the title with an escape sequence only the
  // escape byte is removed; the printable "[1m" remains.
  const Case cases[] = {
      {"build", h, std::nullopt, "~", "~", "build"},
      {"build", "", std::nullopt, "build", "build", ""},
      {"vim", h + "/src/app", "vim", "vim \u00b7 ~/src/app", "app", ""},
      {"app", "/opt/src/app", std::nullopt, "/opt/src/app", "app", ""},
      {"/opt/src/app", "/opt/src/app", std::nullopt, "/opt/src/app", "app", ""},
      {"\u2026/src/app", "/opt/src/app", std::nullopt, "/opt/src/app", "app", ""},
      {"\u2026/", "/opt/src/app", std::nullopt, "/opt/src/app", "app", "\u2026/"},
      {"t\x1b[1mx", "/tmp", std::nullopt, "/tmp", "tmp", "t[1mx"},
  };
  for (const Case& c : cases) {
    RowState state;
    state.paneTitle = c.title;
    state.workingDirectory = c.directory;
    state.applicationName = c.app;
    const auto row = TerminalSidebarContent::terminal(state, kNow, 0);
    EXPECT_EQ(row.title, c.wantTitle) << c.title;
    EXPECT_EQ(row.name, c.wantName) << c.title;
    EXPECT_EQ(row.detail, c.wantDetail) << c.title;
    // No alias is set here, and an alias alone would also give a detail line.
    EXPECT_EQ(row.hasDetailLine(), !c.wantDetail.empty());
  }
}

TEST(TerminalSidebarContentTest, LockMarkLocationAndPlainShell) {
  RowState state;
  state.workingDirectory = home();
  state.secureInputActive = true;
  // Upper case on purpose: shell names are matched without regard to case, and "login" below
  // counts as a shell too.
  state.applicationName = "ZSH";
  auto row = TerminalSidebarContent::terminal(state, kNow, 0);
  // The lock mark goes into the name only; the location stays the plain directory.
  EXPECT_EQ(row.name, "\U0001F512 ~");
  EXPECT_EQ(row.location, "~");
  EXPECT_TRUE(row.isPlainShell);

  state.applicationName = "LOGIN";
  EXPECT_TRUE(TerminalSidebarContent::terminal(state, kNow, 0).isPlainShell);
  state.applicationName = "ssh";
  state.isRemoteSession = true;
  state.remoteKind = "ssh";
  state.remoteHost = "box";
  // The local working directory is still the home folder, so "box:/srv" shows that the remote host
  // and directory take its place.
  state.remoteDirectory = "/srv";
  row = TerminalSidebarContent::terminal(state, kNow, 0);
  EXPECT_FALSE(row.isPlainShell);
  EXPECT_EQ(row.remoteKind, "ssh");
  EXPECT_EQ(row.location, "box:/srv");
}

// Error progress outranks a running command: while it shows, running stays 0 although the command
// runs. Once it is cleared, both the sidebar and the reported progress must go, and the same
// command then counts as 1.
TEST(TerminalSidebarContentTest, ClearedErrorProgressDropsBothProgressRecords) {
  RowState state;
  state.sidebarProgress = Progress{Progress::State::error, 40};
  state.reportedProgress = Progress{Progress::State::error, 40};
  state.sidebarCommandRunning = true;
  auto row = TerminalSidebarContent::terminal(state, kNow, 0);
  EXPECT_TRUE(row.progress);
  ASSERT_EQ(row.workspaceStatus.progress.size(), 1u);
  EXPECT_EQ(row.workspaceStatus.running, 0);

  state.isClearedProgressError = true;
  row = TerminalSidebarContent::terminal(state, kNow, 0);
  EXPECT_FALSE(row.progress);
  EXPECT_FALSE(row.commandProgress);
  EXPECT_TRUE(row.workspaceStatus.progress.empty());
  EXPECT_EQ(row.workspaceStatus.running, 1);
}

// A program that would ask before closing counts as running only if it is not a shell and the
// terminal has no command reports. With reports present, they alone decide, and here they name no
// running command.
TEST(TerminalSidebarContentTest, RunningDecision) {
  struct Case {
    const char* what;
    RowState state;
    int64_t running;
  };
  RowState program;
  program.applicationName = "vim";
  program.needsCloseConfirmation = true;
  // Copied from the case above so that the reports flag is the only difference between 1 and 0.
  RowState reports = program;
  reports.hasCommandReports = true;
  RowState snapshot;
  snapshot.commandRunning = true;
  RowState shell;
  shell.applicationName = "bash";
  shell.needsCloseConfirmation = true;
  const Case cases[] = {
      {"program that asks before closing", program, 1},
      {"command reports decide", reports, 0},
      {"snapshot's running command", snapshot, 1},
      {"a shell is not running", shell, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminalSidebarContent::terminal(c.state, kNow, 0).workspaceStatus.running, c.running)
        << c.what;
}

TEST(TerminalSidebarContentTest, LinesPlaceNotificationAndContext) {
  RowState state;
  state.paneTitle = "pane";
  // Both records have an empty identifier, so their line names come from elsewhere: the first
  // takes its app, the second falls back to the pane title.
  ProgramStatus unnamed = statusRecord("", ProgramStatus::State::working, kNow - std::chrono::seconds(30));
  unnamed.app = "claude";
  ProgramStatus nameless = statusRecord("", ProgramStatus::State::done, kNow - std::chrono::seconds(20));
  state.presentationRows = {unnamed, nameless};
  state.countable = state.presentationRows;
  const auto line = [&](const TerminalSidebarContent& row, size_t i) { return row.lines.at(i); };

  // Lines run from oldest to newest. At 60 seconds the notification precedes the records of 30 and
  // 20 seconds; at 5 seconds, further down, it moves behind them.
  state.notification = TerminalSessionMetadata::Notification{"Done", "body", kNow - std::chrono::seconds(60)};
  auto row = TerminalSidebarContent::terminal(state, kNow, 0);
  // An assertion rather than an expectation, because the indexed reads below need these lines to
  // exist.
  ASSERT_EQ(row.lines.size(), 3u);
  EXPECT_TRUE(line(row, 0).asNotification());
  EXPECT_EQ(line(row, 1).asRecord()->name, "claude");
  EXPECT_EQ(line(row, 2).asRecord()->name, "pane");
  // Ages run parallel to the lines, so index 0 belongs to the notification.
  EXPECT_EQ(row.ages.at(0), ProgramStatus::compactDuration(60));
  EXPECT_EQ(row.workspaceStatus.working, 1);
  EXPECT_EQ(row.workspaceStatus.done, 1);
  EXPECT_TRUE(row.workspaceStatus.hasNotification);

  state.notification->receivedAt = kNow - std::chrono::seconds(5);
  // The context is dated now, the newest of all, yet comes first: its place does not follow its
  // time. Neither record is in the error state, so the error flag checked below comes from the
  // context.
  state.sidebarContext = StatusContext{"ctx", "", kNow, false, true, std::nullopt};
  row = TerminalSidebarContent::terminal(state, kNow, 0);
  ASSERT_EQ(row.lines.size(), 4u);
  EXPECT_TRUE(line(row, 0).asContext());
  EXPECT_TRUE(line(row, 3).asNotification());
  EXPECT_EQ(row.ages.size(), 4u);
  EXPECT_TRUE(row.workspaceStatus.hasError);
}

TEST(TerminalSidebarContentTest, ClearedAndExtraRecords) {
  RowState state;
  // Task records feed the status flags but add no lines; the two lines below come from the shell
  // command and the transfer.
  state.sidebarTaskRecords = {statusRecord("a", ProgramStatus::State::blocked, kNow),
                              statusRecord("b", ProgramStatus::State::error, kNow)};
  state.shellCommandRecords = {statusRecord("shell:2", ProgramStatus::State::done, kNow - std::chrono::seconds(1))};
  state.transferRecords = {statusRecord("copy", ProgramStatus::State::working, kNow - std::chrono::seconds(9))};
  // Stands in for the activity's answer. It clears only "b", so the error flag stays off while the
  // blocked "a" still asks for input.
  state.isClearedAttention = [](const ProgramStatus& s) { return s.id == "b"; };
  const auto row = TerminalSidebarContent::terminal(state, kNow, 0);
  EXPECT_TRUE(row.workspaceStatus.needsInput);
  EXPECT_FALSE(row.workspaceStatus.hasError);
  ASSERT_EQ(row.lines.size(), 2u);
  EXPECT_EQ(row.lines[0].asRecord()->name, "copy");  // oldest first
  EXPECT_EQ(row.workspaceStatus.done, 1);
  EXPECT_EQ(row.workspaceStatus.working, 1);
}

TEST(TerminalSidebarContentTest, Previews) {
  using PreviewState = TerminalSidebarContent::PreviewState;
  PreviewState failed{
      "Page", "http://user@host.test:8080/a", false, PreviewState::Load::failed, "refused", 2, nullptr,
      "doc"};
  auto row = TerminalSidebarContent::makePreview(failed);
  // The user part of the address is dropped and the port is kept.
  EXPECT_EQ(row.program, "host.test:8080");
  EXPECT_EQ(row.detail, "Did not load: refused");
  EXPECT_TRUE(row.workspaceStatus.hasError);
  EXPECT_EQ(row.alias, "doc");
  EXPECT_EQ(
      row.tooltip(),
      "Page\nhttp://user@host.test:8080/a\nAlias @doc\nThe page did not load: refused\n2 console errors");

  // Deferral wins over the load state: the failure is still in the state, but the row shows
  // neither failure nor loading, and no detail.
  failed.isDeferred = true;
  row = TerminalSidebarContent::makePreview(failed);
  EXPECT_FALSE(row.preview->failure);
  EXPECT_FALSE(row.preview->loading);
  EXPECT_TRUE(row.detail.empty());

  // A file address has no host, so the containing folder names the program, with percent escapes
  // decoded as in "My%20Site".
  const PreviewState file{
      "Readme", "file:///Users/me/docs/readme.md", false, PreviewState::Load::loaded, "", 0, nullptr, {}};
  EXPECT_EQ(TerminalSidebarContent::makePreview(file).program, "docs");
  const PreviewState spaced{
      "Notes", "file:///home/me/My%20Site/index.html", false, PreviewState::Load::loaded, "", 0, nullptr, {}};
  EXPECT_EQ(TerminalSidebarContent::makePreview(spaced).program, "My Site");
}

// Icons compare by pointer, not by picture: two rows sharing one icon object are equal, while an
// identical picture in a second object makes them differ.
TEST(TerminalSidebarContentTest, EqualityFollowsIconObjects) {
  using PreviewState = TerminalSidebarContent::PreviewState;
  auto icon = std::make_shared<const PaneImage>(PaneImage{PaneImage::Picture{"a"}});
  PreviewState state{"Page", "https://a.test/", false, PreviewState::Load::loaded, "", 0, icon, {}};
  EXPECT_EQ(TerminalSidebarContent::makePreview(state), TerminalSidebarContent::makePreview(state));
  auto other = state;
  other.favicon = std::make_shared<const PaneImage>(PaneImage{PaneImage::Picture{"a"}});
  EXPECT_NE(TerminalSidebarContent::makePreview(state), TerminalSidebarContent::makePreview(other));
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(TerminalSidebarContentActivityTest, AFreshActivityGivesAQuietRow) {
  TerminalActivity activity;
  TerminalSidebarContent::TerminalState state;
  state.paneTitle = "zsh";
  TerminalSidebarContent::readActivity(activity, state);
  const auto row = TerminalSidebarContent::terminal(state);
  EXPECT_TRUE(row.lines.empty());
  EXPECT_EQ(row.workspaceStatus, WorkspaceSidebarStatus{});
  EXPECT_FALSE(row.progress);
}

TEST(TerminalSidebarContentActivityTest, ReportedJobsBecomeLines) {
  TerminalActivity activity;
  // A message that fails to parse makes value() throw, which fails the test here.
  activity.receive(ProgramStatusMessage::fromJSON(R"({"id":"build","state":"working"})").value(), false);
  activity.receive(ProgramStatusMessage::fromJSON(R"({"id":"ask","state":"blocked"})").value(), false);
  TerminalSidebarContent::TerminalState state;
  TerminalSidebarContent::readActivity(activity, state);
  const auto row = TerminalSidebarContent::terminal(state);
  ASSERT_EQ(row.lines.size(), 2u);
  // Collected into a set because both reports arrive at almost the same moment, so their order is
  // not checked. Without a name in the report, the identifier is shown.
  std::set<std::string> names;
  for (const StatusLine& line : row.lines) names.insert(line.asRecord()->name);
  EXPECT_EQ(names, (std::set<std::string>{"ask", "build"}));
  EXPECT_EQ(row.workspaceStatus.working, 1);
  EXPECT_EQ(row.ages.size(), 2u);
}

}  // namespace
}  // namespace orvane
