#include "OrvaneApp/app/WindowRequest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/base/Shell_test_util.h"

namespace orvane {
namespace {

const std::string kHome = std::filesystem::temp_directory_path().string();

TEST(WindowRequest, ReadsTheArgumentsTheCommandLinePassesOn) {
  struct Case {
    std::vector<std::string> arguments;
    WindowRequest request;
  } cases[] = {
      {{"--working-directory=/"}, {.directory = "/"}},
      // "home" comes after the current folder, with the blanks as typed.
      {{"--working-directory=/", "--working-directory= home "}, {.directory = kHome}},
      {{"--working-directory=/", "--working-directory=inherit"}, {}},
      {{"--command=htop -d 5", "--title=Top"}, {.command = "htop -d 5", .title = "Top"}},
      {{"--command="}, {}},
      // After -e nothing is an option any more.
      {{"-e", "ls", "--title=x", "a b"}, {.program = std::vector<std::string>{"ls", "--title=x", "a b"}}},
  };
  for (const Case& c : cases) {
    auto parsed = WindowRequest::parse(false, c.arguments, std::nullopt, kHome);
    ASSERT_TRUE(parsed) << c.arguments[0] << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.request) << c.arguments[0];
  }
}

TEST(WindowRequest, RefusesWhatItCannotDoInASentence) {
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;
  } cases[] = {
      {{"--working-directory=/nonexistent-orvane"},
       "The working directory /nonexistent-orvane is not a folder."},
      {{"--working-directory=relative"}, "The working directory relative is not a folder."},
      {{"-e"}, "-e needs the command to run after it."},
      {{"--font-size=20"},
       "A new tab takes --working-directory, --command, --title and -e, not --font-size=20."},
      {{"--help"}, "A new tab takes --working-directory, --command, --title and -e, not --help."},
  };
  for (const Case& c : cases) {
    auto parsed = WindowRequest::parse(true, c.arguments, std::nullopt, kHome);
    ASSERT_FALSE(parsed) << c.arguments[0];
    EXPECT_EQ(parsed.error(), c.refusal);
  }
}

TEST(WindowRequest, DirectoriesTypedRelativeToTheCallerBecomeAbsolute) {
  const struct Case {
    std::string argument;
    std::string absolute;
  } cases[] = {
      {"--working-directory=src", "--working-directory=/srv/project/src"},
      {"--working-directory=../there/", "--working-directory=/srv/there"},
      {"--working-directory=.", "--working-directory=/srv/project"},
      {"--working-directory=~", "--working-directory=/home/me"},
      {"--working-directory=~/notes", "--working-directory=/home/me/notes"},
      // The instance refuses these or reads them itself.
      {"--working-directory=/srv", "--working-directory=/srv"},
      {"--working-directory= home ", "--working-directory= home "},
      {"--working-directory=inherit", "--working-directory=inherit"},
      {"--working-directory=", "--working-directory="},
      {"--title=src", "--title=src"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowRequest::absoluteDirectories({c.argument}, "/srv/project", "/home/me"),
              std::vector<std::string>{c.absolute});
  }
  const std::vector<std::string> program = {"-e", "ls", "--working-directory=src"};
  EXPECT_EQ(WindowRequest::absoluteDirectories(program, "/srv/project", "/home/me"), program)
      << "after -e the words are the program's";
}

TEST(WindowRequest, TheProgramRunsWithItsWordsAsGiven) {
  auto parsed = WindowRequest::parse(false, {"--command=ignored", "-e", "printf", "%s|", "it's", "$HOME"},
                                     std::nullopt, kHome);
  ASSERT_TRUE(parsed);
  ASSERT_TRUE(parsed->launchCommand());
  EXPECT_EQ(shell_test::run(*parsed->launchCommand()).output, "it's|$HOME|");
  EXPECT_EQ(parsed->commandPreview(), "'printf' '%s|' 'it'\\''s' '$HOME'");
  auto line = WindowRequest::parse(false, {"--command=printf x"}, std::nullopt, kHome);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->launchCommand(), "printf x");
  EXPECT_EQ(line->commandPreview(), "printf x");
}

}  // namespace
}  // namespace orvane
