/*
 * Exercises shell discovery, validation and storage against real files in a scratch folder and a
 * scratch set of defaults. Small files with or without the execute bit stand for installed shells,
 * so the results do not depend on what the machine has. The last test changes the process
 * environment and has to put it back.
 */
#include "OrvaneApp/StartupShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "OrvaneApp/SettingsModel_test_util.h"

namespace orvane {
namespace {

// The temporary stream closes at the end of its statement, so the text is written before the mode
// changes. chmod sets the execute bit explicitly, because a newly created file does not get it.
void write(const std::filesystem::path& path, std::string_view text, bool executable) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), executable ? 0700 : 0600);
}

TEST(StartupShellTest, InstalledKeepsExecutableShellsOnceInOrder) {
  TestDefaults scratch;
  const auto fish = (scratch.folder / "fish").string();
  const auto zsh = (scratch.folder / "zsh").string();
  const auto plain = (scratch.folder / "plain").string();
  write(fish, "", true);
  write(zsh, "", true);
  write(plain, "", false);
  const auto shells = scratch.folder / "shells";
  // One line for each rule: a comment, a path with spaces around it, a relative path, a file that
  // is not executable, a duplicate, a blank line and a last line without a newline.
  write(shells, "# comment\n  " + zsh + "  \nrelative/zsh\n" + plain + "\n" + zsh + "\n\n" + fish, false);

  // The shells file comes first, so zsh precedes fish although this list starts with fish. Its own
  // entries are then two duplicates and a missing file, and add nothing.
  const std::vector<std::string> extra = {fish, (scratch.folder / "missing").string(), zsh};
  EXPECT_EQ(StartupShell::installed(shells.string(), StartupShell::isExecutableFile, extra),
            (std::vector<std::string>{zsh, fish}));
  // Without a shells file only the extra paths count.
  EXPECT_EQ(
      StartupShell::installed((scratch.folder / "none").string(), StartupShell::isExecutableFile, extra),
      (std::vector<std::string>{fish, zsh}));
}

TEST(StartupShellTest, PackageShellsAreFolderMajor) {
  // The folder is the outer loop: indexes 0 to 5 belong to the first folder, 6 starts the second
  // and 17 is the last name in the third.
  const auto shells = StartupShell::packageShells();
  ASSERT_EQ(shells.size(), 18u);
  EXPECT_EQ(shells[0], "/opt/homebrew/bin/zsh");
  EXPECT_EQ(shells[5], "/opt/homebrew/bin/xonsh");
  EXPECT_EQ(shells[6], "/usr/local/bin/zsh");
  EXPECT_EQ(shells[17], "/run/current-system/sw/bin/xonsh");
}

TEST(StartupShellTest, IntegrationFollowsTheShellsName) {
  struct Case {
    std::string_view path;
    bool integrated;
  };
  // The bare name elvish passes because the part after the last slash decides. The two bash rows
  // differ just in their folder.
  for (const auto& c : std::initializer_list<Case>{{"/bin/zsh", true},
                                                   {"/usr/local/bin/fish", true},
                                                   {"/opt/homebrew/bin/nu", true},
                                                   {"elvish", true},
                                                   {"/bin/bash", false},
                                                   {"/opt/homebrew/bin/bash", true},
                                                   {"/usr/bin/xonsh", false},
                                                   {"/bin/sh", false}})
    EXPECT_EQ(StartupShell::hasIntegration(c.path), c.integrated) << c.path;
}

TEST(StartupShellTest, ProblemsInTheirOrder) {
  TestDefaults scratch;
  const auto shell = (scratch.folder / "shell").string();
  const auto plain = (scratch.folder / "plain").string();
  write(shell, "", true);
  write(plain, "", false);
  using Path = std::optional<std::string>;
  struct Case {
    Path path;
    std::string arguments;
    std::optional<std::string> problem;
  };
  const std::string oneLine = "Startup options must be on one line.";
  // A relative path combined with a line break pins the order: the options are reported first. The
  // scratch folder itself is refused although its execute permission is set, since a folder cannot
  // be run.
  for (const auto& c : std::vector<Case>{
           {std::nullopt, "-o vi", std::nullopt},
           {std::nullopt, "-l\n", oneLine},
           {shell, "a\rb", oneLine},
           {"relative", "a\u2028b", oneLine},
           {std::nullopt, "a\u0085b", oneLine},
           {std::nullopt, "caf\u00e9 \u2029", oneLine},
           {"relative/zsh", "", "Choose a shell by its full path."},
           {shell, "--no-rcs", std::nullopt},
           {plain, "", plain + " is not an executable file. New terminals would not start."},
           {scratch.folder.string(), "",
            scratch.folder.string() + " is not an executable file. New terminals would not start."},
       })
    EXPECT_EQ((StartupShell{c.path, c.arguments}.problem()), c.problem) << c.arguments;
}

TEST(StartupShellTest, StoredUnderItsKeysAndEmptyPathReadsAsNone) {
  TestDefaults defaults;
  StartupShell{"/bin/zsh", "-o vi"}.save(*defaults);
  EXPECT_EQ(StartupShell::load(defaults.get()), (StartupShell{"/bin/zsh", "-o vi"}));
  // Saving an empty shell over a stored one must delete both keys, not store empty strings.
  StartupShell{}.save(*defaults);
  EXPECT_FALSE(defaults->object(StartupShell::pathKey));
  EXPECT_FALSE(defaults->object(StartupShell::argumentsKey));
  // save() writes an empty path only if one was set, so the key is set directly here to test how
  // load() reads it.
  defaults->set(StartupShell::pathKey, std::string());
  EXPECT_EQ(StartupShell::load(defaults.get()).path, std::nullopt);
}

TEST(StartupShellTest, AccountShellPrefersTheEnvironment) {
  const char* saved = std::getenv("SHELL");
  // Copied before setenv(), which may invalidate the pointer that getenv() returned.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("SHELL", "/usr/bin/fish", 1);
  EXPECT_EQ(StartupShell::accountShell(), "/usr/bin/fish");
  ::setenv("SHELL", "", 1);
  // An empty SHELL counts as unset. The answer then depends on the machine's user database, so the
  // test asks for no more than an absolute path.
  EXPECT_TRUE(StartupShell::accountShell().starts_with('/'));
  // The environment belongs to the whole process, so later tests would otherwise see the changed
  // SHELL.
  if (previous)
    ::setenv("SHELL", previous->c_str(), 1);
  else
    ::unsetenv("SHELL");
  EXPECT_EQ(StartupShell::name("/usr/local/bin/fish"), "fish");
  EXPECT_EQ(StartupShell::name("fish"), "fish");
}

}  // namespace
}  // namespace orvane
