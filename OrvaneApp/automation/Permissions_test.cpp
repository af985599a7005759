/*
 * Checks the permission table from the outside: which recorded answer wins in decision(), where
 * answer() puts a new one, which durations are offered, and how entries are saved, loaded, listed
 * and removed. Tests fill `stored` (by key) and `running` (by run) directly or through answer(),
 * then read the outcome back from the maps or from a defaults store. The two constants below are
 * shared and differ in one way that matters: only the first has a key. Where `onChange` is set, it
 * counts the calls that altered a recorded answer.
 */
#include "OrvaneApp/automation/Permissions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace orvane::permissions_test {
namespace {

using P = Permissions::Permission;
using D = Permissions::Duration;
using Decision = Permissions::Decision;
using CallerIdentity::Program;
using RunID = CallerIdentity::Run;

// The third member is the key that `stored` uses, and the run {10, 5} is what `running` uses, so
// this program can have answers in both tables. The next one has no key, so its answers can only
// go under its run.
const Program kKeyed{"tool", RunID{10, 5}, "TEAM:dev.tool", std::nullopt};
const Program kUnkeyed{"python3 x.py", RunID{11, 6}, std::nullopt, std::nullopt};

// A defaults store in a folder named after the process id. The folder is wiped before opening as
// well as at the end, so files left by a process that died with the same id cannot reach a test.
// Two of these alive at once in a process would share the folder, and the second would empty it
// under the first.
struct TempDefaults {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("perm-" + std::to_string(::getpid()));
  std::shared_ptr<platform::UserDefaults> defaults;
  TempDefaults() {
    std::filesystem::remove_all(folder);
    defaults = platform::UserDefaults::open("perm", folder);
  }
  ~TempDefaults() { std::filesystem::remove_all(folder); }
  // Writes raw bytes under the storage key, so load() can be given text that save() would not
  // produce.
  void setText(const std::string& text) {
    defaults->set(Permissions::storageKey,
                  platform::DefaultsValue{platform::DefaultsData(text.begin(), text.end())});
  }
};

TEST(Permissions, StoredRefusalBeatsEverythingAndStoredAllowanceBeatsARunningRefusal) {
  Permissions permissions;
  permissions.stored["TEAM:dev.tool"] = {"tool", {P::readPanes}, {}};
  // The run refuses both permissions while the key allows readPanes. The stored allowance wins for
  // readPanes; typeIntoPanes has no stored answer, so the run's refusal decides.
  permissions.running[kKeyed.run] = {"tool", {}, {P::readPanes, P::typeIntoPanes}, std::nullopt};
  EXPECT_EQ(permissions.decision(kKeyed, P::readPanes), Decision::allowed);
  EXPECT_EQ(permissions.decision(kKeyed, P::typeIntoPanes), Decision::refused);
  // The permission is now in both stored sets, and the refusal has to win.
  permissions.stored["TEAM:dev.tool"].refused.insert(P::readPanes);
  EXPECT_EQ(permissions.decision(kKeyed, P::readPanes), Decision::refused);
  EXPECT_EQ(permissions.decision(kKeyed, P::runCommands), Decision::ask);
}

TEST(Permissions, ProtectedSettingsAreNeverAllowedByARecordedAnswer) {
  Permissions permissions;
  int changes = 0;
  permissions.onChange = [&] { ++changes; };
  // Put straight into the map, past answer(), as a store that already holds such an entry would
  // load. The decision still has to be ask.
  permissions.stored["TEAM:dev.tool"] = {"tool", {P::changeProtectedSettings}, {}};
  EXPECT_EQ(permissions.decision(kKeyed, P::changeProtectedSettings), Decision::ask);
  // None of these three is recorded: the first two because a protected setting takes no lasting
  // allowance, the third because once leaves nothing to remember.
  permissions.answer(kUnkeyed, P::changeProtectedSettings, D::always);
  permissions.answer(kUnkeyed, P::changeProtectedSettings, D::untilExit);
  permissions.answer(kUnkeyed, P::readPanes, D::once);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(permissions.running.empty());
  // A refusal of the same permission is recorded, and it counts as one change.
  permissions.answer(kUnkeyed, P::changeProtectedSettings, D::never);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(permissions.decision(kUnkeyed, P::changeProtectedSettings), Decision::refused);
}

TEST(Permissions, AnswersAreRecordedWhereTheProgramCanBeRecognisedAgain) {
  Permissions permissions;
  permissions.answer(kUnkeyed, P::readPanes, D::always);  // no key: until it exits
  EXPECT_TRUE(permissions.stored.empty());
  EXPECT_EQ(permissions.running.at(kUnkeyed.run).allowed, std::set<P>{P::readPanes});
  // The opposite answer moves the permission from one set to the other, so that it is never left
  // in both.
  permissions.answer(kUnkeyed, P::readPanes, D::never);
  EXPECT_EQ(permissions.running.at(kUnkeyed.run).allowed, std::set<P>{});
  EXPECT_EQ(permissions.running.at(kUnkeyed.run).refused, std::set<P>{P::readPanes});

  permissions.answer(kKeyed, P::readPanes, D::always);
  // Same key, new name: the answer joins the existing entry, which keeps the name it was first
  // recorded with.
  Program renamed = kKeyed;
  renamed.name = "tool 2";
  permissions.answer(renamed, P::typeIntoPanes, D::always);
  EXPECT_EQ(permissions.stored.at("TEAM:dev.tool"),
            (Permissions::Stored{"tool", {P::readPanes, P::typeIntoPanes}, {}}));

  // Permissions without an answer are listed too, as ask with no duration, so an index stays tied
  // to its permission: 0 is readPanes and 3 is runCommands.
  auto standing = permissions.standing(kKeyed);
  ASSERT_EQ(standing.size(), 6u);
  EXPECT_EQ(standing[0], (Permissions::Standing{P::readPanes, Decision::allowed, D::always}));
  EXPECT_EQ(standing[3], (Permissions::Standing{P::runCommands, Decision::ask, std::nullopt}));
  // An untilExit answer goes under the run even for a program with a key, and `until` reports that
  // shorter life.
  permissions.answer(kKeyed, P::runCommands, D::untilExit);
  EXPECT_EQ(permissions.standing(kKeyed)[3].until, D::untilExit);
}

TEST(Permissions, OfferedDurations) {
  EXPECT_EQ(Permissions::durations(kKeyed, P::readPanes),
            (std::vector<D>{D::never, D::once, D::untilExit, D::always}));
  EXPECT_EQ(Permissions::durations(kUnkeyed, P::readPanes),
            (std::vector<D>{D::never, D::once, D::untilExit}));
  EXPECT_EQ(Permissions::durations(kKeyed, P::changeProtectedSettings), (std::vector<D>{D::never, D::once}));
}

TEST(Permissions, LoadsLenientlyAndSavesOrRemoves) {
  TempDefaults temp;
  // An unknown name such as "fly" is dropped alone, and a list that is no array reads as empty. An
  // entry without a name, k2, is dropped whole. In k3 the number 4 voids the entire list, so
  // "run-commands" is lost with it.
  temp.setText(R"({"k1":{"name":"one","allowed":["read-panes","fly"],"refused":3},"k2":{"allowed":[]},)"
               R"("k3":{"name":"three","allowed":["run-commands",4]}})");
  auto loaded = Permissions::load(temp.defaults.get());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded.at("k1"), (Permissions::Stored{"one", {P::readPanes}, {}}));
  EXPECT_EQ(loaded.at("k3"), (Permissions::Stored{"three", {}, {}}));

  temp.setText("[1]");
  EXPECT_TRUE(Permissions::load(temp.defaults.get()).empty());
  EXPECT_TRUE(Permissions::load(nullptr).empty());

  Permissions permissions({{"a/b", {"n", {P::readPanes}, {P::runCommands}}}});
  permissions.save(temp.defaults.get());
  auto data = temp.defaults->data(Permissions::storageKey);
  ASSERT_TRUE(data);
  // Compared as exact text, so field order and the escaped slash in the key are part of what is
  // checked.
  EXPECT_EQ(std::string(data->begin(), data->end()),
            R"({"a\/b":{"name":"n","allowed":["read-panes"],"refused":["run-commands"]}})");
  EXPECT_EQ(Permissions::load(temp.defaults.get()), permissions.stored);
  // Saving an empty table removes the key instead of writing an empty object.
  Permissions().save(temp.defaults.get());
  EXPECT_FALSE(temp.defaults->object(Permissions::storageKey));
}

TEST(Permissions, RunningAnswersAreKeptUnderTheirRunAndReadLeniently) {
  TempDefaults temp;
  Permissions permissions;
  permissions.answer(kUnkeyed, P::readPanes, D::untilExit);
  permissions.answer(kUnkeyed, P::runCommands, D::never);
  permissions.running[RunID{12, 7}] = {"agent", {P::typeIntoPanes}, {}, "build-host"};
  permissions.save(temp.defaults.get());
  EXPECT_FALSE(temp.defaults->object(Permissions::storageKey)) << "no program has a key";
  EXPECT_EQ(Permissions::loadRunning(temp.defaults.get()), permissions.running);

  // Of five entries two survive. "run:-" holds no pair of numbers, "key:z" has the wrong prefix
  // and "run:13:8" has no name. "run:14:9" is kept although its host is a number: the host is
  // dropped and the absent lists read as empty.
  const std::string text =
      R"({"run:11:6":{"name":"x","allowed":["read-panes"],"refused":[]},"run:-":{"name":"y"},)"
      R"("key:z":{"name":"z"},"run:13:8":{"allowed":[]},"run:14:9":{"name":"w","host":3}})";
  temp.defaults->set(Permissions::runsStorageKey,
                     platform::DefaultsValue{platform::DefaultsData(text.begin(), text.end())});
  const auto loaded = Permissions::loadRunning(temp.defaults.get());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded.at(kUnkeyed.run), (Permissions::RunningEntry{"x", {P::readPanes}, {}, std::nullopt}));
  EXPECT_EQ(loaded.at(RunID{14, 9}), (Permissions::RunningEntry{"w", {}, {}, std::nullopt}));

  // The last run gone, nothing is left written.
  permissions.running.clear();
  permissions.save(temp.defaults.get());
  EXPECT_FALSE(temp.defaults->object(Permissions::runsStorageKey));
}

TEST(Permissions, ListingsPutStoredEntriesFirstAndRemoveByID) {
  // Both names are "beta", so the key breaks the tie and k1 comes before k2. The run's "alpha"
  // would sort first by name, yet stored entries precede runs.
  Permissions permissions({{"k2", {"beta", {P::readPanes}, {}}}, {"k1", {"beta", {}, {P::runCommands}}}});
  permissions.running[RunID{7, 99}] = {"alpha", {P::typeIntoPanes}, {}, "host"};
  auto listings = permissions.listings();
  ASSERT_EQ(listings.size(), 3u);
  EXPECT_EQ(listings[0].id, "key:k1");
  EXPECT_EQ(listings[1].id, "key:k2");
  EXPECT_EQ(listings[2],
            (Permissions::Listing{"run:7:99", "alpha", {P::typeIntoPanes}, {}, D::untilExit, "host"}));

  int changes = 0;
  permissions.onChange = [&] { ++changes; };
  // A missing part, an extra part, a non-number, a negative number, an unknown prefix and a key
  // that is not stored: each must leave the table alone and stay silent.
  for (const char* bad : {"run:7", "run:7:99:1", "run:x:99", "run:7:-1", "other:7:99", "key:none"})
    permissions.remove(bad);
  EXPECT_EQ(changes, 0);
  // Doubled colons still name the run {7, 99}; empty parts do not count.
  permissions.remove("run::7::99");
  EXPECT_TRUE(permissions.running.empty());
  permissions.remove("key:k1");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(permissions.stored.size(), 1u);
}

TEST(Permissions, OpenedPanesFollowRunsAndClosedPanes) {
  Permissions permissions;
  int changes = 0;
  permissions.onChange = [&] { ++changes; };
  permissions.own("pane-a", RunID{1, 1});
  // A second run may own the same pane without displacing the first, as the owns() check on {1, 1}
  // shows.
  permissions.own("pane-a", RunID{2, 2});
  permissions.running[RunID{3, 3}] = {"x", {}, {}, std::nullopt};
  // Runs with recorded answers come first, then owners of panes, which is why {3, 3} leads.
  EXPECT_EQ(permissions.runs(), (std::vector<RunID>{{3, 3}, {1, 1}, {2, 2}}));
  EXPECT_TRUE(permissions.owns(RunID{1, 1}, "pane-a"));
  EXPECT_FALSE(permissions.owns(RunID{1, 2}, "pane-a"));
  // Closing the pane ends ownership of it, but {2, 2} stays in runs() to the end of the test
  // because it has not exited.
  permissions.closed("pane-a");
  EXPECT_FALSE(permissions.owns(RunID{2, 2}, "pane-a"));
  // This run only owned a pane and had no recorded answer, so its exit is no change; the exit of
  // {3, 3} below is one.
  permissions.exited(RunID{1, 1});
  EXPECT_EQ(changes, 0);
  permissions.exited(RunID{3, 3});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(permissions.runs(), (std::vector<RunID>{{2, 2}}));
}

TEST(Permissions, VerbsNeedTheirDefaultPermission) {
  using V = TerminalQuery::Verb;
  // An empty result means that the verb needs no permission at all.
  EXPECT_EQ(Permissions::needed(V::list), std::nullopt);
  EXPECT_EQ(Permissions::needed(V::events), P::readPanes);
  EXPECT_EQ(Permissions::needed(V::webEval), P::typeIntoPanes);
  EXPECT_EQ(Permissions::needed(V::layoutSet), P::openAndArrange);
  EXPECT_EQ(Permissions::needed(V::themeImport), P::changeSettings);
  EXPECT_EQ(Permissions::needed(V::whoami), std::nullopt);
}

}  // namespace
}  // namespace orvane::permissions_test
