/*
 * Feeds a real TerminalActivity with status messages, context reports and progress, then checks
 * the sidebar items it derives and how clearing acts on them. Input goes through the fixture's
 * helpers, while rows are read either from activityItems, which takes the plain rows as an
 * argument, or from listedItems, which makes them itself and also resolves the hidden keys. Tests
 * that clear a row list first, because clear needs both the item and the list it came from.
 */
#include "OrvaneApp/jobs/TerminalActivityItems.h"

#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;
using Item = ActivityClearanceItem;
using Report = TerminalSessionMetadataModel::ProgressReport;

const std::string kNonce = "0123456789abcdef0123456789abcdef";

// The clearance record is attached in the constructor. Without one, listedItems hides nothing and
// clear does nothing, so the clearing tests would have no effect to observe.
struct ActivityItemsTest : ::testing::Test {
  TerminalActivity activity;
  std::shared_ptr<ActivityClearanceRecord> clearance = std::make_shared<ActivityClearanceRecord>();
  ActivityItemsTest() { activity.setActivityClearance(clearance); }

  void send(const std::string& json) { activity.receive(ProgramStatusMessage::fromJSON(json).value(), false); }
  // Context messages are filled in field by field, not parsed from JSON as in send.
  void context(const std::string& action, const std::string& id, const std::string& metadata) {
    ProgramStatusMessage m;
    m.event = "context";
    m.contextAction = action;
    m.id = id;
    m.contextMetadata = metadata;
    activity.receive(m, false);
  }
  void progress(Report report, std::optional<int> percent) {
    activity.updateMetadata([&](auto& m) { return m.reportProgress(report, percent, 0, 15); });
  }
};

TEST_F(ActivityItemsTest, AnIdleTerminalOffersNothing) {
  auto [items, hidden] = activity.listedItems(std::nullopt);
  EXPECT_TRUE(items.all().empty());
  EXPECT_FALSE(items.progressCarrier);
  EXPECT_TRUE(hidden.empty());
}

// The transfer rows are checked directly through commandItem for three states, then once more as
// part of a full item list beside a job and a failed command.
TEST_F(ActivityItemsTest, RowsHaveKeysAndStatesByKind) {
  send(R"({"id":"review","state":"blocked"})");
  auto transfer = [](State state) {
    ProgramStatus r;
    r.id = "upload/1";
    r.state = state;
    return r;
  };
  EXPECT_EQ(TerminalActivity::commandItem(transfer(State::done), "transfer"), (Item{"transfer:upload/1", "finished"}));
  EXPECT_EQ(TerminalActivity::commandItem(transfer(State::error), "transfer"), (Item{"transfer:upload/1", "failed"}));
  EXPECT_EQ(TerminalActivity::commandItem(transfer(State::working), "transfer"), (Item{"transfer:upload/1", "active"}));
  activity.setTransferRecords({transfer(State::working)});
  // Exit status 1 with no local shell open yields the failure row. It is the sole plain row below,
  // as activityItems appends it even when it is handed an empty list.
  activity.finishCommand(1, 1'000'000'000, Date{} + std::chrono::seconds(9));
  auto items = activity.activityItems({});
  ASSERT_EQ(items.jobs.size(), 1u);
  EXPECT_EQ(items.jobs[0].second, (Item{"job:review", "blocked"}));
  ASSERT_EQ(items.commands.size(), 1u);
  EXPECT_EQ(items.commands[0].second.key, "transfer:upload/1");
  ASSERT_EQ(items.plain.size(), 1u);
  EXPECT_EQ(items.plain[0].second, (Item{"cmd:shell:exit", "failed"}));
  EXPECT_TRUE(items.jobTree);
}

// The command runs in a remote shell, so it shows as the context row and its id ends the key. With
// no plain progress row and no active command row, the error progress falls to that context.
TEST_F(ActivityItemsTest, ARunningRemoteContextIsListedUnderItsCommand) {
  context("start", "orvane1-r-" + kNonce, "type=shell;hostname=box");
  context("start", "orvane1-c-" + kNonce + "-42", "type=command;cmdline=make");
  auto items = activity.activityItems({});
  ASSERT_TRUE(items.context);
  EXPECT_EQ(items.context->item, (Item{"activity:context:orvane1-c-" + kNonce + "-42", "running"}));
  progress(Report::error, 30);
  auto failing = activity.activityItems({});
  EXPECT_EQ(failing.progressCarrier, failing.context->item.key);
  EXPECT_EQ(failing.context->item.state, "failed");
}

// In a local shell the command has a row of its own. The 60 percent lands on that row and the
// error sets its state, so the carrier key must match the key built for the command.
TEST_F(ActivityItemsTest, AnErrorProgressFailsTheRowThatCarriesIt) {
  context("start", "orvane1-l-" + kNonce, "type=shell");
  context("start", "orvane1-c-" + kNonce + "-1", "type=command;cmdline=make");
  progress(Report::error, 60);
  auto items = activity.activityItems({});
  ASSERT_EQ(items.commands.size(), 1u);
  EXPECT_EQ(items.commands[0].first.progress, 60);
  EXPECT_EQ(items.commands[0].second.state, "failed");
  EXPECT_EQ(items.progressCarrier, items.commands[0].second.key);
}

TEST_F(ActivityItemsTest, APlainProgressRowCarriesItsOwnState) {
  progress(Report::pause, 40);
  auto [items, hidden] = activity.listedItems(std::nullopt);
  ASSERT_EQ(items.plain.size(), 1u);
  EXPECT_EQ(items.plain[0].second, (Item{"activity:progress", "paused"}));
  EXPECT_EQ(items.progressCarrier, "activity:progress");
  progress(Report::indeterminate, std::nullopt);
  EXPECT_EQ(activity.listedItems(std::nullopt).items.plain[0].second.state, "indeterminate");
  // A second activity without progress shows the fallback: a record that is neither the running
  // row nor backed by progress stays "normal".
  ProgramStatus other;
  other.id = "other";
  TerminalActivity quiet;
  EXPECT_EQ(quiet.activityItems({other}).plain[0].second.state, "normal");

  // A status without an id counts as a report too. From then on the terminal's own progress is
  // left out of the items.
  send(R"({"state":"working"})");
  auto reported = activity.activityItems({});
  EXPECT_FALSE(reported.progress);
  EXPECT_TRUE(reported.plain.empty());
}

TEST_F(ActivityItemsTest, ClearedAttentionLastsWhileTheStateHolds) {
  send(R"({"id":"t","state":"blocked"})");
  auto blocked = activity.programStatus().records().at("t");
  auto listed = activity.listedItems(std::nullopt);
  activity.clear(listed.items.jobs[0].second, listed.items);
  EXPECT_TRUE(activity.isClearedAttention(blocked));
  EXPECT_EQ(activity.listedItems(std::nullopt).hidden, (std::set<std::string>{"job:t"}));
  send(R"({"id":"t","state":"working"})");
  // Listing here lets the clearance see job:t in "working". That is why the return to blocked
  // below counts as new attention and not as the state cleared earlier.
  activity.listedItems(std::nullopt);
  send(R"({"id":"t","state":"blocked"})");
  EXPECT_FALSE(activity.isClearedAttention(activity.programStatus().records().at("t")));
  send(R"({"id":"d","state":"done"})");
  auto done = activity.listedItems(std::nullopt);
  activity.clear(done.items.jobs.back().second, done.items);
  // The done row was cleared, yet the answer is false, because isClearedAttention considers
  // blocked and error records alone.
  EXPECT_FALSE(activity.isClearedAttention(activity.programStatus().records().at("d")));
}

// The same error is asked about before and after the clear. isClearedProgressError rebuilds the
// items by itself, so its key and state have to come out as in the listed row, "activity:progress"
// and "failed".
TEST_F(ActivityItemsTest, AClearedErrorProgressRow) {
  progress(Report::error, std::nullopt);
  EXPECT_FALSE(activity.isClearedProgressError());
  auto listed = activity.listedItems(std::nullopt);
  ASSERT_EQ(listed.items.plain.size(), 1u);
  EXPECT_EQ(listed.items.plain[0].second, (Item{"activity:progress", "failed"}));
  activity.clear(listed.items.plain[0].second, listed.items);
  EXPECT_TRUE(activity.isClearedProgressError());
}

}  // namespace
}  // namespace orvane
