/*
 * Checks which message a faulty launcher gets and how the list survives storage. The first test
 * uses a temporary folder as home, so paths with a tilde resolve to places it controls. The second
 * feeds load with missing, overlong, malformed and short lists and expects ten slots or the
 * default list back.
 */
#include "OrvaneApp/settings/model/TerminalLauncher.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

TEST(TerminalLauncher, ProblemsFirstMatchWins) {
  TestDefaults temp;  // its folder stands in for the home folder
  const auto home = temp.folder;
  std::filesystem::create_directories(home / "site");
  // The explicit length keeps the NUL and the b after it; built from the literal alone, the string
  // would end at a.
  const std::string nul("a\0b", 3);
  struct Case {
    TerminalLauncher launcher;
    std::optional<std::string> problem;
  };
  // Rows with several faults pin the order of the checks: a launcher with only a directory is told
  // about its name. A tilde counts as home only alone or before a slash, so ~site is refused as
  // not absolute. Only site was created, so ~/missing fails, and its message shows the expanded
  // path. The path /etc/hostname is not a directory.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"", "make", ""}, "Enter a name."},
      {{"  \t\n", "make", ""}, "Enter a name."},
      {{"Build", " ", ""}, "Enter a command."},
      {{"", "", "/tmp"}, "Enter a name."},
      {{"Build", nul, ""}, "Fields cannot contain NUL."},
      {{"Build", "make", "site"}, "Working directory must be absolute or start with ~/."},
      {{"Build", "make", "~site"}, "Working directory must be absolute or start with ~/."},
      {{"Build", "make", "~/site"}, std::nullopt},
      {{"Build", "make", "~"}, std::nullopt},
      {{"Build", "make", (home / "site/../site/").string()}, std::nullopt},
      {{"Build", "make", "~/missing"},
       "Working directory does not exist or is not a directory: " + (home / "missing").string()},
      {{"Build", "make", "/etc/hostname"},
       "Working directory does not exist or is not a directory: /etc/hostname"},
      {{"Build", "make", ""}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.launcher.problem(home), c.problem) << c.launcher.name << "|" << c.launcher.directory;
}

TEST(TerminalLauncher, LoadGivesTenSlotsAndSaveRoundTrips) {
  TestDefaults defaults;
  EXPECT_EQ(TerminalLauncher::load(nullptr), std::vector<TerminalLauncher>(10));
  EXPECT_EQ(TerminalLauncher::load(defaults.get()), std::vector<TerminalLauncher>(10));

  // Two launchers more than there are slots: the one at index 11 must be lost, while index 9 stays
  // empty and does not receive it.
  std::vector<TerminalLauncher> launchers(12);
  launchers[0] = {"Build", "make", "~/src"};
  launchers[11] = {"Lost", "true", ""};
  TerminalLauncher::save(launchers, defaults.get());
  const auto loaded = TerminalLauncher::load(defaults.get());
  // The assertion stops the test on a wrong size, before the lines below index into the list.
  ASSERT_EQ(loaded.size(), 10u);
  EXPECT_EQ(loaded[0], launchers[0]);
  EXPECT_EQ(loaded[9], TerminalLauncher{});

  // One slot without all three texts makes the whole list unreadable.
  auto record = [](std::string directoryKey) {
    // The key of the third text is a parameter, so that passing another word makes a record
    // without a directory.
    return platform::DefaultsValue(platform::DefaultsDictionary{{"name", platform::DefaultsValue("N")},
                                                                {"command", platform::DefaultsValue("c")},
                                                                {directoryKey, platform::DefaultsValue("")}});
  };
  // The first record is complete, but the second discards it too.
  defaults->set(TerminalLauncher::storageKey, platform::DefaultsArray{record("directory"), record("folder")});
  EXPECT_EQ(TerminalLauncher::load(defaults.get()), TerminalLauncher::emptySlots());
  // Here the element is a text and not a record, which fails before the fields are looked at.
  defaults->set(TerminalLauncher::storageKey, platform::DefaultsArray{platform::DefaultsValue("junk")});
  EXPECT_EQ(TerminalLauncher::load(defaults.get()), TerminalLauncher::emptySlots());
  defaults->set(TerminalLauncher::storageKey,
                platform::DefaultsArray{record("directory"), record("directory"), record("directory")});
  // Three complete records fill slots 0 to 2, and slot 3 is the first one added by padding.
  const auto three = TerminalLauncher::load(defaults.get());
  EXPECT_EQ(three[2], (TerminalLauncher{"N", "c", ""}));
  EXPECT_EQ(three[3], TerminalLauncher{});
}

}  // namespace
}  // namespace orvane
