/*
 * Checks quoting and base64 against known texts, then runs a generated command line in a real
 * shell. Comparing the printed output shows that the script and its arguments survive the trip.
 */
#include "OrvaneApp/Shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

namespace orvane {
namespace {

// Collects standard output until the command closes it and ignores the exit status. When popen
// fails, the placeholder text makes the comparison fail readably.
std::string run(const std::string& command) {
  FILE* shell = ::popen(command.c_str(), "r");
  if (shell == nullptr) return "(no shell)";
  std::string output;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, shell)) output.append(buffer, n);
  ::pclose(shell);
  return output;
}

TEST(Shell, QuotesOneWord) {
  EXPECT_EQ(Shell::quote("plain words"), "'plain words'");
  EXPECT_EQ(Shell::quote("it's"), "'it'\\''s'");
  EXPECT_EQ(Shell::quote(""), "''");
}

TEST(Shell, Base64RoundTripsAndRefusesWhatIsNot) {
  for (std::string_view text : {"", "a", "ab", "abc", "abcd", "\xff\x00\x10"}) {
    EXPECT_EQ(Shell::base64Decoded(Shell::base64(text)), std::string(text));
  }
  EXPECT_EQ(Shell::base64("abcd"), "YWJjZA==");
  // Refused in turn for a length of seven, padding before the last group, a character outside the
  // alphabet and padding in the first place.
  for (std::string_view bad : {"YWJjZA=", "YW=jZA==", "YWJj*A==", "=WJj"})
    EXPECT_EQ(Shell::base64Decoded(bad), std::nullopt) << bad;
}

TEST(Shell, ScriptRunsUnchangedOnTheFarSide) {
  // The script mixes both kinds of quotes, backquotes, a newline and dollar signs, so an extra
  // round of expansion would show in the output. printf reuses its format for each argument, which
  // gives one bracket pair per argument, the empty one included.
  const std::string script = "printf '[%s]' \"$@\"\necho \"$#\" `echo \"it's $0\"`";
  const std::vector<std::string> arguments = {"a b", "it's", "", "$HOME"};
  const std::string line = Shell::script(script, arguments);
  EXPECT_TRUE(line.starts_with("exec /bin/sh -c '" + std::string(Shell::decoder) + "' sh ")) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(run(line), "[a b][it's][][$HOME]4 it's sh\n");
  // A login shell reading it once more still sees only fixed text.
  EXPECT_EQ(run("/bin/sh -c " + Shell::quote(line)), "[a b][it's][][$HOME]4 it's sh\n");

  // The decoded text is the full payload, with the "set --" line in front of the script.
  EXPECT_EQ(Shell::decodedScript(line), "set -- 'a b' 'it'\\''s' '' '$HOME'\n" + script);
  EXPECT_EQ(Shell::decodedScript(Shell::script("true", {})), "set --\ntrue");
  EXPECT_EQ(Shell::decodedScript("   "), std::nullopt);
  EXPECT_EQ(Shell::decodedScript("exec sh not*base64"), std::nullopt);
  // The byte C3 opens a two-byte UTF-8 sequence that never ends: the base64 is valid, its content
  // is not.
  EXPECT_EQ(Shell::decodedScript("x " + Shell::base64("\xc3")), std::nullopt);
}

}  // namespace
}  // namespace orvane
