/*
 * Fills event logs and checks what they number, keep, drop and hand back. A helper supplies logs
 * with a fixed clock and run, so their contents depend only on the capacity and the number of
 * appends. Sequence numbers start at 1 and do not restart after a drop, so a plain list of them
 * shows which entries were kept.
 */
#include "OrvaneApp/jobs/EventLog.h"

#include <gtest/gtest.h>

#include <regex>

namespace orvane {
namespace {

using Subject = EventLog::Subject;

OrvaneEvent event() { return {}; }

std::vector<uint64_t> seqs(const EventLog::Read& read) {
  std::vector<uint64_t> out;
  for (const auto& entry : read.entries) out.push_back(entry.event.seq);
  return out;
}

// Numbers 1 to `appends` are given out when this returns, however few entries the capacity kept;
// the clock stands still at the epoch.
EventLog filled(int capacity, int appends) {
  EventLog log(capacity, "run-1", [] { return Date{}; });
  for (int i = 0; i < appends; ++i) log.append(event(), Subject::app());
  return log;
}

TEST(EventLogTest, ANewLogIsEmpty) {
  EventLog log;
  EXPECT_EQ(log.latest(), 0u);
  EXPECT_EQ(log.count(), 0u);
  EXPECT_EQ(log.capacity(), EventLog::defaultCapacity);
  auto read = log.entries();
  EXPECT_TRUE(read.entries.empty());
  EXPECT_FALSE(read.missed);
  // The 4 that opens the third group and the 8, 9, a or b that opens the fourth mark a random
  // UUID.
  EXPECT_TRUE(std::regex_match(log.run(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << log.run();
  EXPECT_NE(EventLog().run(), log.run());
}

TEST(EventLogTest, AppendStampsTheEvent) {
  EventLog log(10, "run-1", [] { return Date{} + std::chrono::milliseconds(42); });
  // None of these three values may survive, since the log alone gives out numbers, times and runs.
  OrvaneEvent stale;
  stale.seq = 99;
  stale.time = "then";
  stale.run = "other";
  auto stored = log.append(stale, Subject::pane("p"));
  EXPECT_EQ(stored.seq, 1u);
  EXPECT_EQ(stored.run, "run-1");
  EXPECT_EQ(stored.time, "1970-01-01T00:00:00.042Z");
  EXPECT_EQ(log.latest(), 1u);
  EXPECT_EQ(log.entries().entries.at(0), (EventLog::Entry{stored, Subject::pane("p")}));
  EXPECT_NE(Subject::pane("p"), Subject::pane("q"));
  EXPECT_NE(Subject::pane("p"), Subject::app());
}

TEST(EventLogTest, CapacityBelowOneKeepsOneEntry) {
  for (int capacity : {0, -5}) {
    auto log = filled(capacity, 3);
    EXPECT_EQ(log.capacity(), 1);
    EXPECT_EQ(seqs(log.entries()), std::vector<uint64_t>{3});
  }
}

TEST(EventLogTest, ReadsAfterDrops) {
  // Five appends with room for three leave 3, 4 and 5; 1 and 2 are gone.
  auto log = filled(3, 5);
  struct Case {
    std::optional<uint64_t> since;
    std::vector<uint64_t> seqs;
    bool missed;
  };
  // `since` is exclusive: after 1 the reader wants 2, which is dropped, so it missed something;
  // after 2 it wants 3, which is still held. Without `since` the reader wants 1, and a number past
  // the latest finds nothing new.
  const Case cases[] = {
      {std::nullopt, {3, 4, 5}, true}, {1, {3, 4, 5}, true}, {2, {3, 4, 5}, false},
      {4, {5}, false},                 {5, {}, false},       {500, {}, false},
  };
  for (const auto& c : cases) {
    auto read = log.entries(c.since);
    EXPECT_EQ(seqs(read), c.seqs) << c.since.value_or(0);
    EXPECT_EQ(read.missed, c.missed) << c.since.value_or(0);
  }
  // A limit of zero returns no entries yet still tells that some were dropped.
  auto none = log.entries(std::nullopt, 0);
  EXPECT_TRUE(none.entries.empty());
  EXPECT_TRUE(none.missed);
}

TEST(EventLogTest, CompactionKeepsTheNewestEntries) {
  auto log = filled(3, 7);
  EXPECT_EQ(log.count(), 3u);
  EXPECT_EQ(seqs(log.entries()), (std::vector<uint64_t>{5, 6, 7}));
  for (int i = 0; i < 10; ++i) log.append(event(), Subject::app());
  EXPECT_EQ(seqs(log.entries()), (std::vector<uint64_t>{15, 16, 17}));
}

TEST(EventLogTest, LimitKeepsTheMostRecentAndThePredicateSkipsOld) {
  auto log = filled(10, 6);
  // After 1 come 2 to 6; the limit cuts from the old end.
  EXPECT_EQ(seqs(log.entries(1, 2)), (std::vector<uint64_t>{5, 6}));
  std::vector<uint64_t> asked;
  auto odd = log.entries(3, std::nullopt, [&](const EventLog::Entry& e) {
    asked.push_back(e.event.seq);
    return e.event.seq % 2 == 1;
  });
  EXPECT_EQ(asked, (std::vector<uint64_t>{4, 5, 6}));
  EXPECT_EQ(seqs(odd), std::vector<uint64_t>{5});
}

TEST(EventLogTest, AnEmptyUntrustedRecordIsDropped) {
  EventLog log;
  OrvaneEvent blank;
  blank.untrusted = OrvaneEvent::Untrusted{};
  EXPECT_FALSE(log.append(blank, Subject::app()).untrusted);
  OrvaneEvent titled = blank;
  titled.untrusted->title = "";
  // An empty title is still present, so this record stays.
  EXPECT_EQ(log.append(titled, Subject::app()).untrusted, titled.untrusted);
  EXPECT_FALSE(log.entries().entries.at(0).event.untrusted);
}

TEST(EventLogTest, OnAppendSeesTheStoredEntry) {
  auto log = filled(2, 2);
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  log.onAppend = [&](const EventLog::Entry& entry) {
    // The entry is stored before the callback runs: the latest number is already 3, and the oldest
    // of three entries has left the count.
    seen.emplace_back(entry.event.seq, log.latest());
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(entry.event.run, "run-1");
  };
  log.append(event(), Subject::app());
  EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, uint64_t>>{{3, 3}}));
}

TEST(EventLogTest, TimestampsInUTCWithMilliseconds) {
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  struct Case {
    Date date;
    std::string text;
  };
  // Before 1970 the second goes down and the milliseconds stay positive: -250 ms is .750 of the
  // second before. Halves here go outward, 1.5 ms to 2 and -1.5 ms to -2, written .998.
  const Case cases[] = {
      {Date{}, "1970-01-01T00:00:00.000Z"},
      {Date{} - milliseconds(250), "1969-12-31T23:59:59.750Z"},
      {Date{} + std::chrono::sys_days{std::chrono::March / 7 / 2026}.time_since_epoch() + std::chrono::hours(9) +
           std::chrono::minutes(5) + std::chrono::seconds(1) + milliseconds(42),
       "2026-03-07T09:05:01.042Z"},
      {Date{} + nanoseconds(1'500'000), "1970-01-01T00:00:00.002Z"},
      {Date{} - nanoseconds(1'500'000), "1969-12-31T23:59:59.998Z"},
      {Date{} + milliseconds(999'999), "1970-01-01T00:16:39.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventLog::timestamp(c.date), c.text);
  EXPECT_FALSE(EventLog::timestamp(kDistantPast).empty());
}

}  // namespace
}  // namespace orvane
