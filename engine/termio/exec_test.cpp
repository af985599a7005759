/*
 * Runs exec_init on hand-made options and checks the environment, arguments, working directory and
 * log text it leaves. Options go through run, which captures the log during the call, and the
 * result is read through ExecRun; the memory test calls exec_init itself to supply a failing
 * allocator. The helpers for the search path, bin directory and feature text are also tested
 * directly, on small tables.
 */
#include "engine/termio/exec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/passwd.h"
#include "engine/termio/termio_test_util.h"
#include "termio_test_paths.h"

namespace plinket::termio {
namespace {

struct ExecRun {
  Result<Exec> exec = fail(Error::Unexpected);
  std::string log;

  // Dereferences exec, so a test must first assert that it holds a value.
  const std::string* get(std::string_view name) const { return exec->environment->get(name); }
  // A missing variable fails its comparison rather than ending the run.
  std::string value(std::string_view name) const {
    const std::string* found = get(name);
    return found != nullptr ? *found : "<unset>";
  }
  std::vector<std::string> args() const { return {exec->args.begin(), exec->args.end()}; }
};

ExecRun run(ExecOptions options) {
  ExecRun r;
  r.log = capture_log([&] { r.exec = exec_init(c_allocator(), std::move(options)); });
  return r;
}

TEST(ExecTest, WithoutResourcesTheTerminalIsXterm) {
  ExecOptions options;
  options.environment = EnvMap{{{"TERMINFO", "/keep"}, {"PLINKET_RESOURCES_DIR", "/keep2"}}};
  options.term = "foo";
  ExecRun r = run(std::move(options));
  ASSERT_TRUE(r.exec.has_value());
  // Without a resources dir the fallback terminal wins over the configured "foo", while the
  // inherited variables stay as they were.
  EXPECT_EQ(r.value("TERM"), "xterm-256color");
  EXPECT_EQ(r.value("COLORTERM"), "truecolor");
  EXPECT_EQ(r.value("TERMINFO"), "/keep");
  EXPECT_EQ(r.value("PLINKET_RESOURCES_DIR"), "/keep2");
  EXPECT_EQ(r.get("XDG_DATA_DIRS"), nullptr);
  EXPECT_EQ(r.get("MANPATH"), nullptr);
  for (std::string_view line : {"plinket terminfo not found, using xterm-256color\n",
                                "the terminfo SHOULD exist on macos, please ensure\n",
                                "you're using a valid app bundle.\n",
                                "no resources dir set, shell integration disabled\n"}) {
    EXPECT_NE(r.log.find(line), std::string::npos) << line << r.log;
  }
}

TEST(ExecTest, ResourcesGiveTheEngineEnvironment) {
  ExecOptions options;
  options.environment = EnvMap{{{"VTE_VERSION", "7000"}, {"A", "1"}, {"PLINKET_SHELL_FEATURES", "old"}}};
  options.resources_dir = "/o/share/orvane/plinket";
  const config::EnvEntry extra[] = {{"TERM", "foo"}, {"B", "2"}};
  options.extra_environment = extra;
  ExecRun r = run(std::move(options));
  ASSERT_TRUE(r.exec.has_value());
  EXPECT_EQ(r.value("PLINKET_RESOURCES_DIR"), "/o/share/orvane/plinket");
  EXPECT_EQ(r.value("TERMINFO"), "/o/share/orvane/terminfo");
  // No XDG_DATA_DIRS was inherited, so the two standard directories are written out first; a value
  // with the resources alone would hide them.
  EXPECT_EQ(r.value("XDG_DATA_DIRS"), "/usr/local/share:/usr/share:/o/share/orvane/plinket/..");
  // The leading colon leaves an empty entry, which man takes as its default search path.
  EXPECT_EQ(r.value("MANPATH"), ":/o/share/orvane/plinket/../man");
  EXPECT_EQ(r.value("TERM_PROGRAM"), "plinket");
  EXPECT_EQ(r.value("TERM_PROGRAM_VERSION"), "1.4.1-dev");
  EXPECT_EQ(r.value("PLINKET_SHELL_FEATURES"), "cursor:blink,path,title");
  EXPECT_EQ(r.get("VTE_VERSION"), nullptr);
  EXPECT_EQ(r.value("TERM"), "foo");
  EXPECT_NE(r.log.find("found Plinket resources dir: /o/share/orvane/plinket"), std::string::npos);
  EXPECT_NE(r.log.find("shell could not be detected, no automatic shell integration will be injected"),
            std::string::npos);

  char self[1024];
  ssize_t length = readlink("/proc/self/exe", self, sizeof(self));
  ASSERT_GT(length, 0);
  std::string dir(self, static_cast<size_t>(length));
  // Cutting at the last slash drops the program's name: /x/y/test becomes /x/y.
  dir.resize(dir.rfind('/'));
  EXPECT_EQ(r.value("PLINKET_BIN_DIR"), dir);
  EXPECT_EQ(r.value("PATH"), dir);
}

TEST(ExecTest, OverlongPaths) {
  ExecOptions options;
  // The parent of this 1103-character path is itself 1101 characters long, too long to derive
  // TERMINFO from, and that fails the whole init.
  std::string long_dir = "/" + std::string(1100, 'r') + "/x";
  options.resources_dir = long_dir;
  ExecRun r = run(std::move(options));
  ASSERT_FALSE(r.exec.has_value());
  EXPECT_EQ(r.exec.error(), Error::NoSpaceLeft);

  // 1022 characters directly under the root: the parent is "/", so TERMINFO is short, but adding
  // "/.." makes 1025 and "/../man" 1029. Those two failures are only logged, leaving XDG_DATA_DIRS
  // as inherited and MANPATH unset.
  std::string near = "/" + std::string(1021, 'r');
  ExecOptions data;
  data.environment = EnvMap{{{"XDG_DATA_DIRS", "/d"}}};
  data.resources_dir = near;
  ExecRun d = run(std::move(data));
  ASSERT_TRUE(d.exec.has_value());
  EXPECT_EQ(d.value("TERMINFO"), "/terminfo");
  EXPECT_EQ(d.value("XDG_DATA_DIRS"), "/d");
  EXPECT_EQ(d.get("MANPATH"), nullptr);
  EXPECT_NE(d.log.find("error building XDG_DATA_DIRS; err=error.NoSpaceLeft"), std::string::npos);
  EXPECT_NE(d.log.find("error building MANPATH; man pages may not be available; err=error.NoSpaceLeft"),
            std::string::npos);
}

TEST(ExecTest, PathGainsTheBinDirOnce) {
  struct Case {
    std::optional<std::string> path;
    std::string expected;
  };
  // The dir goes last, and only if no entry equals it as text: "/B/" does not count as "/B". Empty
  // entries are kept, and an empty or unset path gives the dir without a stray colon.
  const Case cases[] = {
      {"/usr/bin:/bin", "/usr/bin:/bin:/B"},
      {"/usr/bin:/B:/bin", "/usr/bin:/B:/bin"},
      {"/B/", "/B/:/B"},
      {"::/B", "::/B"},
      {"", "/B"},
      {std::nullopt, "/B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exec_path_with_bin_dir(c.path ? &*c.path : nullptr, "/B"), c.expected);
  }
  // An executable in a bundle's Contents/MacOS maps to the sibling Helpers; elsewhere its own
  // directory is used, and the root stays "/" rather than becoming empty.
  EXPECT_EQ(exec_bin_dir("/A/Contents/MacOS/orvane"), "/A/Contents/Helpers");
  EXPECT_EQ(exec_bin_dir("/opt/orvane/bin/orvane"), "/opt/orvane/bin");
  EXPECT_EQ(exec_bin_dir("/orvane"), "/");
}

TEST(ExecTest, FeatureText) {
  using F = ShellIntegrationFeatures;
  struct Case {
    uint32_t bits;
    std::optional<bool> blink;
    std::string_view text;
  };
  // The blink setting touches only the cursor entry, and an unset one reads as blinking. 63 sets
  // all six feature bits, and the names come out in alphabetical order.
  const Case cases[] = {
      {F::kCursor | F::kTitle, std::nullopt, "cursor:blink,title"},
      {F::kCursor, true, "cursor:blink"},
      {63, false, "cursor:steady,path,ssh-env,ssh-terminfo,sudo,title"},
      {F::kSudo | F::kSshEnv, false, "ssh-env,sudo"},
      {0, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(exec_features_text({c.bits}, c.blink), c.text);
  // 13 characters for cursor:steady, then 5, 8, 13, 5 and 6 with their commas make 50, the longest
  // text, as "steady" is one letter longer than "blink".
  EXPECT_EQ(exec_features_text({63}, false).size(), 50u);

  ExecOptions options;
  options.environment = EnvMap{{{"PLINKET_SHELL_FEATURES", "inherited"}}};
  options.features.bits = 0;
  ExecRun r = run(std::move(options));
  ASSERT_TRUE(r.exec.has_value());
  // With no features on and no resources dir the inherited text stays, whereas the resources test
  // above sees "old" replaced.
  EXPECT_EQ(r.value("PLINKET_SHELL_FEATURES"), "inherited");
}

TEST(ExecTest, KnownAccountRunsALoginShellInItsHome) {
  auto entry = passwd_lookup();
  ASSERT_TRUE(entry.has_value());
  if (!entry->name || !entry->home) GTEST_SKIP() << "the test user has no account entry";

  ExecRun shell = run({});
  ASSERT_TRUE(shell.exec.has_value());
  // exec -l puts a dash before the shell's argv[0], which marks a login shell; --noprofile and
  // --norc keep the wrapping bash from reading startup files of its own.
  EXPECT_EQ(shell.args(), (std::vector<std::string>{"/bin/bash", "--noprofile", "--norc", "-c",
                                                    "exec -l sh"}));
  EXPECT_EQ(shell.exec->working_directory, *entry->home);
  EXPECT_EQ(*shell.get("PWD"), *entry->home);
  EXPECT_EQ(shell.exec->size.width_px, 1u);
  EXPECT_EQ(shell.exec->size.columns, 0u);

  ExecOptions direct;
  const std::string_view args[] = {"/usr/bin/env", "a b"};
  direct.command = config::ConfigCommand{config::CommandKind::direct, {}, args};
  direct.working_directory = "/nowhere";
  ExecRun d = run(std::move(direct));
  ASSERT_TRUE(d.exec.has_value());
  // A direct command gets no shell around it, so "a b" stays one argument.
  EXPECT_EQ(d.args(), (std::vector<std::string>{"/usr/bin/env", "a b"}));
  EXPECT_EQ(d.exec->working_directory, "/nowhere");
  EXPECT_EQ(d.value("PWD"), "/nowhere");
  // Program arguments must be C strings: "a b" has three characters, so index 3 must hold the
  // terminator.
  EXPECT_EQ(d.exec->args[1].data()[3], '\0');
}

TEST(ExecTest, ArgumentsFallBackToShWhenMemoryRunsOut) {
  // Only the first allocation fails, so later ones can still build the fallback. Declared before
  // exec, and so destroyed after it.
  FailingAllocator failing{.fail_index = 0, .fail_all_after = false};
  Result<Exec> exec = fail(Error::Unexpected);
  std::string log = capture_log([&] { exec = exec_init(failing.allocator(), {}); });
  ASSERT_TRUE(exec.has_value());
  ASSERT_EQ(exec->args.size(), 1u);
  EXPECT_EQ(exec->args[0], "/bin/sh");
  EXPECT_NE(log.find("failed to allocate space for command args, falling back to basic shell"),
            std::string::npos);

  // Here the failures go on, so the fallback fails too, and init must report it with nothing left
  // allocated.
  FailingAllocator none{.fail_index = 0};
  auto failed = exec_init(none.allocator(), {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), Error::OutOfMemory);
  EXPECT_EQ(none.live_bytes, 0u);
}

TEST(ExecTest, InjectedCommandReplacesTheConfiguredOne) {
  ExecOptions options;
  options.resources_dir = PLINKET_TEST_RESOURCES_DIR;
  options.command = config::ConfigCommand{config::CommandKind::shell, "zsh -l", {}};
  // The set mode wins over the command: fish is injected although the command runs zsh.
  options.integration = ShellIntegrationMode::fish;
  ExecRun r = run(std::move(options));
  ASSERT_TRUE(r.exec.has_value());
  EXPECT_NE(r.log.find("shell integration automatically injected shell=.fish"), std::string::npos);
  EXPECT_EQ(r.args().back(), "exec -l zsh -l");

  ExecOptions bash;
  bash.resources_dir = PLINKET_TEST_RESOURCES_DIR;
  bash.command = config::ConfigCommand{config::CommandKind::shell, "bash", {}};
  ExecRun b = run(std::move(bash));
  ASSERT_TRUE(b.exec.has_value());
  // For bash the injection changes the command text itself, so the new text must reach the
  // arguments; with the mode none below it stays as configured.
  EXPECT_EQ(b.args().back(), "exec -l bash --posix");

  ExecOptions none;
  none.resources_dir = PLINKET_TEST_RESOURCES_DIR;
  none.command = config::ConfigCommand{config::CommandKind::shell, "bash", {}};
  none.integration = ShellIntegrationMode::none;
  ExecRun n = run(std::move(none));
  ASSERT_TRUE(n.exec.has_value());
  EXPECT_EQ(n.args().back(), "exec -l bash");
  EXPECT_NE(n.log.find("shell integration disabled by configuration"), std::string::npos);
}

}  // namespace
}  // namespace plinket::termio
