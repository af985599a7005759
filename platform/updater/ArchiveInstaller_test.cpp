/*
 * Runs the installer on real tar files in a temporary folder and checks the tree on disk
 * afterwards. The fixture owns the folder, packs trees with bsdtar and reads files back. Each test
 * starts from an old tree whose executable holds the text "old", so the content of that one file
 * tells whether the swap took place. The relaunch callbacks only record the call, so no process is
 * replaced.
 */
#include "platform/updater/ArchiveInstaller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

struct ArchiveInstallerTest : ::testing::Test {
  fs::path folder;
  ArchiveInstallerTest() {
    // mkdtemp writes the unique suffix over the X's in place, so it needs a mutable string and not
    // a literal.
    std::string pattern = (fs::temp_directory_path() / "orvane-installer-XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~ArchiveInstallerTest() override { fs::remove_all(folder); }

  // A tar of a tree whose files are given relative to it.
  fs::path archive(std::string name, std::vector<std::pair<std::string, std::string>> files,
                   bool executable) {
    const fs::path tree = folder / (name + "-tree");
    for (const auto& [path, content] : files) {
      fs::create_directories((tree / path).parent_path());
      std::ofstream(tree / path) << content;
      // Without this the files keep the mode ofstream creates them with, which has no execute bit.
      if (executable) fs::permissions(tree / path, fs::perms::owner_all);
    }
    const fs::path out = folder / (name + ".tar");
    const std::string command =
        "LC_ALL=C.UTF-8 bsdtar -cf '" + out.string() + "' -C '" + tree.string() + "' .";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
  }

  std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ArchiveInstallerTest, SwapsTheTreeAndRelaunchesTheNewExecutable) {
  const fs::path root = folder / "orvane";
  fs::create_directories(root / "bin");
  std::ofstream(root / "bin" / "orvane") << "old";
  fs::path relaunched;
  ArchiveInstaller installer(root, [&](const fs::path& exe) { relaunched = exe; });
  auto installed =
      installer.install(archive("new", {{"bin/orvane", "new"}, {"share/orvane/Changelog.md", "## 2"}}, true));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read(root / "bin" / "orvane"), "new");
  EXPECT_EQ(read(root / "share" / "orvane" / "Changelog.md"), "## 2");
  EXPECT_EQ(relaunched, root / "bin" / "orvane");
  // The install tree is named "orvane" and the packed files start with "new", so neither is
  // counted; the dot narrows this to names built from the root's.
  int siblings = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    siblings += entry.path().filename().string().starts_with("orvane.");
  EXPECT_EQ(siblings, 0) << "no staging or old tree is left";
}

TEST_F(ArchiveInstallerTest, AnArchiveWithoutTheApplicationChangesNothing) {
  const fs::path root = folder / "orvane";
  fs::create_directories(root / "bin");
  std::ofstream(root / "bin" / "orvane") << "old";
  bool relaunched = false;
  ArchiveInstaller installer(root, [&](const fs::path&) { relaunched = true; });
  struct {
    const char* name;
    fs::path archive;
  } cases[] = {
      {"no executable", archive("empty", {{"share/readme", "x"}}, true)},
      {"not executable", archive("plain", {{"bin/orvane", "x"}}, false)},
      {"not an archive", folder / "garbage.tar"},
  };
  // The table above holds only this path; the file must exist before the loop, or the case would
  // try a missing file instead of a malformed one.
  std::ofstream(folder / "garbage.tar") << "not a tar";
  for (const auto& c : cases) {
    auto installed = installer.install(c.archive);
    EXPECT_FALSE(installed) << c.name;
    EXPECT_EQ(read(root / "bin" / "orvane"), "old") << c.name;
  }
  EXPECT_FALSE(relaunched);
}

}  // namespace
}  // namespace orvane::platform
