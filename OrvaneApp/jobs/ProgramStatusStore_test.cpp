/*
 * Drives the store the way a program does, with JSON reports and events, and checks the records,
 * order, flags and trees that result. The fixture gives every test a fresh store and short helpers
 * to report and look up jobs. Reports share one fixed time unless a test passes another, so order
 * and eviction must follow from the revisions, not the clock. Pointer comparisons of trees show
 * whether the cache was reused or rebuilt.
 */
#include "OrvaneApp/jobs/ProgramStatusStore.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace orvane {
namespace {

using State = ProgramStatus::State;
using namespace std::chrono_literals;

const Date kT0 = Date{} + 1000s;

// One overload of report takes a whole JSON text, the other an id and a state word. The id goes
// into the JSON unescaped, so it must not contain quotes or backslashes.
struct StoreTest : ::testing::Test {
  ProgramStatusStore store;

  bool report(const std::string& json, Date at = kT0) { return store.receive(json, at); }
  bool report(const std::string& id, const std::string& state, Date at = kT0) {
    return report(fmt::format(R"({{"id":"{}","state":"{}"}})", id, state), at);
  }
  std::vector<std::string> orderedIDs() const {
    std::vector<std::string> ids;
    for (const auto& r : store.ordered()) ids.push_back(r.id);
    return ids;
  }
  // Throws if the id is missing. The reference is into the store and dies with the record, so
  // tests copy the record when they need its earlier values.
  const ProgramStatus& at(const std::string& id) const { return store.records().at(id); }
};

TEST_F(StoreTest, AFullStoreEvictsTheOldestUpdatedRecord) {
  for (int i = 0; i < 256; ++i) report(fmt::format("t{}", i), "working");
  report("t0", "done");  // t1 is now the oldest update
  EXPECT_EQ(store.records().size(), 256u);
  // The id is already known, so a full store updates it without evicting anyone.
  report("t5", "error");
  EXPECT_EQ(store.records().size(), 256u);
  report("new", "working");
  EXPECT_EQ(store.records().size(), 256u);
  EXPECT_FALSE(store.records().contains("t1"));
  EXPECT_TRUE(store.records().contains("t0"));
  EXPECT_TRUE(store.records().contains("new"));

  // Jobs that went or changed since are no candidates; many rounds of more
  // jobs than fit keep exactly the latest ones.
  report("t2", "clear");
  report("t3", "working");
  report("after-clear", "working");
  EXPECT_TRUE(store.records().contains("t4")) << "the freed place is taken, nobody evicted";
  report("another", "working");
  // t2 is gone and t3 has a newer revision, so their old queue entries are passed over and t4 is
  // the oldest that still holds.
  EXPECT_FALSE(store.records().contains("t4"));
  EXPECT_TRUE(store.records().contains("t3"));
  for (int i = 0; i < 3 * 300; ++i) report(fmt::format("job{}", i % 300), "working");
  EXPECT_EQ(store.records().size(), 256u);
  // The last 256 of the 900 reports start at 644, so the survivors are job44 to job299.
  for (int i = 900 - 256; i < 900; ++i) {
    EXPECT_TRUE(store.records().contains(fmt::format("job{}", i % 300))) << i;
  }
}

TEST_F(StoreTest, ProgressAloneDoesNotMoveActivityButTakesANewRevision) {
  report(R"({"id":"a","state":"working","progress":10})", kT0);
  // A copy, because the next report overwrites the record in the store.
  auto first = at("a");
  report(R"({"id":"a","state":"working","progress":20})", kT0 + 5s);
  // Only the progress went from 10 to 20, so the time of the first report stands. The change to
  // blocked further down does move it.
  EXPECT_EQ(at("a").activityAt, kT0);
  EXPECT_EQ(at("a").createdAt, kT0);
  EXPECT_GT(at("a").revision, first.revision);
  EXPECT_EQ(at("a").progress, 20);
  report(R"({"id":"a","state":"blocked"})", kT0 + 9s);
  EXPECT_EQ(at("a").activityAt, kT0 + 9s);
  EXPECT_EQ(at("a").createdAt, kT0);
}

// A program reporting in a loop: the latest report again is no change, so
// the order and the built tree stay; the same report of an older job, or
// new progress, is one.
TEST_F(StoreTest, ARepeatOfTheLatestReportChangesNothing) {
  const std::string a = R"({"id":"a","state":"working","progress":40})";
  report(R"({"id":"b","state":"working"})");
  report(a);
  const uint64_t changes = store.changeCount();
  // Holding the tree keeps its address in use, so an equal pointer later proves that it is the
  // same object.
  const auto tree = store.presentation();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(report(a, kT0 + 1s));
  EXPECT_EQ(store.changeCount(), changes);
  EXPECT_EQ(store.presentation(), tree) << "the cached tree is still the store's";
  // Even an ignored repeat names its job as the last updated one.
  ASSERT_TRUE(store.lastUpdated());
  EXPECT_EQ(store.lastUpdated()->id, "a");
  EXPECT_EQ(at("a").progress, 40);

  // b says nothing new, but a has reported since, so b takes a new revision and moves ahead of a.
  report(R"({"id":"b","state":"working"})");
  EXPECT_EQ(orderedIDs(), (std::vector<std::string>{"b", "a"})) << "an older job's repeat moves it up";
  const uint64_t moved = store.changeCount();
  EXPECT_GT(moved, changes);
  // Now b is the latest, yet its progress differs, so this is a change and not a repeat.
  report(R"({"id":"b","state":"working","progress":1})");
  EXPECT_GT(store.changeCount(), moved);
  EXPECT_EQ(at("b").progress, 1);
}

TEST_F(StoreTest, KeepsKindOnlyWhenBlockedAndProgressOnlyWhileActive) {
  report(R"({"id":"d","state":"done","progress":100,"kind":"question"})");
  report(R"({"id":"w","state":"working","progress":5,"kind":"question"})");
  report(R"({"id":"b","state":"blocked","progress":7,"kind":"question"})");
  // The report is accepted; only the fields that do not suit its state are left out.
  EXPECT_FALSE(at("d").progress);
  EXPECT_FALSE(at("d").kind);
  EXPECT_EQ(at("w").progress, 5);
  EXPECT_FALSE(at("w").kind);
  EXPECT_EQ(at("b").kind, "question");
  EXPECT_EQ(at("b").progress, 7);
  // The program's name is shown as it is stored: no controls or reordering.
  report(R"({"id":"n","state":"blocked","app":"ev\u202eil\u001b","kind":"a\nb"})");
  EXPECT_EQ(at("n").app, "evil");
  EXPECT_EQ(at("n").kind, "ab");
}

TEST_F(StoreTest, ClearRemovesATaskAndItsDescendantsOnly) {
  for (const char* id : {"a", "a/b", "a/b/c", "ab", "b/a"}) report(id, "working");
  EXPECT_TRUE(report("a", "clear"));
  // Only ab and b/a are left: ab merely begins with the same letter, and b/a has its a in another
  // place.
  EXPECT_EQ(store.records().size(), 2u);
  EXPECT_TRUE(store.records().contains("ab"));
  EXPECT_TRUE(store.records().contains("b/a"));
  EXPECT_FALSE(store.lastUpdated());
  // Without an id the clear applies to the empty id and so empties the store.
  EXPECT_TRUE(report(R"({"state":"clear"})"));
  EXPECT_TRUE(store.records().empty());
}

TEST_F(StoreTest, EventsActOnRecordsAndFlagsButStoreNoState) {
  report("w", "working");
  report("b", "blocked");
  report("d", "done");
  report("e", "error");
  EXPECT_TRUE(store.hasCommandReports());
  // The event wins over the state beside it, so no record x appears.
  EXPECT_TRUE(report(R"({"event":"command_start","state":"working","id":"x"})"));
  EXPECT_FALSE(store.hasCommandReports());
  EXPECT_TRUE(store.hasReports());
  EXPECT_FALSE(store.records().contains("x"));
  EXPECT_TRUE(report(R"({"event":"prompt"})"));
  // The prompt drops the working and the blocked job; of the two left, the error is the more
  // urgent.
  EXPECT_EQ(orderedIDs(), (std::vector<std::string>{"e", "d"}));
  // Neither an unknown event, nor an object without event and state, nor text that is not JSON is
  // acted on.
  EXPECT_FALSE(report(R"({"event":"alternate_screen"})"));
  EXPECT_FALSE(report(R"({"app":"x"})"));
  EXPECT_FALSE(report("not json"));
  EXPECT_TRUE(report(R"({"event":"reset"})"));
  EXPECT_TRUE(store.records().empty());
  EXPECT_FALSE(store.hasReports());
}

TEST_F(StoreTest, DecodesTitlesForgivingPaddingAndDroppingBadOnes) {
  EXPECT_EQ(ProgramStatusStore::decodeText("aGk"), "hi");
  EXPECT_EQ(ProgramStatusStore::decodeText("aGk="), "hi");
  // An empty text decodes to an empty text, not to nothing, so a program can report an empty
  // title.
  EXPECT_EQ(ProgramStatusStore::decodeText(""), "");
  EXPECT_EQ(ProgramStatusStore::decodeText("YRtbMm0K"), "a[2m");  // escape and newline removed
  // In turn: a lone digit, a space, padding after one digit, characters outside the alphabet, and
  // valid base64 whose byte is not UTF-8.
  for (const char* bad : {"a", "aG k", "a=Gk", "@@@@", "/w=="}) {  // "/w==" is the byte 0xff
    EXPECT_FALSE(ProgramStatusStore::decodeText(bad)) << bad;
  }
  report(R"({"id":"t","state":"done","title":"%%%","msg":"b2s="})");
  // A bad title is dropped by itself; the record and its message are still stored.
  EXPECT_FALSE(at("t").title);
  EXPECT_EQ(at("t").message, "ok");
  report(R"({"id":"e","state":"done","title":""})");
  EXPECT_EQ(at("e").title, "");
}

TEST_F(StoreTest, OrdersByUrgencyThenNewestAndInheritsApps) {
  report(R"({"id":"x","state":"done","app":"P"})");
  report("x/y", "done");
  report("i", "idle");
  report("w", "working");
  report("e", "error");
  report("b", "blocked");
  report("w2", "working");
  // w2 reported after w and x/y after x, so each comes first within its rank.
  EXPECT_EQ(orderedIDs(), (std::vector<std::string>{"b", "e", "w2", "w", "x/y", "x", "i"}));
  EXPECT_EQ(store.ordered()[4].app, "P");
  // The app P appears only in the ordered copy; the stored record still has none of its own.
  EXPECT_FALSE(at("x/y").app);
  EXPECT_EQ(store.primary()->id, "b");
}

TEST_F(StoreTest, ClearFinishedKeepsActiveRecordsWithTheirInheritedApp) {
  // No id is given, so this is the root task, whose app the others inherit.
  report(R"({"state":"working","app":"P"})");
  report("a", "working");
  report("b", "done");
  store.clearFinished();
  EXPECT_EQ(store.records().size(), 2u);
  // Records are kept as copies from the ordered list, so the inherited app is now stored with a
  // itself.
  EXPECT_EQ(at("a").app, "P");
}

TEST_F(StoreTest, DismissHonoursRevisionsAndSparesActiveDescendants) {
  report("x", "done");
  // Stands for the row as the user saw it. The error that follows raises the revision, so
  // dismissing the old copy must do nothing.
  auto seen = at("x");
  report("x", "error");
  store.dismiss(seen);
  EXPECT_TRUE(store.records().contains("x"));

  report("x/y", "working");
  report("x/z", "done");
  report("xa", "done");
  // Of the descendants only the finished x/z goes with x. The working x/y stays, and xa is no
  // descendant.
  store.dismiss(at("x"), true);
  EXPECT_FALSE(store.records().contains("x"));
  EXPECT_FALSE(store.records().contains("x/z"));
  EXPECT_TRUE(store.records().contains("x/y"));
  EXPECT_TRUE(store.records().contains("xa"));
  // An active job cannot be dismissed, even when its revision is current.
  store.dismiss(at("x/y"));
  EXPECT_TRUE(store.records().contains("x/y"));
}

TEST_F(StoreTest, PresentationIsBuiltFromTheOrderedRecords) {
  report(R"({"state":"working","app":"P"})");
  report("a", "done");
  auto tree = store.presentation();
  ASSERT_EQ(tree->rows().size(), 2u);
  // The app was never reported for a, so it shows that the tree is built from the ordered list and
  // not from the raw records.
  EXPECT_EQ(tree->rows()[1].app, "P");
  EXPECT_EQ(tree->rows()[1].taskDepth, 1);
  EXPECT_EQ(store.presentation(), tree);  // built once per fold set
  // With the empty set already cached, a, b and c fill the four places and d empties the cache.
  for (const char* fold : {"a", "b", "c", "d"}) store.presentation({fold});
  EXPECT_NE(store.presentation(), tree);  // more than four fold sets drop the cache
  // A copy keeps its old tree after the original changes.
  ProgramStatusStore copy = store;
  report("b", "done");
  // The report gave the original a new cache and left the shared one to the copy, which still sees
  // two jobs.
  EXPECT_EQ(copy.presentation()->rows().size(), 2u);
  EXPECT_EQ(store.presentation()->rows().size(), 3u);
}

}  // namespace
}  // namespace orvane
