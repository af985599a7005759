/*
 * Runs wrapped scripts through a real shell to check that arguments and output survive, then reads
 * the payload back out of the line.
 */
#include "OrvaneApp/base/Shell.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/Base64.h"
#include "OrvaneApp/base/Shell_test_util.h"
namespace orvane {
namespace {

std::string run(const std::string& command) { return shell_test::run(command).output; }

TEST(Shell, QuotesOneWord) {
  EXPECT_EQ(Shell::quote("plain words"), "'plain words'");
  EXPECT_EQ(Shell::quote("it's"), "'it'\\''s'");
  EXPECT_EQ(Shell::quote(""), "''");
}

TEST(Shell, ScriptRunsUnchangedOnTheFarSide) {
  const std::string script = "printf '[%s]' \"$@\"\necho \"$#\" `echo \"it's $0\"`";
  // Each would change if left unquoted: a space splits, a lone quote opens a string, an empty word
  // vanishes, a variable expands.
  const std::vector<std::string> arguments = {"a b", "it's", "", "$HOME"};
  const std::string line = Shell::script(script, arguments);
  EXPECT_TRUE(line.starts_with("exec /bin/sh -c '" + std::string(Shell::decoder) + "' sh ")) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(run(line), "[a b][it's][][$HOME]4 it's sh\n");
  // A login shell reading it once more still sees only fixed text.
  EXPECT_EQ(run("/bin/sh -c " + Shell::quote(line)), "[a b][it's][][$HOME]4 it's sh\n");

  EXPECT_EQ(Shell::decodedScript(line), "set -- 'a b' 'it'\\''s' '' '$HOME'\n" + script);
  EXPECT_EQ(Shell::decodedScript(Shell::script("true", {})), "set --\ntrue");
  // A line of spaces has no last word to decode.
  EXPECT_EQ(Shell::decodedScript("   "), std::nullopt);
  EXPECT_EQ(Shell::decodedScript("exec sh not*base64"), std::nullopt);
  // 0xC3 opens a two-byte UTF-8 sequence that nothing completes, so the base64 decodes but the
  // text is refused.
  EXPECT_EQ(Shell::decodedScript("x " + Base64::encode("\xc3")), std::nullopt);
}

}  // namespace
}  // namespace orvane
