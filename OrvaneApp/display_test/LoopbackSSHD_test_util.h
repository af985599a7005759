// An sshd of this user on loopback for the display tests, with keys of its
// own, and the control master a terminal's shell starts through it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/remote/LoopbackHostHome_test_util.h"

namespace orvane::testing {

inline int loopbackListener(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port that nothing listens on now, for a server the test
// starts there; 0 when none could be had.
inline int freeLoopbackPort() {
  int port = 0;
  const int probe = loopbackListener(port);
  if (probe < 0) return 0;
  ::close(probe);
  return port;
}

// A socket connected to a loopback port, or -1 when refused.
inline int loopbackConnection(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Whether a server listens on a loopback port.
inline bool listensOnLoopback(int port) {
  const int fd = loopbackConnection(port);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// What a connection to a loopback port reads first; none when refused.
inline std::optional<std::string> greeting(int port) {
  const int fd = loopbackConnection(port);
  std::optional<std::string> read;
  if (fd >= 0) {
    pollfd ready{fd, POLLIN, 0};
    char buffer[64];
    if (::poll(&ready, 1, 5000) > 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) read = std::string(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  return read;
}

// A host's service for forwards to reach: a port on loopback that greets
// every connection with "pong", until the test ends.
class GreetingService {
 public:
  GreetingService() : listener_(loopbackListener(port)) {
    if (listener_ < 0) return;
    thread_ = std::thread([this] {
      while (serving_) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        ::send(client, "pong\n", 5, MSG_NOSIGNAL);
        ::close(client);
      }
    });
  }
  ~GreetingService() {
    serving_ = false;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  bool listening() const { return listener_ >= 0; }

  int port = 0;

 private:
  int listener_ = -1;
  std::atomic<bool> serving_ = true;
  std::thread thread_;
};

inline bool run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An sshd of this user on a loopback port, with a host key and a client
// key of its own, and the client configuration that reaches it as "loop";
// `extra` adds lines to its configuration, `environment` variables to its
// sessions'. Its sessions live in a home of their own, folder/home unless
// `environment` names another: the user's real home, its start-up files
// and its history stay out of the test.
class LoopbackSSHD {
 public:
  explicit LoopbackSSHD(const fs::path& folder, const std::string& extra = "",
                        std::map<std::string, std::string> environment = {})
      : hostHome(environment.contains("HOME") ? fs::path(environment["HOME"]) : folder / "home") {
    fs::create_directories(folder);
    environment["HOME"] = hostHome.string();
    fs::create_directories(hostHome);
    if (!fs::exists("/usr/sbin/sshd")) {
      problem = "openssh-server is not installed (scripts/setup installs it)";
      return;
    }
    if (::geteuid() == 0) fs::create_directories("/run/sshd");
    if (!run({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", folder / "host"}) ||
        !run({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", folder / "client"})) {
      problem = "ssh-keygen failed";
      return;
    }
    fs::copy_file(folder / "client.pub", folder / "authorized_keys");
    int port = 0;
    const int probe = loopbackListener(port);
    ::close(probe);
    const passwd* account = ::getpwuid(::getuid());
    std::ofstream(folder / "sshd_config") << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey "
                                          << (folder / "host").string() << "\nAuthorizedKeysFile "
                                          << (folder / "authorized_keys").string()
                                          << "\nPidFile none\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                             "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                                             "AllowTcpForwarding yes\nLogLevel ERROR\n"
                                          << loopbackHostSessions(environment) << extra;
    std::ofstream(folder / "ssh_config") << "Host loop\n  HostName 127.0.0.1\n  Port " << port << "\n  User "
                                         << (account ? account->pw_name : "") << "\n  IdentityFile "
                                         << (folder / "client").string()
                                         << "\n  IdentitiesOnly yes\n  UserKnownHostsFile /dev/null\n"
                                            "  StrictHostKeyChecking no\n  BatchMode yes\n  LogLevel ERROR\n";
    const std::vector<std::string> arguments = {"/usr/bin/setpriv", "--pdeathsig", "TERM", "/usr/sbin/sshd", "-D",
                                                "-f", folder / "sshd_config", "-E", folder / "sshd.log"};
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Its connections' processes outlive a stopped sshd while a client
    // holds them; none may hold the test's output open after the test.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const bool up = waitFor([&] { return greeting(port).value_or("").starts_with("SSH-"); }, 10s);
    if (!up) problem = "sshd did not start: " + readFile(folder / "sshd.log");
  }
  ~LoopbackSSHD() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string problem;
  // The home the host's sessions have.
  const fs::path hostHome;

  // Ends every connection from the host's side at once, as a host that
  // goes away does: its connections' sshd processes are killed.
  void dropConnections() {
    for (const auto& [pid, name] : processes())
      if (name == "sshd") kill(pid, SIGKILL);
  }
  // What the host runs for its connections, by process id, with their
  // names: the connections' own sshd processes and their sessions.
  std::map<pid_t, std::string> processes() const {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    for (const auto& process : fs::directory_iterator("/proc")) {
      const std::string stat = readFile(process.path() / "stat");
      const size_t open = stat.find(" ("), close = stat.rfind(") ");
      if (open == std::string::npos || close == std::string::npos) continue;
      const pid_t pid = std::atoi(stat.c_str());
      parents[pid] = std::atoi(stat.c_str() + close + 4);
      names[pid] = stat.substr(open + 2, close - open - 2);
    }
    std::erase_if(names, [&](const auto& entry) {
      for (pid_t up = parents[entry.first]; up > 1; up = parents[up])
        if (up == pid_) return false;
      return true;
    });
    return names;
  }

 private:
  pid_t pid_ = -1;
};

// The shell lines that start a control master to "loop" at $HOME/cm and
// register it as the terminal's SSH session (with the words `session`
// adds), then run `then` (words for the query client after "--", or
// nothing). A `child` master stays the shell's job, as the companion's
// does, rather than going into the background on its own.
inline std::string connectScript(const std::string& then, const std::string& session = "", bool child = false) {
  const std::string master =
      child ? "ssh -F \"$HOME/ssh/ssh_config\" -NM -S \"$HOME/cm\" loop &\npid=$!\n"
              "for i in $(seq 300); do [ -S \"$HOME/cm\" ] && break; sleep 0.1; done\n"
            : "ssh -F \"$HOME/ssh/ssh_config\" -fNM -S \"$HOME/cm\" loop\n"
              "pid=$(ssh -F \"$HOME/ssh/ssh_config\" -S \"$HOME/cm\" -O check loop 2>&1 | sed -n "
              "'s/.*pid=\\([0-9]*\\).*/\\1/p')\n";
  return master + "\"$Q\" sshSession id=. socket=\"$HOME/cm\" pid=\"$pid\"" +
         (session.empty() ? std::string() : " " + session) + (then.empty() ? std::string() : " -- " + then) + "\n";
}

// The connect script that then has the application forward the host's
// `port` to this computer, its replies in $HOME/forward.txt.
inline std::string forwardScript(int port) {
  return connectScript("forward id=. target=" + std::to_string(port) + " >\"$HOME/forward.txt\"");
}

// The shell line that logs in to the host through the master, as the
// session's own shell with Orvane's integration (the host's user logs in to
// bash), standing in `directory`.
inline std::string remoteShell(const fs::path& directory) {
  const fs::path integration = fs::path(ORVANE_STAGE_DIR) / "share/orvane/ShellIntegration/remote-shell.sh";
  return "ssh -F \"$HOME/ssh/ssh_config\" -S \"$HOME/cm\" -t loop \"cd '" + directory.string() + "' || exit; SHELL=/bin/bash; $(cat '" +
         integration.string() + "')\"\n";
}

// The shell's control master ends with the test, however it ends: its
// connection would keep sshd's side of it alive.
struct MasterExit {
  fs::path home;
  ~MasterExit() {
    if (fs::exists(home / "cm"))
      run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "exit", "loop"});
  }
};

// The process of an ssh the test's shell runs with its configuration in
// home/ssh and `argument` among its words ("-t" for a login, "-fNM" for a
// master); 0 when none runs.
inline pid_t sshClient(const fs::path& home, const std::string& argument) {
  for (const auto& process : fs::directory_iterator("/proc")) {
    std::string line = readFile(process.path() / "cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.starts_with("ssh ") && line.find(" " + argument + " ") != std::string::npos &&
        line.find((home / "ssh").string()) != std::string::npos)
      return std::atoi(process.path().filename().c_str());
  }
  return 0;
}

// The host's private folder of an agent channel under a fresh token, as
// the host's companion would make it; removed with the test.
struct AgentFolder {
  std::string token;
  fs::path folder;
  AgentFolder() {
    std::mt19937 random(std::random_device{}());
    for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[random() % 16];
    folder = "/tmp/orvane-" + token;
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  }
  ~AgentFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Where the master forwards the application's channel on the host.
  fs::path socket() const { return folder / "s"; }
};

}  // namespace orvane::testing
