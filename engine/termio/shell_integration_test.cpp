#include "engine/termio/shell_integration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/config/values/test_arena.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using Var = std::pair<std::string, std::optional<std::string>>;

// "@" in a text stands for the resources folder.
std::string resolve(std::string text, const std::string& resources) {
  // Replaces the first "@" only, which is enough for values that name the folder once.
  if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, resources);
  return text;
}

// Members are initialised in the order they are declared, so resources has to stand before dir,
// which takes its path. Results point into the arena, so a Fixture must outlive what run returns.
struct Fixture {
  TempDir resources;
  config::TestArena arena;
  std::string dir = resources.str();
  // Stands for the engine's own environment; its HOME is why HISTFILE is expected to be
  // /h/.bash_history.
  EnvMap engine_environment{{{"HOME", "/h"}}};

  Fixture() {
    resources.write("shell-integration/bash/plinket.bash", "");
    resources.mkdir("shell-integration/zsh");
  }

  Result<std::optional<ShellIntegrationResult>> run(const config::ConfigCommand& command,
                                                    EnvMap& env,
                                                    std::optional<ShellKind> force = {}) {
    ShellIntegrationInput input{dir, command, force, &engine_environment};
    return shell_integration_setup(arena.allocator, input, env);
  }
};

config::ConfigCommand shell(std::string_view text) { return {config::CommandKind::shell, text, {}}; }

TEST(ShellIntegrationTest, DetectsAndRewrites) {
  struct Case {
    std::string_view command;
    std::optional<ShellKind> force;
    // Set in the child before the call; each entry must hold a value, since the loop below
    // dereferences it.
    std::vector<Var> before;
    std::optional<std::string_view> result;  // none: no integration
    // An entry without a value says the variable must be absent. Variables that are not listed go
    // unchecked.
    std::vector<Var> after;
  };
  const std::optional<std::string> absent;
  // Several rows expect no result and still check the environment: "bash -xc x" must leave ENV
  // unset, whereas "nu -c ls" has its XDG variables changed before the option is met. In "bash -l
  // -- -c --posix" the words after "--" must not rule integration out.
  const Case cases[] = {
      // The system bash is the account shell of most Linux users.
      {"/bin/bash", {}, {}, "/bin/bash --posix", {{"ENV", "@/shell-integration/bash/plinket.bash"}}},
      {"/usr/local/bin/bash -l", {}, {}, "/usr/local/bin/bash --posix -l",
       {{"ENV", "@/shell-integration/bash/plinket.bash"}, {"PLINKET_BASH_INJECT", "1"},
        {"PLINKET_BASH_RCFILE", absent}, {"HISTFILE", "/h/.bash_history"},
        {"PLINKET_BASH_UNEXPORT_HISTFILE", "1"}}},
      {"bash --norc --noprofile -i", {}, {}, "bash --posix -i",
       {{"PLINKET_BASH_INJECT", "1 --norc --noprofile"}}},
      {"bash --rcfile ~/my.rc", {}, {}, "bash --posix", {{"PLINKET_BASH_RCFILE", "~/my.rc"}}},
      {"bash --rcfile a --init-file", {}, {}, "bash --posix", {{"PLINKET_BASH_RCFILE", absent}}},
      {"bash -xc x", {}, {}, {}, {{"ENV", absent}}},
      {"bash -c ls", {}, {}, {}, {}},
      {"bash --posix", {}, {}, {}, {}},
      {"bash -l -- -c --posix", {}, {}, "bash --posix -l -- -c --posix", {}},
      {"bash", {}, {{"ENV", "/u/env"}, {"HISTFILE", "/u/h"}}, "bash --posix",
       {{"PLINKET_BASH_ENV", "/u/env"}, {"HISTFILE", "/u/h"},
        {"PLINKET_BASH_UNEXPORT_HISTFILE", absent}}},
      {"nu -l", {}, {}, "nu --execute 'use plinket *' -l",
       {{"PLINKET_SHELL_INTEGRATION_XDG_DIR", "@/shell-integration"},
        {"XDG_DATA_DIRS", "@/shell-integration:/usr/local/share:/usr/share"}}},
      {"nu -c ls", {}, {{"XDG_DATA_DIRS", "/x"}}, {},
       {{"PLINKET_SHELL_INTEGRATION_XDG_DIR", "@/shell-integration"},
        {"XDG_DATA_DIRS", "@/shell-integration:/x"}}},
      {"nu --lsp", {}, {{"XDG_DATA_DIRS", ""}}, {}, {{"XDG_DATA_DIRS", "@/shell-integration"}}},
      {"fish", {}, {}, "fish", {{"XDG_DATA_DIRS", "@/shell-integration:/usr/local/share:/usr/share"}}},
      {"/usr/bin/elvish/", {}, {}, "/usr/bin/elvish/", {{"PLINKET_SHELL_INTEGRATION_XDG_DIR", "@/shell-integration"}}},
      {"zsh", {}, {{"ZDOTDIR", "/home/u/.zsh"}}, "zsh",
       {{"PLINKET_ZSH_ZDOTDIR", "/home/u/.zsh"}, {"ZDOTDIR", "@/shell-integration/zsh"}}},
      {"fish -l", ShellKind::zsh, {}, "fish -l", {{"ZDOTDIR", "@/shell-integration/zsh"},
       {"XDG_DATA_DIRS", absent}}},
      {"/bin/bash", ShellKind::bash, {}, "/bin/bash --posix", {}},
      {"nushell", {}, {}, {}, {{"XDG_DATA_DIRS", absent}}},
      {"-zsh", {}, {}, {}, {{"ZDOTDIR", absent}}},
      {"Bash", {}, {}, {}, {}},
      {"", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Fixture f;
    EnvMap env;
    for (const auto& [name, value] : c.before) env.set(name, *value);
    auto result = f.run(shell(c.command), env, c.force);
    // Declining to integrate is a success with an empty optional, so the outer Result must hold a
    // value in each row.
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->has_value(), c.result.has_value());
    if (c.result) {
      EXPECT_EQ((*result)->command.kind, config::CommandKind::shell);
      EXPECT_EQ((*result)->command.shell, *c.result);
      // Reads one byte past the view, which is within the copy because the finished text has a NUL
      // after it.
      EXPECT_EQ((*result)->command.shell.data()[c.result->size()], '\0');
    }
    for (const auto& [name, value] : c.after) {
      const std::string* got = env.get(name);
      // Asserted, not just expected, so that a missing variable ends the test before got is
      // dereferenced.
      ASSERT_EQ(got != nullptr, value.has_value()) << name;
      if (value) {
        EXPECT_EQ(*got, resolve(*value, f.dir)) << name;
      }
    }
  }
}

TEST(ShellIntegrationTest, DirectWordsAreQuotedForTheShellThatReadsThem) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view text;
  };
  // The second row has one word for each reason to quote: a blank in the program's path,
  // characters the shell would expand, a single quote, and an empty argument that must survive as
  // ''. The third holds nothing outside the safe set, so it stays bare.
  const Case cases[] = {
      {{"nu", "a b.nu"}, "nu --execute 'use plinket *' 'a b.nu'"},
      {{"/opt/my dir/bash", "$(touch x)", "it's", ""}, "'/opt/my dir/bash' --posix '$(touch x)' 'it'\\''s' ''"},
      {{"bash", "--", "-c", "a=b,c:d/e@f%g+h"}, "bash --posix -- -c a=b,c:d/e@f%g+h"},
  };
  for (const Case& c : cases) {
    Fixture f;
    EnvMap env;
    auto result = f.run({config::CommandKind::direct, {}, c.args}, env);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->command.shell, c.text);
  }
}

// A text's word that a pair of quotes held together with a blank stays one
// word; the others are left for the shell to expand.
TEST(ShellIntegrationTest, QuotedWordsOfATextKeepTheirGrouping) {
  struct Case {
    std::string_view text, rewritten;
  };
  // Splitting removes the double quotes, and the blank left in the word is what shows that it was
  // grouped. It comes back in single quotes, while $HOME/x has no blank and goes in bare.
  const Case cases[] = {
      {"\"/opt/my tools/bash\" -O globstar", "'/opt/my tools/bash' --posix -O globstar"},
      {"bash \"a b\" $HOME/x", "bash --posix 'a b' $HOME/x"},
      {"nu \"my script.nu\"", "nu --execute 'use plinket *' 'my script.nu'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fixture f;
    EnvMap env;
    auto result = f.run(shell(c.text), env);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->command.shell, c.rewritten);
  }
}

TEST(ShellIntegrationTest, UnchangedDirectCommandIsCopied) {
  Fixture f;
  EnvMap env;
  std::string first = "zsh";
  std::vector<std::string_view> args = {first, "-l"};
  auto result = f.run({config::CommandKind::direct, {}, args}, env);
  ASSERT_TRUE(result && *result);
  // Overwrites the three characters the argument view points at, so a result that still shared
  // them would now read "xxx".
  first = "xxx";
  ASSERT_EQ((*result)->command.direct.size(), 2u);
  EXPECT_EQ((*result)->command.direct[0], "zsh");
  EXPECT_EQ((*result)->command.direct[1], "-l");
}

TEST(ShellIntegrationTest, MissingScriptGivesNoResultAndDropsTheSavedEnv) {
  TempDir resources;
  std::string dir = resources.str();
  config::TestArena arena;
  EnvMap env{{{"ENV", "/u/env"}, {"A", "1"}, {"B", "2"}}};
  std::optional<ShellIntegrationResult> result;
  // An assertion that fails inside the lambda leaves just the lambda, so the outcome is carried
  // out in result and checked below.
  std::string log = capture_log([&] {
    // No engine environment is needed, because set-up stops at the missing script before it looks
    // for a home directory.
    ShellIntegrationInput input{dir, shell("bash"), {}, nullptr};
    auto setup = shell_integration_setup(arena.allocator, input, env);
    ASSERT_TRUE(setup.has_value());
    result = *setup;
  });
  EXPECT_FALSE(result.has_value());
  EXPECT_NE(log.find("unable to open " + dir +
                     "/shell-integration/bash/plinket.bash: error.FileNotFound"),
            std::string::npos)
      << log;
  EXPECT_EQ(env.get("PLINKET_BASH_ENV"), nullptr);
  EXPECT_EQ(*env.get("ENV"), "/u/env");
  // ENV, A and B remain, which shows that removing the saved value took no other entry with it.
  EXPECT_EQ(env.entries.size(), 3u);

  EnvMap zsh_env{{{"ZDOTDIR", "/z"}}};
  ShellIntegrationInput input{dir, shell("zsh"), {}, nullptr};
  auto zsh = shell_integration_setup(arena.allocator, input, zsh_env);
  ASSERT_TRUE(zsh && !*zsh);
  // Unlike bash, zsh keeps the saved copy when its folder is missing; ZDOTDIR itself is unchanged.
  EXPECT_EQ(*zsh_env.get("PLINKET_ZSH_ZDOTDIR"), "/z");
  EXPECT_EQ(*zsh_env.get("ZDOTDIR"), "/z");
}

TEST(ShellIntegrationTest, LimitsFailTheSetUp) {
  Fixture f;
  EnvMap env;
  // Five flags make 1 + 5 * 7 = 36 bytes, over the limit of 32.
  auto flags = f.run(shell("bash --norc --norc --norc --norc --norc"), env);
  ASSERT_FALSE(flags.has_value());
  EXPECT_EQ(flags.error(), Error::NoSpaceLeft);

  // The folder name alone is over 1024 bytes, so the length check fails before an open is tried; a
  // path that merely did not exist would give an empty result.
  std::string long_dir(1100, 'r');
  std::string long_path = "/" + long_dir;
  ShellIntegrationInput input{long_path, shell("zsh"), {}, nullptr};
  EnvMap other;
  auto path = shell_integration_setup(f.arena.allocator, input, other);
  ASSERT_FALSE(path.has_value());
  EXPECT_EQ(path.error(), Error::NoSpaceLeft);

  // The fixture's script opens, so set-up gets as far as the home directory. The error differs
  // from the two above because it comes from home_dir and its fixed buffer, not from setup_bash's
  // own length check.
  EnvMap engine{{{"HOME", std::string(1025, 'h')}}};
  f.engine_environment = engine;
  EnvMap child;
  auto home = f.run(shell("bash"), child);
  ASSERT_FALSE(home.has_value());
  EXPECT_EQ(home.error(), Error::BufferTooSmall);
}

}  // namespace
}  // namespace plinket::termio
