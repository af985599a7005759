/*
 * Checks which links lead to a loopback target, the texts handed to ssh, the search for a free
 * port against real sockets, and a forward on a live SSH master. All but the last of these need no
 * server. The live test follows the order a caller would: find a port, build the spec, add the
 * forward, talk through it, then cancel it with the same spec.
 */
#include "OrvaneApp/remote/RemoteForward.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {
namespace {

// A link that does not parse and one that parses but leads elsewhere both give none, so the table
// below does not tell them apart.
std::optional<RemoteForwardTarget> target(std::string_view link) {
  auto url = RemoteWebURL::parse(link);
  return url ? RemoteForward::loopbackTarget(*url) : std::nullopt;
}

// The refused links sit close to accepted ones: 256 is one above the largest address part,
// "127.0.0" has three parts instead of four, and the ports 0 and 65536 lie just outside the range.
TEST(RemoteForwardLoopback, TargetsOnlyWebLinksToLoopbackAddresses) {
  struct Case {
    std::string_view link;
    std::optional<RemoteForwardTarget> target;
  } cases[] = {
      {"http://localhost:3000/app?x=1", RemoteForwardTarget{"localhost", 3000}},
      {"HTTPS://LocalHost/", RemoteForwardTarget{"localhost", 443}},
      {"http://127.0.0.2:8080", RemoteForwardTarget{"127.0.0.2", 8080}},
      {"http://0.0.0.0:5000", RemoteForwardTarget{"127.0.0.1", 5000}},
      {"http://[::1]/", RemoteForwardTarget{"::1", 80}},
      {"http://[::]:8000/", RemoteForwardTarget{"localhost", 8000}},
      {"http://user:pw@127.0.0.1:9/", RemoteForwardTarget{"127.0.0.1", 9}},
      {"http://localhost:/", RemoteForwardTarget{"localhost", 80}},
      {"http://127.0.0.256:8080", std::nullopt},
      {"http://127.0.0:8080", std::nullopt},
      {"http://10.0.0.1:8080", std::nullopt},
      {"http://example.com:3000", std::nullopt},
      {"http://localhost:0/", std::nullopt},
      {"http://localhost:65536/", std::nullopt},
      {"ftp://localhost:21/", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(target(c.link), c.target) << c.link;
}

TEST(RemoteForwardLoopback, LocalURLKeepsEverythingButHostAndPort) {
  auto url = RemoteWebURL::parse("https://u@[::1]:8443/a/b?q=1#f");
  ASSERT_TRUE(url);
  // The brackets belong to the old host and go with it, while the userinfo, path, query and
  // fragment stay.
  EXPECT_EQ(RemoteForward::localURL(*url, 49152)->string(), "https://u@localhost:49152/a/b?q=1#f");
  // The space makes the whole link invalid, so no host is cut out of it.
  EXPECT_FALSE(RemoteWebURL::parse("http://local host/"));
}

TEST(RemoteForwardTargetText, BracketsIPv6HostsForSSH) {
  const RemoteForwardTarget v6{"::1", 80};
  EXPECT_EQ(v6.sshHost(), "[::1]");
  EXPECT_EQ(v6.description(), "[::1]:80");
  EXPECT_EQ((RemoteForwardTarget{"localhost", 3000}.description()), "3000");
  EXPECT_EQ(RemoteForward::spec(3000, v6), "localhost:3000:[::1]:80");
  const auto vector = RemoteForward::arguments("/s", "localhost:1:h:2", true);
  // These five are the ones added after the control arguments; whatever stands before them is not
  // compared here.
  const std::vector<std::string> tail(vector.end() - 5, vector.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"-O", "cancel", "-L", "localhost:1:h:2",
                                            std::string(RemoteTransfer::placeholderHost)}));
}

TEST(RemoteForwardTargetText, OnlyHostNamesAndAddressesAreForwarded) {
  for (std::string_view host : {"localhost", "127.0.0.1", "::1", "fe80::1%eth0", "db-1.internal", "my_host"}) {
    EXPECT_TRUE(RemoteForward::isUsableHost(host)) << host;
  }
  // Each of these breaks a different rule: empty, a leading dash, a slash, a space, brackets, and
  // a line break.
  for (std::string_view host : {"", "-oProxyCommand=x", "/run/docker.sock", "a b", "[::1]", "h\n"}) {
    EXPECT_FALSE(RemoteForward::isUsableHost(host)) << host;
  }
}

// The port stays taken until the caller closes the returned descriptor. IPv4 alone is enough,
// because isFree needs both loopbacks.
int listenOn(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(fd, 1), 0);
  return fd;
}

TEST(RemoteForwardPorts, ATakenPortIsPassedOverForAFreeOne) {
  const int port = testing::freeLoopbackPort();
  ASSERT_GT(port, 0);
  EXPECT_TRUE(RemoteForward::isFree(port));
  // A free preferred port is returned as it is, without asking the kernel for another.
  EXPECT_EQ(RemoteForward::freePort(port), port);
  const int taken = listenOn(port);
  EXPECT_FALSE(RemoteForward::isFree(port));
  const auto other = RemoteForward::freePort(port);
  ASSERT_TRUE(other);
  EXPECT_NE(*other, port);
  // The search closes its probing sockets, so the port it returns can be bound again.
  EXPECT_TRUE(RemoteForward::isFree(*other));
  ::close(taken);
  EXPECT_FALSE(RemoteForward::isFree(0));
  EXPECT_FALSE(RemoteForward::isFree(65536));
}

// Returns the first bytes a server sends unasked, or an empty string when the connection fails or
// nothing arrives.
std::string banner(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Five seconds at most, so a forward that accepts but stays silent fails the test and does not
  // hang it.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // Eight bytes are enough for the seven characters the test compares.
  char text[8] = {};
  std::string got;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const ssize_t n = ::read(fd, text, sizeof text);
    if (n > 0) got.assign(text, static_cast<size_t>(n));
  }
  ::close(fd);
  return got;
}

// Runs ssh with the forward's arguments and keeps the main loop going until its exit status comes
// in.
int32_t runForward(const std::string& socket, const std::string& spec, bool cancel) {
  std::optional<int32_t> status;
  RemoteTransfer::run({RemoteForward::arguments(socket, spec, cancel), "/usr/bin/ssh"},
                      [&](int32_t s, std::string, std::string) { status = s; });
  EXPECT_TRUE(testing::runMainUntil([&] { return status.has_value(); }));
  // The value -2 stands for a status that never came, and differs from the 0 the callers expect.
  return status.value_or(-2);
}

class RemoteForwardMaster : public testing::SSHMasterTest {};

TEST_F(RemoteForwardMaster, AddsAndCancelsAForwardThroughTheControlSocket) {
  const auto& master = master_;
  // The remote end is the test's sshd itself, which greets with "SSH-2.0".
  // No preference: a port of the kernel's choosing. Port 1 is free to root,
  // and tests running beside this one would meet on it.
  const auto local = RemoteForward::freePort(0);
  ASSERT_TRUE(local);
  const auto spec = RemoteForward::spec(*local, {"127.0.0.1", server().port});
  ASSERT_EQ(runForward(master->socket, spec, false), 0);
  // ssh can accept the local connection before it reaches the target, so only received text proves
  // that the forward leads there.
  EXPECT_EQ(banner(*local).substr(0, 7), "SSH-2.0");
  ASSERT_EQ(runForward(master->socket, spec, true), 0);
  // Polls, because the listening socket may close a little after the cancel command has returned.
  EXPECT_TRUE(testing::runMainUntil([&] { return RemoteForward::isFree(*local); }, 5));
}

}  // namespace
}  // namespace orvane
