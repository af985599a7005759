/*
 * Runs the store against real folders under /tmp and a record set held in memory, so that a test
 * can plant records and then look at what is left on disk and in the set. The fixture puts the
 * store's root one level below a fresh base folder, which leaves room for a folder beside the
 * root. Folders are made before they are remembered, since a missing one is refused. A second
 * store over the same records plays another running copy or the next launch. The last test swaps
 * the in-memory records for a real defaults file.
 */
#include "OrvaneApp/remote/RemoteDownloadStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

struct MemoryDefaults : RemoteDownloadDefaults {
  // Sorted by key, so keys() has a fixed order that tests compare with a literal list; std::less<>
  // lets find take a string_view without building a string.
  std::map<std::string, std::optional<std::string>, std::less<>> values;  // none: not a string
  std::vector<std::string> keys() const override {
    std::vector<std::string> result;
    for (const auto& [k, v] : values) result.push_back(k);
    return result;
  }
  std::optional<std::string> string(std::string_view k) const override {
    auto found = values.find(k);
    // The stored value may itself be none, so a value that is not a string reads the same as a
    // missing key.
    return found == values.end() ? std::nullopt : found->second;
  }
  void setString(std::string_view k, std::string v) override { values[std::string(k)] = std::move(v); }
  void remove(std::string_view k) override {
    if (auto found = values.find(k); found != values.end()) values.erase(found);
  }
  size_t records() const {
    size_t n = 0;
    for (const auto& [k, v] : values) n += k.starts_with("RemoteDownloadFolders:");
    return n;
  }
};

struct RemoteDownloadStoreFolders : ::testing::Test {
  fs::path base;
  fs::path root;
  std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
  void SetUp() override {
    // mkdtemp writes the chosen name into this buffer, so it has to be a writable array and not a
    // literal.
    char pattern[] = "/tmp/orvane-store-XXXXXX";
    base = ::mkdtemp(pattern);
    root = base / "Orvane";
  }
  void TearDown() override { fs::remove_all(base); }
  // The file inside means that deleting the folder has to be recursive; removing it as an empty
  // folder would fail.
  fs::path made(const std::string& name) {
    fs::create_directories(root / name);
    std::ofstream(root / name / "file") << "x";
    return root / name;
  }
};

// The last case is 65 bytes long, as "é" takes two in UTF-8. A plain cut at 64 would keep half of
// it, so the name falls back to 63 bytes.
TEST(RemoteDownloadStoreName, IsASafeFolderNameAfterTheHost) {
  struct Case {
    std::optional<std::string> host;
    std::string name;
  } cases[] = {
      {std::nullopt, "remote abc123"},
      {"", "remote abc123"},
      {".hidden", "remote.hidden abc123"},
      {"a/b:c\\d\ne", "a-b-c-d-e abc123"},
      {"..", "remote.. abc123"},
      {std::string(100, 'h'), std::string(64, 'h') + " abc123"},
      // A cut never splits a character.
      {std::string(63, 'h') + "é", std::string(63, 'h') + " abc123"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoteDownloadStore::folderName(c.host, "abc123"), c.name);
}

TEST_F(RemoteDownloadStoreFolders, RemembersOnlyFoldersDirectlyInsideTheRootAndOnce) {
  RemoteDownloadStore store(root, defaults);
  const auto folder = made("host a1b2c3");
  EXPECT_TRUE(store.remember(folder));
  EXPECT_TRUE(store.remember(folder));
  EXPECT_EQ(defaults->records(), 1u);
  // Key and value both carry the path, and a record counts only while the two agree.
  EXPECT_EQ(defaults->string("RemoteDownloadFolders:" + folder.string()), folder.string());

  fs::create_directories(root / "host a1b2c3" / "sub");
  fs::create_directories(base / "outside");
  EXPECT_FALSE(store.remember(root / "host a1b2c3" / "sub"));
  EXPECT_FALSE(store.remember(base / "outside"));
  EXPECT_FALSE(store.remember(root / "missing"));
  // The three refused calls left no record behind.
  EXPECT_EQ(defaults->records(), 1u);
}

TEST_F(RemoteDownloadStoreFolders, RemoveDeletesOnlyOwnFoldersAndTheEmptyRoot) {
  RemoteDownloadStore store(root, defaults);
  const auto a = made("a 111111");
  const auto b = made("b 222222");
  ASSERT_TRUE(store.remember(a));
  ASSERT_TRUE(store.remember(b));
  store.remove(root / "c 333333");  // never held: nothing happens
  store.remove(a);
  EXPECT_FALSE(fs::exists(a));
  // The folder b still lies in the root, so the root stays until b goes too.
  EXPECT_TRUE(fs::exists(root));
  store.remove(b);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(defaults->records(), 0u);
}

TEST_F(RemoteDownloadStoreFolders, RemoveAllSparesFoldersAnotherCopyHolds) {
  // Two stores over one record set stand for two running copies: each
  // folder lock belongs to one open descriptor.
  RemoteDownloadStore other(root, defaults);
  const auto held = made("held 111111");
  ASSERT_TRUE(other.remember(held));

  const auto left = made("crashed 222222");
  defaults->setString("RemoteDownloadFolders:" + left.string(), left.string());
  // A record whose folder no longer exists: there is nothing to delete, but the record has to go.
  const auto gone = root / "deleted 333333";
  defaults->setString("RemoteDownloadFolders:" + gone.string(), gone.string());
  defaults->values["RemoteDownloadFolders:" + (root / "odd").string()] = std::nullopt;
  defaults->setString("RemoteDownloadFolders:/etc", "/etc");
  // The path lies inside the root but does not match the key, so the record is dropped.
  defaults->setString("RemoteDownloadFolders:x", (root / "y").string());
  defaults->setString("unrelated", "kept");

  RemoteDownloadStore store(root, defaults);
  store.removeAll();
  EXPECT_TRUE(fs::exists(held / "file"));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists("/etc"));
  // Of the seven keys only two survive: the record whose lock the other store holds, and the key
  // without the prefix.
  std::vector<std::string> expected{"RemoteDownloadFolders:" + held.string(), "unrelated"};
  EXPECT_EQ(defaults->keys(), expected);

  // The holder itself may delete its folder, and the root, now empty, goes with it.
  other.removeAll();
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(defaults->keys(), std::vector<std::string>{"unrelated"});
}

TEST_F(RemoteDownloadStoreFolders, AReleasedStoreLeavesItsFoldersForTheNextLaunch) {
  const auto folder = made("host 444444");
  {
    // The inner block ends the store's life and so releases its lock, without which the next store
    // would have to spare the folder.
    RemoteDownloadStore store(root, defaults);
    ASSERT_TRUE(store.remember(folder));
  }
  EXPECT_TRUE(fs::exists(folder));
  RemoteDownloadStore next(root, defaults);
  next.removeAll();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(defaults->records(), 0u);
}

// The application's own defaults file carries the records from one launch
// to the next, and keeps the other values it holds.
TEST_F(RemoteDownloadStoreFolders, TheUserDefaultsFileCarriesTheRecordsToTheNextLaunch) {
  const auto folder = made("host 555555");
  {
    auto file = platform::UserDefaults::open("dev.orvane.Test", base);
    // The value is a path the store knows, yet the key lacks the prefix, so removeAll must leave
    // it.
    file->set("other", std::string(root.string()));
    RemoteDownloadStore store(root, remoteDownloadDefaults(file));
    ASSERT_TRUE(store.remember(folder));
    // Writes the records out before the file is opened a second time below.
    file->flush();
  }
  auto file = platform::UserDefaults::open("dev.orvane.Test", base);
  EXPECT_EQ(file->keys(), (std::vector<std::string>{"RemoteDownloadFolders:" + folder.string(), "other"}));
  RemoteDownloadStore next(root, remoteDownloadDefaults(file));
  next.removeAll();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(file->keys(), std::vector<std::string>{"other"});
}

}  // namespace
}  // namespace orvane
