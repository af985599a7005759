/*
 * Fetches icons through the real PreviewIconSession from a small HTTP server on the loopback
 * address. The server runs on its own thread, answers from a fixed table and keeps the text of
 * each request. A Recorder notes which callbacks the session makes and steers it through their
 * return values. The tests then compare both sides: the events the client saw and the headers the
 * server received.
 */
#include "OrvaneApp/PreviewIconSession.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {
namespace preview_icon_session_test {

// Answers each connection by the request's path from a table, then closes
// it; keeps the requests it read. Stops after a few idle seconds.
class LoopbackServer {
 public:
  // Binds to port 0, so the system picks a free port, which getsockname then reads back for url().
  // Parallel runs therefore do not collide.
  explicit LoopbackServer(std::map<std::string, std::string> responses) : responses_(std::move(responses)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(fd_, 8);
    // On Linux the receive timeout also bounds accept, so the thread ends after five seconds
    // without a connection even if nobody shuts the socket down.
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Started last, when the socket listens and the port is known. Starting it in the initializer
    // list would be too early, as mutex_ and requests_ are declared after thread_.
    thread_ = std::thread([this] { serve(); });
  }
  // The shutdown wakes a blocked accept so that join can return. The descriptor is closed only
  // after the join, as the thread uses it until then.
  ~LoopbackServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  // Returns a copy made under the lock, since the server thread may still be appending.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    for (;;) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      timeval timeout{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      std::string request;
      char buffer[4096];
      // Reads to the blank line that ends the headers; one recv may bring only part of them. The
      // 64 KiB cap and the timeout bound a request that never ends.
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < (1u << 16)) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      // Takes the text between the first two spaces: in "GET /icon.png HTTP/1.1" start is 4 and
      // the path is the nine characters from there. Without a space, npos + 1 wraps to 0 and the
      // whole text is looked up, which ends in the 404.
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      {
        // Recorded before the response is sent, so a fetch that got its answer finds its request
        // in requests(). The block frees the lock before the send.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const auto found = responses_.find(path);
      const std::string response =
          found != responses_.end() ? found->second : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
      ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::map<std::string, std::string> responses_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Writes one line per callback, with "-" for a missing status. Returning false from response() for
// 300 and above makes fetch() report failure, and follow decides about redirects.
struct Recorder : PreviewIconTransfer {
  bool follow = true;
  std::vector<std::string> events;
  std::string body;
  bool response(std::optional<long> status, int64_t declared) override {
    events.push_back("response " + (status ? std::to_string(*status) : "-") + " " + std::to_string(declared));
    return status && *status < 300;
  }
  bool data(std::string_view bytes) override {
    body.append(bytes);
    return true;
  }
  bool redirect(const platform::URL& to) override {
    events.push_back("redirect " + to.encodedPath());
    return follow;
  }
};

// extra must hold whole header lines, each with its own line end, because the blank line follows
// it directly.
std::string ok(std::string_view body, std::string_view extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + std::string(extra) + "\r\n" + std::string(body);
}

// One session serves all the fetches, so a cookie kept from /cookie would show up in the requests
// after it.
TEST(PreviewIconSession, FetchesOverLoopbackWithoutCookies) {
  LoopbackServer server({
      {"/icon.png", ok("PNGDATA")},
      {"/cookie", ok("C", "Set-Cookie: session=secret; Path=/\r\n")},
      {"/moved", "HTTP/1.1 302 Found\r\nLocation: /icon.png\r\nContent-Length: 0\r\n\r\n"},
  });
  const auto session = PreviewIconSession::standard();
  const auto url = [&](std::string_view path) { return *platform::URL::parse(server.url(path)); };

  Recorder plain;
  EXPECT_TRUE(session->fetch(url("/icon.png"), std::string("Agent/1"), plain));
  EXPECT_EQ(plain.events, (std::vector<std::string>{"response 200 7"}));
  EXPECT_EQ(plain.body, "PNGDATA");

  Recorder cookie;
  EXPECT_TRUE(session->fetch(url("/cookie"), std::nullopt, cookie));
  Recorder followed;
  // The agent holds a line break; the X-Injected text after it must not reach the server as a
  // header, but the fetch itself still succeeds.
  EXPECT_TRUE(session->fetch(url("/moved"), std::string("bad\r\nX-Injected: 1"), followed));
  EXPECT_EQ(followed.events, (std::vector<std::string>{"redirect /icon.png", "response 200 7"}));
  EXPECT_EQ(followed.body, "PNGDATA");

  Recorder refused;
  refused.follow = false;
  EXPECT_FALSE(session->fetch(url("/moved"), std::nullopt, refused));
  // When the redirect is refused, the 302 itself is delivered as the response, and Recorder turns
  // it down.
  EXPECT_EQ(refused.events, (std::vector<std::string>{"redirect /icon.png", "response 302 0"}));

  Recorder missing;
  EXPECT_FALSE(session->fetch(url("/missing"), std::nullopt, missing));
  EXPECT_EQ(missing.events, (std::vector<std::string>{"response 404 0"}));

  const std::vector<std::string> requests = server.requests();
  // One request each for the icon, the cookie, the refused redirect and the missing page, and two
  // for the followed redirect.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_NE(requests[0].find("\r\nUser-Agent: Agent/1\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nAccept: image/*\r\n"), std::string::npos);
  for (const std::string& request : requests) {
    EXPECT_EQ(request.find("Cookie:"), std::string::npos);
    EXPECT_EQ(request.find("X-Injected"), std::string::npos);
  }
  // The cookie fetch passed no agent, so the header must be absent, not filled with a default.
  EXPECT_EQ(requests[1].find("User-Agent"), std::string::npos);
}

// The scheme is refused before any transfer, so no callback runs.
TEST(PreviewIconSession, RefusesOtherSchemes) {
  Recorder recorder;
  EXPECT_FALSE(PreviewIconSession::standard()->fetch(*platform::URL::parse("ftp://127.0.0.1/x"), std::nullopt,
                                                     recorder));
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace preview_icon_session_test
}  // namespace orvane
