/*
 * Checks how folders are chosen from an EnvironmentSource, and how that source and the shared
 * environment are built from the real process. The folder cases fill in a source by hand and touch
 * no variables; the HOME case changes the process's own variable and has to put it back.
 */
#include "OrvaneApp/app/AppEnvironment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A folder whose socket test path ("<folder>/2147483647-00000000.sock") is
// `length` bytes long.
fs::path folderGivingTestPath(size_t length, std::string_view filler = "a") {
  // The name with its slash is 25 bytes, so a length of 103 gives a folder of 78. The folder
  // starts with one byte already, so `length` must be at least 26, or the unsigned subtractions
  // wrap.
  const size_t name = std::string_view("/2147483647-00000000.sock").size();
  std::string folder = "/";
  while (folder.size() + filler.size() <= length - name) folder += filler;
  // Fills what a filler of several bytes leaves over, so the length is exact.
  folder.append(length - name - folder.size(), 'b');
  return folder;
}

TEST(AppEnvironmentSockets, TheLongestSocketPathMustFitASocketAddress) {
  const fs::path fallback = "/tmp/orvane-sockets-1000";
  // 103 bytes still leave room for the terminating zero within 104; one byte more does not.
  EXPECT_EQ(AppEnvironment::socketFolder(folderGivingTestPath(103), fallback), folderGivingTestPath(103));
  EXPECT_EQ(AppEnvironment::socketFolder(folderGivingTestPath(104), fallback), fallback);
  // Counted in UTF-8 bytes: 2-byte characters make a shorter-looking path
  // too long.
  const fs::path accented = folderGivingTestPath(104, "\u00e9");
  // The folder is 79 bytes but only 40 characters, so a count of characters would wrongly let it
  // pass.
  EXPECT_LT(std::u32string(accented.u32string()).size(), 104u - 24u);
  EXPECT_EQ(AppEnvironment::socketFolder(accented, fallback), fallback);
}

TEST(AppEnvironment, FoldersFollowTheUsersXdgFoldersAndHome) {
  EnvironmentSource source;
  source.home = "/home/ada";
  source.temporaryDirectory = "/tmp";
  source.uid = 1000;
  AppEnvironment env = AppEnvironment::make(source, nullptr, nullptr);
  EXPECT_EQ(env.remoteDownloads, "/home/ada/Downloads/Orvane");
  EXPECT_EQ(env.scrollback, "/home/ada/.local/share/Orvane/Output");
  EXPECT_EQ(env.querySockets, "/home/ada/.local/share/Orvane/Sockets");
  EXPECT_EQ(env.sshPath, "/usr/bin/ssh");
  EXPECT_NE(env.pasteboard, nullptr);
  EXPECT_FALSE(env.outputRestoration.has_value());
  EXPECT_FALSE(env.isSmokeTest || env.isBenchmark || env.scratchScrollback);

  source.xdgDataHome = "/data";
  source.xdgDownloadDir = "/dl";
  source.xdgRuntimeDir = "/run/user/1000";
  env = AppEnvironment::make(source, nullptr, nullptr);
  EXPECT_EQ(env.remoteDownloads, "/dl/Orvane");
  EXPECT_EQ(env.scrollback, "/data/Orvane/Output");
  EXPECT_EQ(env.querySockets, "/run/user/1000/orvane");

  // 101 bytes, then "/orvane" and the 25-byte name make 133, over the limit.
  source.xdgRuntimeDir = std::string("/") + std::string(100, 'r');
  env = AppEnvironment::make(source, nullptr, nullptr);
  EXPECT_EQ(env.querySockets, "/tmp/orvane-sockets-1000") << "a per-user name in the temporary folder";
}

// A HOME that is unset, empty or relative gives way to the account's home.
TEST(AppEnvironment, WithoutAUsableHomeVariableTheAccountsHomeIsTaken) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  // Copied, since a later account lookup may overwrite the record.
  const std::string accountHome = account->pw_dir;
  std::optional<std::string> saved;
  if (const char* home = std::getenv("HOME")) saved = home;
  // The cast gives the list one element type; a bare nullptr would not deduce with the strings.
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    SCOPED_TRACE(home ? home : "unset");
    if (home)
      ::setenv("HOME", home, 1);
    else
      ::unsetenv("HOME");
    EXPECT_EQ(EnvironmentSource::fromProcess().home, fs::path(accountHome));
  }
  // Later tests in this process read HOME too. The loop's checks are EXPECT, which do not leave
  // the test early, so this is reached after a mismatch.
  if (saved)
    ::setenv("HOME", saved->c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(AppEnvironment, TheProcessEnvironmentIsBuiltOnce) {
  const AppEnvironment& first = AppEnvironment::current();
  EXPECT_EQ(&first, &AppEnvironment::current());
  EXPECT_NE(first.defaults, nullptr);
  EXPECT_EQ(first.defaults, first.windowDefaults);
}

}  // namespace
}  // namespace orvane
