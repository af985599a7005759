// Real shells started the way a surface starts them, on a pseudo-terminal of
// the test's own, driven one command per prompt.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/termio/exec.h"
#include "engine/termio/termio_test_util.h"
#include "termio_test_paths.h"

namespace plinket::termio {
namespace {

bool on_path(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (access((dir + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t count(const std::string& text, std::string_view needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Runs `exec` on a new pty and types each line once the shell marks where
// input starts; the output until the shell exits.
std::string drive(const Exec& exec, const std::vector<std::string>& lines) {
  std::vector<std::string> env_text;
  for (const auto& [name, value] : exec.environment->entries) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string_view arg : exec.args) argv.push_back(const_cast<char*>(arg.data()));
  argv.push_back(nullptr);

  struct winsize size {};
  size.ws_col = 200;
  size.ws_row = 50;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (exec.working_directory) (void)chdir(exec.working_directory->data());
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  std::string output;
  size_t sent = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (sent < lines.size() && count(output, "\x1b]133;B") > sent) {
      std::string line = lines[sent++] + "\r";
      EXPECT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    struct pollfd fd {master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof(buffer));
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(sent, lines.size()) << output;
  return output;
}

// A command line that sends its output to a file in the home folder, and
// what the file then holds: the command's output alone, no mark or title.
struct Redirected {
  std::string line;
  std::string file;
  std::string holds;
};

struct Shell {
  std::string name;
  std::string check;  // prints leaks=<count of injection variables left>
  std::vector<std::string> extra;
  std::vector<std::string> expect;  // more output the extra lines give
  std::vector<Redirected> redirected;
};

// Bash runs the integration's command hook inside a compound command,
// after its redirection.
std::vector<Redirected> posixRedirected() {
  return {{"{ echo grouped; } >~/group.txt", "group.txt", "grouped\n"},
          {"for i in 1; do echo looped; done >~/loop.txt", "loop.txt", "looped\n"},
          {"( echo sub ) >~/sub.txt", "sub.txt", "sub\n"},
          {"echo piped | cat >~/pipe.txt", "pipe.txt", "piped\n"}};
}

// A BEL typed into the line through quoted insert (control-V): the command's
// title must drop it.
constexpr const char* kBellInCommand = "echo a\x16\x07" "b";

constexpr const char* kXdgLeaks =
    "sh -c 'echo leaks=$(env | grep -c -e ^PLINKET_SHELL_INTEGRATION -e shell-integration)'";

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

class ShellSessionTest : public testing::TestWithParam<Shell> {};

// Stand-ins on PATH that record how the integration called them.
void write_stand_ins(const TempDir& home) {
  home.write("bin/sudo", "#!/bin/sh\necho \"$*\" >> \"$HOME/sudo.log\"\n");
  home.write("bin/ssh",
             "#!/bin/sh\n"
             "if [ \"$1\" = -G ]; then printf 'user u\\nhostname h\\n'; exit 0; fi\n"
             "case \"$*\" in *tic*) echo \"install $(cat) $*\" >> \"$HOME/ssh.log\"; exit 0;; esac\n"
             "echo \"TERM=$TERM $*\" >> \"$HOME/ssh.log\"\n");
  for (const char* tool : {"sudo", "ssh"}) {
    std::filesystem::permissions(home.path / "bin" / tool, std::filesystem::perms::owner_all);
  }
}

TEST_P(ShellSessionTest, LoadsTheIntegrationAndMarksTheSession) {
  const Shell& shell = GetParam();
  if (!on_path(shell.name)) GTEST_SKIP() << shell.name << " is not installed";
  TempDir home;
  write_stand_ins(home);
  // Debian's /etc/profile sets its own PATH, as a user's files may.
  // A user's prompt command that ends in a separator, as some installers write it.
  home.write(".bash_profile",
             "PS1='$ '; PATH=\"$HOME/bin:/usr/bin:/bin\"; echo ran > \"$HOME/rc-ran\"\n"
             "PROMPT_COMMAND='echo own >> \"$HOME/own-prompt\"; '\n");
  home.write(".zshrc", "PS1='%% '; echo ran > \"$HOME/rc-ran\"\n");
  home.write(".config/fish/config.fish",
             "function fish_prompt; echo -n '> '; end\necho ran > $HOME/rc-ran\n");
  home.write(".config/elvish/rc.elv", "use plinket\necho ran > $E:HOME/rc-ran\n");
  // A host's own file, read once the integration is in place.
  home.write("host.bash", "echo \"host=${PLINKET_BASH_HOST_FILE-read}.\"\n");
  home.write("host.zsh", "echo \"host=${PLINKET_ZSH_HOST_FILE-read}.\"\n");
  home.write("host.fish", "set -q PLINKET_FISH_HOST_FILE; or echo host=read.\n");

  // xterm-plinket's entry is not built here: the shells get xterm-256color's
  // under our name.
  TempDir terminfo;
  std::string tic = "infocmp -x xterm-256color | sed 's/^xterm-256color|/xterm-plinket|/' | tic -x -o " +
                    terminfo.str() + " - 2>/dev/null";
  ASSERT_EQ(system(tic.c_str()), 0);

  ExecOptions options;
  options.environment = EnvMap{{{"HOME", home.str()},
                                {"PATH", (home.path / "bin").string() + ":/usr/bin:/bin"},
                                {"XDG_CONFIG_HOME", (home.path / ".config").string()},
                                {"XDG_DATA_HOME", (home.path / ".local/share").string()},
                                {"LANG", "C.UTF-8"},
                                {"PLINKET_BASH_HOST_FILE", (home.path / "host.bash").string()},
                                {"PLINKET_ZSH_HOST_FILE", (home.path / "host.zsh").string()},
                                {"PLINKET_FISH_HOST_FILE", (home.path / "host.fish").string()}}};
  options.resources_dir = PLINKET_TEST_RESOURCES_DIR;
  options.command = config::ConfigCommand{config::CommandKind::shell, shell.name, {}};
  options.features.bits = 63;
  std::string terminfo_dir = terminfo.str();
  const config::EnvEntry extra[] = {{"TERMINFO", terminfo_dir}, {"PLINKET_BIN_DIR", PLINKET_TEST_TOOL_DIR}};
  options.extra_environment = extra;
  auto exec = exec_init(c_allocator(), std::move(options));
  ASSERT_TRUE(exec.has_value());
  // bash's history file reaches the shell, which keeps it to itself.
  EXPECT_EQ(exec->environment->get("HISTFILE") != nullptr, shell.name == "bash");

  std::vector<std::string> lines = {"cd /tmp", "false", "sudo -n true", "ssh h uptime", "ssh h", shell.check,
                                    "sh -c 'echo \"path=$PATH.\"'"};
  lines.insert(lines.end(), shell.extra.begin(), shell.extra.end());
  for (const Redirected& r : shell.redirected) lines.push_back(r.line);
  home.mkdir("d \xc3\xa9");
  lines.push_back("cd '" + home.str() + "/d \xc3\xa9'");
  lines.push_back("exit");
  std::string out = drive(*exec, lines);

  char host[256] = {};
  gethostname(host, sizeof(host) - 1);
  // A prompt's start may carry options ("133;A;redraw=last").
  for (std::string_view mark : {"\x1b]133;A", "\x1b]133;B\a", "\x1b]133;C\a", "\x1b]133;D;1\a",
                                "\x1b]133;D;0\a", "\x1b]2;false\a", "\x1b]2;/tmp\a", "\x1b[5 q",
                                "\x1b[0 q", "leaks=0"}) {
    EXPECT_NE(out.find(mark), std::string::npos) << testing::PrintToString(std::string(mark)) << "\n"
                                                 << testing::PrintToString(out);
  }
  if (shell.name == "bash" || shell.name == "zsh" || shell.name == "fish") {
    EXPECT_NE(out.find("host=read."), std::string::npos) << testing::PrintToString(out);
  }
  for (const std::string& text : shell.expect) {
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << testing::PrintToString(out);
  }
  std::string bin_dir = *exec->environment->get("PLINKET_BIN_DIR");
  size_t path_at = out.rfind("path=");
  ASSERT_NE(path_at, std::string::npos);
  std::string path = out.substr(path_at + 5, out.find(".\r", path_at) - path_at - 5);
  EXPECT_NE((":" + path + ":").find(":" + bin_dir + ":"), std::string::npos) << path;
  std::string osc7 = std::string("\x1b]7;file://") + host + "/tmp\a";
  EXPECT_NE(out.find(osc7), std::string::npos) << testing::PrintToString(out);
  std::string encoded = std::string("\x1b]7;file://") + host + home.str() + "/d%20%C3%A9\a";
  EXPECT_NE(out.find(encoded), std::string::npos) << testing::PrintToString(out);
  // Every line but the last, a subshell alone too.
  EXPECT_EQ(count(out, "\x1b]133;D;"), lines.size() - 1);
  // Titles come from the integration alone, as OSC 2.
  EXPECT_EQ(out.find("\x1b]0;"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(read_file(home.path / "rc-ran"), "ran\n");
  for (const Redirected& r : shell.redirected) {
    EXPECT_EQ(read_file(home.path / r.file), r.holds) << r.line;
  }
  if (shell.name == "bash") {
    EXPECT_EQ(count(read_file(home.path / "own-prompt"), "own\n"), lines.size());
  }
  EXPECT_EQ(read_file(home.path / "sudo.log"), "--preserve-env=TERMINFO -n true\n")
      << testing::PrintToString(out);
  // The entry goes to the host once, without the user's remote command,
  // which the login itself keeps.
  std::string ssh = read_file(home.path / "ssh.log");
  EXPECT_EQ(count(ssh, "install xterm-plinket|"), 1u) << ssh;
  const size_t install = ssh.find("ControlMaster=yes");
  ASSERT_NE(install, std::string::npos) << ssh;
  EXPECT_EQ(ssh.substr(install, ssh.find('\n', install) - install).find("uptime"), std::string::npos) << ssh;
  const std::string login = "TERM=xterm-plinket -o SendEnv=COLORTERM -o SendEnv=TERM_PROGRAM "
                            "-o SendEnv=TERM_PROGRAM_VERSION h";
  EXPECT_EQ(count(ssh, login + " uptime\n"), 1u) << ssh;
  EXPECT_EQ(count(ssh, login + "\n"), 1u) << ssh;
}

INSTANTIATE_TEST_SUITE_P(
    Shells, ShellSessionTest,
    testing::Values(
        Shell{"bash",
              "echo leaks=$(env | grep -c -e ^PLINKET_BASH -e ^PLINKET_SHELL_INTEGRATION -e ^ENV=)",
              {"shopt -oq posix; echo posix=$?", "sh -c 'echo hist=${HISTFILE-none}.'", kBellInCommand},
              // Bash marks the line before its DEBUG trap names it.
              {"posix=1\r", "hist=none.\r", "\x1b]133;C\a\x1b[0 q\x1b]2;echo ab\aa\x07" "b\r"},
              posixRedirected()},
        Shell{"zsh", "echo leaks=$(env | grep -c -e ^PLINKET_ZSH -e ^ZDOTDIR=)", {kBellInCommand},
              {"\x1b]2;echo ab\a", "\x1b]133;C\aa\x07" "b\r"},
              posixRedirected()},
        Shell{"fish", kXdgLeaks, {}, {},
              {{"begin; echo grouped; end >~/group.txt", "group.txt", "grouped\n"},
               {"for i in 1; echo looped; end >~/loop.txt", "loop.txt", "looped\n"},
               {"echo piped | cat >~/pipe.txt", "pipe.txt", "piped\n"}}},
        Shell{"elvish", kXdgLeaks, {}, {},
              {{"if $true { echo grouped } >~/group.txt", "group.txt", "grouped\n"},
               {"for i [1] { echo looped } >~/loop.txt", "loop.txt", "looped\n"},
               {"echo piped | cat >~/pipe.txt", "pipe.txt", "piped\n"}}},
        Shell{"nu", kXdgLeaks, {}}),
    [](const testing::TestParamInfo<Shell>& info) { return info.param.name; });

}  // namespace
}  // namespace plinket::termio
