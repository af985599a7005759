// An HTTP server on the loopback address for the display tests that fetch
// an update feed: it answers each request by its path from the routes the
// test sets (whole, or in pieces a route sends as it likes), and keeps the
// requests it read.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::testing {

// An HTTP server on the loopback address that answers every request by its
// path until it is destroyed, and keeps the requests it read.
class FeedServer {
 public:
  using Route = std::function<std::string()>;
  // An answer sent in pieces, each through `send` as the route gives it.
  using Writer = std::function<void(const std::function<void(std::string_view)>& send)>;
  FeedServer() {
    std::tie(fd_, port_) = platform::updater_test::listenOnLoopback(8);
    thread_ = std::thread([this] { serve(); });
  }
  ~FeedServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  void route(const std::string& path, Route answer) {
    streamedRoute(path, [answer = std::move(answer)](const auto& send) { send(answer()); });
  }
  void streamedRoute(const std::string& path, Writer write) {
    std::lock_guard guard(mutex_);
    routes_[path] = std::move(write);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> requests() const {
    std::lock_guard guard(mutex_);
    return requests_;
  }
  // Requests whose client has read the whole answer and hung up.
  size_t ended() const { return ended_; }

  static std::string http(int status, std::string_view body) { return platform::updater_test::httpResponse(status, body); }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const std::string request = platform::updater_test::readRequestHead(client);
      const size_t space = request.find(' ');
      const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
      Writer answer;
      {
        std::lock_guard guard(mutex_);
        requests_.push_back(request);
        if (auto found = routes_.find(path); found != routes_.end()) answer = found->second;
      }
      const auto send = [client](std::string_view piece) {
        size_t sent = 0;
        while (sent < piece.size()) {
          const ssize_t n = ::send(client, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      };
      if (answer) {
        answer(send);
      } else {
        send(http(404, ""));
      }
      ::shutdown(client, SHUT_WR);
      // The client hangs up once it has read the answer.
      for (char drain[512];;) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 10000) <= 0 || ::recv(client, drain, sizeof drain, 0) <= 0) break;
      }
      ++ended_;
      ::close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> ended_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Writer> routes_;
  std::vector<std::string> requests_;
};

}  // namespace orvane::testing
