/*
 * Runs LocalCopy on real files in a temporary folder, which the fixture fills anew for each test.
 * Refusals are compared by their exact message, so rewording one in the implementation breaks
 * these tests. Successful calls are checked by reading contents back and listing folders, where a
 * leftover hidden item would show up as an extra name. The last test covers path expansion and
 * needs no files.
 */
#include "OrvaneApp/session/LocalCopy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using session_test::TempFolder;

// A file that cannot be opened reads as an empty string, so a missing copy fails the comparison
// with its expected text.
std::string contents(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorted because directory_iterator promises no order; names starting with a dot are included.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// /a/x (a file), /b/x (a file), /p/x/x (a folder in a folder), /dest.
struct LocalCopyTest : ::testing::Test {
  TempFolder root;
  std::string at(const std::string& relative) const { return (root.path / relative).string(); }

  void SetUp() override {
    // Missing parents are created too, so "p/x/x/inner" alone yields the nested folders that the
    // containment cases need.
    for (const char* folder : {"a", "b", "p/x/x/inner", "dest"}) fs::create_directories(root.path / folder);
    std::ofstream(root.path / "a/x") << "from a";
    std::ofstream(root.path / "b/x") << "from b";
    std::ofstream(root.path / "p/x/x/inner/file") << "deep";
  }
};

TEST_F(LocalCopyTest, RefusalsComeBeforeAnyCopy) {
  // A second path to the same folder: only a comparison of resolved paths notices that a/x is
  // already there.
  fs::create_directory_symlink(root.path / "a", root.path / "alias-of-a");
  std::ofstream(root.path / "dest/taken") << "old";
  // Points at nothing, so a check that followed links would take the name for free.
  fs::create_symlink(root.path / "nowhere", root.path / "dest/dangling");
  std::ofstream(root.path / "a/taken") << "new";
  std::ofstream(root.path / "a/dangling") << "new";
  struct Case {
    std::vector<std::string> sources;
    std::string destination;
    std::string message;
  };
  // The cases share one tree and can do so only because a refusal changes nothing. In the last one
  // the first source is acceptable and the second is not, so an x in dest afterwards would show
  // that copying began before all checks were done.
  const Case cases[] = {
      {{at("a/x")}, at("missing"), at("missing") + " is not an existing, writable directory."},
      {{at("a/x")}, at("b/x"), at("b/x") + " is not an existing, writable directory."},
      {{}, at("dest"), "Nothing to copy."},
      {{at("a/nothing")}, at("dest"), at("a/nothing") + " does not exist."},
      {{"/"}, at("dest"), "/ cannot be copied."},
      {{at("a/x"), at("b/x")}, at("dest"), "Two items are named x; copy them separately."},
      {{at("a/x")}, at("a"), "x is already in " + at("a") + "."},
      {{at("a/x")}, at("alias-of-a"), "x is already in " + at("alias-of-a") + "."},
      {{at("p")}, at("p/x/x"), "p cannot be copied into itself."},
      {{at("p/x/x")}, at("p"), "x would replace the folder that contains it."},
      {{at("a/taken")}, at("dest"), "taken already exists in " + at("dest") + "; use --force to replace it."},
      {{at("a/dangling")}, at("dest"), "dangling already exists in " + at("dest") + "; use --force to replace it."},
      {{at("b/x"), at("a/taken")}, at("dest"), "taken already exists in " + at("dest") + "; use --force to replace it."},
  };
  for (const auto& c : cases) {
    auto result = LocalCopy::copy(c.sources, c.destination, false);
    // Stops the test here, since error() may not be called on a result that holds a value.
    ASSERT_FALSE(result) << c.message;
    EXPECT_EQ(result.error().message, c.message);
  }
  // Nothing was copied by any of them.
  EXPECT_EQ(entries(root.path / "dest"), (std::vector<std::string>{"dangling", "taken"}));
  EXPECT_EQ(contents(root.path / "dest/taken"), "old");
}

TEST_F(LocalCopyTest, CopiesFilesAndFoldersAndReplacesOnlyWithForce) {
  auto copied = LocalCopy::copy({at("a/x"), at("p")}, at("dest"), false);
  ASSERT_TRUE(copied) << copied.error().message;
  // The targets come back in the order of the sources, x before p, not sorted.
  EXPECT_EQ(*copied, (std::vector<std::string>{at("dest/x"), at("dest/p")}));
  EXPECT_EQ(contents(root.path / "dest/x"), "from a");
  EXPECT_EQ(contents(root.path / "dest/p/x/x/inner/file"), "deep");

  // Has the same last component as the file copied above, so it targets the existing dest/x.
  auto forced = LocalCopy::copy({at("b/x")}, at("dest"), true);
  ASSERT_TRUE(forced) << forced.error().message;
  EXPECT_EQ(contents(root.path / "dest/x"), "from b");
  // No copy in progress or replaced item is left behind.
  EXPECT_EQ(entries(root.path / "dest"), (std::vector<std::string>{"p", "x"}));
}

TEST_F(LocalCopyTest, PlacingOntoAnExistingTargetWithoutForceTouchesNeither) {
  // Calls place directly, without the earlier check in copy, so the refusal comes from the placing
  // step itself.
  auto result = LocalCopy::place(at("a/x"), at("b/x"), false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "x already exists; use --force to replace it.");
  EXPECT_EQ(contents(root.path / "a/x"), "from a");
  EXPECT_EQ(contents(root.path / "b/x"), "from b");

  // A missing item is neither an existing target nor an unsupported rename, so the system's own
  // error text ends the message.
  auto missing = LocalCopy::place(at("a/none"), at("dest/none"), false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "none could not be put in place: No such file or directory.");

  // A folder replaced by a file: the old folder goes once the file stands.
  ASSERT_TRUE(LocalCopy::place(at("a/x"), at("p"), true));
  EXPECT_EQ(contents(root.path / "p"), "from a");
  // The folder a remains although its x was moved out, and no hidden name is left from the
  // replaced p.
  EXPECT_EQ(entries(root.path), (std::vector<std::string>{"a", "b", "dest", "p"}));
}

TEST(LocalCopyPath, NamesResolveAgainstTheDirectory) {
  const std::string home = WorkingDirectoryStore::homeFolder();
  // The first case joins to "/a/b/../x" and is then reduced to "/a/x". A home of "/" needs its own
  // expectation because "//notes" is reduced to "/notes". The unknown user's name stays literal
  // and lands under the directory, while the root case expects that user's home to be /root.
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"../x", "/a/b"}, "/a/x"},
      {{"./x/./y/", "/a"}, "/a/x/y"},
      {{"/abs/../path", "/a"}, "/path"},
      {{"~/notes", "/a/b"}, home == "/" ? "/notes" : home + "/notes"},
      {{"~", "/a"}, home},
      {{"~root/x", "/a"}, "/root/x"},
      {{"~no-such-user-here/x", "/a"}, "/a/~no-such-user-here/x"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(LocalCopy::path(input.first, input.second), expected) << input.first;
}

}  // namespace
}  // namespace orvane
