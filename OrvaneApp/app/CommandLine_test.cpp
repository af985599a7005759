/*
 * Runs the command line reader against real temporary folders and compares the files, options and
 * refusal sentences it gives. The local read helper turns string literals into the mutable
 * pointers a program's arguments have, and uses one folder as both home and current directory. The
 * tilde test calls the reader directly because it needs the two to differ.
 */
#include "OrvaneApp/app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

// The words are taken by value so that data() gives writable pointers, and they live until the
// call returns. The result holds its own strings, so it may outlast them.
std::expected<CommandLine, std::string> read(std::vector<std::string> words, const std::string& here) {
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  return CommandLine::read(arguments, here, here);
}

TEST(CommandLine, FoldersAndSettingsFilesOpenAndTheRestAreTerminalOptions) {
  testing::TempFolder home;
  const std::string here = home.path.string();
  std::filesystem::create_directories(home.path / "project x");
  std::ofstream(home.path / "theme.orvane") << "{}";
  auto line = read({"project x", here + "/theme.orvane", "file:///elsewhere", "--title=t",
                    "--working-directory=project x", "-e", "ls", "gone"},
                   here);
  ASSERT_TRUE(line) << line.error();
  EXPECT_EQ(line->files, (std::vector<std::string>{"file://" + here + "/project%20x",
                                                   "file://" + here + "/theme.orvane", "file:///elsewhere"}));
  EXPECT_EQ(line->options,
            (std::vector<std::string>{"--title=t", "--working-directory=" + here + "/project x", "-e", "ls",
                                      "gone"}));
}

// A tilde the shell left as typed names the home, not a folder "~" here.
TEST(CommandLine, ATildeFolderIsInTheHome) {
  testing::TempFolder home;
  const std::string here = home.path.string();
  std::filesystem::create_directories(home.path / "elsewhere");
  std::filesystem::create_directories(home.path / "project");
  std::ofstream(home.path / "theme.orvane") << "{}";
  const std::string words[] = {"~", "~/project", "~/theme.orvane"};
  std::vector<char*> arguments;
  for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  // The current directory is the elsewhere folder, which holds neither project nor theme.orvane,
  // so these words resolve only if the tilde stands for the home.
  auto line = CommandLine::read(arguments, here + "/elsewhere", here);
  ASSERT_TRUE(line) << line.error();
  EXPECT_EQ(line->files, (std::vector<std::string>{"file://" + here, "file://" + here + "/project",
                                                   "file://" + here + "/theme.orvane"}));
}

// Whatever it cannot take is refused before anything is handed on: the
// sentence names what was wrong.
TEST(CommandLine, RefusesWhatItCannotTakeWithTheReason) {
  testing::TempFolder home;
  const std::string here = home.path.string();
  // An existing plain file, so that its bare name is refused with the folder reason and not with
  // the sentence about commands.
  std::ofstream(home.path / "notes.txt") << "x";
  struct Case {
    std::vector<std::string> words;
    // The first three cases fail while the words are sorted, and "devbox" is never reached because
    // "ssh" ends the reading. The last three get through the sorting and are refused by the trial
    // parse of the options.
    std::string refusal;
  } cases[] = {
      {{"/nonexistent/dir"}, "Working directory does not exist or is not a directory: /nonexistent/dir"},
      {{"notes.txt"}, "Working directory does not exist or is not a directory: " + here + "/notes.txt"},
      {{"ssh", "devbox"},
       "\"ssh\" is neither a folder here nor a command of orvane: orvane --help says what it takes."},
      {{"--bogus"}, "A new window takes --working-directory, --command, --title and -e, not --bogus."},
      {{"--working-directory=/nonexistent/dir"}, "The working directory /nonexistent/dir is not a folder."},
      {{"-e"}, "-e needs the command to run after it."},
  };
  for (const Case& c : cases) {
    auto line = read(c.words, here);
    ASSERT_FALSE(line) << c.words[0];
    EXPECT_EQ(line.error(), c.refusal);
  }
}

// Where the engine would run its version action, the application answers
// with its own version; after -e the word is the command's.
TEST(CommandLine, AsksForTheVersionAsTheEngineWouldTakeIt) {
  struct Case {
    std::vector<std::string> words;
    bool version;
  } cases[] = {
      {{"--version"}, true},
      {{"--title=x", "--version"}, true},
      {{"-e", "ls", "--version"}, false},
      {{"+list-fonts", "-e", "--version"}, true},
      {{"+version"}, false},
  };
  // The loop variable is not const because data() must give char pointers that are not const.
  for (Case& c : cases) {
    std::vector<char*> arguments;
    for (std::string& word : c.words) arguments.push_back(word.data());
    EXPECT_EQ(CommandLine::asksForVersion(arguments), c.version) << c.words.back();
  }
  EXPECT_EQ(CommandLine::versionText("1.4.1"), "Orvane 1.4.1\n");
}

}  // namespace
}  // namespace orvane
