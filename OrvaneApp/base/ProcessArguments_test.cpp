/*
 * Tests the splitting of raw argument areas, the reading of live processes and the search for a
 * shell's script. The first and last work on fixed data; the middle one reads this test's own
 * /proc entry.
 */
#include "OrvaneApp/base/ProcessArguments.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace orvane {
namespace {

using Args = std::vector<std::string>;

std::vector<std::string> parse(std::string_view area) {
  return ProcessArguments::arguments(std::span(reinterpret_cast<const uint8_t*>(area.data()), area.size()));
}

TEST(ProcessArgumentsTest, SplitsTheArgumentAreaAtNULs) {
  using namespace std::string_view_literals;
  EXPECT_EQ(parse(""), Args{});
  // The sv suffix keeps the length of the literal; as a plain C string it would end at the first
  // NUL.
  EXPECT_EQ(parse("bash\0script.sh\0"sv), (Args{"bash", "script.sh"}));
  EXPECT_EQ(parse("a\0\0b\0"sv), (Args{"a", "", "b"}));
  EXPECT_EQ(parse("a\0x\xff y\0"sv), (Args{"a", "x\uFFFD y"}));
  EXPECT_EQ(parse("renamed worker"sv), (Args{"renamed worker"}));
  std::string many;
  // The explicit length 2 keeps the NUL. 4097 arguments are one over the limit, and dropping the
  // first two bytes below leaves exactly 4096.
  for (int i = 0; i < 4097; ++i) many += std::string("x\0", 2);
  EXPECT_EQ(parse(many), Args{});
  EXPECT_EQ(parse(many.substr(2)).size(), 4096u);
}

TEST(ProcessArgumentsTest, ReadsALiveProcessAndNothingForAGoneOne) {
  auto own = ProcessArguments::read(getpid());
  ASSERT_TRUE(own);
  ASSERT_FALSE(own->empty());
  // Depends on the test binary's file name containing this text.
  EXPECT_NE(own->front().find("orvane_app_test"), std::string::npos);
  EXPECT_FALSE(ProcessArguments::read(0));
  EXPECT_FALSE(ProcessArguments::read(-1));
  EXPECT_FALSE(ProcessArguments::read(4'194'304 + 1));  // above the kernel's largest pid
}

TEST(ProcessArgumentsTest, FindsTheScriptAShellRuns) {
  struct Case {
    Args arguments;
    std::optional<size_t> script;
  };
  // Each pair is a full argument list and the index expected, counting the shell itself as 0.
  for (const auto& c : std::vector<Case>{
           {{"bash", "script.sh", "x"}, 1},
           {{"bash", "-x", "deploy.sh"}, 2},
           {{"bash", "+x", "deploy.sh"}, 2},
           {{"bash", "--rcfile", "init.rc", "run.sh"}, 3},
           {{"bash", "--norc", "run.sh"}, 2},
           {{"bash", "-o", "pipefail", "build.sh"}, 3},
           {{"bash", "-O", "extglob", "build.sh"}, 3},
           {{"sh", "--", "-odd.sh"}, 2},
           {{"bash", "--"}, std::nullopt},
           {{"bash", "-c", "echo hi"}, std::nullopt},
           {{"bash", "-lc", "cmd"}, std::nullopt},
           {{"bash", "-s", "x"}, std::nullopt},
           {{"bash", "-", "x"}, std::nullopt},
           {{"zsh", "-l"}, std::nullopt},
           {{"bash"}, std::nullopt},
       }) {
    // The label is argument 1, usually the option under test; the modulo falls back to argument 0
    // when the shell stands alone.
    EXPECT_EQ(ProcessArguments::shellScript(c.arguments), c.script) << c.arguments[1 % c.arguments.size()];
  }
}

}  // namespace
}  // namespace orvane
