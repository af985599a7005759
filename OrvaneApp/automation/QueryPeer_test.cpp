#include "OrvaneApp/automation/QueryPeer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "OrvaneApp/automation/ProcessTable.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace orvane::transport_test {
namespace {

using Pin = QueryPeer::Pin;
using Refusal = QueryPeer::Refusal;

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
  for (Pin pin : {Pin::socketOption, Pin::processID}) {
    // This process's parent stands for the application: its ancestors end here.
    std::expected<QueryPeer, Refusal> peer = QueryPeer::accepted(pair[0], now(), ::getppid(), pin);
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

  EXPECT_EQ(QueryPeer::accepted(accepted, connected, ::getpid(), Pin::processID).error(),
            Refusal::startedLater);
  // A moment after the child started: it was running when it connected.
  EXPECT_TRUE(QueryPeer::accepted(accepted, now(), ::getpid(), Pin::processID));
  // The socket's own pidfd names the process that connected, whatever its age.
  int probe = -1;
  socklen_t length = sizeof probe;
  if (::getsockopt(accepted, SOL_SOCKET, SO_PEERPIDFD, &probe, &length) == 0) {
    ::close(probe);
    EXPECT_TRUE(QueryPeer::accepted(accepted, connected, ::getpid(), Pin::socketOption));
  } else {
    EXPECT_EQ(QueryPeer::accepted(accepted, connected, ::getpid(), Pin::socketOption).error(),
              Refusal::startedLater);
  }
  ::close(accepted);
}

TEST(QueryPeer, APeerThatHasExitedIsRefused) {
  Listening listening;
  const int accepted = listening.connectFromChild(false);
  ASSERT_GE(accepted, 0);
  ::waitpid(listening.children.back(), nullptr, 0);
  listening.children.pop_back();
  for (Pin pin : {Pin::socketOption, Pin::processID})
    EXPECT_EQ(QueryPeer::accepted(accepted, now(), ::getpid(), pin).error(), Refusal::gone);
  ::close(accepted);
}

}  // namespace
}  // namespace orvane::transport_test
