#include "OrvaneApp/automation/QueryPeer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sched.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "OrvaneApp/automation/ProcessTable.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"

namespace orvane::transport_test {
namespace {

using Refusal = QueryPeer::Refusal;

// A kernel before the option: the pidfd cannot be had from the socket.
std::expected<int, int> withoutTheOption(int) { return std::unexpected(ENOPROTOOPT); }
constexpr QueryPeer::PeerPidfd kBothKernels[] = {QueryPeer::socketPidfd, withoutTheOption};

uint64_t now() { return ProcessTable::startClock().value(); }

// A listening socket in a folder of its own, and the child processes that
// connect to it: each connects, then waits to be killed or exits at once.
struct Listening {
  ShortFolder folder;
  std::string path = (folder.path / "s.sock").string();
  int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::vector<pid_t> children;

  Listening() {
    const sockaddr_un address = socketAddress();
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(descriptor, 4), 0);
  }
  ~Listening() {
    for (pid_t child : children) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    ::close(descriptor);
  }
  sockaddr_un socketAddress() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }
  // The server's end of a connection from a new child.
  int connectFromChild(bool stay) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const sockaddr_un address = socketAddress();
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
      if (!stay) ::_exit(0);
      for (;;) ::pause();
    }
    children.push_back(child);
    return ::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

TEST(QueryPeer, ReadsTheProcessItPinsAndSeesWhenItRunsAnotherProgram) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::optional<CallerIdentity::Process> self = ProcessTable::process(::getpid());
  ASSERT_TRUE(self);
  for (QueryPeer::PeerPidfd pidfd : kBothKernels) {
    // This process's parent stands for the application: its ancestors end here.
    std::expected<QueryPeer, Refusal> peer = QueryPeer::accepted(pair[0], now(), ::getppid(), pidfd);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->pid(), ::getpid());
    EXPECT_EQ(peer->lineage(), std::vector<CallerIdentity::Process>{*self});
    EXPECT_TRUE(peer->alive());
    EXPECT_FALSE(peer->changed(self));
    CallerIdentity::Process execd = *self;
    execd.executable = "/bin/bash";
    EXPECT_TRUE(peer->changed(execd));
    EXPECT_TRUE(peer->changed(std::nullopt));
  }
  ::close(pair[0]);
  ::close(pair[1]);
}

// Without the peer's own pidfd the process ID names whatever process holds
// it when it is read: one that started after the connection was made is not
// the one that made it, as a process given the ID of a peer gone meanwhile.
TEST(QueryPeer, WithoutThePeersPidfdAProcessStartedAfterTheConnectionIsRefused) {
  Listening listening;
  const uint64_t connected = now();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (now() <= connected && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(now(), connected) << "the clock did not move on";
  const int accepted = listening.connectFromChild(true);
  ASSERT_GE(accepted, 0);

  EXPECT_EQ(QueryPeer::accepted(accepted, connected, ::getpid(), withoutTheOption).error(),
            Refusal::startedLater);
  // A moment after the child started: it was running when it connected.
  EXPECT_TRUE(QueryPeer::accepted(accepted, now(), ::getpid(), withoutTheOption));
  // The socket's own pidfd names the process that connected, whatever its age.
  if (std::expected<int, int> probe = QueryPeer::socketPidfd(accepted)) {
    ::close(*probe);
    EXPECT_TRUE(QueryPeer::accepted(accepted, connected, ::getpid()));
  } else {
    EXPECT_EQ(QueryPeer::accepted(accepted, connected, ::getpid()).error(), Refusal::startedLater);
  }
  ::close(accepted);
}

TEST(QueryPeer, APeerThatHasExitedIsRefused) {
  Listening listening;
  const int accepted = listening.connectFromChild(false);
  ASSERT_GE(accepted, 0);
  ::waitpid(listening.children.back(), nullptr, 0);
  listening.children.pop_back();
  for (QueryPeer::PeerPidfd pidfd : kBothKernels)
    EXPECT_EQ(QueryPeer::accepted(accepted, now(), ::getpid(), pidfd).error(), Refusal::gone);
  ::close(accepted);
}

// What a scenario run in a process-ID namespace of its own ends with.
enum Outcome : int {
  kAdmitted = 1,
  kRefusedGone,
  kRefusedStartedLater,
  kRefusedNotHolder,
  kRefusedOtherwise,
  kNoReuse,     // the process ID could not be given to another process
  kNoLab = 99,  // no namespace could be made here
};

Outcome outcomeOf(const std::expected<QueryPeer, Refusal>& peer) {
  if (peer) return kAdmitted;
  switch (peer.error()) {
    case Refusal::gone:
      return kRefusedGone;
    case Refusal::startedLater:
      return kRefusedStartedLater;
    case Refusal::notHolder:
      return kRefusedNotHolder;
    default:
      return kRefusedOtherwise;
  }
}

bool writeFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  return written;
}

// Runs `scenario` as the first process of a process-ID namespace of its
// own, with /proc of that namespace, in a user namespace of its own when
// not run as root; its outcome, or kNoLab.
int inNamespace(const std::function<Outcome()>& scenario) {
  const pid_t lab = ::fork();
  if (lab == 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) ::_exit(kNoLab);
    if (uid != 0 && (!writeFile("/proc/self/setgroups", "deny") ||
                     !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
      ::_exit(kNoLab);
    const pid_t first = ::fork();
    if (first == 0) {
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        ::_exit(kNoLab);
      ::_exit(scenario());
    }
    int status = 0;
    ::waitpid(first, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kNoLab);
  }
  int status = 0;
  ::waitpid(lab, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kNoLab;
}

// A process that waits, under the process ID given: it holds nothing of
// the connection.
pid_t holdingID(pid_t pid) {
  clone_args arguments{};
  arguments.exit_signal = SIGCHLD;
  arguments.set_tid = reinterpret_cast<uintptr_t>(&pid);
  arguments.set_tid_size = 1;
  const auto child = static_cast<pid_t>(::syscall(SYS_clone3, &arguments, sizeof arguments));
  if (child == 0) {
    for (;;) ::pause();
  }
  return child;
}

// A connector that stays, or one that exits before the accept and whose
// process ID another process takes meanwhile, as a program spawning
// processes at a prompt could make happen.
Outcome acceptFrom(const std::string& path, bool reused, QueryPeer::PeerPidfd pidfd) {
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::unlink(path.c_str());
  if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening, 4) != 0)
    return kNoLab;
  const pid_t connector = ::fork();
  if (connector == 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
    if (reused) ::_exit(0);
    for (;;) ::pause();
  }
  pid_t waiting = connector;
  if (reused) {
    ::waitpid(connector, nullptr, 0);
    waiting = holdingID(connector);
    if (waiting != connector) return kNoReuse;
  }
  const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
  const Outcome outcome = outcomeOf(QueryPeer::accepted(accepted, now(), 1, pidfd));
  ::kill(waiting, SIGKILL);
  ::waitpid(waiting, nullptr, 0);
  return outcome;
}

// Both kernels' paths. The pidfd the socket gives names the connector
// alone, so a connector gone is gone; without it the process holding the
// ID must hold the connection, which the one that took the ID never did.
TEST(QueryPeer, AProcessIDReusedBeforeTheAcceptIsRefusedOnEitherKernel) {
  ShortFolder folder;
  const std::string path = (folder.path / "s.sock").string();
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::expected<int, int> probe = QueryPeer::socketPidfd(pair[0]);
  const bool option = probe.has_value();
  if (probe) ::close(*probe);
  ::close(pair[0]);
  ::close(pair[1]);
  const struct Case {
    const char* what;
    QueryPeer::PeerPidfd pidfd;
    bool reused;
    int outcome;
  } cases[] = {
      {"the socket's pidfd, the connector there", QueryPeer::socketPidfd, false, kAdmitted},
      {"the socket's pidfd, the ID taken", QueryPeer::socketPidfd, true,
       option ? kRefusedGone : kRefusedNotHolder},
      {"no socket pidfd, the connector there", withoutTheOption, false, kAdmitted},
      {"no socket pidfd, the ID taken", withoutTheOption, true, kRefusedNotHolder},
  };
  for (const Case& c : cases) {
    const int outcome = inNamespace([&] { return acceptFrom(path, c.reused, c.pidfd); });
    if (outcome == kNoLab) GTEST_SKIP() << "no process-ID namespace can be made here";
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

}  // namespace
}  // namespace orvane::transport_test
