/*
 * Exercises the lookup on a real directory tree under the system's temporary folder. The fixture
 * makes the tree and a path for the executable, and the tests plant marker files at chosen levels
 * around that path. They then compare the answer with the planted folder plus a trailing plinket.
 */
#include "engine/base/resources_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plinket {
namespace {

namespace fs = std::filesystem;

class ResourcesDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's trees;
    // clearing first drops what an aborted run with the same id left behind.
    root_ = fs::temp_directory_path() / ("plinket-resources-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "app" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }

  void add_marker(const fs::path& resources) {
    fs::create_directories(resources / "terminfo" / "78");
    std::ofstream(resources / "terminfo" / "78" / "xterm-plinket") << "x";
  }
  // No file is created at this path; the walk has to work from its text and the folders around it.
  std::string exe() const { return (root_ / "app" / "bin" / "orvane").string(); }

  fs::path root_;
};

// Both markers sit under app, so distance from the executable cannot decide and the order of
// candidates within one folder does.
TEST_F(ResourcesDirTest, BundleResourcesWinOverShareInTheSameFolder) {
  add_marker(root_ / "app" / "share");
  add_marker(root_ / "app" / "Contents" / "Resources");
  auto found = resources_dir_from_executable(exe());
  ASSERT_TRUE(found && *found);
  EXPECT_EQ(**found, (root_ / "app" / "Contents" / "Resources" / "plinket").string());
}

TEST_F(ResourcesDirTest, InstallTreesAreFoundAboveTheExecutable) {
  add_marker(root_ / "app" / "share" / "orvane");
  auto found = resources_dir_from_executable(exe());
  ASSERT_TRUE(found && *found);
  EXPECT_EQ(**found, (root_ / "app" / "share" / "orvane" / "plinket").string());

  // The nearer tree has to go first, or it would still win over the one planted a level higher.
  fs::remove_all(root_ / "app" / "share");
  add_marker(root_ / "share");
  found = resources_dir_from_executable(exe());
  ASSERT_TRUE(found && *found);
  EXPECT_EQ(**found, (root_ / "share" / "plinket").string());
}

TEST_F(ResourcesDirTest, NothingFoundIsNotAnError) {
  auto found = resources_dir_from_executable(exe());
  ASSERT_TRUE(found);
  EXPECT_FALSE(*found);
}

TEST_F(ResourcesDirTest, ProbeReportsPathsThatDoNotFit) {
  std::array<char, kResourcesProbeBufferSize> buffer{};
  std::string long_dir(1000, 'd');
  // 1000 for the folder, 1 + 18 for the sub path and 1 + 25 for the terminfo entry make 1045
  // characters, more than the 1024 of the buffer.
  EXPECT_EQ(resources_dir_probe(buffer, long_dir, "Contents/Resources"), fail(Error::NoSpaceLeft));
  // Over-long folders mean "no resources here", never a failed start.
  auto found = resources_dir_from_executable("/" + long_dir + "/bin/orvane");
  ASSERT_TRUE(found);
  EXPECT_FALSE(*found);
}

TEST_F(ResourcesDirTest, VariableWinsUnlessEmpty) {
  EnvMap env;
  env.set("PLINKET_RESOURCES_DIR", "/opt/orvane/share/orvane/plinket");
  EXPECT_EQ(resources_dir_find(env).value(), "/opt/orvane/share/orvane/plinket");
  env.set("PLINKET_RESOURCES_DIR", "");
  // What the walk finds from the real test binary depends on the machine, so the expectation is
  // the result for an unset variable, not a fixed path.
  EXPECT_EQ(resources_dir_find(env).value(), resources_dir_find(EnvMap{}).value());
}

}  // namespace
}  // namespace plinket
