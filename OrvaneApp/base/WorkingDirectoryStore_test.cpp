/*
 * Tests the directory store and the new-workspace setting against real folders in a temporary
 * place. Each test gets a new fixture, so no remembered path carries over to the next. A second
 * store made over the same defaults stands in for the next launch. Unchecked reports finish only
 * while settle() runs the main loop, so their outcome is asserted after it.
 */
#include "OrvaneApp/base/WorkingDirectoryStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Members are initialised in the order declared, so folder stays first: the defaults and the three
// paths are built from its path.
struct WorkingDirectoryStoreTest : ::testing::Test {
  TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("dev.orvane.Test", folder.path);
  std::string a = (folder.path / "a").string();
  std::string b = (folder.path / "b").string();
  std::string file = (folder.path / "file").string();

  void SetUp() override {
    fs::create_directory(a);
    fs::create_directory(b);
    std::ofstream(file) << "x";
  }
};

TEST_F(WorkingDirectoryStoreTest, Availability) {
  fs::create_directory_symlink(a, folder.path / "link");
  // The last row holds a NUL after an existing folder's path; a C call would stop there and find
  // `a`, so the whole string has to be examined.
  const std::pair<std::string, bool> cases[] = {
      {a, true},
      {(folder.path / "link").string(), true},
      {"/", true},
      {file, false},
      {(folder.path / "gone").string(), false},
      {"relative/path", false},
      {"", false},
      {a + std::string(1, '\0') + "x", false},
  };
  for (const auto& [path, available] : cases) EXPECT_EQ(WorkingDirectoryStore::isAvailable(path), available) << path;
  EXPECT_EQ(WorkingDirectoryStore::startingDirectory(file), WorkingDirectoryStore::homeFolder());
  EXPECT_EQ(WorkingDirectoryStore::startingDirectory(a), a);
}

TEST_F(WorkingDirectoryStoreTest, AFolderTheUserMayNotSearchIsNotAvailable) {
  if (geteuid() == 0) GTEST_SKIP() << "root may search every folder";
  // Read permission alone lets a folder be listed but not entered; searching it needs the execute
  // bit.
  fs::permissions(a, fs::perms::owner_read);
  EXPECT_FALSE(WorkingDirectoryStore::isAvailable(a));
}

TEST_F(WorkingDirectoryStoreTest, TheRememberedDirectoryStartsNewTerminalsWhileItIsAvailable) {
  EXPECT_EQ(WorkingDirectoryStore::make(defaults)->startingDirectory(), WorkingDirectoryStore::homeFolder());
  EXPECT_EQ(WorkingDirectoryStore::make(nullptr)->startingDirectory(), WorkingDirectoryStore::homeFolder());
  defaults->set(WorkingDirectoryStore::storageKey, file);
  EXPECT_EQ(WorkingDirectoryStore::make(defaults)->startingDirectory(), WorkingDirectoryStore::homeFolder());

  auto store = WorkingDirectoryStore::make(defaults);
  store->remember(a, true);
  EXPECT_EQ(defaults->string(WorkingDirectoryStore::storageKey), a);
  EXPECT_EQ(WorkingDirectoryStore::make(defaults)->startingDirectory(), a);
  fs::remove(a);
  // The store still holds `a`, so availability has to be tested again at the call, not only when
  // the path was remembered.
  EXPECT_EQ(store->startingDirectory(), WorkingDirectoryStore::homeFolder());
}

TEST_F(WorkingDirectoryStoreTest, UncheckedReportsAreCheckedOneAtATime) {
  auto store = WorkingDirectoryStore::make(defaults);
  store->remember("relative", false);
  // Passing true does not get a malformed path accepted, and neither report starts a check.
  store->remember(a + std::string(1, '\0'), true);
  EXPECT_FALSE(store->checking());
  EXPECT_FALSE(store->lastDirectory());

  store->remember(a, false);
  store->remember(a, false);
  // Holds without a race because a check's result is taken up on the main loop, which nothing runs
  // before settle().
  EXPECT_TRUE(store->checking());
  EXPECT_FALSE(store->lastDirectory());  // not before its check
  store->remember(b, false);             // replaces a while a's check runs
  store->settle();
  EXPECT_EQ(store->lastDirectory(), b);
  EXPECT_EQ(defaults->string(WorkingDirectoryStore::storageKey), b);

  // A folder that is gone by the time of its check is never remembered.
  store->remember((folder.path / "gone").string(), false);
  store->settle();
  EXPECT_EQ(store->lastDirectory(), b);
}

TEST_F(WorkingDirectoryStoreTest, ACheckedReportOfTheRememberedDirectoryClearsAPendingOne) {
  auto store = WorkingDirectoryStore::make(defaults);
  store->remember(a, true);
  store->remember(b, false);
  // `a` is already the remembered directory, yet the report cannot be dropped as unchanged: it is
  // newer than `b`, which would otherwise be stored once its check ended.
  store->remember(a, true);
  store->settle();
  EXPECT_EQ(store->lastDirectory(), a);
  EXPECT_EQ(defaults->string(WorkingDirectoryStore::storageKey), a);
}

TEST_F(WorkingDirectoryStoreTest, NewWorkspaceDirectoryResolves) {
  using Mode = NewWorkspaceDirectory::Mode;
  const std::string home = WorkingDirectoryStore::homeFolder();
  const std::string gone = (folder.path / "gone").string();
  struct Case {
    Mode mode;
    std::string path;
    std::optional<std::string> explicitDirectory, inherited;
    std::string expected;
  };
  // The fallback passed below is a missing folder, so the row expecting it shows that it is
  // returned as given. An unavailable explicit or inherited directory leads home instead: row two
  // gives `file` explicitly and gets home, not the custom `b`.
  const Case cases[] = {
      {Mode::inherit, "", a, b, a},
      {Mode::custom, b, file, std::nullopt, home},
      {Mode::inherit, "", std::nullopt, std::nullopt, gone},  // the fallback, untested
      {Mode::inherit, "", std::nullopt, b, b},
      {Mode::inherit, "", std::nullopt, file, home},
      {Mode::home, "", std::nullopt, b, home},
      {Mode::custom, b, std::nullopt, a, b},
      {Mode::custom, gone, std::nullopt, a, home},
  };
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  for (const auto& c : cases)
    EXPECT_EQ((NewWorkspaceDirectory{c.mode, c.path}.resolve(c.explicitDirectory, c.inherited, gone)), c.expected)
        << NewWorkspaceDirectory::rawValue(c.mode) << " " << c.path;

  EXPECT_EQ((NewWorkspaceDirectory{Mode::custom, gone}.problem()),
            "The selected folder is unavailable. New workspaces will start in your home folder.");
  EXPECT_FALSE((NewWorkspaceDirectory{Mode::custom, a}.problem()));
  // A missing path matters only in custom mode; the other modes do not use it.
  EXPECT_FALSE((NewWorkspaceDirectory{Mode::home, gone}.problem()));
  EXPECT_FALSE((NewWorkspaceDirectory{Mode::inherit, gone}.problem()));
}

TEST_F(WorkingDirectoryStoreTest, NewWorkspaceDirectoryInUserDefaults) {
  EXPECT_EQ(NewWorkspaceDirectory::load(nullptr), NewWorkspaceDirectory{});
  EXPECT_EQ(NewWorkspaceDirectory::load(defaults.get()), NewWorkspaceDirectory{});
  const NewWorkspaceDirectory chosen{NewWorkspaceDirectory::Mode::custom, a};
  chosen.save(*defaults);
  EXPECT_EQ(defaults->string(NewWorkspaceDirectory::modeKey), "custom");
  EXPECT_EQ(NewWorkspaceDirectory::load(defaults.get()), chosen);
  // Mode names match by exact case, and an unknown one loads as inherit.
  defaults->set(NewWorkspaceDirectory::modeKey, std::string("Custom"));
  EXPECT_EQ(NewWorkspaceDirectory::load(defaults.get()).mode, NewWorkspaceDirectory::Mode::inherit);
  NewWorkspaceDirectory::reset(*defaults);
  // Reset has to remove both keys; writing the default values back would fail here.
  EXPECT_FALSE(defaults->object(NewWorkspaceDirectory::modeKey));
  EXPECT_FALSE(defaults->object(NewWorkspaceDirectory::pathKey));
}

}  // namespace
}  // namespace orvane
