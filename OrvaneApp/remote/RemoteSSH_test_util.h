// A real sshd on loopback for the remote tests, started once per test
// binary as the current user with a host key and a client key made here,
// and control masters that log in to it; its sessions live in a home of
// their own in its folder. Tests skip with the reason when no sshd can be
// started.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "OrvaneApp/base/RemoteProcess.h"
#include "OrvaneApp/remote/LoopbackHostHome_test_util.h"
#include "OrvaneApp/remote/RemoteTransfer.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::testing {

// Runs the main loop until `done` holds; false after `seconds`.
template <typename Done>
bool runMainUntil(Done done, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

inline bool connects(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

inline bool runQuietly(const std::string& path, const std::vector<std::string>& arguments) {
  auto process = RemoteProcess::launch(path, arguments);
  return process && (*process)->waitUntilExit() == 0;
}

struct SSHTestServer {
  std::filesystem::path folder;
  std::filesystem::path clientKey;
  std::string user;
  int port = 0;
  std::string skipReason;
  std::shared_ptr<RemoteProcess> sshd;

  // The binary's one server; check skipReason before use.
  static SSHTestServer& shared() {
    static SSHTestServer server;
    static const bool started = (server.start(), true);
    (void)started;
    return server;
  }

  ~SSHTestServer() {
    sshd.reset();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

 private:
  void start() {
    if (!std::filesystem::exists("/usr/sbin/sshd") || !std::filesystem::exists("/usr/bin/ssh")) {
      skipReason = "openssh-server or openssh-client is not installed (scripts/setup installs them)";
      return;
    }
    char pattern[] = "/tmp/orvane-sshd-XXXXXX";
    if (!::mkdtemp(pattern)) {
      skipReason = "no temporary folder for sshd";
      return;
    }
    folder = pattern;
    // sshd insists on its privilege-separation folder when run by root.
    if (::geteuid() == 0 && !std::filesystem::exists("/run/sshd")) ::mkdir("/run/sshd", 0755);
    const auto hostKey = folder / "host_key";
    clientKey = folder / "client_key";
    if (!runQuietly("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", hostKey}) ||
        !runQuietly("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", clientKey})) {
      skipReason = "ssh-keygen failed";
      return;
    }
    std::filesystem::copy_file(clientKey.string() + ".pub", folder / "authorized_keys");
    std::filesystem::create_directory(folder / "home");
    const passwd* account = ::getpwuid(::getuid());
    user = account ? account->pw_name : "";
    port = freeLoopbackPort();
    std::ofstream(folder / "sshd_config") << "Port " << port << "\nListenAddress 127.0.0.1\n"
                                          << "HostKey " << hostKey.string() << "\n"
                                          << "AuthorizedKeysFile " << (folder / "authorized_keys").string() << "\n"
                                          << "PidFile none\nStrictModes no\nUsePAM no\n"
                                          << "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                          << "PermitRootLogin prohibit-password\nAllowTcpForwarding yes\n"
                                          << "LogLevel ERROR\n"
                                          << loopbackHostSessions({{"HOME", (folder / "home").string()}});
    std::string program = "/usr/sbin/sshd";
    std::vector<std::string> arguments{"-D", "-f", (folder / "sshd_config").string(), "-E",
                                       (folder / "sshd.log").string()};
    // A test binary that crashes takes its sshd with it.
    if (std::filesystem::exists("/usr/bin/setpriv")) {
      arguments.insert(arguments.begin(), {"--pdeathsig", "TERM", program});
      program = "/usr/bin/setpriv";
    }
    auto launched = RemoteProcess::launch(program, arguments);
    if (!launched) {
      skipReason = launched.error();
      return;
    }
    sshd = *launched;
    for (int i = 0; i < 500 && !connects(port); ++i) {
      if (!sshd->isRunning()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!connects(port)) {
      std::ifstream log(folder / "sshd.log");
      std::string line;
      std::getline(log, line);
      skipReason = "sshd did not start as this user: " + line;
      sshd.reset();
    }
  }
};

// One control master logged in to the test server.
struct SSHTestMaster {
  std::shared_ptr<RemoteProcess> process;
  std::string socket;

  static std::optional<SSHTestMaster> start(const SSHTestServer& server, std::string& problem) {
    SSHTestMaster master;
    static int counter = 0;
    master.socket = (server.folder / ("m" + std::to_string(::getpid()) + "-" + std::to_string(++counter))).string();
    auto launched = RemoteProcess::launch(
        "/usr/bin/ssh",
        {"-F", "/dev/null", "-i", server.clientKey.string(), "-o", "IdentitiesOnly=yes", "-o",
         "UserKnownHostsFile=/dev/null", "-o", "StrictHostKeyChecking=no", "-o", "BatchMode=yes", "-o",
         "LogLevel=ERROR", "-p", std::to_string(server.port), "-M", "-S", master.socket, "-N",
         server.user + "@127.0.0.1"});
    if (!launched) {
      problem = launched.error();
      return std::nullopt;
    }
    master.process = *launched;
    struct stat info{};
    for (int i = 0; i < 1000; ++i) {
      if (::lstat(master.socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return master;
      if (!master.process->isRunning()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    problem = "the ssh control master did not start";
    return std::nullopt;
  }
};

// A test with a control master logged in to the shared server, and a
// folder of its own that goes when the test ends. A derived SetUp calls
// this one first and returns when IsSkipped().
class SSHMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& server = SSHTestServer::shared();
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
    std::string problem;
    master_ = SSHTestMaster::start(server, problem);
    if (!master_) GTEST_SKIP() << problem;
    char pattern[] = "/tmp/orvane-remote-XXXXXX";
    base_ = std::filesystem::canonical(::mkdtemp(pattern));
  }
  void TearDown() override {
    // Runs that nobody waits for (cancels at a session's end) finish here,
    // not after the test binary has begun to exit.
    EXPECT_TRUE(runMainUntil([] { return RemoteTransfer::pendingRuns() == 0; }));
    platform::MainLoop::runUntilIdle();
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  static const SSHTestServer& server() { return SSHTestServer::shared(); }

  std::optional<SSHTestMaster> master_;
  std::filesystem::path base_;
};

}  // namespace orvane::testing
