/*
 * Checks the shell choice from its command line to its storage and the list of installed shells.
 * The command line, problem and integration tests compare fixed inputs with exact results. The
 * others work on a defaults store or on small files in a temporary folder, where the execute bit,
 * not the content, decides what counts as a shell. No test depends on which shells the machine
 * has.
 */
#include "OrvaneApp/settings/model/StartupShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

// The temporary stream is closed at the end of its statement, so the text is written before the
// mode changes. Setting the mode explicitly keeps the umask from affecting the result.
void writeFile(const std::filesystem::path& path, const std::string& text, bool executable) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(StartupShell, CommandLine) {
  struct Case {
    StartupShell shell;
    std::optional<std::string> command;
  };
  // The first rows show that no path with blank options gives no command at all. The no-break and
  // ideographic spaces around -l are trimmed, but the line feed after it stays: refusing that is
  // the work of problem, not of command. The last rows cover quoting for a space, a letter outside
  // ASCII and the four escaped characters.
  const Case cases[] = {
      {{}, std::nullopt},
      {{std::nullopt, "  \t "}, std::nullopt},
      {{std::nullopt, " -o vi "}, "/bin/zsh -o vi"},
      {{std::nullopt, "\u00a0-l\u3000"}, "/bin/zsh -l"},
      {{std::nullopt, "-l\n"}, "/bin/zsh -l\n"},
      {{"/usr/local/bin/fish", ""}, "/usr/local/bin/fish"},
      {{"/opt/my shells/zsh", "-l"}, "\"/opt/my shells/zsh\" -l"},
      {{"/opt/caf\u00e9/zsh", ""}, "\"/opt/caf\u00e9/zsh\""},
      {{"/opt/$x/`y`\"\\/sh", ""}, "\"/opt/\\$x/\\`y\\`\\\"\\\\/sh\""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shell.command("/bin/zsh"), c.command) << c.shell.path.value_or("-");
  EXPECT_TRUE(StartupShell{}.isAutomatic());
  EXPECT_TRUE((StartupShell{std::nullopt, " \t"}.isAutomatic()));
  EXPECT_FALSE((StartupShell{std::nullopt, "-o vi"}.isAutomatic()));
  EXPECT_FALSE((StartupShell{"/bin/sh", ""}.isAutomatic()));
}

TEST(StartupShell, Problems) {
  TestDefaults temp;
  writeFile(temp.folder / "shell", "#!/bin/sh\n", true);
  writeFile(temp.folder / "text", "", false);
  const std::string folder = temp.folder.string();
  struct Case {
    StartupShell shell;
    std::optional<std::string> problem;
  };
  // The row with the folder itself matters because a folder passes a plain execute permission
  // check. The file named text exists but has mode 0644, and missing was never created; both end
  // in the same message.
  const Case cases[] = {
      {{}, std::nullopt},
      {{std::nullopt, "-o vi\r"}, "Startup options must be on one line."},
      {{std::nullopt, "-o\u2028vi"}, "Startup options must be on one line."},
      {{"zsh", ""}, "Choose a shell by its full path."},
      {{folder + "/shell", "-l"}, std::nullopt},
      {{folder, ""}, folder + " is not an executable file. New terminals would not start."},
      {{folder + "/text", ""}, folder + "/text is not an executable file. New terminals would not start."},
      {{folder + "/missing", ""},
       folder + "/missing is not an executable file. New terminals would not start."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shell.problem(), c.problem) << c.shell.path.value_or("-");
}

TEST(StartupShell, StoresBothKeysAndRemovesWhatIsEmpty) {
  TestDefaults defaults;
  EXPECT_EQ(StartupShell::load(nullptr), StartupShell{});
  const StartupShell chosen{"/bin/bash", "-o vi"};
  chosen.save(*defaults);
  EXPECT_EQ(StartupShell::load(defaults.get()), chosen);
  // Saving a default value over a full one must remove both keys, not store empty texts.
  StartupShell{}.save(*defaults);
  EXPECT_FALSE(defaults->object(StartupShell::pathKey));
  EXPECT_FALSE(defaults->object(StartupShell::argumentsKey));
  // An empty path written directly to the store, which save does not do for an absent path, must
  // still load as none.
  defaults->set(StartupShell::pathKey, std::string());
  EXPECT_EQ(StartupShell::load(defaults.get()).path, std::nullopt);
  chosen.save(*defaults);
  StartupShell::reset(*defaults);
  EXPECT_EQ(StartupShell::load(defaults.get()), StartupShell{});
}

TEST(StartupShell, InstalledShellsOnceEachAndOnlyExecutables) {
  TestDefaults temp;
  const auto shells = temp.folder / "shells";
  writeFile(temp.folder / "zsh", "", true);
  writeFile(temp.folder / "fish", "", true);
  writeFile(temp.folder / "plain", "", false);
  const std::string zsh = (temp.folder / "zsh").string();
  const std::string fish = (temp.folder / "fish").string();
  // The shells file holds a comment, the same zsh twice, the second time with blanks and a
  // carriage return, a file without the execute bit and a relative name. One zsh is what remains
  // of it.
  writeFile(
      shells,
      "# shells\n" + zsh + "\n\n  " + zsh + "  \r\n" + (temp.folder / "plain").string() + "\nrelative\n",
      false);
  // The extra list names fish before zsh, yet zsh comes first because the shells file is read
  // before it. The path none does not exist and is dropped.
  EXPECT_EQ(StartupShell::installed(shells, {fish, zsh, (temp.folder / "none").string()}),
            (std::vector<std::string>{zsh, fish}));
  // No file named unreadable was created, so the result comes from the extra list alone.
  EXPECT_EQ(StartupShell::installed(temp.folder / "unreadable", {fish}), std::vector<std::string>{fish});
  const auto& package = StartupShell::packageShells();
  // Three folders times six shells make 18. Index 17 is the sixth shell of the third folder, 2 * 6
  // + 5.
  ASSERT_EQ(package.size(), 18u);
  EXPECT_EQ(package[0], "/opt/homebrew/bin/zsh");
  EXPECT_EQ(package[1], "/opt/homebrew/bin/bash");
  EXPECT_EQ(package[17], "/run/current-system/sw/bin/xonsh");
}

TEST(StartupShell, IntegrationByName) {
  EXPECT_TRUE(StartupShell::hasIntegration("/bin/bash"));
  EXPECT_TRUE(StartupShell::hasIntegration("/opt/homebrew/bin/bash"));
  EXPECT_TRUE(StartupShell::hasIntegration("/usr/bin/zsh"));
  EXPECT_TRUE(StartupShell::hasIntegration("/usr/local/bin/nu"));
  EXPECT_FALSE(StartupShell::hasIntegration("/bin/sh"));
  EXPECT_FALSE(StartupShell::hasIntegration("/usr/local/bin/xonsh"));
  EXPECT_EQ(StartupShell::name("/usr/local/bin/fish"), "fish");
  EXPECT_EQ(StartupShell::name("fish"), "fish");
}

}  // namespace
}  // namespace orvane
