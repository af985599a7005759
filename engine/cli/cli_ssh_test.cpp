// +ssh as the tool runs it, against a fake ssh on PATH that records every
// run's arguments (one bracketed word each), its TERM and what it was fed.
#include "engine/cli/cli_ssh.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "engine/cli/cli_ssh_args.h"
#include "engine/cli/cli_test_util.h"
#include "engine/cli/ssh_cache.h"
#include "engine/cli/terminfo_entry.h"

namespace plinket::cli {
namespace {

// Every run is logged before anything else, so that a killed one leaves its line too. A first
// argument of `-G` makes it the probe, which prints the prepared answer. An argument
// `ControlMaster=yes` makes it the install, which saves its input. Whatever is left is the user's
// login. Each kind has its own status variable, so a test can make just one of them fail.
constexpr std::string_view kFakeSsh = R"(#!/bin/sh
{ printf 'RUN'; for a in "$@"; do printf ' [%s]' "$a"; done; printf ' TERM=%s\n' "${TERM-unset}"; } >> "$FAKE_SSH_LOG"
if [ "$1" = "-G" ]; then printf '%s' "$FAKE_SSH_PROBE"; exit "${FAKE_SSH_PROBE_STATUS:-0}"; fi
for a in "$@"; do
  if [ "$a" = "ControlMaster=yes" ]; then cat > "$FAKE_SSH_LOG.fed"; exit "${FAKE_SSH_INSTALL_STATUS:-0}"; fi
done
if [ -n "$FAKE_SSH_KILL" ]; then kill -9 $$; fi
if [ -n "$FAKE_SSH_PIPE" ]; then (yes | head -n 1) >/dev/null 2>>"$FAKE_SSH_LOG.pipe"; fi
exit "${FAKE_SSH_STATUS:-0}"
)";

// The remote command reaches ssh as a single argument, so the log shows it inside one pair of
// brackets, with its own quotes.
constexpr std::string_view kQuietCommand =
    "[sh -c 'tic -x -o ~/.terminfo - 2>/dev/null && infocmp -x xterm-plinket >/dev/null 2>&1']";
// What the log shows for `--forward-env`, which is on by default; these options stand in front of
// the user's own arguments.
constexpr std::string_view kForward = "[-o] [SendEnv=COLORTERM] [-o] [SendEnv=TERM_PROGRAM] [-o] [SendEnv=TERM_PROGRAM_VERSION]";

// Renders the entry with the library's own writer, so that the install's input can be compared
// with it byte for byte.
std::string terminfo_source() {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(terminfo_source_write(growing.writer));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

// A home whose `bin` comes first on PATH, so the tool finds the fake ssh there before a real one.
// The log and the saved input lie beside it in the root.
struct SshHome : test::TestHome {
  SshHome() {
    const std::string ssh = write("bin/ssh", kFakeSsh);
    // The script is started through PATH and needs its execute bits.
    chmod(ssh.c_str(), 0755);
  }
  std::string log_path() const { return (root / "ssh.log").string(); }
  std::string log() const { return test::read_file(log_path()); }
  std::string fed() const { return test::read_file(log_path() + ".fed"); }
  std::string cache() const { return test::read_file((root / "state/plinket/ssh_cache").string()); }
  // The script appends to its log, so a test that compares the whole log has to remove the earlier
  // runs first.
  void reset() const {
    std::filesystem::remove(log_path());
    std::filesystem::remove(log_path() + ".fed");
  }
  // TERM starts as `dumb`, so the log tells whether the tool replaced it for a given run. TMPDIR
  // ends in extra slashes on purpose: the install test expects the control path with a single one.
  test::ToolRun run(std::vector<std::string> arguments, std::vector<std::string> extra = {},
                    std::string probe = "user u\nhostname h\nport 22\n") const {
    arguments.insert(arguments.begin(), "+ssh");
    std::vector<std::string> env{"HOME=" + root.string(),
                                 "PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                                 "XDG_STATE_HOME=" + (root / "state").string(),
                                 "TMPDIR=" + root.string() + "//",
                                 "FAKE_SSH_LOG=" + log_path(),
                                 "FAKE_SSH_PROBE=" + probe,
                                 "TERM=dumb",
                                 "ASAN_OPTIONS=detect_leaks=1"};
    for (const std::string& entry : extra) {
      // The name keeps its `=`, so overriding `FAKE_SSH_PROBE` would not also drop
      // `FAKE_SSH_PROBE_STATUS`. Each extra entry must contain a `=`: without one, `npos + 1`
      // wraps to 0 and the empty prefix would erase the whole environment.
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
      env.push_back(entry);
    }
    return test::run_tool(arguments, env);
  }
};

// The row with three faults shows that parsing goes on after an error and reports them in order.
// There `--ssh` does not take the next word as its value, so `--x` is reported as a flag of its
// own.
TEST(CliSsh, UsageErrorsRunNothing) {
  const std::string usage(kSshUsage);
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{}, "Error: no ssh arguments provided.\n\n" + usage},
      {{"--verbose"}, "Error: no ssh arguments provided.\n\n" + usage},
      {{"--bogus", "host"}, "Error: unknown flag `--bogus`.\n\n" + usage},
      {{"--cache=maybe", "--ssh", "--x", "host"},
       "Error: invalid value \"maybe\" for flag `--cache`.\nError: value required for flag `--ssh`.\n"
       "Error: unknown flag `--x`.\n\n" + usage},
      {{"--=x", "host"}, "Error: invalid field \"--=x\"\n\n" + usage},
  };
  SshHome home;
  for (const Case& c : cases) {
    test::ToolRun run = home.run(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // The fake logs every start, so the absence of a log proves that not even the probe ran.
  EXPECT_FALSE(std::filesystem::exists(home.log_path()));
}

// With the terminfo and forwarding flags off, ssh gets the arguments unchanged and TERM stays
// `dumb`; with forwarding on, TERM becomes `xterm-256color`. `-h` is not one of +ssh's own flags
// and goes to ssh, and an empty `--ssh=` falls back to the ssh on PATH.
TEST(CliSsh, ArgumentsAfterTheFirstForeignOneGoToSsh) {
  struct Case {
    std::vector<std::string> arguments;
    std::string log;
  } cases[] = {
      {{"--terminfo=false", "--forward-env=false", "host"}, "RUN [host] TERM=dumb\n"},
      {{"--terminfo=false", "--forward-env=false", "host", "--verbose", "a b"},
       "RUN [host] [--verbose] [a b] TERM=dumb\n"},
      {{"--terminfo=false", "--forward-env=false", "--", "--verbose", "host"}, "RUN [--verbose] [host] TERM=dumb\n"},
      {{"--terminfo=false", "--forward-env=false", "-h"}, "RUN [-h] TERM=dumb\n"},
      {{"--terminfo=false", "--forward-env=false", "--ssh=", "host"}, "RUN [host] TERM=dumb\n"},
      {{"--terminfo=false", "host"}, "RUN " + std::string(kForward) + " [host] TERM=xterm-256color\n"},
  };
  SshHome home;
  for (const Case& c : cases) {
    home.reset();
    test::ToolRun run = home.run(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(home.log(), c.log);
  }
  test::ToolRun help = home.run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("The `ssh` command")) << help.out;
}

// A first connection takes three runs of ssh: the probe for the destination, the install and the
// login. The probe gets the remote command too, the install does not.
TEST(CliSsh, InstallsOnceThenUsesTheCache) {
  SshHome home;
  test::ToolRun first = home.run({"--forward-env=false", "host", "uptime"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "Setting up xterm-plinket terminfo on u@h...\n");
  const std::string log = home.log();
  const std::string control = "[ControlPath=" + home.root.string() + "/plinket-ssh-";
  const size_t at = log.find(control);
  ASSERT_NE(at, std::string::npos) << log;
  // The last part of the control path is not known beforehand, so it is cut out of the log,
  // checked for length and alphabet, and then put into the expected text.
  const std::string token = log.substr(at + control.size(), 22);
  EXPECT_EQ(log.substr(at + control.size() + 22, 1), "]") << log;
  EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_EQ(log,
            "RUN [-G] [host] [uptime] TERM=dumb\n"
            "RUN [-o] [ControlMaster=yes] [-o] [ControlPersist=no] [-o] " + control + token + "] [host] [-T] " +
                std::string(kQuietCommand) + " TERM=dumb\n"
            "RUN [host] [uptime] TERM=xterm-plinket\n");
  EXPECT_EQ(home.fed(), terminfo_source());
  // A record starts with the destination and ends with the tag of the entry that was installed;
  // the time in between varies and is not compared.
  EXPECT_TRUE(home.cache().starts_with("u@h|")) << home.cache();
  EXPECT_TRUE(home.cache().ends_with("|" + std::string(TERMINFO_VERSION_TAG) + "\n"));

  home.reset();
  test::ToolRun second = home.run({"--forward-env=false", "--verbose", "host"});
  EXPECT_EQ(second.status, 0);
  // The probe still runs, since its answer is the key for the cache lookup; only the install is
  // left out.
  EXPECT_EQ(home.log(), "RUN [-G] [host] TERM=dumb\nRUN [host] TERM=xterm-plinket\n");
  EXPECT_EQ(second.err,
            "+ssh: dest: u@h (cached, skipping install)\n"
            "+ssh: exec: ssh host\n"
            "+ssh: exit: 0\n");
}

// The destination is in the cache but under another tag, so it counts as not cached. The port 2222
// from the probe becomes part of the key, as it is not the default.
TEST(CliSsh, AnOlderTagIsInstalledAgainAndRerecorded) {
  SshHome home;
  home.write("state/plinket/ssh_cache", "u@h:2222|5|0000000000000000\n");
  test::ToolRun run = home.run({"--forward-env=false", "--verbose", "host"}, {}, "user u\nhostname h\nport 2222\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("+ssh: dest: u@h:2222 (not cached, will install)\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("+ssh: cache: wrote u@h:2222\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("+ssh: exec: ssh -o ControlMaster=yes -o ControlPersist=no -o ControlPath="), std::string::npos);
  EXPECT_TRUE(home.cache().ends_with("|" + std::string(TERMINFO_VERSION_TAG) + "\n")) << home.cache();
  // Together with the line before, this shows that the old record was replaced and not kept in
  // front of the new one.
  EXPECT_FALSE(home.cache().starts_with("u@h:2222|5|"));
}

// The login is attempted in every row; what varies is its TERM. When the probe, the cache path or
// the install fails, it falls back to `xterm-256color`. After a good install it keeps
// `xterm-plinket`, but a login that ends with 255, the status ssh uses for its own errors, or by a
// signal leaves nothing in the cache. Signal 9 is reported as 128 + 9 = 137.
TEST(CliSsh, FailuresFallBackToThePlainTerm) {
  struct Case {
    std::vector<std::string> extra;
    std::string probe;
    int status;
    std::string err;
    std::string_view last_run_term;
    bool recorded;
  } cases[] = {
      {{"FAKE_SSH_STATUS=255"}, "user u\nhostname h\n", 255, "Setting up xterm-plinket terminfo on u@h...\n",
       "TERM=xterm-plinket", false},
      {{"FAKE_SSH_KILL=1"}, "user u\nhostname h\n", 137, "Setting up xterm-plinket terminfo on u@h...\n",
       "TERM=xterm-plinket", false},
      {{"FAKE_SSH_INSTALL_STATUS=1"}, "user u\nhostname h\n", 0,
       "Setting up xterm-plinket terminfo on u@h...\nWarning: failed to install terminfo: InstallFailed\n",
       "TERM=xterm-256color", false},
      {{"FAKE_SSH_PROBE_STATUS=255"}, "user u\nhostname h\n", 0,
       "Warning: could not resolve ssh destination; skipping terminfo install\n", "TERM=xterm-256color", false},
      {{}, "hostname h\n", 0, "Warning: could not resolve ssh destination; skipping terminfo install\n",
       "TERM=xterm-256color", false},
      {{"XDG_STATE_HOME=", "HOME="}, "user u\nhostname h\n", 0,
       "Warning: plinket terminfo cache unavailable: XdgLookupFailed\n", "TERM=xterm-256color", false},
      // A state folder that is a file: the cache can be neither read nor written.
      {{"XDG_STATE_HOME=@file"}, "user u\nhostname h\n", 0,
       "Warning: unable to read the cache '@file/plinket/ssh_cache': NotDir\n"
       "Setting up xterm-plinket terminfo on u@h...\n"
       "Warning: unable to add 'u@h' to the cache '@file/plinket/ssh_cache': NotDir\n",
       "TERM=xterm-plinket", false},
  };
  for (const Case& c : cases) {
    // A new home for each row, so that no cache or log carries over to the next.
    SshHome home;
    const std::string file = home.write("file", "");
    // The path of the file exists only at run time, so the table holds a marker for it. The loop
    // ends because the path put in does not contain the marker.
    auto substitute = [&](std::string text) {
      for (size_t at; (at = text.find("@file")) != std::string::npos;) text.replace(at, 5, file);
      return text;
    };
    std::vector<std::string> extra;
    for (const std::string& e : c.extra) extra.push_back(substitute(e));
    test::ToolRun run = home.run({"--forward-env=false", "host"}, extra, c.probe);
    EXPECT_EQ(run.status, c.status) << c.extra.size();
    // Start-up may log its own complaint about a missing home, from another
    // thread, before or after the lines of the case.
    std::string err = run.err;
    for (size_t at; (at = err.find("error: NoHomeDir\n")) != std::string::npos;) err.erase(at, 17);
    EXPECT_TRUE(err.ends_with(substitute(c.err))) << run.err;
    const std::string log = home.log();
    // Only the end of the log is compared, as the number of runs before the login differs from row
    // to row.
    EXPECT_TRUE(log.ends_with("[host] " + std::string(c.last_run_term) + "\n")) << log;
    EXPECT_EQ(std::filesystem::exists(home.root / "state/plinket/ssh_cache"), c.recorded);
  }
}

// The second round shows that nothing is remembered: it prints `will install` and sets the entry
// up again, just like the first.
TEST(CliSsh, WithoutTheCacheItInstallsEveryTimeAndRecordsNothing) {
  SshHome home;
  for (int run_number = 0; run_number < 2; ++run_number) {
    home.reset();
    test::ToolRun run = home.run({"--cache=false", "--verbose", "host"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.starts_with("+ssh: dest: u@h (cache disabled, will install)\n"
                                    "Setting up xterm-plinket terminfo on u@h...\n"))
        << run.err;
    EXPECT_TRUE(home.log().ends_with("[host] TERM=xterm-plinket\n")) << home.log();
  }
  EXPECT_FALSE(std::filesystem::exists(home.root / "state/plinket/ssh_cache"));
}

// The tool ignores SIGPIPE for itself only: an ssh that inherited that
// hands it on to what it runs, where `yes` outlives the end of its reader
// and reports the broken pipe.
TEST(CliSsh, SshGetsSigpipeBack) {
  SshHome home;
  test::ToolRun run = home.run({"host"}, {"FAKE_SSH_PIPE=1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The shell creates this file by its redirection even if nothing is written to it. Its existence
  // shows that the pipeline ran, and its emptiness that `yes` died silently of the signal.
  EXPECT_TRUE(std::filesystem::exists(home.log_path() + ".pipe"));
  EXPECT_EQ(test::read_file(home.log_path() + ".pipe"), "");
}

// With the terminfo step off, the login is the first thing started, so the error comes from there
// and not from the probe.
TEST(CliSsh, AMissingSshIsReported) {
  SshHome home;
  test::ToolRun run = home.run({"--terminfo=false", "--ssh=/nonexistent/ssh", "host"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error: failed to run /nonexistent/ssh: FileNotFound\n");
}

TEST(CliSsh, TheInstallKeepsSshOptionsButNotTheRemoteCommand) {
  struct Case {
    std::vector<std::string> arguments;
    // The count includes options, their values and a `--` before the destination. In `-vp2222` the
    // `p` takes the rest of its word, so the next word is an option again. After the destination,
    // a lone `-` already belongs to the command, and so does `--`: `host -A -- -p 1` gives 2.
    size_t end;
  } cases[] = {
      {{"host", "uptime"}, 1},
      {{"-p", "2222", "host", "ls", "-l"}, 3},
      {{"-vp2222", "-A", "host"}, 3},
      {{"-o", "User=x", "--", "host", "cmd"}, 4},
      {{"-p"}, 1},
      {{}, 0},
      // Options after the destination are still ssh's, up to the command.
      {{"host", "-p", "2222"}, 3},
      {{"host", "-p2222", "-A", "ls", "-p", "1"}, 3},
      {{"-A", "host", "-o", "Port=2222", "-", "x"}, 4},
      {{"host", "-A", "--", "-p", "1"}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ssh_args_destination_end(c.arguments), c.end) << c.arguments.size();
  // The install run keeps the options that reach the host and drops those
  // that shape the user's session; its -T is the last option ssh reads.
  struct Install {
    std::vector<std::string> arguments;
    // Clusters are taken apart letter by letter: `-NfL` keeps only `-L` and its value, and in
    // `-AWh:22` the `W` goes together with the rest of the word. `-T` must stand before a `--`
    // that ends the options, where ssh still reads it as one. In `-p -- host` the `--` is the
    // value of `-p`, so `-T` goes to the end.
    std::vector<std::string> kept;
  } installs[] = {
      {{"-t", "host", "uptime"}, {"host", "-T"}},
      {{"host", "-tt", "uptime"}, {"host", "-T"}},
      {{"-NfL", "8080:localhost:80", "host"}, {"-L", "8080:localhost:80", "host", "-T"}},
      {{"-vNp2222", "host"}, {"-vp2222", "host", "-T"}},
      {{"-W", "h:22", "-A", "host"}, {"-A", "host", "-T"}},
      {{"-AWh:22", "host"}, {"-A", "host", "-T"}},
      {{"-t", "-o", "User=x", "--", "host", "cmd"}, {"-o", "User=x", "-T", "--", "host"}},
      {{"-p", "--", "host"}, {"-p", "--", "host", "-T"}},
      {{"host", "-n", "--", "-p", "1"}, {"host", "-T"}},
      {{"-s", "host", "sftp"}, {"host", "-T"}},
  };
  for (const Install& c : installs) EXPECT_EQ(ssh_args_for_install(c.arguments), c.kept) << c.arguments[0];
}

// An sshd of this user on a loopback port, with keys of its own; its
// logins have `remote` as their home. The wrapper `ssh` reaches it as
// "loop".
struct LoopbackHost : test::TestHome {
  // Empty when the server is up; otherwise the reason, which the test prints as it skips.
  std::string problem;
  int port = 0;
  std::string ssh;
  std::filesystem::path remote = root / "remote";
  // Stays -1 until the server has been started, so the destructor has nothing to stop after an
  // early return.
  pid_t pid = -1;

  // Each step needs the one before: the tools, then the keys, then the two configurations that
  // name keys and port, then the server. The first two steps return early on a problem.
  LoopbackHost() {
    for (const char* tool : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen", "/usr/bin/tic"}) {
      if (access(tool, X_OK) != 0) problem = std::string("no ") + tool + " here";
    }
    if (!problem.empty()) return;
    std::filesystem::create_directories(remote);
    // An sshd started as root needs its privilege separation directory, which may not exist on a
    // machine that has never run the service.
    if (geteuid() == 0) std::filesystem::create_directories("/run/sshd");
    for (const char* key : {"host", "client"}) {
      const std::string keygen = "/usr/bin/ssh-keygen -q -t ed25519 -N '' -f '" + (root / key).string() + "'";
      if (std::system(keygen.c_str()) != 0) problem = "ssh-keygen failed";
    }
    if (!problem.empty()) return;
    // The client's public key is the only one accepted, and passwords are turned off below.
    std::filesystem::copy_file(root / "client.pub", root / "authorized_keys");
    port = free_port();
    const passwd* account = getpwuid(getuid());
    // `SetEnv` gives logins a HOME inside the test's root, so the `~/.terminfo` of the install
    // command lands there and not in the user's real home. `StrictModes no` keeps sshd from
    // refusing the key file because of the permissions on the folders above it.
    write("sshd_config", "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + (root / "host").string() +
                             "\nAuthorizedKeysFile " + (root / "authorized_keys").string() +
                             "\nPidFile none\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                             "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nLogLevel ERROR\n"
                             "PermitUserRC no\nSetEnv HOME=" + remote.string() + "\n");
    // The host key is new on every run, so it is neither checked nor remembered. `BatchMode` makes
    // ssh fail instead of waiting for an answer, and the log level keeps its notices out of the
    // error output, which the test compares exactly.
    write("ssh_config", "Host loop\n  HostName 127.0.0.1\n  Port " + std::to_string(port) + "\n  User " +
                            std::string(account ? account->pw_name : "") + "\n  IdentityFile " +
                            (root / "client").string() +
                            "\n  IdentitiesOnly yes\n  UserKnownHostsFile /dev/null\n  StrictHostKeyChecking no\n"
                            "  BatchMode yes\n  LogLevel ERROR\n");
    ssh = write("bin/loop-ssh", "#!/bin/sh\nexec /usr/bin/ssh -F '" + (root / "ssh_config").string() + "' \"$@\"\n");
    chmod(ssh.c_str(), 0755);
    // `-D` keeps sshd in the foreground, so the spawned process is the server itself and the
    // destructor can stop it by its pid.
    const std::vector<std::string> arguments{"-D", "-f", (root / "sshd_config").string(), "-E",
                                             (root / "sshd.log").string()};
    const std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
    test::ExecVectors vectors("/usr/sbin/sshd", arguments, environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server gets no terminal and does not hold on to the output streams of the test; its
    // messages go to the file named by `-E`.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    // posix_spawn returns the error and leaves the pid unspecified on failure, so it is set back
    // to -1 for the destructor.
    if (posix_spawn(&pid, "/usr/sbin/sshd", &actions, nullptr, vectors.argv.data(), vectors.envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A spawned server is not yet listening, so it is polled every 20 ms for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!greets() && std::chrono::steady_clock::now() < deadline) usleep(20'000);
    if (!greets()) problem = "sshd did not start: " + test::read_file((root / "sshd.log").string());
  }
  ~LoopbackHost() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Collects the exit status, so that no zombie is left and the server is gone before the test
      // moves on.
      waitpid(pid, nullptr, 0);
    }
  }
  // The address is bound with port 0, for which the kernel picks a free port; getsockname then
  // tells which. Closing the socket frees the port for sshd. The result is 0 if any step fails.
  static int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int found = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      found = ntohs(address.sin_port);
    }
    if (fd >= 0) close(fd);
    return found;
  }
  // The server has said who it is on a fresh connection.
  bool greets() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool said = false;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      char greeting[4] = {};
      // An SSH server speaks first, with a line that starts with `SSH-`. `MSG_WAITALL` waits for
      // all four bytes, so a greeting that arrives in pieces is still recognised, and a connection
      // closed early gives a shorter count and fails.
      said = recv(fd, greeting, sizeof greeting, MSG_WAITALL) == 4 && std::string_view(greeting, 4) == "SSH-";
    }
    if (fd >= 0) close(fd);
    return said;
  }
  test::ToolRun run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "+ssh");
    return test::run_tool(arguments, {"HOME=" + root.string(), "PATH=/usr/bin:/bin",
                                      "XDG_STATE_HOME=" + (root / "state").string(), "TERM=dumb",
                                      "ASAN_OPTIONS=detect_leaks=1"});
  }
};

// Against a real host: ssh's own answer names the destination, the host's
// tic compiles the entry into the login's home, and the login's terminal
// is named after it; the next login finds the host in the cache.
TEST(CliSsh, ARealHostGetsTheEntryAndItsLoginsUseIt) {
  LoopbackHost host;
  if (!host.problem.empty()) GTEST_SKIP() << host.problem;
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string destination = std::string(account->pw_name) + "@127.0.0.1:" + std::to_string(host.port);
  // ssh passes TERM on with its request for a terminal, so `-tt` forces one even though the input
  // is not a terminal. The quotes keep `$TERM` unexpanded until the remote shell reads it.
  const std::vector<std::string> login{"--forward-env=false", "--ssh=" + host.ssh, "-tt", "loop",
                                       "echo \"term=$TERM\""};
  test::ToolRun first = host.run(login);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "Setting up xterm-plinket terminfo on " + destination + "...\n");
  EXPECT_NE(first.out.find("term=xterm-plinket"), std::string::npos) << first.out;
  // The compiled entry lies in a folder named after its first letter, here `x`.
  EXPECT_TRUE(std::filesystem::is_regular_file(host.remote / ".terminfo/x/xterm-plinket"));
  EXPECT_TRUE(test::read_file((host.root / "state/plinket/ssh_cache").string()).starts_with(destination + "|"));

  std::vector<std::string> again = login;
  // +ssh's own flags have to come before the first argument meant for ssh, so this one goes to the
  // front.
  again.insert(again.begin(), "--verbose");
  test::ToolRun second = host.run(again);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("+ssh: dest: " + destination + " (cached, skipping install)\n"), std::string::npos)
      << second.err;
  EXPECT_EQ(second.err.find("Setting up"), std::string::npos) << second.err;
  EXPECT_NE(second.out.find("term=xterm-plinket"), std::string::npos) << second.out;
}

// The keys may come in any order, and a port of 22 is left out just like an absent one. A repeated
// key overwrites the earlier one until user, hostname and port are all known; the row with `user
// late` shows that reading stops there, so the result is `v@h`. An address with colons is put in
// brackets to keep its port apart. A user or hostname that is absent or empty gives an empty
// destination.
TEST(CliSsh, DestinationFromTheProbe) {
  struct Case {
    std::string_view output;
    std::string_view destination;
  } cases[] = {
      {"user u\nhostname h\nport 22\n", "u@h"},
      {"user u\nhostname h\nport 2222\n", "u@h:2222"},
      {"hostname ::1\nuser u\nport 2222\n", "u@[::1]:2222"},
      {"user u\nhostname h\n", "u@h"},
      {"\nnoline\nuser u\nuser v\nhostname h\nport 22\nuser late\n", "v@h"},
      {"user u\n", ""},
      {"hostname h\nuser \n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ssh_destination_from_probe(c.output), c.destination) << c.output;
}

}  // namespace
}  // namespace plinket::cli
