/*
 * Runs the client against Unix sockets in temporary folders, so the system's own log daemon plays
 * no part. Where a test needs a listener, a Daemon binds the path, the client is pointed at it,
 * and what was sent is read back from the queue in the same thread. Reading does not wait, so a
 * message that never arrived shows up as an empty string instead of a hang.
 */
#include "pkg/macos/syslog_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace plinket::macos {
namespace {

// A log daemon's socket that the test reads, or leaves unread.
struct Daemon {
  std::string dir;
  std::string path;
  int fd = -1;

  explicit Daemon(int type = SOCK_DGRAM) {
    char pattern[] = "/tmp/plinket-syslog-XXXXXX";
    dir = mkdtemp(pattern);
    path = dir + "/log";
    bind_at(type);
  }
  ~Daemon() {
    if (fd >= 0) close(fd);
    // The socket file has to go first, as rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  void bind_at(int type) {
    fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (type == SOCK_STREAM) {
      EXPECT_EQ(listen(fd, 4), 0);
    }
  }
  // Closing the old socket breaks the client's connection, and the file must be unlinked because
  // bind fails on a path that exists.
  void restart() {
    close(fd);
    unlink(path.c_str());
    bind_at(SOCK_DGRAM);
  }
  std::string receive(int from = -1) {
    char bytes[4096];
    const ssize_t n = recv(from < 0 ? fd : from, bytes, sizeof bytes, MSG_DONTWAIT);
    return n > 0 ? std::string(bytes, size_t(n)) : std::string();
  }
};

TEST(SyslogClient, LineIsWhatLocalDaemonsParse) {
  const std::string line = syslog_line(LOG_USER | LOG_ERR, "dev.orvane.plinket", "font: no face");
  // The 11 is LOG_USER (8) combined with LOG_ERR (3).
  const std::regex form(R"(<11>[A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] dev\.orvane\.plinket\[[0-9]+\]: font: no face)");
  EXPECT_TRUE(std::regex_match(line, form)) << line;
}

TEST(SyslogClient, DeliversAndReconnectsAfterTheDaemonRestarts) {
  Daemon daemon;
  // The client stores only the pointer, so the daemon, and with it the path string, must outlive
  // it.
  SyslogClient client{.path = daemon.path.c_str()};
  EXPECT_EQ(syslog_client_send(client, LOG_USER | LOG_INFO, "t", "one"), SyslogSend::sent);
  EXPECT_TRUE(daemon.receive().ends_with("]: one"));
  daemon.restart();
  // The first round fails on the old socket and the second reconnects, so the caller still sees a
  // plain success.
  EXPECT_EQ(syslog_client_send(client, LOG_USER | LOG_INFO, "t", "two"), SyslogSend::sent);
  EXPECT_TRUE(daemon.receive().ends_with("]: two"));
  syslog_client_close(client);
}

TEST(SyslogClient, AStalledDaemonDropsMessagesWithoutBlocking) {
  Daemon daemon;
  SyslogClient client{.path = daemon.path.c_str()};
  // Nothing reads: the queue fills after a few messages, then every send
  // returns at once.
  int dropped = 0;
  for (int i = 0; i < 2000; ++i) {
    if (syslog_client_send(client, LOG_USER | LOG_INFO, "t", std::string(512, 'x')) == SyslogSend::dropped) ++dropped;
  }
  EXPECT_GT(dropped, 0);
  // Messages queued before the drops began are still there to read.
  EXPECT_NE(daemon.receive(), "");
  syslog_client_close(client);
}

TEST(SyslogClient, NoDaemonIsUnreachable) {
  SyslogClient client{.path = "/tmp/plinket-no-such-log-socket"};
  EXPECT_EQ(syslog_client_send(client, LOG_USER | LOG_INFO, "t", "lost"), SyslogSend::unreachable);
  // connect_as stores a descriptor only after connecting, so a failure leaves none behind.
  EXPECT_EQ(client.fd, -1);
}

TEST(SyslogClient, AStreamDaemonGetsNulTerminatedMessages) {
  Daemon daemon(SOCK_STREAM);
  // The client's datagram attempt is refused by this listener, which leads it to the stream
  // socket.
  SyslogClient client{.path = daemon.path.c_str()};
  EXPECT_EQ(syslog_client_send(client, LOG_USER | LOG_INFO, "t", "framed"), SyslogSend::sent);
  // The connection waits in the listen backlog, which is why the send above can succeed before
  // this accept.
  const int peer = accept(daemon.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  usleep(10000);
  const std::string got = daemon.receive(peer);
  // The NUL is appended as a character because one inside a literal would end the string early.
  EXPECT_TRUE(got.ends_with(std::string("]: framed") + '\0')) << got;
  close(peer);
  syslog_client_close(client);
}

}  // namespace
}  // namespace plinket::macos
