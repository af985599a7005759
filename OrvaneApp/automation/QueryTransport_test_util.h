// Clients of the query socket for the transport tests: a real Unix-domain
// connection, frames written and read while the main loop turns, and a
// private folder short enough for a socket path.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "OrvaneApp/automation/QueryReply.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::transport_test {

// Turns the main loop about once a millisecond until `done` holds, and returns false on timeout.
// The condition is tested before the clock, so one that already holds succeeds even with zero
// seconds.
template <typename Done>
bool runMainUntil(Done done, int seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Turns the loop a fixed number of times, at least 20 ms by default, for when there is no
// condition to wait for.
inline void turnMainLoop(int times = 20) {
  for (int i = 0; i < times; ++i) {
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A folder under /tmp, removed with everything in it.
struct ShortFolder {
  std::filesystem::path path;
  ShortFolder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/oqtXXXXXX";
    path = ::mkdtemp(name);
  }
  ~ShortFolder() {
    // The overloads taking an error code do not report failure by throwing, which matters in a
    // destructor.
    std::error_code ignored;
    // Gives the owner full rights back first, since a folder without them could not be listed or
    // emptied.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
};

// Writes the length as four bytes, highest first: 258 becomes 00 00 01 02, from shifts of 24, 16,
// 8 and 0.
inline std::string header(uint32_t length) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
  return bytes;
}

inline std::string frameOf(const std::string& body) {
  return header(static_cast<uint32_t>(body.size())) + body;
}

// One client connection; reading turns the main loop so the server side runs.
class Client {
 public:
  explicit Client(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A failed connection does not throw; callers ask connected().
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  // Takes over an already connected descriptor, which the destructor will close.
  explicit Client(int fd) : fd_(fd), connected_(true) {}
  ~Client() { close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the descriptor as gone, so an explicit close followed by the destructor closes it
    // once.
    fd_ = -1;
  }
  bool write(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process. A partial send also returns false.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // The next frame's body, or none at end of file or after `seconds`.
  std::optional<std::string> readFrame(int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      // The decoder is asked before the socket, because one read may have brought several frames.
      if (auto next = decoder_.next(); next && *next) return **next;
      platform::MainLoop::runUntilIdle();
      pollfd watch{fd_, POLLIN, 0};
      // Waits at most 2 ms, so the main loop gets its next turn soon even when no data arrives.
      if (::poll(&watch, 1, 2) <= 0) continue;
      char buffer[65536];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return std::nullopt;
      if (n > 0) decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    return std::nullopt;
  }
  // End of file, a timeout, bad JSON and a body that is no reply all give the same empty result.
  std::optional<QueryReply> readReply(int seconds = 10) {
    std::optional<std::string> body = readFrame(seconds);
    if (!body) return std::nullopt;
    auto json = QueryCodec::parse(*body);
    if (!json) return std::nullopt;
    auto reply = QueryReply::fromJSON(*json);
    if (!reply) return std::nullopt;
    return *reply;
  }
  // Whether the server closed its end within `seconds`, discarding data.
  bool sawEnd(int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      platform::MainLoop::runUntilIdle();
      pollfd watch{fd_, POLLIN, 0};
      if (::poll(&watch, 1, 2) <= 0) continue;
      char buffer[65536];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      // A peer that closes with unread data can show up as a reset, which also counts as the end.
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  QueryCodec::Decoder decoder_{QueryCodec::replyLimit};
};

}  // namespace orvane::transport_test
