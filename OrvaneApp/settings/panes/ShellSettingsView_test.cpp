/*
 * Checks the Startup pane's logic without a window, calling it as its views would and reading the
 * results from the pane and from the panes model. The scratch folder serves as the home folder and
 * holds the fake shells, so the results do not depend on which shells the machine has. SHELL is
 * replaced before a test body runs and put back afterwards.
 */
#include "OrvaneApp/settings/panes/ShellSettingsView.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using DirectoryMode = NewWorkspaceDirectory::Mode;
using Next = ShellSettingsView::Next;
using Entry = ShellSettingsView::PickerEntry;

const std::string kAutomatic(ShellSettingsView::automaticTag);
const std::string kOther(ShellSettingsView::otherTag);

// A pane over two executable shells in the scratch folder, with the
// account shell fixed through SHELL.
struct ShellSettingsViewTest : panes_test::PanesFixture, ::testing::Test {
  // These call shell() during construction, which works because the PanesFixture base with its
  // scratch folder is already built.
  std::string fish = shell("fish");
  std::string bash = shell("bash");
  std::optional<std::string> savedShell;
  // The finder captures this and reads fish and bash when called, so it returns those two whatever
  // else a test creates.
  ShellSettingsView pane{*panes, [this] { return std::vector{fish, bash}; }, defaults.folder.string()};

  ShellSettingsViewTest() {
    if (const char* s = std::getenv("SHELL")) savedShell = s;
    ::setenv("SHELL", "/usr/bin/zsh", 1);
    pane.appear();
  }
  ~ShellSettingsViewTest() override {
    // The environment belongs to the whole process, so a variable that was not set before has to
    // be removed again, not left empty.
    if (savedShell)
      ::setenv("SHELL", savedShell->c_str(), 1);
    else
      ::unsetenv("SHELL");
  }

  std::string shell(const std::string& name) {
    const auto path = (defaults.folder / name).string();
    // The temporary stream closes at the end of this statement, so the file exists when chmod
    // makes it executable. The model refuses a shell that is not an executable file.
    std::ofstream(path) << "";
    ::chmod(path.c_str(), 0700);
    return path;
  }
};

TEST_F(ShellSettingsViewTest, TheAutomaticEntryNamesTheAccountShell) {
  EXPECT_EQ(pane.shellEntries(),
            (std::vector<Entry>{
                {kAutomatic, "Automatic (zsh)"}, {}, {fish, fish}, {bash, bash}, {}, {kOther, "Other…"}}));
  EXPECT_EQ(pane.shellSelection(), kAutomatic);
  EXPECT_EQ(pane.summary(), "New terminals start your account's shell, /usr/bin/zsh.");
  EXPECT_FALSE(pane.notice());
}

TEST_F(ShellSettingsViewTest, ChoosingAShellKeepsTheOptions) {
  // Options are set first, so that both the change to fish and the return to automatic have
  // something to lose.
  pane.editOptions("-o vi");
  EXPECT_EQ(pane.choose(fish), Next::done);
  EXPECT_EQ(panes->startupShell(), (StartupShell{fish, "-o vi"}));
  EXPECT_EQ(pane.shellSelection(), fish);
  EXPECT_EQ(pane.summary(), "New terminals start fish as a login shell.");
  EXPECT_EQ(pane.choose(kAutomatic), Next::done);
  EXPECT_EQ(panes->startupShell(), (StartupShell{std::nullopt, "-o vi"}));

  // "Other…" stores nothing until the panel answers.
  EXPECT_EQ(pane.choose(kOther), Next::shellPanel);
  EXPECT_EQ(panes->startupShell().path, std::nullopt);
  const auto panel = pane.shellPanel();
  EXPECT_EQ(panel.title, "Choose a Shell");
  EXPECT_TRUE(panel.choosesFiles);
  EXPECT_FALSE(panel.choosesFolders);
  EXPECT_TRUE(panel.browsesPackages);
}

TEST_F(ShellSettingsViewTest, AShellFromElsewhereIsListedOnceAfterTheDivider) {
  const auto elsewhere = shell("xonsh");
  pane.choseShell(elsewhere);
  auto entries = pane.shellEntries();
  // Automatic, divider, xonsh, fish, bash, divider and "Other…" make 7. The finder does not report
  // xonsh, so it stays a separate entry even after the new search.
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[2], (Entry{elsewhere, elsewhere}));
  // Once bash is stored, nothing keeps xonsh in the list and the count falls back to 6.
  pane.choose(bash);
  EXPECT_EQ(pane.shellEntries().size(), 6u);
}

TEST_F(ShellSettingsViewTest, TheNoticeHoldsTheRefusalAndTheIntegrationWarning) {
  pane.choose(bash);
  EXPECT_FALSE(pane.notice()) << "bash integrates";
  const auto xonsh = shell("xonsh");
  pane.choose(xonsh);
  auto notice = pane.notice();
  ASSERT_TRUE(notice);
  EXPECT_FALSE(notice->error);
  EXPECT_EQ(notice->integration,
            "Orvane cannot load shell integration into xonsh automatically. Directory reporting, prompt "
            "navigation, and sidebar activity need it set up in the shell's startup files.");

  // The line break gets the options refused. The stored options stay empty, and the xonsh warning
  // remains beside the error.
  pane.editOptions("-l\n-i");
  notice = pane.notice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->error, "Startup options must be on one line.");
  EXPECT_TRUE(notice->integration);
  EXPECT_EQ(pane.options(), "");

  pane.choose((defaults.folder / "missing").string());
  EXPECT_EQ(pane.notice()->error, (defaults.folder / "missing").string() +
                                      " is not an executable file. New terminals would not start.");
  // The missing file was refused, so the shell chosen before it is still stored.
  EXPECT_EQ(panes->startupShell().path, xonsh);
}

TEST_F(ShellSettingsViewTest, TheDirectoryModeAndItsFolder) {
  EXPECT_EQ(ShellSettingsView::directoryEntries().size(), 3u);
  EXPECT_EQ(ShellSettingsView::directoryEntries()[2].title, "Custom Directory…");
  EXPECT_EQ(pane.directorySelection(), DirectoryMode::inherit);
  EXPECT_FALSE(pane.directoryPath());

  // Custom asks for a folder; cancelling the panel leaves everything.
  EXPECT_EQ(pane.chooseDirectoryMode(DirectoryMode::custom), Next::directoryPanel);
  EXPECT_EQ(pane.directorySelection(), DirectoryMode::inherit);
  EXPECT_FALSE(pane.directoryError());
  EXPECT_EQ(pane.directoryPanel().directory, std::nullopt);

  const auto folder = defaults.folder / "work";
  std::filesystem::create_directories(folder);
  pane.choseDirectory(folder.string());
  EXPECT_EQ(pane.directorySelection(), DirectoryMode::custom);
  // The pane's home is the scratch folder, hence the tilde.
  EXPECT_EQ(pane.directoryPath(), "~/work");
  EXPECT_EQ(pane.directoryPanel().directory, folder.string());

  pane.choseDirectory((defaults.folder / "gone").string());
  EXPECT_EQ(pane.directoryError(), "Choose an existing, accessible folder.");
  // The refused folder was never stored, so the path shown is still the earlier one.
  EXPECT_EQ(pane.directoryPath(), "~/work");

  std::filesystem::remove(folder);
  // The stored folder is gone now too, but the text is still that of the earlier refusal, which
  // directoryError looks at first.
  EXPECT_EQ(pane.directoryError(), "Choose an existing, accessible folder.");
  EXPECT_EQ(pane.chooseDirectoryMode(DirectoryMode::home), Next::done);
  // The accepted write clears the refusal. The folder stays stored though it no longer exists, but
  // outside custom mode it is neither shown nor reported.
  EXPECT_EQ(panes->newWorkspaceDirectory(), (NewWorkspaceDirectory{DirectoryMode::home, folder.string()}));
  EXPECT_FALSE(pane.directoryPath());
  EXPECT_FALSE(pane.directoryError());
}

TEST_F(ShellSettingsViewTest, AStoredFolderThatVanishedIsReported) {
  const auto folder = defaults.folder / "work";
  std::filesystem::create_directories(folder);
  pane.choseDirectory(folder.string());
  // Removed after it was accepted. No write has been refused here, so the message comes from
  // checking the stored folder itself and differs from the one for a refused choice.
  std::filesystem::remove(folder);
  EXPECT_EQ(pane.directoryError(),
            "The selected folder is unavailable. New workspaces will start in your home folder.");
}

}  // namespace
}  // namespace orvane
